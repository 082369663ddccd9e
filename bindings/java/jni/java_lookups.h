#pragma once

// The Java methods and fields the binding calls, looked up once when the library loads (see
// jni_load.cpp): a method or field ID stays valid while its class is loaded, and the class holds
// this library.

#include <jni.h>

namespace chartview::jni {

struct Deliveries {
  jmethodID hostEvent = nullptr;
  jmethodID log = nullptr;
  jmethodID rejection = nullptr;
  jmethodID build = nullptr;
  jmethodID hold = nullptr;
  jmethodID zoneOffset = nullptr;  // java.util.TimeZone.getOffset(long)
};
extern Deliveries deliveries;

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
extern TargetMethods targetMethods;

struct DrawHelpers {
  jmethodID textOf = nullptr;
  jmethodID measureText = nullptr;
  jfieldID points = nullptr;
  jfieldID pixels = nullptr;
};
extern DrawHelpers drawHelpers;

// Where a ChartView keeps its native view: ChartView.nativeView.address.
struct Handle {
  jfieldID nativeView = nullptr;
  jfieldID address = nullptr;
};
extern Handle handle;

}  // namespace chartview::jni
