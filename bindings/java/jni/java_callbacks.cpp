// The view's callbacks into its ChartView, each inside the Java call that caused it, with that
// call's JNIEnv: a listener's text, a time zone's offset, a text's measures.

#include "java_callbacks.h"

#include <jni.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

#include "java_lookups.h"
#include "java_values.h"
#include "java_view.h"

namespace chartview::jni {

namespace {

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

}  // namespace

void onHostEvent(const char* json, std::size_t length, void* user) {
  deliver(user, deliveries.hostEvent, json, length);
}
void onLog(const char* text, std::size_t length, void* user) {
  deliver(user, deliveries.log, text, length);
}
void onRejection(const char* reason, std::size_t length, void* user) {
  deliver(user, deliveries.rejection, reason, length);
}
void onBuild(const char* summary, std::size_t length, void* user) {
  deliver(user, deliveries.build, summary, length);
}

// The host zone's offset at `utcMs`, through its getOffset(long). Non-zero, so that the view
// shows that moment in UTC, when there is no Java call to ask it in, for a moment no Java long
// holds, or when it threw: its exception is handed to the ChartView, which throws it when the
// call returns.
int zoneOffset(double utcMs, double* offsetSeconds, void* user) {
  const HostZone& host = *static_cast<HostZone*>(user);
  JavaView& view = *host.view;
  JNIEnv* env = view.env;
  // A Java method cannot be called with an exception pending; none is pending where the view
  // builds or reads, but a zone is no reason to risk it.
  if (!env || env->ExceptionCheck()) return 1;
  // 2^63 ms is far beyond any date; the bound is exact as a double.
  constexpr double kLongBound = 9223372036854775808.0;
  const double floored = std::floor(utcMs);
  if (!(floored >= -kLongBound && floored < kLongBound)) return 1;
  const jint offsetMs =
      env->CallIntMethod(host.zone, deliveries.zoneOffset, static_cast<jlong>(floored));
  if (env->ExceptionCheck()) {
    jthrowable failure = env->ExceptionOccurred();
    env->ExceptionClear();
    env->CallVoidMethod(view.peer, deliveries.hold, failure);
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
      if (!view.undelivered) {
        view.undelivered = failure;  // thrown by CallScope::finish, which frees the reference
        return 1;
      }
    }
    env->DeleteLocalRef(failure);
    return 1;
  }
  *offsetSeconds = offsetMs / 1000.0;
  return 0;
}

// The host's TextMeasurer, through ChartView.measureText: non-zero, so that the view measures
// the text itself, for a measurer that threw (its exception is held for the end of the call) or
// gave too short an array or none.
int measureText(const char* utf8, std::size_t length, double size, int bold, double* width,
                double* ascent, double* descent, void* user) {
  JavaView& view = *static_cast<JavaView*>(user);
  JNIEnv* env = view.env;
  if (!env) return 1;  // not inside a Java call: cannot happen, the view measures inside calls
  if (length > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) return 1;
  if (env->PushLocalFrame(4) != JNI_OK) {
    if (jthrowable failure = takePendingFailure(view); failure && !view.undelivered) {
      view.undelivered = failure;
    }
    return 1;
  }
  int failed = 1;
  jbyteArray bytes = byteArrayOf(env, std::string_view(utf8, length));
  if (bytes) {
    auto measured = static_cast<jdoubleArray>(
        env->CallObjectMethod(view.peer, drawHelpers.measureText, bytes, size,
                              static_cast<jboolean>(bold ? JNI_TRUE : JNI_FALSE)));
    if (!env->ExceptionCheck() && measured && env->GetArrayLength(measured) >= 3) {
      double m[3];
      env->GetDoubleArrayRegion(measured, 0, 3, m);
      *width = m[0];
      *ascent = m[1];
      *descent = m[2];
      failed = 0;
    }
  }
  jthrowable failure = takePendingFailure(view);
  jobject kept = env->PopLocalFrame(failure && !view.undelivered ? failure : nullptr);
  if (kept) view.undelivered = static_cast<jthrowable>(kept);
  return failed;
}

}  // namespace chartview::jni
