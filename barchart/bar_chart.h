#pragma once

// The bar chart component: one chart at a time, drawn into a clipping container.
//
// A build reads a chart parameter record into the chart state (scaling.h), then lays out
// the display objects: the bars (assembly.cpp), the value grid (value_grid.cpp), the
// column axis (column_axis.cpp), and the touch pointer (touch.cpp).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "barchart/accessibility.h"
#include "barchart/chart_state.h"
#include "barchart/chart_style.h"
#include "platform/listeners.h"
#include "platform/liveness.h"
#include "platform/platform.h"
#include "platform/rect_strip.h"

namespace chartview {

// What the chart tells whoever embeds it, as it happens; the app turns each into what the
// host receives.
struct BarSelected {
  std::size_t index;  // a bar of the chart shown, selected by a finger or by the host
};
// A finger's gesture on the chart ended, or a selection the host made was ended, which ends
// as a gesture does.
struct GestureEnded {};
using BarChartEvent = std::variant<BarSelected, GestureEnded>;

class BarChart {
 public:
  using LabelTouchListener = std::function<void(const std::string& selectionText)>;
  using EventListener = std::function<void(const BarChartEvent&)>;

  explicit BarChart(Platform& platform);
  BarChart(const BarChart&) = delete;
  BarChart& operator=(const BarChart&) = delete;

  // Reads the record (or none), scales and builds. While the chart shown stands in a group,
  // the new build takes its place there and nothing comes back. Otherwise the new container
  // comes back for the caller to insert, as the line graph's does; its top-left corner then
  // lies at its parent's origin.
  [[nodiscard]] std::unique_ptr<Container> getBarChart(const ChartParams* record);
  // Throws the drawn chart away and builds again, as getBarChart does.
  [[nodiscard]] std::unique_ptr<Container> setData(const ChartParams* record);
  // Double or halve the zoom factor, log it and redraw the bars at it. A chart not built is
  // left alone, and a step past kMinZoom..kMaxZoom, or to bars that would not be finite, is
  // refused: a log line says which.
  void zoomIn();
  void zoomOut();
  void addLabelTouchListener(LabelTouchListener listener);
  // The one listener to the chart's events; a bar's is heard before the label-touch
  // listeners hear its text.
  void setEventListener(EventListener listener) { eventListener_ = std::move(listener); }
  // Called at the end of each build whose chart already stands where the last one stood; a
  // build that hands its container back to the caller is the caller's to announce once the
  // container stands on the stage.
  void setBuiltInPlaceListener(std::function<void()> listener) {
    builtInPlace_ = std::move(listener);
  }
  // Streams one more bar onto the chart shown (append.cpp).
  void appendData(double value);

  // Lays the chart out for a new content size: the chart shown is built again from the record
  // it was last built from, at its zoom. When it cannot be drawn at that size, nothing
  // changes and the reason comes back.
  std::optional<std::string> resize(double contentWidth, double contentHeight);

  // The look of the builds from now on. A chart shown is built again at once from the record
  // it was last built from, at its zoom, as a resize builds it; when it cannot be drawn in
  // that style, nothing changes and the reason comes back.
  std::optional<std::string> setStyle(const ChartStyle& style);
  const ChartStyle& style() const { return style_; }

  // Why the record (or, with none, a rebuild from the state) cannot be drawn, if it cannot;
  // the chart shown stays as it is.
  std::optional<std::string> rejectionOf(const ChartParams* record) const;

  // The selection as state, beside the finger's (touch.cpp). A host selects a bar as a touch
  // would; the selection stays until cleared, replaced, ended by a touch, or the chart is
  // built again, and its end raises GestureEnded once.
  enum class SelectionResult { Done, NoSelection, NoSuchBar };
  SelectionResult selectBar(std::size_t index);
  SelectionResult clearSelection();
  // One log line for a selection call the chart refused.
  void logRefusedSelection(std::string_view operation, SelectionResult result, double index) const;
  // The bar the pointer selects, whether a finger or the host chose it.
  std::optional<std::size_t> selectedBar() const;
  // Whether the chart shown takes touches and selections.
  bool takesSelection() const { return container() && state_.takesTouches(); }

  // The chart shown as a screen reader hears it; no bars before the first build.
  BarChartAccessibility accessibility() const;

  const BarChartState& state() const { return state_; }
  // The container of the chart shown; none before the first build, or once whatever held
  // it was removed.
  Container* container() const { return containerAlive_.expired() ? nullptr : container_; }
  // The bars of the chart shown, one rectangle each, in the bar group.
  const RectStrip& bars() const { return *groups_.bars; }
  // The value grid and the column axis of the chart shown; empty before the first build.
  const Group& valueGrid() const { return *groups_.valueGrid; }
  const Group& columnAxis() const { return *groups_.columnAxis; }

