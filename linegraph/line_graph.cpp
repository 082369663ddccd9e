// The build of the line graph and the steps it shares with the rebuild and the append.

#include "linegraph/line_graph.h"

#include "linegraph/coordinates.h"
#include "linegraph/grid.h"
#include "linegraph/settings_check.h"
#include "platform/number_text.h"

namespace chartview {

namespace {

constexpr Color kLineColour = Color::rgb255(0, 191, 255);
constexpr Color kMarkerColour = Color::rgb255(24, 116, 205);
constexpr double kBackgroundSide = 1000;
constexpr double kPolylineInset = 20;   // the polyline group's offset from the left edge
constexpr double kGridLabelInset = 50;  // the grid label group's offset from the left edge
constexpr double kGridLabelLeft = 10;   // a grid label's left edge, before the left margin
constexpr double kGridLabelRaise = 25;  // a grid label's top edge above its line

// Turns the owning base pointer into an owning Group pointer. The cast is unchecked, so it holds
// only because takeGroupsBack passes in what the container releases for one of the component's own
// groups.
std::unique_ptr<Group> asGroup(std::unique_ptr<DisplayObject> object) {
  return std::unique_ptr<Group>(static_cast<Group*>(object.release()));
}

}  // namespace

// The plain pointers keep naming the same groups after build moves the owning pointers into a
// container, so the other steps work through them wherever the groups live. The polyline group has
// no owning pointer here because `all` owns it from the start.
LineGraph::Groups LineGraph::Groups::makeEmpty() {
  Groups groups;
  groups.ownedAll = std::make_unique<Group>();
  groups.ownedGridLines = std::make_unique<Group>();
  groups.ownedGridLabels = std::make_unique<Group>();
  groups.all = groups.ownedAll.get();
  groups.polyline = &groups.all->insert(std::make_unique<Group>());
  groups.gridLines = groups.ownedGridLines.get();
  groups.gridLabels = groups.ownedGridLabels.get();
  return groups;
}

LineGraph::LineGraph(Platform& platform) : platform_(platform), groups_(Groups::makeEmpty()) {
  settings_.containerWidth = platform.env.contentWidth;
  settings_.containerHeight = platform.env.contentHeight - 100;
}

LineGraph::~LineGraph() = default;

// The caller owns the container and may destroy it, which leaves container_ dangling. The expired
// lifetime token reveals that, so container_ must not be followed without this test.
bool LineGraph::built() const {
  return container_ && !containerAlive_.expired();
}

LineGraphAccessibility LineGraph::accessibility() const {
  MarkersOnScreen markers;
  // This test has to come before the polyline group is read: when the container has been destroyed
  // the groups went with it, and groups_.polyline dangles until the next build.
  if (built()) {
    markers.count = settings_.points.size() / 2;
    markers.firstPoint = firstPoint_;
    markers.origin = contentOrigin(*groups_.polyline);
  }
  return LineGraphAccessibility(settings_, markers);
}

TouchListener LineGraph::handler(bool (LineGraph::*member)(const TouchEvent&)) {
  return liveness_.guard(
      [this, member](const TouchEvent& event) { return (this->*member)(event); });
}

// ---- the steps

std::vector<double> LineGraph::zoomedPoints(std::span<const double> points) const {
  return zoomPoints(points, settings_.zoom);
}

std::unique_ptr<Line> LineGraph::makePolyline(std::span<const double> relative) const {
  if (relative.size() < 4) return nullptr;  // a line needs two points
  std::vector<Point> points;
  points.reserve(relative.size() / 2);
  for (std::size_t i = 0; i + 1 < relative.size(); i += 2)
    points.push_back({relative[i], relative[i + 1]});
  auto line = std::make_unique<Line>(std::move(points));
  line->setStrokeWidth(4);
  line->setStrokeColor(kLineColour);
  return line;
}

std::unique_ptr<Rect> LineGraph::makeMarker(Point at, double value) {
  auto marker = std::make_unique<Rect>(settings_.markerSide, settings_.markerSide);
  marker->setX(at.x);
  marker->setY(at.y);
  marker->setFill(Paint::solid(kMarkerColour));
  marker->setName(value);
  marker->setTouchListener(handler(&LineGraph::handleMarkerTouch));
  return marker;
}

std::unique_ptr<Text> LineGraph::makeLabel(Point at, double value) const {
  auto label = std::make_unique<Text>(platform_.measurer, numberText(value), FontKind::Regular,
                                      settings_.labelFontSize);
  label->setAnchorX(0);
  label->setAnchorY(0);
  label->setX(at.x + settings_.labelDistance);
  label->setY(at.y);
  label->setFill(Color::grey(0));
  return label;
}

LineGraph::MarkersAndLabels LineGraph::makeMarkersAndLabels(std::span<const double> relative) {
  const std::vector<double>& values = settings_.points;  // labels and names show these
  MarkersAndLabels made;
  const std::size_t count = std::min(relative.size(), values.size()) / 2;
  made.markers.reserve(count);
  made.labels.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Point at{relative[2 * i], relative[2 * i + 1]};
    made.markers.push_back(makeMarker(at, values[2 * i + 1]));
    made.labels.push_back(makeLabel(at, values[2 * i]));
  }
  return made;
}

