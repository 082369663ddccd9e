#pragma once

// The view's callbacks into its ChartView: the listeners' texts, the host's time zone and its
// text measurer. Each takes the JavaView (or the HostZone) it was set with as `user`, and runs
// only inside a Java call on that view.

#include <cstddef>

namespace chartview::jni {

void onHostEvent(const char* json, std::size_t length, void* user);
void onLog(const char* text, std::size_t length, void* user);
void onRejection(const char* reason, std::size_t length, void* user);
void onBuild(const char* summary, std::size_t length, void* user);

int zoneOffset(double utcMs, double* offsetSeconds, void* user);

int measureText(const char* utf8, std::size_t length, double size, int bold, double* width,
                double* ascent, double* descent, void* user);

}  // namespace chartview::jni