 private:
  // The display groups of a build; a build moves them into its container. The bar group
  // holds the bars' strip; the empty top group holds nothing, and stays because the trees
  // that hosts and tools read have always had it last in the container.
  struct Groups {
    std::unique_ptr<Group> ownedAll, ownedBar, ownedColumnAxis, ownedValueGrid, ownedEmptyTop;
    Group* all = nullptr;
    Group* bar = nullptr;
    RectStrip* bars = nullptr;
    Group* columnAxis = nullptr;
    Group* valueGrid = nullptr;
    Group* emptyTop = nullptr;
    static Groups makeEmpty();
  };

  // Reads the record (or none) into a copy of `previous` at the content size, as settleChart
  // does, then fits the labels when the style asks for it.
  BarChartState stateFromRecord(const BarChartState& previous, const ChartParams* record,
                                double width, double height, const ChartStyle& style) const;
  // Builds from the state; see getBarChart for where the new container goes.
  std::unique_ptr<Container> build();
  // A screen that held the chart may have been removed with all it holds: the chart then
  // counts as not built, and the next build comes back to its caller.
  void watchContainer();
  void forgetRemovedContainer();
  // A container stands in a group: a build from the state takes its place there. One handed
  // to a caller and not yet inserted does not count.
  bool shown() const { return container() && container_->parent(); }
  void drawBars();
  // A bar's fill, given that it has a colour.
  static Paint fillOf(const BarList& bars, const Bar& bar);
  // The chart shown gained its last bar on the scale it had in `before`: it can take the bar
  // in place of a build, giving what a build gives.
  bool drawsAppendedInPlace(const BarChartState& before) const;
  void drawAppendedInPlace();
  // The build's bounds as the log has always shown them; nothing is placed by them.
  void logBounds() const;
  void redrawBarsAtZoom();
  void zoomTo(double factor, std::string_view operation);

  // value_grid.cpp
  void drawValueGrid();
  // column_axis.cpp
  void drawColumnAxis();
  // Whether the column axis shown is the fixed layout's for `barsBefore` bars, which
  // redrawColumnAxisForMoreBars extends to the bars of the state.
  bool columnAxisFollows(std::size_t barsBefore) const;
  // `timeLabelsHold`: the zone and the clock are those the sleep chart's labels were made with.
  void redrawColumnAxisForMoreBars(bool timeLabelsHold);
  // touch.cpp
  void containerTouch(const TouchEvent& event);
  void endGesture();
  void removePointer();
  // The red pointer line at `stageX`, from the chart's top to its baseline.
  void showPointer(double stageX);
  double barCentreOnStage(std::size_t index) const;
  // What a selection tells: BarSelected to the event listener, the text to the label-touch
  // listeners, the value to the log.
  void announceSelection(std::size_t index);
  // A host-made selection ends with the chart it was made on.
  void endHostSelection();
  void raiseBarSelected(std::size_t barIndex);
  void raiseGestureEnded();

  Platform& platform_;
  ChartStyle style_;
  BarChartState state_;
  // What the chart shown was built from (none for the built-in bars), for a build at a new
  // size.
  std::optional<ChartParams> lastRecord_;
  // The list that appends grow in place while only the state and lastRecord_ hold it.
  std::shared_ptr<BarList> growingBars_;
  Groups groups_;
  Container* container_ = nullptr;  // owned by whichever group holds it
  Line* pointer_ = nullptr;         // owned by the stage
  std::weak_ptr<const void> pointerAlive_;
  // A gesture began on the chart and has not ended: it ends with GestureEnded wherever the
  // finger lifts and whatever took the chart's place.
  bool gestureOpen_ = false;
  bool gestureEndWatched_ = false;
  Liveness liveness_;
  std::weak_ptr<const void> containerAlive_;
  std::optional<std::size_t> pointerBarIndex_;
  // The selection was made by selectBar, outside any gesture: no finger will end it.
  bool hostSelection_ = false;
  // The zone the chart shown was built in: its clock texts are that zone's until the next
  // build.
  TimeZone builtZone_;
  ClockFormat builtClock_ = ClockFormat::TwelveHour;
  Listeners<const std::string&> labelTouchListeners_;
  EventListener eventListener_;
  std::function<void()> builtInPlace_;
};

}  // namespace chartview
