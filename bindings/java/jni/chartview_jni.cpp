// The native half of org.chartview.ChartView: each method is one call of the C host interface.
// Texts cross as UTF-8 in byte arrays, both ways: JNI's own string functions speak modified
// UTF-8, which turns a character outside the BMP into six bytes no JSON parser takes.
//
// The library keeps no JNI reference beyond a call: a view's callbacks only ever run inside a
// call on that view, on its thread, so the call's own JNIEnv and `this` are all they need.

#include <chartview/chartview.h>
#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "org_chartview_ChartView.h"
#include "org_chartview_ChartView_NativeView.h"

namespace {

// Looked up once when the library loads; a method or field ID stays valid while its class is
// loaded, and the class holds this library.
struct Deliveries {
  jmethodID hostEvent = nullptr;
  jmethodID log = nullptr;
  jmethodID rejection = nullptr;
  jmethodID hold = nullptr;
};
Deliveries deliveries;

// Where a ChartView keeps its native view: ChartView.nativeView.address.
struct Handle {
  jfieldID nativeView = nullptr;
  jfieldID address = nullptr;
};
Handle handle;

// What ChartView.java asks setCallback to set.
enum Callback : jint { kHostEvents = 0, kLog = 1, kRejections = 2 };

struct JavaView {
  chartview_view* view = nullptr;
  // The Java call running on this view: where its callbacks go.
  JNIEnv* env = nullptr;
  jobject peer = nullptr;
  // A callback's failure that could not be handed to the peer, thrown when the call returns.
  jthrowable undelivered = nullptr;
  std::vector<std::uint32_t> pixels;  // the last render's buffer, kept for the next
};

JavaView* javaView(jlong address) {
  return reinterpret_cast<JavaView*>(static_cast<std::intptr_t>(address));
}

// Makes `this` the target of the view's callbacks for one call, and restores the outer call's
// target when a call made from inside a listener returns.
class CallScope {
 public:
  CallScope(JavaView& view, JNIEnv* env, jobject peer)
      : view_(view),
        outerEnv_(view.env),
        outerPeer_(view.peer),
        outerUndelivered_(view.undelivered) {
    view.env = env;
    view.peer = peer;
    view.undelivered = nullptr;
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

  // The call's result, after throwing what a callback could not hand over.
  jint finish(chartview_result result) {
    if (view_.undelivered) {
      view_.env->Throw(view_.undelivered);
      view_.env->DeleteLocalRef(view_.undelivered);
      view_.undelivered = nullptr;
    }
    return result;
  }

  ~CallScope() {
    view_.env = outerEnv_;
    view_.peer = outerPeer_;
    view_.undelivered = outerUndelivered_;
  }

 private:
  JavaView& view_;
  JNIEnv* outerEnv_;
  jobject outerPeer_;
  jthrowable outerUndelivered_;
};

// The native view of the ChartView `self`, read from it inside the native method: `self` is a
// local reference until the method returns, so the Java side's collector cannot free the view
// while the call runs (see ChartView.NativeView). Null once closed.
JavaView* javaViewOf(JNIEnv* env, jobject self) {
  jobject nativeView = env->GetObjectField(self, handle.nativeView);
  if (!nativeView) return nullptr;
  const jlong address = env->GetLongField(nativeView, handle.address);
  env->DeleteLocalRef(nativeView);
  return javaView(address);
}

// Runs one call of the C interface on the view of `self`, with this Java call as the target of
// its callbacks, and gives its result once what a callback could not hand over is thrown.
template <class Body>
jint onView(JNIEnv* env, jobject self, Body body) {
  JavaView* found = javaViewOf(env, self);
  // The Java side refuses a call on a closed view before it gets here.
  if (!found) return CHARTVIEW_ERROR_INVALID_STATE;
  JavaView& view = *found;
  CallScope scope(view, env, self);
  return scope.finish(body(view));
}

// The peer's listeners catch what they throw; what is left here is a failure to reach them at
// all (no memory for the byte array, a stack overflow), handed to the peer to hold. Returns the
// failure only if the peer could not take it either.
jthrowable takePendingFailure(JavaView& view) {
  JNIEnv* env = view.env;
  if (!env->ExceptionCheck()) return nullptr;
  jthrowable failure = env->ExceptionOccurred();
  env->ExceptionClear();
  env->CallVoidMethod(view.peer, deliveries.hold, failure);
  if (!env->ExceptionCheck()) return nullptr;
  env->ExceptionClear();
  return failure;
}

void deliver(void* user, jmethodID method, const char* text, std::size_t length) {
  JavaView& view = *static_cast<JavaView*>(user);
  JNIEnv* env = view.env;
  if (!env) return;  // not inside a Java call: cannot happen, callbacks run inside calls
  if (length > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) return;
  // One call may run thousands of callbacks: each gets a frame of its own, so that no local
  // reference it makes outlives it.
  if (env->PushLocalFrame(4) != JNI_OK) {
    if (jthrowable failure = takePendingFailure(view); failure && !view.undelivered) {
      view.undelivered = failure;
    }
    return;
  }
  const auto size = static_cast<jsize>(length);
  jbyteArray bytes = env->NewByteArray(size);
  if (bytes) {
    env->SetByteArrayRegion(bytes, 0, size, reinterpret_cast<const jbyte*>(text));
    env->CallVoidMethod(view.peer, method, bytes);
  }
  jthrowable failure = takePendingFailure(view);
  // Only a failure kept for the end of the call leaves the frame.
  jobject kept = env->PopLocalFrame(failure && !view.undelivered ? failure : nullptr);
  if (kept) view.undelivered = static_cast<jthrowable>(kept);
}

void onHostEvent(const char* json, std::size_t length, void* user) {
  deliver(user, deliveries.hostEvent, json, length);
}
void onLog(const char* text, std::size_t length, void* user) {
  deliver(user, deliveries.log, text, length);
}
void onRejection(const char* reason, std::size_t length, void* user) {
  deliver(user, deliveries.rejection, reason, length);
}

// A Java byte[] as the NUL-terminated text the C interface takes; a null array is NULL.
class Utf8Argument {
 public:
  Utf8Argument(JNIEnv* env, jbyteArray bytes) : present_(bytes != nullptr) {
    if (!bytes) return;
    const jsize size = env->GetArrayLength(bytes);
    text_.resize(static_cast<std::size_t>(size));
    env->GetByteArrayRegion(bytes, 0, size, reinterpret_cast<jbyte*>(text_.data()));
  }
  const char* get() const { return present_ ? text_.c_str() : nullptr; }

