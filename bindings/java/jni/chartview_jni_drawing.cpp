// The native methods that draw the view: into an int[] of Java's ARGB pixels, in place into a
// direct buffer, or as calls on a DrawTarget.

#include <chartview/chartview.h>
#include <jni.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "java_draw.h"
#include "java_lookups.h"
#include "java_view.h"
#include "org_chartview_ChartView.h"

using namespace chartview::jni;

namespace {

// Premultiplied BGRA bytes into the word Java's ARGB pixels are: 0xAARRGGBB, not
// premultiplied. Read byte by byte, so that it holds on either endianness; on a little-endian
// processor the bytes are that word already and an opaque pixel costs one load.
std::uint32_t argbOf(const unsigned char* bgra) {
  const std::uint32_t a = bgra[3];
  std::uint32_t r = bgra[2], g = bgra[1], b = bgra[0];
  if (a == 255) return a << 24 | r << 16 | g << 8 | b;
  if (a == 0) return 0;
  // The nearest value whose premultiplication gives back the component.
  const auto unpremultiply = [a](std::uint32_t c) {
    const std::uint32_t v = (c * 255 + a / 2) / a;
    return v > 255 ? 255u : v;
  };
  r = unpremultiply(r);
  g = unpremultiply(g);
  b = unpremultiply(b);
  return a << 24 | r << 16 | g << 8 | b;
}

// Most of a chart is opaque: a block of opaque pixels is taken as it is, a word at a time
// (on a little-endian processor BGRA bytes are the ARGB words), in a loop the compiler
// vectorises; only the blocks with a translucent pixel go pixel by pixel.
void unpremultiplyInto(const unsigned char* bgra, std::size_t count, jint* argb) {
  constexpr std::size_t kBlock = 16;
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + kBlock <= count; i += kBlock) {
      std::uint32_t words[kBlock];
      std::memcpy(words, bgra + i * 4, sizeof words);
      std::uint32_t alphas = 0xFF000000u;
      for (const std::uint32_t word : words) alphas &= word;
      if (alphas == 0xFF000000u) {
        std::memcpy(argb + i, words, sizeof words);
      } else {
        for (std::size_t k = 0; k < kBlock; ++k) {
          argb[i + k] = static_cast<jint>(argbOf(bgra + (i + k) * 4));
        }
      }
    }
  }
  for (; i < count; ++i) argb[i] = static_cast<jint>(argbOf(bgra + i * 4));
}

}  // namespace

extern "C" {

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
    // BGRA is the order Cairo draws in, so the frame comes with no reorder; it is
    // unpremultiplied on its way into the array, one pass over each. No JNI call is made,
    // and nothing waits, while the array is held.
    const chartview_result result =
        chartview_view_render(view.view, view.pixels.data(), width, height,
                              static_cast<std::size_t>(width) * 4, CHARTVIEW_PIXEL_BGRA8888);
    if (result != CHARTVIEW_OK) return result;
    auto* out = static_cast<jint*>(env->GetPrimitiveArrayCritical(argb, nullptr));
    if (!out) return CHARTVIEW_ERROR_OUT_OF_MEMORY;
    const auto* in = reinterpret_cast<const unsigned char*>(view.pixels.data());
    unpremultiplyInto(in, count, out);
    env->ReleasePrimitiveArrayCritical(argb, out, 0);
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

}  // extern "C"
