// The drawing target's canvas: each callback one call on the DrawTarget, its colours as Java's
// packed ARGB, its polylines and images in arrays the ChartView keeps from frame to frame.

#include "java_draw.h"

#include <jni.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "java_lookups.h"
#include "java_values.h"

namespace chartview::jni {

namespace {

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

}  // namespace

void JavaDraw::stopOnFailure() {
  if (!env()->ExceptionCheck()) return;
  stopped = true;
  jthrowable failure = takePendingFailure(view);
  if (failure && !view.undelivered) view.undelivered = failure;
}

template <class Array, class Make>
bool JavaDraw::ensure(Array& array, jsize& arrayLength, jfieldID field, jsize length, Make make) {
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

void JavaDraw::save(void* user) {
  call(user, targetMethods.save);
}

void JavaDraw::restore(void* user) {
  call(user, targetMethods.restore);
}

void JavaDraw::clipRect(void* user, double x, double y, double w, double h) {
  call(user, targetMethods.clipRect, x, y, w, h);
}

void JavaDraw::fillRect(void* user, double x, double y, double w, double h, const float rgba[4]) {
  call(user, targetMethods.fillRect, x, y, w, h, packedArgbOf(rgba));
}

void JavaDraw::fillRectGradient(void* user, double x, double y, double w, double h,
                                const float top[4], const float bottom[4]) {
  call(user, targetMethods.fillRectGradient, x, y, w, h, packedArgbOf(top), packedArgbOf(bottom));
}

void JavaDraw::strokeLine(void* user, double x1, double y1, double x2, double y2, double width,
                          const float rgba[4]) {
  call(user, targetMethods.strokeLine, x1, y1, x2, y2, width, packedArgbOf(rgba));
}

void JavaDraw::strokePolyline(void* user, const double* xy, std::size_t points, double width,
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

void JavaDraw::drawText(void* user, const char* utf8, std::size_t length, double x, double y,
                        double anchorX, double anchorY, double size, int bold,
                        const float rgba[4]) {
  JavaDraw& draw = of(user);
  if (draw.stopped) return;
  if (length > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) return;
  JNIEnv* env = draw.env();
  // Through the Java side's UTF-8 decoder: JNI's own strings are modified UTF-8.
  jbyteArray bytes = byteArrayOf(env, std::string_view(utf8, length));
  jobject text = bytes ? env->CallObjectMethod(draw.view.peer, drawHelpers.textOf, bytes) : nullptr;
  draw.stopOnFailure();
  if (bytes) env->DeleteLocalRef(bytes);
  if (!text || draw.stopped) return;
  call(user, targetMethods.drawText, text, x, y, anchorX, anchorY, size,
       static_cast<jboolean>(bold ? JNI_TRUE : JNI_FALSE), packedArgbOf(rgba));
  env->DeleteLocalRef(text);
}

void JavaDraw::drawImage(void* user, const unsigned char* rgba, int imageWidth, int imageHeight,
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

void JavaDraw::beginLayer(void* user, int layer, chartview_unsigned_long_long revision) {
  call(user, targetMethods.beginLayer, static_cast<jint>(layer), static_cast<jlong>(revision));
}

void JavaDraw::endLayer(void* user, int layer) {
  call(user, targetMethods.endLayer, static_cast<jint>(layer));
}

}  // namespace chartview::jni
