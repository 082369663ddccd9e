// The C entry points that read the chart as a screen reader hears it, and set or read its
// selection.

#include <optional>
#include <string>

#include "abi/view_handle.h"
#include "app/accessible_screen.h"
#include "chartview/chartview.h"

using namespace chartview::abi;

namespace {

chartview_result fromSelection(chartview::BarChart::SelectionResult result) {
  switch (result) {
    case chartview::BarChart::SelectionResult::Done:
      return CHARTVIEW_OK;
    case chartview::BarChart::SelectionResult::NoSelection:
      return CHARTVIEW_ERROR_INVALID_STATE;
    case chartview::BarChart::SelectionResult::NoSuchBar:
      break;
  }
  return CHARTVIEW_ERROR_INVALID_ARGUMENT;
}

}  // namespace

extern "C" {

chartview_result chartview_view_accessible_summary(chartview_view* view,
                                                   chartview_log_callback callback, void* user) {
  if (!callback) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onViewReading(view, [&](chartview_view& v) {
    deliver(callback, user, chartview::AccessibleScreen::of(v.app.barChart()).summaryJson());
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_accessible_count(chartview_view* view, size_t* out_count) {
  if (!out_count) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onViewReading(view, [&](chartview_view& v) {
    *out_count = chartview::AccessibleScreen::of(v.app.barChart()).count();
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_accessible_node(chartview_view* view, size_t index,
                                                chartview_log_callback callback, void* user) {
  if (!callback) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onViewReading(view, [&](chartview_view& v) {
    const std::optional<std::string> node =
        chartview::AccessibleScreen::of(v.app.barChart()).nodeJson(index);
    if (!node) return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    deliver(callback, user, *node);
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_accessible_at(chartview_view* view, double x, double y,
                                              size_t* out_index) {
  if (!out_index) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onViewReading(view, [&](chartview_view& v) {
    const std::optional<std::size_t> index =
        chartview::AccessibleScreen::of(v.app.barChart()).nodeAt(chartview::Point{x, y});
    if (!index) return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    *out_index = *index;
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_select_bar(chartview_view* view, size_t index) {
  return onView(
      view, [&](chartview_view& v) { return fromSelection(v.app.barChart().selectBar(index)); });
}

chartview_result chartview_view_clear_selection(chartview_view* view) {
  return onView(
      view, [&](chartview_view& v) { return fromSelection(v.app.barChart().clearSelection()); });
}

chartview_result chartview_view_selected_bar(chartview_view* view, long long* out_index) {
  if (!out_index) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onViewReading(view, [&](chartview_view& v) {
    const std::optional<std::size_t> selected = v.app.barChart().selectedBar();
    *out_index = selected ? static_cast<long long>(*selected) : -1;
    return CHARTVIEW_OK;
  });
}

}  // extern "C"