const Extent& LineGraph::setFirstPointAndExtent(const RelativePoints& relative) {
  firstPoint_ = relative.first;
  reach_ = reachOf(relative.points);
  extent_ = extentOf(reach_, settings_.containerWidth, settings_.containerHeight,
                     settings_.visiblePadding);
  return extent_;
}

const Extent& LineGraph::extendTo(Point relative) {
  reach_.add(relative);
  extent_ = extentOf(reach_, settings_.containerWidth, settings_.containerHeight,
                     settings_.visiblePadding);
  return extent_;
}

std::vector<std::unique_ptr<Line>> LineGraph::makeGrid(double gridTop, double gridBottom,
                                                       double viewMiddle) {
  const double firstValue = settings_.points.size() >= 2 ? settings_.points[1] : 0;
  const std::vector<GridLevel> levels = gridLevels(gridTop, gridBottom, settings_.gridSpacing,
                                                   settings_.zoom, firstValue, viewMiddle);
  gridMiddle_ = viewMiddle;
  Group& labelGroup = *groups_.gridLabels;
  labelGroup.reserve(labelGroup.size() + levels.size());
  std::vector<std::unique_ptr<Line>> lines;
  lines.reserve(levels.size());
  for (const GridLevel& grid : levels) {
    auto line =
        std::make_unique<Line>(Point{0, grid.level}, Point{settings_.containerWidth, grid.level});
    line->setStrokeWidth(2);
    line->setStrokeColor(kLineColour);
    lines.push_back(std::move(line));

    auto label = std::make_unique<Text>(platform_.measurer, numberText(grid.value),
                                        FontKind::Regular, settings_.gridLabelFontSize);
    label->setAnchorX(0);
    label->setAnchorY(0);
    label->setX(kGridLabelLeft - settings_.paddingLeft());
    label->setY(grid.level - kGridLabelRaise);
    label->setFill(Color::grey(0.5f));
    labelGroup.insert(std::move(label));
  }
  return lines;
}

// ---- the build

void LineGraph::placeGroups() {
  // Grid lines run from 0 to the container width inside their group, so this shift centres them on
  // x = 0. With a width of 640 they span -320 to 320, the polyline group starts at -300 and the
  // label group at -270.
  const double halfWidth = settings_.containerWidth / 2;
  groups_.polyline->setX(-halfWidth + kPolylineInset);
  groups_.polyline->setY(0);
  groups_.gridLines->setX(-halfWidth);
  groups_.gridLabels->setX(-halfWidth + kGridLabelInset);
}

void LineGraph::returnToStart() {
  // The left bound is the left padding plus the container width, so the difference is just the
  // left padding: 50 + 640 - 640 = 50. It needs the extent of the present settings, so drawGraph
  // comes first.
  groups_.all->setX(visibleBounds()[0] - settings_.containerWidth);
  groups_.all->setY(0);
  groups_.gridLines->setY(0);
  groups_.gridLabels->setY(0);
}

void LineGraph::drawGraph(bool keepPoints) {
  groups_.gridLines->clear();
  groups_.gridLabels->clear();

  const RelativePoints relative = relativeToFirst(zoomedPoints(settings_.points));
  std::unique_ptr<Line> line = makePolyline(relative.points);
  setFirstPointAndExtent(relative);
  placeGroups();

  std::vector<std::unique_ptr<Line>> grid = makeGrid(extent_.gridTop, extent_.gridBottom);
  groups_.gridLines->reserve(grid.size());
  for (auto& gridLine : grid) groups_.gridLines->insert(std::move(gridLine));

  if (keepPoints && pointsCanMove(line != nullptr)) {
    movePoints(relative.points, std::move(line));
    return;
  }
  groups_.polyline->clear();
  polyline_ = nullptr;
  if (line) polyline_ = &groups_.polyline->insert(std::move(line));
  MarkersAndLabels made = makeMarkersAndLabels(relative.points);
  groups_.polyline->reserve(groups_.polyline->size() + 2 * made.markers.size());
  for (std::size_t i = 0; i < made.markers.size(); ++i) {
    groups_.polyline->insert(std::move(made.markers[i]));
    groups_.polyline->insert(std::move(made.labels[i]));
  }
}

