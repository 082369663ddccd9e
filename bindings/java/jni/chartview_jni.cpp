// The native half of org.chartview.ChartView: each method is one call of the C host interface.
// Texts cross as UTF-8 in byte arrays, both ways: JNI's own string functions speak modified
// UTF-8, which turns a character outside the BMP into six bytes no JSON parser takes.
//
// The library keeps no JNI reference beyond a call but the time zones a host gives: a view's
// callbacks only ever run inside a call on that view, on its thread, so the call's own JNIEnv
// and `this` are all they need; a zone must outlive the call that set it.

#include <chartview/chartview.h>
#include <jni.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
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
  jmethodID build = nullptr;
  jmethodID hold = nullptr;
  jmethodID zoneOffset = nullptr;  // java.util.TimeZone.getOffset(long)
};
Deliveries deliveries;

// What a draw calls: the DrawTarget's methods, the ChartView's text helper and where it keeps
// the arrays a draw hands its target. Looked up once, as the deliveries are.
struct TargetMethods {
  jmethodID save = nullptr;
  jmethodID restore = nullptr;
  jmethodID clipRect = nullptr;
  jmethodID fillRect = nullptr;
  jmethodID fillRectGradient = nullptr;
  jmethodID strokeLine = nullptr;
  jmethodID strokePolyline = nullptr;
  jmethodID drawText = nullptr;
  jmethodID drawImage = nullptr;
  jmethodID beginLayer = nullptr;
  jmethodID endLayer = nullptr;
};
TargetMethods targetMethods;

struct DrawHelpers {
  jmethodID textOf = nullptr;
  jmethodID measureText = nullptr;
  jfieldID points = nullptr;
  jfieldID pixels = nullptr;
};
DrawHelpers drawHelpers;

// Where a ChartView keeps its native view: ChartView.nativeView.address.
struct Handle {
  jfieldID nativeView = nullptr;
  jfieldID address = nullptr;
};
Handle handle;

// What ChartView.java asks setCallback to set.
enum Callback : jint { kHostEvents = 0, kLog = 1, kRejections = 2, kBuilds = 3 };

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

// A straight 0..1 colour as the packed 0xAARRGGBB word Java's colours are, each component
// rounded to the nearest level.
jint packedArgbOf(const float rgba[4]) {
  const auto level = [](float c) -> std::uint32_t {
    if (!(c > 0)) return 0;  // NaN too: nothing that is not a colour reaches the target
    if (c >= 1) return 255;
    return static_cast<std::uint32_t>(std::lround(c * 255.0f));
  };
  return static_cast<jint>(level(rgba[3]) << 24 | level(rgba[0]) << 16 | level(rgba[1]) << 8 |
                           level(rgba[2]));
}

// One chartview_view_draw through the binding: the canvas's callbacks call the DrawTarget's
// methods, inside the native method, on its thread and with its JNIEnv.
struct JavaDraw {
  JavaView& view;
  jobject target;
  // Set once the target has thrown: it is called no more in this frame. Its exception is held
  // by the ChartView, which throws it when the draw returns.
  bool stopped = false;
  // The ChartView's arrays for polylines and images, replaced by longer ones as a frame needs.
  jdoubleArray points = nullptr;
  jsize pointsLength = 0;
  jintArray pixels = nullptr;
  jsize pixelsLength = 0;

  static JavaDraw& of(void* user) { return *static_cast<JavaDraw*>(user); }
  JNIEnv* env() const { return view.env; }

  // After each call on the target: what it threw is handed to the ChartView to hold.
  void stopOnFailure() {
    if (!env()->ExceptionCheck()) return;
    stopped = true;
    jthrowable failure = takePendingFailure(view);
    if (failure && !view.undelivered) view.undelivered = failure;
  }

  template <class... Args>
  static void call(void* user, jmethodID method, Args... args) {
    JavaDraw& draw = of(user);
    if (draw.stopped) return;
    draw.env()->CallVoidMethod(draw.target, method, args...);
    draw.stopOnFailure();
  }

  // An array of the ChartView's of at least `length` entries, a longer one made (and kept for
  // the next frame) when it is short. False, with the failure held, when none can be made.
  template <class Array, class Make>
  bool ensure(Array& array, jsize& arrayLength, jfieldID field, jsize length, Make make) {
    if (array && arrayLength >= length) return true;
    // Grown by half again, so that a frame of growing images makes few arrays.
    const jsize grown = arrayLength > std::numeric_limits<jsize>::max() / 3 * 2
                            ? std::numeric_limits<jsize>::max()
                            : arrayLength + arrayLength / 2;
    const jsize size = length > grown ? length : grown;
    Array made = make(size);
    if (!made) {
      stopOnFailure();
      return false;
    }
    if (array) env()->DeleteLocalRef(array);
    array = made;
    arrayLength = size;
    env()->SetObjectField(view.peer, field, made);
    return true;
  }

