// Where the library is loaded: the Java methods and fields it calls are looked up, once.

#include <jni.h>

#include <initializer_list>

#include "java_lookups.h"

namespace chartview::jni {

Deliveries deliveries;
TargetMethods targetMethods;
DrawHelpers drawHelpers;
Handle handle;

}  // namespace chartview::jni

using namespace chartview::jni;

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
  handle.nativeView = env->GetFieldID(chartView, "nativeView", "Lorg/chartview/NativeView;");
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
  jclass nativeView = env->FindClass("org/chartview/NativeView");
  if (!nativeView) return JNI_ERR;
  handle.address = env->GetFieldID(nativeView, "address", "J");
  env->DeleteLocalRef(nativeView);
  if (!deliveries.hostEvent || !deliveries.log || !deliveries.rejection || !deliveries.build ||
      !deliveries.hold || !handle.nativeView || !handle.address) {
    return JNI_ERR;
  }
  return JNI_VERSION_1_6;
}

}  // extern "C"