 private:
  bool present_;
  std::string text_;
};

jbyteArray byteArrayOf(JNIEnv* env, std::string_view text) {
  const auto size = static_cast<jsize>(text.size());
  jbyteArray bytes = env->NewByteArray(size);
  if (bytes) env->SetByteArrayRegion(bytes, 0, size, reinterpret_cast<const jbyte*>(text.data()));
  return bytes;
}

// A text the C interface hands to a callback before the call returns (a summary, a node),
// kept for the Java side. The library is C++ but the callback is a C function: nothing
// thrown may leave it.
struct CollectedText {
  std::string text;
  bool taken = false;

  static void collect(const char* text, std::size_t length, void* user) {
    auto& out = *static_cast<CollectedText*>(user);
    try {
      out.text.assign(text, length);
      out.taken = true;
    } catch (const std::bad_alloc&) {
      out.taken = false;
    }
  }
};

// A call that gives a text: on success the text goes into out[0].
template <class Call>
chartview_result giveText(JNIEnv* env, jobjectArray out, Call call) {
  CollectedText collected;
  const chartview_result result = call(&CollectedText::collect, &collected);
  if (result != CHARTVIEW_OK) return result;
  if (!collected.taken ||
      collected.text.size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) {
    return CHARTVIEW_ERROR_OUT_OF_MEMORY;
  }
  jbyteArray bytes = byteArrayOf(env, collected.text);
  if (!bytes) return CHARTVIEW_ERROR_OUT_OF_MEMORY;  // with the JVM's OutOfMemoryError pending
  env->SetObjectArrayElement(out, 0, bytes);
  env->DeleteLocalRef(bytes);
  return CHARTVIEW_OK;
}

// One int for the Java side, in the array it passed for it.
chartview_result giveInt(JNIEnv* env, jintArray out, jint value) {
  env->SetIntArrayRegion(out, 0, 1, &value);
  return CHARTVIEW_OK;
}

// A count or an index, which Java holds in an int: more bars than that would take far more
// memory than a JVM process has, so beyond is a failure, never a number cut short.
chartview_result giveIndex(JNIEnv* env, jintArray out, std::size_t value) {
  if (value > static_cast<std::size_t>(std::numeric_limits<jint>::max())) {
    return CHARTVIEW_ERROR_INTERNAL;
  }
  return giveInt(env, out, static_cast<jint>(value));
}

// Java's int indices: a negative one is out of range as any index past the end is, so the C
// interface decides on it as on those (after what it checks first, the chart's type).
std::size_t sizeIndexOf(jint index) {
  return index < 0 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(index);
}

// Premultiplied RGBA bytes into the word Java's ARGB pixels are: 0xAARRGGBB, not premultiplied.
std::uint32_t argbOf(const unsigned char* rgba) {
  const std::uint32_t a = rgba[3];
  std::uint32_t r = rgba[0], g = rgba[1], b = rgba[2];
  if (a == 0) return 0;
  if (a != 255) {
    // The nearest value whose premultiplication gives back the component.
    const auto unpremultiply = [a](std::uint32_t c) {
      const std::uint32_t v = (c * 255 + a / 2) / a;
      return v > 255 ? 255u : v;
    };
    r = unpremultiply(r);
    g = unpremultiply(g);
    b = unpremultiply(b);
  }
  return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace

extern "C" {

// JNI 1.6: the newest version Android's runtime knows; the library needs nothing later.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  jclass chartView = env->FindClass("org/chartview/ChartView");
  if (!chartView) return JNI_ERR;
  deliveries.hostEvent = env->GetMethodID(chartView, "deliverHostEvent", "([B)V");
  deliveries.log = env->GetMethodID(chartView, "deliverLog", "([B)V");
  deliveries.rejection = env->GetMethodID(chartView, "deliverRejection", "([B)V");
  deliveries.hold = env->GetMethodID(chartView, "hold", "(Ljava/lang/Throwable;)V");
  handle.nativeView =
      env->GetFieldID(chartView, "nativeView", "Lorg/chartview/ChartView$NativeView;");
  env->DeleteLocalRef(chartView);
  jclass nativeView = env->FindClass("org/chartview/ChartView$NativeView");
  if (!nativeView) return JNI_ERR;
  handle.address = env->GetFieldID(nativeView, "address", "J");
  env->DeleteLocalRef(nativeView);
  if (!deliveries.hostEvent || !deliveries.log || !deliveries.rejection || !deliveries.hold ||
      !handle.nativeView || !handle.address) {
    return JNI_ERR;
  }
  return JNI_VERSION_1_6;
}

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

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_00024NativeView_nativeDestroy(JNIEnv*, jclass,
                                                                                  jlong address) {
  JavaView* view = javaView(address);
  const chartview_result result = chartview_view_destroy(view->view);
  if (result == CHARTVIEW_OK) delete view;
  return result;
}

JNIEXPORT jbyteArray JNICALL Java_org_chartview_ChartView_nativeVersion(JNIEnv* env, jclass) {
  return byteArrayOf(env, chartview_version());
}

JNIEXPORT jbyteArray JNICALL Java_org_chartview_ChartView_nativeResultText(JNIEnv* env, jclass,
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

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeRender(JNIEnv* env, jobject self,
                                                                 jintArray argb, jint width,
                                                                 jint height) {
  return onView(env, self, [&](JavaView& view) {
    // The Java side checked that the array holds width x height; the C interface checks the
    // rest once there is a buffer to give it.
    if (width < 1 || height < 1) return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    try {
      view.pixels.resize(count);
    } catch (const std::bad_alloc&) {
      return CHARTVIEW_ERROR_OUT_OF_MEMORY;
    }
    const chartview_result result =
        chartview_view_render(view.view, view.pixels.data(), width, height,
                              static_cast<std::size_t>(width) * 4, CHARTVIEW_PIXEL_RGBA8888);
    if (result != CHARTVIEW_OK) return result;
    for (std::uint32_t& pixel : view.pixels) {
      pixel = argbOf(reinterpret_cast<const unsigned char*>(&pixel));
    }
    env->SetIntArrayRegion(argb, 0, static_cast<jsize>(count),
                           reinterpret_cast<const jint*>(view.pixels.data()));
    return CHARTVIEW_OK;
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeRenderInto(JNIEnv* env, jobject self,
                                                                     jobject pixels, jint width,
                                                                     jint height, jint stride,
                                                                     jint format) {
  return onView(env, self, [&](JavaView& view) {
    // The Java side checked the buffer; what it holds is checked again here, where writing
    // past its end would be the fault. The C interface checks the rest.
    void* address = env->GetDirectBufferAddress(pixels);
    const jlong capacity = env->GetDirectBufferCapacity(pixels);
    if (!address) return CHARTVIEW_ERROR_NULL_ARGUMENT;
    if (width < 1 || height < 1 || stride < 1 ||
        capacity < static_cast<jlong>(stride) * static_cast<jlong>(height)) {
      return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    }
    return chartview_view_render(view.view, address, width, height,
                                 static_cast<std::size_t>(stride), format);
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeAccessibleSummary(JNIEnv* env,
                                                                            jobject self,
                                                                            jobjectArray summary) {
  return onView(env, self, [&](JavaView& view) {
    return giveText(env, summary, [&](chartview_log_callback collect, void* user) {
      return chartview_view_accessible_summary(view.view, collect, user);
    });
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeAccessibleCount(JNIEnv* env, jobject self,
                                                                          jintArray count) {
  return onView(env, self, [&](JavaView& view) {
    std::size_t nodes = 0;
    const chartview_result result = chartview_view_accessible_count(view.view, &nodes);
    return result == CHARTVIEW_OK ? giveIndex(env, count, nodes) : result;
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeAccessibleNode(JNIEnv* env, jobject self,
                                                                         jint index,
                                                                         jobjectArray node) {
  return onView(env, self, [&](JavaView& view) {
    return giveText(env, node, [&](chartview_log_callback collect, void* user) {
      return chartview_view_accessible_node(view.view, sizeIndexOf(index), collect, user);
    });
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeAccessibleAt(JNIEnv* env, jobject self,
                                                                       jdouble x, jdouble y,
                                                                       jintArray index) {
  return onView(env, self, [&](JavaView& view) {
    std::size_t found = 0;
    const chartview_result result = chartview_view_accessible_at(view.view, x, y, &found);
    return result == CHARTVIEW_OK ? giveIndex(env, index, found) : result;
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeSelectBar(JNIEnv* env, jobject self,
                                                                    jint index) {
  return onView(env, self, [&](JavaView& view) {
    return chartview_view_select_bar(view.view, sizeIndexOf(index));
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeClearSelection(JNIEnv* env,
                                                                         jobject self) {
  return onView(env, self,
                [](JavaView& view) { return chartview_view_clear_selection(view.view); });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeSelectedBar(JNIEnv* env, jobject self,
                                                                      jintArray index) {
  return onView(env, self, [&](JavaView& view) {
    chartview_long_long selected = -1;
    const chartview_result result = chartview_view_selected_bar(view.view, &selected);
    if (result != CHARTVIEW_OK) return result;
    return selected < 0 ? giveInt(env, index, -1)
                        : giveIndex(env, index, static_cast<std::size_t>(selected));
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeSetStyle(JNIEnv* env, jobject self,
                                                                   jbyteArray styleJson) {
  const Utf8Argument style(env, styleJson);
  return onView(env, self,
                [&](JavaView& view) { return chartview_view_set_style(view.view, style.get()); });
}

}  // extern "C"