  static void save(void* user) { call(user, targetMethods.save); }
  static void restore(void* user) { call(user, targetMethods.restore); }
  static void clipRect(void* user, double x, double y, double w, double h) {
    call(user, targetMethods.clipRect, x, y, w, h);
  }
  static void fillRect(void* user, double x, double y, double w, double h, const float rgba[4]) {
    call(user, targetMethods.fillRect, x, y, w, h, packedArgbOf(rgba));
  }
  static void fillRectGradient(void* user, double x, double y, double w, double h,
                               const float top[4], const float bottom[4]) {
    call(user, targetMethods.fillRectGradient, x, y, w, h, packedArgbOf(top), packedArgbOf(bottom));
  }
  static void strokeLine(void* user, double x1, double y1, double x2, double y2, double width,
                         const float rgba[4]) {
    call(user, targetMethods.strokeLine, x1, y1, x2, y2, width, packedArgbOf(rgba));
  }
  static void strokePolyline(void* user, const double* xy, std::size_t points, double width,
                             const float rgba[4]) {
    JavaDraw& draw = of(user);
    if (draw.stopped) return;
    if (points > static_cast<std::size_t>(std::numeric_limits<jsize>::max() / 2)) return;
    const auto length = static_cast<jsize>(2 * points);
    if (!draw.ensure(draw.points, draw.pointsLength, drawHelpers.points, length,
                     [&](jsize size) { return draw.env()->NewDoubleArray(size); })) {
      return;
    }
    draw.env()->SetDoubleArrayRegion(draw.points, 0, length, xy);
    call(user, targetMethods.strokePolyline, draw.points, static_cast<jint>(points), width,
         packedArgbOf(rgba));
  }
  static void drawText(void* user, const char* utf8, std::size_t length, double x, double y,
                       double anchorX, double anchorY, double size, int bold, const float rgba[4]) {
    JavaDraw& draw = of(user);
    if (draw.stopped) return;
    if (length > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) return;
    JNIEnv* env = draw.env();
    // Through the Java side's UTF-8 decoder: JNI's own strings are modified UTF-8.
    jbyteArray bytes = byteArrayOf(env, std::string_view(utf8, length));
    jobject text =
        bytes ? env->CallObjectMethod(draw.view.peer, drawHelpers.textOf, bytes) : nullptr;
    draw.stopOnFailure();
    if (bytes) env->DeleteLocalRef(bytes);
    if (!text || draw.stopped) return;
    call(user, targetMethods.drawText, text, x, y, anchorX, anchorY, size,
         static_cast<jboolean>(bold ? JNI_TRUE : JNI_FALSE), packedArgbOf(rgba));
    env->DeleteLocalRef(text);
  }
  static void drawImage(void* user, const unsigned char* rgba, int imageWidth, int imageHeight,
                        std::size_t stride, double x, double y, double w, double h) {
    JavaDraw& draw = of(user);
    if (draw.stopped || imageWidth < 1 || imageHeight < 1) return;
    const std::size_t count =
        static_cast<std::size_t>(imageWidth) * static_cast<std::size_t>(imageHeight);
    if (count > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) return;
    JNIEnv* env = draw.env();
    if (!draw.ensure(draw.pixels, draw.pixelsLength, drawHelpers.pixels, static_cast<jsize>(count),
                     [&](jsize size) { return env->NewIntArray(size); })) {
      return;
    }
    // Written in place: no JNI call runs while the array is held.
    auto* out = static_cast<std::uint32_t*>(env->GetPrimitiveArrayCritical(draw.pixels, nullptr));
    if (!out) {
      draw.stopOnFailure();
      return;
    }
    for (int row = 0; row < imageHeight; ++row) {
      const unsigned char* in = rgba + static_cast<std::size_t>(row) * stride;
      for (int column = 0; column < imageWidth; ++column, in += 4, ++out) {
        *out = std::uint32_t{in[3]} << 24 | std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 |
               in[2];
      }
    }
    env->ReleasePrimitiveArrayCritical(draw.pixels, out - count, 0);
    call(user, targetMethods.drawImage, draw.pixels, static_cast<jint>(imageWidth),
         static_cast<jint>(imageHeight), x, y, w, h);
  }
  static void beginLayer(void* user, int layer, chartview_unsigned_long_long revision) {
    call(user, targetMethods.beginLayer, static_cast<jint>(layer), static_cast<jlong>(revision));
  }
  static void endLayer(void* user, int layer) {
    call(user, targetMethods.endLayer, static_cast<jint>(layer));
  }

  static constexpr chartview_canvas canvas{
      save,           restore,  clipRect,  fillRect,   fillRectGradient, strokeLine,
      strokePolyline, drawText, drawImage, beginLayer, endLayer};
};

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

}  // namespace

