// The native methods that draw the view: into an int[] of Java's ARGB pixels, in place into a
// direct buffer, or as calls on a DrawTarget.

#include <chartview/chartview.h>
#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "java_draw.h"
#include "java_lookups.h"
#include "java_view.h"
#include "org_chartview_ChartView.h"

using namespace chartview::jni;

namespace {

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

}  // extern "C"
