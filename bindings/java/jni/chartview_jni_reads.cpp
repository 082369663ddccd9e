// The native methods that read the chart as a screen reader hears it, and set or read its
// selection.

#include <chartview/chartview.h>
#include <jni.h>

#include <cstddef>

#include "java_values.h"
#include "java_view.h"
#include "org_chartview_ChartView.h"

using namespace chartview::jni;

extern "C" {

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

}  // extern "C"