extern "C" {

// JNI 1.6: the newest version Android's runtime knows; the library needs nothing later.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  // A system class: its method ID stays valid for as long as the VM runs.
  jclass timeZone = env->FindClass("java/util/TimeZone");
  if (!timeZone) return JNI_ERR;
  deliveries.zoneOffset = env->GetMethodID(timeZone, "getOffset", "(J)I");
  env->DeleteLocalRef(timeZone);
  if (!deliveries.zoneOffset) return JNI_ERR;
  jclass chartView = env->FindClass("org/chartview/ChartView");
  if (!chartView) return JNI_ERR;
  deliveries.hostEvent = env->GetMethodID(chartView, "deliverHostEvent", "([B)V");
  deliveries.log = env->GetMethodID(chartView, "deliverLog", "([B)V");
  deliveries.rejection = env->GetMethodID(chartView, "deliverRejection", "([B)V");
  deliveries.build = env->GetMethodID(chartView, "deliverBuild", "([B)V");
  deliveries.hold = env->GetMethodID(chartView, "hold", "(Ljava/lang/Throwable;)V");
  handle.nativeView =
      env->GetFieldID(chartView, "nativeView", "Lorg/chartview/ChartView$NativeView;");
  drawHelpers.textOf = env->GetMethodID(chartView, "textOf", "([B)Ljava/lang/String;");
  drawHelpers.measureText = env->GetMethodID(chartView, "measureText", "([BDZ)[D");
  drawHelpers.points = env->GetFieldID(chartView, "drawPoints", "[D");
  drawHelpers.pixels = env->GetFieldID(chartView, "drawPixels", "[I");
  env->DeleteLocalRef(chartView);
  jclass drawTarget = env->FindClass("org/chartview/DrawTarget");
  if (!drawTarget) return JNI_ERR;
  targetMethods.save = env->GetMethodID(drawTarget, "save", "()V");
  targetMethods.restore = env->GetMethodID(drawTarget, "restore", "()V");
  targetMethods.clipRect = env->GetMethodID(drawTarget, "clipRect", "(DDDD)V");
  targetMethods.fillRect = env->GetMethodID(drawTarget, "fillRect", "(DDDDI)V");
  targetMethods.fillRectGradient = env->GetMethodID(drawTarget, "fillRectGradient", "(DDDDII)V");
  targetMethods.strokeLine = env->GetMethodID(drawTarget, "strokeLine", "(DDDDDI)V");
  targetMethods.strokePolyline = env->GetMethodID(drawTarget, "strokePolyline", "([DIDI)V");
  targetMethods.drawText = env->GetMethodID(drawTarget, "drawText", "(Ljava/lang/String;DDDDDZI)V");
  targetMethods.drawImage = env->GetMethodID(drawTarget, "drawImage", "([IIIDDDD)V");
  targetMethods.beginLayer = env->GetMethodID(drawTarget, "beginLayer", "(IJ)V");
  targetMethods.endLayer = env->GetMethodID(drawTarget, "endLayer", "(I)V");
  env->DeleteLocalRef(drawTarget);
  for (const jmethodID method :
       {targetMethods.save, targetMethods.restore, targetMethods.clipRect, targetMethods.fillRect,
        targetMethods.fillRectGradient, targetMethods.strokeLine, targetMethods.strokePolyline,
        targetMethods.drawText, targetMethods.drawImage, targetMethods.beginLayer,
        targetMethods.endLayer, drawHelpers.textOf, drawHelpers.measureText}) {
    if (!method) return JNI_ERR;
  }
  if (!drawHelpers.points || !drawHelpers.pixels) return JNI_ERR;
  jclass nativeView = env->FindClass("org/chartview/ChartView$NativeView");
  if (!nativeView) return JNI_ERR;
  handle.address = env->GetFieldID(nativeView, "address", "J");
  env->DeleteLocalRef(nativeView);
  if (!deliveries.hostEvent || !deliveries.log || !deliveries.rejection || !deliveries.build ||
      !deliveries.hold || !handle.nativeView || !handle.address) {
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

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_00024NativeView_nativeDestroy(JNIEnv* env,
                                                                                  jclass,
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

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeDraw(JNIEnv* env, jobject self,
                                                               jint width, jint height,
                                                               jobject drawTarget) {
  return onView(env, self, [&](JavaView& view) {
    JavaDraw draw{view, drawTarget};
    draw.points = static_cast<jdoubleArray>(env->GetObjectField(self, drawHelpers.points));
    draw.pointsLength = draw.points ? env->GetArrayLength(draw.points) : 0;
    draw.pixels = static_cast<jintArray>(env->GetObjectField(self, drawHelpers.pixels));
    draw.pixelsLength = draw.pixels ? env->GetArrayLength(draw.pixels) : 0;
    return chartview_view_draw(view.view, width, height, &JavaDraw::canvas, &draw);
  });
}

JNIEXPORT jint JNICALL Java_org_chartview_ChartView_nativeSetTextMeasurer(JNIEnv* env, jobject self,
                                                                          jboolean on) {
  return onView(env, self, [&](JavaView& view) {
    return chartview_view_set_text_measurer(view.view, on ? measureText : nullptr,
                                            on ? &view : nullptr);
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
