#pragma once

// The drawing target: one chartview_view_draw as calls on the host's DrawTarget.

#include <chartview/chartview.h>
#include <jni.h>

#include <cstddef>

#include "java_view.h"

namespace chartview::jni {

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
  void stopOnFailure();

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
  bool ensure(Array& array, jsize& arrayLength, jfieldID field, jsize length, Make make);

  static void save(void* user);
  static void restore(void* user);
  static void clipRect(void* user, double x, double y, double w, double h);
  static void fillRect(void* user, double x, double y, double w, double h, const float rgba[4]);
  static void fillRectGradient(void* user, double x, double y, double w, double h,
                               const float top[4], const float bottom[4]);
  static void strokeLine(void* user, double x1, double y1, double x2, double y2, double width,
                         const float rgba[4]);
  static void strokePolyline(void* user, const double* xy, std::size_t points, double width,
                             const float rgba[4]);
  static void drawText(void* user, const char* utf8, std::size_t length, double x, double y,
                       double anchorX, double anchorY, double size, int bold, const float rgba[4]);
  static void drawImage(void* user, const unsigned char* rgba, int imageWidth, int imageHeight,
                        std::size_t stride, double x, double y, double w, double h);
  static void beginLayer(void* user, int layer, chartview_unsigned_long_long revision);
  static void endLayer(void* user, int layer);

  static constexpr chartview_canvas canvas{
      save,           restore,  clipRect,  fillRect,   fillRectGradient, strokeLine,
      strokePolyline, drawText, drawImage, beginLayer, endLayer};
};

}  // namespace chartview::jni