bool LineGraph::pointsCanMove(bool withLine) const {
  // The polyline group holds the polyline, then each point's marker and label, as a build
  // and the appends after it left them.
  const Group& group = *groups_.polyline;
  const std::size_t lineCount = polyline_ ? 1 : 0;
  return withLine == (polyline_ != nullptr) &&
         group.size() == lineCount + 2 * (settings_.points.size() / 2) &&
         (!polyline_ || &group.at(0) == polyline_);
}

void LineGraph::movePoints(std::span<const double> relative, std::unique_ptr<Line> line) {
  Group& group = *groups_.polyline;
  if (polyline_) polyline_ = &group.replace(*polyline_, std::move(line));
  // Where makeMarkersAndLabels would place a new marker and label for each point.
  const double distance = settings_.labelDistance;
  group.placeChildren(polyline_ ? 1 : 0, group.size(), [&](std::size_t k) {
    const Point at{relative[k / 2 * 2], relative[k / 2 * 2 + 1]};
    return k % 2 == 0 ? at : Point{at.x + distance, at.y};
  });
}

void LineGraph::remakeGrid() {
  groups_.gridLines->clear();
  groups_.gridLabels->clear();
  // A group moved down by y shows level -y at the container's middle: at y = 300 the middle is
  // level -300. Both groups are cleared first because makeGrid adds labels to whatever is there.
  std::vector<std::unique_ptr<Line>> grid =
      makeGrid(extent_.gridTop, extent_.gridBottom, -groups_.gridLines->y);
  groups_.gridLines->reserve(grid.size());
  for (auto& gridLine : grid) groups_.gridLines->insert(std::move(gridLine));
}

void LineGraph::keepGridInView() {
  const double middle = -groups_.gridLines->y, half = settings_.containerHeight / 2;
  const double spacing = settings_.gridSpacing;
  // A label stands above its line: a line just below the container may show its label.
  const double labels = kGridLabelRaise + settings_.gridLabelFontSize;
  // One extra spacing on each side makes the new grid before its edge comes into view. With a
  // height of 860, a spacing of 50, a label size of 20 and a middle of 0, the levels checked run
  // from -480 to 430 + 45 + 50 = 525.
  if (!gridCovers(gridMiddle_, spacing, middle - half - spacing,
                  middle + half + labels + spacing)) {
    remakeGrid();
  }
}

void LineGraph::logBounds() const {
  const Log& log = platform_.log;
  const auto& bounds = visibleBounds();
  log.write(Log::Labelled{"left:", bounds[0]});
  log.write(Log::Labelled{"top:", bounds[1]});
  log.write(Log::Labelled{"right:", bounds[2]});
  log.write(Log::Labelled{"bottom:", bounds[3]});
}

// Leaves the component owning its groups in each case: released from a living container, made anew
// if the container was destroyed, or untouched if there was no build yet. The inserts in build
// move from these owning pointers, so it must run before them.
void LineGraph::takeGroupsBack() {
  if (built()) {
    // The previous container gives the graph up and keeps nothing that could act on it.
    groups_.ownedGridLines = asGroup(container_->release(*groups_.gridLines));
    groups_.ownedAll = asGroup(container_->release(*groups_.all));
    groups_.ownedGridLabels = asGroup(container_->release(*groups_.gridLabels));
    container_->clear();
    container_->setTouchListener({});
  } else if (container_) {
    // Whoever held the previous container destroyed it, and the groups with it.
    groups_ = Groups::makeEmpty();
    // The line died with its group, so the pointer must not outlive it.
    polyline_ = nullptr;
  }
  container_ = nullptr;
  containerAlive_.reset();
}

std::unique_ptr<Container> LineGraph::build(const LineParams* params) {
  LineSettings next = params ? withParams(settings_, *params) : settings_;
  if (const auto problem = settingsProblem(next)) {
    platform_.log.write(*problem);
    return nullptr;
  }
  settings_ = std::move(next);
  takeGroupsBack();

  const double W = settings_.containerWidth, H = settings_.containerHeight;
  auto fresh = std::make_unique<Container>(W, H);
  fresh->setAnchorX(0);
  fresh->setAnchorY(0);
  fresh->setTouchListener(handler(&LineGraph::handleDrag));

  auto background = std::make_unique<Rect>(kBackgroundSide, kBackgroundSide);
  background->setFill(Paint::gradient({1, 1, 1, 1}, Color::rgb255(250, 250, 210)));

  drawGraph(false);
  logBounds();

  fresh->insert(std::move(background));
  fresh->insert(std::move(groups_.ownedGridLines));
  fresh->insert(std::move(groups_.ownedAll));
  fresh->insert(std::move(groups_.ownedGridLabels));
  container_ = fresh.get();
  containerAlive_ = fresh->lifetimeToken();
  returnToStart();
  return fresh;
}

}  // namespace chartview
