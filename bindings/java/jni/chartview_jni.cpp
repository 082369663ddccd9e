// The native half of org.chartview.ChartView: each method is one call of the C host interface.
// Texts cross as UTF-8 in byte arrays, both ways: JNI's own string functions speak modified
// UTF-8, which turns a character outside the BMP into six bytes no JSON parser takes.
//
// The library keeps no JNI reference beyond a call but the time zones a host gives: a view's
// callbacks only ever run inside a call on that view, on its thread, so the call's own JNIEnv
// and `this` are all they need; a zone must outlive the call that set it.
//
// Here: a view's life, its settings and its session; drawing is in chartview_jni_drawing.cpp,
// the screen reader's reads and the selection in chartview_jni_reads.cpp.

#include <chartview/chartview.h>
#include <jni.h>

#include <cstdint>
#include <memory>
#include <new>

#include "java_callbacks.h"
#include "java_values.h"
#include "java_view.h"
#include "org_chartview_ChartView.h"
#include "org_chartview_NativeView.h"
#include "org_chartview_Results.h"

using namespace chartview::jni;

namespace {

// What ChartView.java asks setCallback to set.
enum Callback : jint { kHostEvents = 0, kLog = 1, kRejections = 2, kBuilds = 3 };

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeCreate(
    JNIEnv* env, jclass, jdouble contentWidth, jdouble contentHeight, jint environment,
    jdouble densityDpi, jdouble epochSeconds, jlongArray created) {
  auto* view = new (std::nothrow) JavaView;
  if (!view) return CHARTVIEW_ERROR_OUT_OF_MEMORY;
  const chartview_result result = chartview_view_create(contentWidth, contentHeight, environment,
                                                        densityDpi, epochSeconds, &view->view);
  if (result != CHARTVIEW_OK) {
    delete view;
    return result;
  }
  const auto address = static_cast<jlong>(reinterpret_cast<std::intptr_t>(view));
  env->SetLongArrayRegion(created, 0, 1, &address);
  return CHARTVIEW_OK;
}

JNIEXPORT jint JNICALL Java_org_chartview_NativeView_nativeDestroy(JNIEnv* env, jclass,
                                                                   jlong address) {
  JavaView* view = javaView(address);
  const chartview_result result = chartview_view_destroy(view->view);
  if (result != CHARTVIEW_OK) return result;
  // Global references may be freed on any thread: this may be the one that frees dropped views.
  for (const auto& zone : view->zones) env->DeleteGlobalRef(zone->zone);
  delete view;
  return result;
}

JNIEXPORT jbyteArray JNICALL Java_org_chartview_ChartView_nativeVersion(JNIEnv* env, jclass) {
  return byteArrayOf(env, chartview_version());
}

JNIEXPORT jbyteArray JNICALL Java_org_chartview_Results_nativeResultText(JNIEnv* env, jclass,
                                                                         jint result) {
  return byteArrayOf(env, chartview_result_text(result));
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeSetCallback(JNIEnv* env, jobject self,
                                                                      jint which, jboolean on) {
  return onView(env, self, [&](JavaView& view) {
    void* user = on ? &view : nullptr;
    switch (which) {
      case kHostEvents:
        return chartview_view_set_host_event_callback(view.view, on ? onHostEvent : nullptr, user);
      case kLog:
        return chartview_view_set_log_callback(view.view, on ? onLog : nullptr, user);
      case kRejections:
        return chartview_view_set_rejection_callback(view.view, on ? onRejection : nullptr, user);
      case kBuilds:
        return chartview_view_set_build_callback(view.view, on ? onBuild : nullptr, user);
      default:
        return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    }
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeSetTimeZone(JNIEnv* env, jobject self,
                                                                      jbyteArray ianaName) {
  const Utf8Argument name(env, ianaName);
  return onView(env, self, [&](JavaView& view) {
    return chartview_view_set_time_zone(view.view, name.get());
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeSetTimeZoneOffsets(JNIEnv* env,
                                                                             jobject self,
                                                                             jobject zone) {
  return onView(env, self, [&](JavaView& view) {
    if (!zone) return chartview_view_set_time_zone_offsets(view.view, nullptr, nullptr);
    // Room first, so that nothing can fail once the global reference is made.
    try {
      view.zones.reserve(view.zones.size() + 1);
    } catch (const std::bad_alloc&) {
      return CHARTVIEW_ERROR_OUT_OF_MEMORY;
    }
    std::unique_ptr<HostZone> host(new (std::nothrow) HostZone{&view, nullptr});
    if (!host) return CHARTVIEW_ERROR_OUT_OF_MEMORY;
    host->zone = env->NewGlobalRef(zone);
    if (!host->zone) return CHARTVIEW_ERROR_OUT_OF_MEMORY;
    view.zones.push_back(std::move(host));
    HostZone& held = *view.zones.back();
    const chartview_result result =
        chartview_view_set_time_zone_offsets(view.view, zoneOffset, &held);
    if (result != CHARTVIEW_OK) {
      // Refused (from inside a listener, say): no chart can have been built with it.
      env->DeleteGlobalRef(held.zone);
      view.zones.pop_back();
    }
    return result;
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeSetReaderThreads(JNIEnv* env,
                                                                           jobject self,
                                                                           jint threads) {
  return onView(env, self, [&](JavaView& view) {
    return chartview_view_set_reader_threads(view.view, threads);
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeSetFonts(JNIEnv* env, jobject self,
                                                                   jbyteArray regularPath,
                                                                   jbyteArray boldPath) {
  const Utf8Argument regular(env, regularPath), bold(env, boldPath);
  return onView(env, self, [&](JavaView& view) {
    return chartview_view_set_fonts(view.view, regular.get(), bold.get());
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeAddFallbackFont(JNIEnv* env, jobject self,
                                                                          jbyteArray path) {
  const Utf8Argument pathText(env, path);
  return onView(env, self, [&](JavaView& view) {
    return chartview_view_add_fallback_font(view.view, pathText.get());
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeStart(JNIEnv* env, jobject self) {
  return onView(env, self, [](JavaView& view) { return chartview_view_start(view.view); });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeSendEvent(JNIEnv* env, jobject self,
                                                                    jbyteArray name,
                                                                    jbyteArray fieldsJson) {
  const Utf8Argument nameText(env, name), fields(env, fieldsJson);
  return onView(env, self, [&](JavaView& view) {
    return chartview_view_send_event(view.view, nameText.get(), fields.get());
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeTouch(JNIEnv* env, jobject self,
                                                                jint phase, jdouble x, jdouble y) {
  return onView(env, self,
                [&](JavaView& view) { return chartview_view_touch(view.view, phase, x, y); });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeTouchPointer(JNIEnv* env, jobject self,
                                                                       jlong pointerId, jint phase,
                                                                       jdouble x, jdouble y) {
  return onView(env, self, [&](JavaView& view) {
    return chartview_view_touch_pointer(view.view, pointerId, phase, x, y);
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeCall(JNIEnv* env, jobject self,
                                                               jbyteArray operation,
                                                               jbyteArray argsJson) {
  const Utf8Argument operationText(env, operation), args(env, argsJson);
  return onView(env, self, [&](JavaView& view) {
    return chartview_view_call(view.view, operationText.get(), args.get());
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeAdvance(JNIEnv* env, jobject self,
                                                                  jdouble milliseconds) {
  return onView(env, self,
                [&](JavaView& view) { return chartview_view_advance(view.view, milliseconds); });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeNextDeadline(JNIEnv* env, jobject self,
                                                                       jdoubleArray deadline) {
  return onView(env, self, [&](JavaView& view) {
    double ms = -1;
    const chartview_result result = chartview_view_next_deadline(view.view, &ms);
    if (result == CHARTVIEW_OK) env->SetDoubleArrayRegion(deadline, 0, 1, &ms);
    return result;
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeNeedsRender(JNIEnv* env, jobject self,
                                                                      jintArray needs) {
  return onView(env, self, [&](JavaView& view) {
    int answer = 0;
    const chartview_result result = chartview_view_needs_render(view.view, &answer);
    return result == CHARTVIEW_OK ? giveInt(env, needs, answer) : result;
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeResize(JNIEnv* env, jobject self,
                                                                 jdouble contentWidth,
                                                                 jdouble contentHeight) {
  return onView(env, self, [&](JavaView& view) {
    return chartview_view_resize(view.view, contentWidth, contentHeight);
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeSetTextMeasurer(JNIEnv* env, jobject self,
                                                                          jboolean on) {
  return onView(env, self, [&](JavaView& view) {
    return chartview_view_set_text_measurer(view.view, on ? measureText : nullptr,
                                            on ? &view : nullptr);
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeSetStyle(JNIEnv* env, jobject self,
                                                                   jbyteArray styleJson) {
  const Utf8Argument style(env, styleJson);
  return onView(env, self,
                [&](JavaView& view) { return chartview_view_set_style(view.view, style.get()); });
}

}  // extern "C"
