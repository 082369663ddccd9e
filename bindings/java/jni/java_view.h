#pragma once

// What every native method shares: the native view a ChartView holds, and the scope each call
// runs in (this Java call the target of the view's callbacks, what they could not hand over
// thrown when it returns). Private to the binding.

#include <chartview/chartview.h>
#include <jni.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "java_lookups.h"

namespace chartview::jni {

struct JavaView;

// A java.util.TimeZone the view's clock asks, with the view whose call is running when it does.
struct HostZone {
  JavaView* view;
  jobject zone;  // a global reference
};

struct JavaView {
  chartview_view* view = nullptr;
  // The Java call running on this view: where its callbacks go.
  JNIEnv* env = nullptr;
  jobject peer = nullptr;
  // A callback's failure that could not be handed to the peer, thrown when the call returns.
  jthrowable undelivered = nullptr;
  std::vector<std::uint32_t> pixels;  // the last render's buffer, kept for the next
  // Every zone set, until the view is destroyed: a chart built with one asks it until the
  // next build, which the binding does not follow, so none is known to be done with before.
  std::vector<std::unique_ptr<HostZone>> zones;
};

inline JavaView* javaView(jlong address) {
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
// while the call runs (see NativeView). Null once closed.
inline JavaView* javaViewOf(JNIEnv* env, jobject self) {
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
inline jthrowable takePendingFailure(JavaView& view) {
  JNIEnv* env = view.env;
  if (!env->ExceptionCheck()) return nullptr;
  jthrowable failure = env->ExceptionOccurred();
  env->ExceptionClear();
  env->CallVoidMethod(view.peer, deliveries.hold, failure);
  if (!env->ExceptionCheck()) return nullptr;
  env->ExceptionClear();
  return failure;
}

}  // namespace chartview::jni
