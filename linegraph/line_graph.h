#pragma once

// The line graph component: a polyline through data points, with square markers, point
// labels, a gradient background and labelled grid lines, anchored on its first point. The
// user drags it within its scroll limits, zooms it with a full rebuild and appends points.
//
// The build and its steps live in line_graph.cpp, dragging and marker touches in touch.cpp,
// zooming in zoom.cpp and appending in append.cpp. The pure arithmetic is in
// coordinates.h, extent.h and grid.h.

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "linegraph/accessibility.h"
#include "linegraph/coordinates.h"
#include "linegraph/extent.h"
#include "linegraph/line_params.h"
#include "platform/listeners.h"
#include "platform/liveness.h"
#include "platform/platform.h"

namespace chartview {

// What a marker-touch listener receives: the touched point's y value, not zoomed.
struct MarkerTouch {
  double value = 0;
};

class LineGraph {
 public:
  using MarkerTouchListener = std::function<void(const MarkerTouch&)>;

  struct MarkersAndLabels {
    std::vector<std::unique_ptr<Rect>> markers;
    std::vector<std::unique_ptr<Text>> labels;
  };

  // The container defaults to the content width by the content height less 100.
  explicit LineGraph(Platform& platform);
  ~LineGraph();
  LineGraph(const LineGraph&) = delete;
  LineGraph& operator=(const LineGraph&) = delete;

  // Applies the record (or none) and builds the graph; the caller inserts the container,
  // whose top-left corner then lies at its parent's origin. A record that cannot be drawn is
  // refused with one log line: the settings stay, the graph shown stays, and the result is
  // null. A further build moves the graph into a new container and leaves the previous one
  // empty and deaf to touches.
  std::unique_ptr<Container> build(const LineParams* params);

  // Double or halve the zoom factor, log it and rebuild in the start position. The factor
  // stays within kMinZoom..kMaxZoom: a step past the range is refused with a log line.
  void zoomIn();
  void zoomOut();
  // Draws the graph anew at the present zoom factor, in the start position; nothing before
  // a build.
  void redrawAtZoom();

  // Appends the point (x, y) in data units; true when it was drawn. Anything other than
  // two finite numbers, or a call before a build, is refused with a log line.
  bool appendData(std::span<const double> data);

  void addMarkerTouchListener(MarkerTouchListener listener);

  // The container's drag handler (never handles the touch) and each marker's handler
  // (always handles it).
  bool handleDrag(const TouchEvent& event);
  bool handleMarkerTouch(const TouchEvent& event);

  // The steps of a build, shared with the rebuild and the append. `relative` is the zoomed
  // points relative to the first (relativeToFirst).
  std::vector<double> zoomedPoints(std::span<const double> points) const;
  std::unique_ptr<Line> makePolyline(std::span<const double> relative) const;
  MarkersAndLabels makeMarkersAndLabels(std::span<const double> relative);
  // The first zoomed pair becomes the point the others are placed from; the extent is theirs.
  const Extent& setFirstPointAndExtent(const RelativePoints& relative);
  // The extent with one more point, relative to the first point kept.
  const Extent& extendTo(Point relative);
  // The grid lines for the container's middle at `viewMiddle` (relative to the first point;
  // 0 in the start position), see gridLevels. Their labels go straight into the grid label
  // group.
  std::vector<std::unique_ptr<Line>> makeGrid(double gridTop, double gridBottom,
                                              double viewMiddle = 0);

  // The graph shown as a screen reader hears it; no points before the first build.
  LineGraphAccessibility accessibility() const;

  const LineSettings& settings() const { return settings_; }
  const Extent& extent() const { return extent_; }
  const std::array<double, 4>& visibleBounds() const { return extent_.visibleBounds; }
  Point firstPoint() const { return firstPoint_; }
  bool built() const;
  Container* container() const { return built() ? container_ : nullptr; }
  Group& allGroup() const { return *groups_.all; }
  Group& polylineGroup() const { return *groups_.polyline; }
  Group& gridLineGroup() const { return *groups_.gridLines; }
  Group& gridLabelGroup() const { return *groups_.gridLabels; }
  Line* polyline() const { return polyline_; }

 private:
  // The four groups. Until a build moves them into its container, the component owns
  // them; `polyline` always lies inside `all`.
  struct Groups {
    std::unique_ptr<Group> ownedAll, ownedGridLines, ownedGridLabels;
    Group* all = nullptr;
    Group* polyline = nullptr;
    Group* gridLines = nullptr;
    Group* gridLabels = nullptr;
    static Groups makeEmpty();
  };

  void takeGroupsBack();
  // With `keepPoints`, the markers and labels of the graph drawn are moved where they belong
  // rather than made again, when they are there to be moved.
  void drawGraph(bool keepPoints);
  bool pointsCanMove(bool withLine) const;
  void movePoints(std::span<const double> relative, std::unique_ptr<Line> line);
  void placeGroups();
  void returnToStart();
  void logBounds() const;
  // Replaces the grid lines and labels with those for the grid groups' present offset.
  void remakeGrid();
  // After a vertical drag: a tall grid is made around the part in view, and made anew when
  // the view leaves it.
  void keepGridInView();
  std::unique_ptr<Rect> makeMarker(Point at, double value);
  std::unique_ptr<Text> makeLabel(Point at, double value) const;
  void zoomTo(double factor, const char* operation);
  // A touch handler that does nothing once this component is gone.
  TouchListener handler(bool (LineGraph::*member)(const TouchEvent&));

  Platform& platform_;
  LineSettings settings_;
  Reach reach_;  // of the points drawn, relative to the first
  Extent extent_;
  Point firstPoint_;
  Groups groups_;
  Container* container_ = nullptr;  // owned by the caller
  std::weak_ptr<const void> containerAlive_;
  Line* polyline_ = nullptr;  // owned by polylineGroup
  double beginX_ = 0, beginY_ = 0;
  double gridMiddle_ = 0;  // the view's middle the grid was made for
  Listeners<const MarkerTouch&> markerTouchListeners_;
  Liveness liveness_;
};

}  // namespace chartview
