// The build of the line graph and the steps it shares with the rebuild and the append.

#include "linegraph/curvalo.h"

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

// The cast is unchecked, so pass only an object that is known to be a Group; ownership moves with
// it.
std::unique_ptr<Group> asGroup(std::unique_ptr<DisplayObject> object) {
  return std::unique_ptr<Group>(static_cast<Group*>(object.release()));
}

}  // namespace

// The plain pointers stay valid when ownership moves into a container, so the drawing steps use
// them before and after a build. The polyline group has no owning pointer here because it lives
// inside the group all.
Curvalo::Groups Curvalo::Groups::makeEmpty() {
  Groups groups;
  groups.ownedAll = std::make_unique<Group>();
  groups.ownedHistoryline = std::make_unique<Group>();
  groups.ownedHistoryLabel = std::make_unique<Group>();
  groups.all = groups.ownedAll.get();
  groups.polyline = &groups.all->insert(std::make_unique<Group>());
  groups.historyline = groups.ownedHistoryline.get();
  groups.historyLabel = groups.ownedHistoryLabel.get();
  return groups;
}

Curvalo::Curvalo(Platform& platform) : platform_(platform), groups_(Groups::makeEmpty()) {
  settings_.containerWidth = platform.env.contentWidth;
  settings_.containerHeight = platform.env.contentHeight - 100;
}

Curvalo::~Curvalo() = default;

bool Curvalo::built() const {
  // The caller of getCurvalo may destroy the container it owns, which leaves container_ dangling;
  // the expired token reveals that, so ask this before dereferencing it.
  return container_ && !containerAlive_.expired();
}

LineGraphAccessibility Curvalo::accessibility() const {
  MarkersOnScreen markers;
  // Without a live container the count stays 0, since the groups may be gone with it. The result
  // refers to settings_, so it must not outlive this object.
  if (built()) {
    markers.count = settings_.points.size() / 2;
    markers.firstPoint = firstPoint_;
    markers.origin = contentOrigin(*groups_.polyline);
  }
  return LineGraphAccessibility(settings_, markers);
}

TouchListener Curvalo::handler(bool (Curvalo::*member)(const TouchEvent&)) {
  // A container can outlive this object; the expired token then makes the listener return false
  // instead of calling through a dead this.
  return [this, member, alive = std::weak_ptr<char>(alive_)](const TouchEvent& event) {
    return !alive.expired() && (this->*member)(event);
  };
}

// ---- the steps

std::vector<double> Curvalo::pointsUpdateForZoomH(std::span<const double> points) const {
  return zoomPoints(points, settings_.zoomCoeficient);
}

// Also stores the first zoomed pair, from which an append and the screen reader's bounds place
// their points; setPolyline and setLabels leave it alone.
std::vector<double> Curvalo::pointsUpdate(std::span<const double> zoomed) {
  RelativePoints relative = relativeToFirst(zoomed);
  firstPoint_ = relative.first;
  // A member of a local is not moved on return by itself; without std::move the list would be
  // copied.
  return std::move(relative.points);
}

std::unique_ptr<Line> Curvalo::setPolyline(std::span<const double> zoomed) const {
  const std::vector<double> relative = relativeToFirst(zoomed).points;
  if (relative.size() < 4) return nullptr;  // a line needs two points
  auto line =
      std::make_unique<Line>(Point{relative[0], relative[1]}, Point{relative[2], relative[3]});
  for (std::size_t i = 4; i + 1 < relative.size(); i += 2)
    line->append({relative[i], relative[i + 1]});
  line->setStrokeWidth(4);
  line->setStrokeColor(kLineColour);
  return line;
}

std::unique_ptr<Rect> Curvalo::makeMarker(Point at, double value) {
  auto marker = std::make_unique<Rect>(settings_.circleSize, settings_.circleSize);
  marker->setX(at.x);
  marker->setY(at.y);
  marker->setFill(Paint::solid(kMarkerColour));
  marker->setName(value);
  marker->setTouchListener(handler(&Curvalo::labelTouch));
  return marker;
}

std::unique_ptr<Text> Curvalo::makeLabel(Point at, double value) const {
  auto label = std::make_unique<Text>(platform_.text, numberText(value), FontKind::Regular,
                                      settings_.labelTextsize);
  label->setAnchorX(0);
  label->setAnchorY(0);
  label->setX(at.x + settings_.circleAndLabelDistance);
  label->setY(at.y);
  label->setFill(Color::grey(0));
  return label;
}

Curvalo::MarkersAndLabels Curvalo::setLabels(std::span<const double> zoomed) {
  const std::vector<double> relative = relativeToFirst(zoomed).points;
  const std::vector<double>& values = settings_.points;  // labels and names show these
  MarkersAndLabels made;
  // Positions come from the zoomed list and texts from the settings, so both must hold the same
  // points in the same order. With a factor of 2, the points 10, 5, 30, 9 put the second marker at
  // (40, -8) with the label 30.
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

const Extent& Curvalo::extentAndBounds(std::span<const double> zoomed) {
  const std::vector<double> relative = pointsUpdate(zoomed);
  extent_ = extentOf(relative, settings_.containerWidth, settings_.containerHeight,
                     settings_.visiblePadding);
  return extent_;
}

// Returns the lines for the caller to insert but adds the labels to their group itself, so a
// caller clears that group first or old labels stay. gridMiddle_ records the middle used, for
// keepGridInView to test.
std::vector<std::unique_ptr<Line>> Curvalo::historyLines(double maxForH, double minForH,
                                                         double viewMiddle) {
  const double firstValue = settings_.points.size() >= 2 ? settings_.points[1] : 0;
  const std::vector<GridLevel> levels =
      gridLevels(maxForH, minForH, settings_.historylineDiferent, settings_.zoomCoeficient,
                 firstValue, viewMiddle);
  gridMiddle_ = viewMiddle;
  Group& labelGroup = *groups_.historyLabel;
  labelGroup.reserve(labelGroup.size() + levels.size());
  std::vector<std::unique_ptr<Line>> lines;
  lines.reserve(levels.size());
  for (const GridLevel& grid : levels) {
    auto line =
        std::make_unique<Line>(Point{0, grid.level}, Point{settings_.containerWidth, grid.level});
    line->setStrokeWidth(2);
    line->setStrokeColor(kLineColour);
    lines.push_back(std::move(line));

    auto label = std::make_unique<Text>(platform_.text, numberText(grid.value), FontKind::Regular,
                                        settings_.historyLabelFontSize);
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

void Curvalo::placeGroups() {
  // Minus half the width is the left edge, as x counts from the centre.
  const double halfWidth = settings_.containerWidth / 2;
  groups_.polyline->setX(-halfWidth + kPolylineInset);
  groups_.polyline->setY(0);
  groups_.historyline->setX(-halfWidth);
  groups_.historyLabel->setX(-halfWidth + kGridLabelInset);
}

// The vertical offsets are reset together, since a grid line matches the points only while the
// groups share one y.
void Curvalo::returnToStart() {
  groups_.all->setX(visibleBounds()[0] - settings_.containerWidth);
  groups_.all->setY(0);
  groups_.historyline->setY(0);
  groups_.historyLabel->setY(0);
}

void Curvalo::drawGraph() {
  groups_.polyline->clear();
  groups_.historyline->clear();
  groups_.historyLabel->clear();
  // The line went with the cleared group. With fewer than two points this stays null, which an
  // append checks.
  polyline_ = nullptr;

  const std::vector<double> zoomed = pointsUpdateForZoomH(settings_.points);
  std::unique_ptr<Line> line = setPolyline(zoomed);
  // Sets extent_, which the grid below is made from, so it must come first.
  extentAndBounds(zoomed);
  placeGroups();

  std::vector<std::unique_ptr<Line>> grid = historyLines(extent_.maxForH, extent_.minForH);
  groups_.historyline->reserve(grid.size());
  for (auto& gridLine : grid) groups_.historyline->insert(std::move(gridLine));

  // Later children draw on top, so the line goes in before the markers.
  if (line) polyline_ = &groups_.polyline->insert(std::move(line));
  MarkersAndLabels made = setLabels(zoomed);
  groups_.polyline->reserve(groups_.polyline->size() + 2 * made.markers.size());
  for (std::size_t i = 0; i < made.markers.size(); ++i) {
    groups_.polyline->insert(std::move(made.markers[i]));
    groups_.polyline->insert(std::move(made.labels[i]));
  }
}

// Clears both groups, because historyLines adds to the label group. Their y is kept, so the scroll
// position stays; with y at 120 the middle of the view is at -120 in the group.
void Curvalo::remakeGrid() {
  groups_.historyline->clear();
  groups_.historyLabel->clear();
  std::vector<std::unique_ptr<Line>> grid =
      historyLines(extent_.maxForH, extent_.minForH, -groups_.historyline->y);
  groups_.historyline->reserve(grid.size());
  for (auto& gridLine : grid) groups_.historyline->insert(std::move(gridLine));
}

void Curvalo::keepGridInView() {
  const double middle = -groups_.historyline->y, half = settings_.containerHeight / 2;
  const double spacing = settings_.historylineDiferent;
  // A label stands above its line: a line just below the container may show its label.
  const double labels = kGridLabelRaise + settings_.historyLabelFontSize;
  // One spacing is asked for beyond each edge as a reserve. With height 380, spacing 100, label
  // font size 15 and y at 50, the range is -340 to 280.
  if (!gridCovers(gridMiddle_, spacing, middle - half - spacing,
                  middle + half + labels + spacing)) {
    remakeGrid();
  }
}

void Curvalo::logBounds() const {
  const Log& log = platform_.log;
  const auto& bounds = visibleBounds();
  log.write(Log::Labelled{"left:", bounds[0]});
  log.write(Log::Labelled{"top:", bounds[1]});
  log.write(Log::Labelled{"right:", bounds[2]});
  log.write(Log::Labelled{"bottom:", bounds[3]});
}

// Returns the groups to the owning pointers so that drawGraph can refill them and getCurvalo can
// hand them on. Before the first build container_ is null and the constructor's groups are still
// owned, so nothing is taken.
void Curvalo::takeGroupsBack() {
  if (built()) {
    // The previous container gives the graph up and keeps nothing that could act on it.
    groups_.ownedHistoryline = asGroup(container_->release(*groups_.historyline));
    groups_.ownedAll = asGroup(container_->release(*groups_.all));
    groups_.ownedHistoryLabel = asGroup(container_->release(*groups_.historyLabel));
    container_->clear();
    container_->setTouchListener({});
  } else if (container_) {
    // Whoever held the previous container destroyed it, and the groups with it.
    groups_ = Groups::makeEmpty();
    polyline_ = nullptr;
  }
  container_ = nullptr;
  containerAlive_.reset();
}

std::unique_ptr<Container> Curvalo::getCurvalo(const LineParams* params) {
  LineSettings next = params ? withParams(settings_, *params) : settings_;
  // The check runs on a copy, so a refused record leaves the settings and the present graph as
  // they were.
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
  fresh->setTouchListener(handler(&Curvalo::container_touchH));

  auto background = std::make_unique<Rect>(kBackgroundSide, kBackgroundSide);
  background->setFill(Paint::gradient({1, 1, 1, 1}, Color::rgb255(250, 250, 210)));

  drawGraph();
  logBounds();

  // Insertion order is drawing order: background lowest, grid labels on top. The moves leave the
  // owning pointers null until takeGroupsBack.
  fresh->insert(std::move(background));
  fresh->insert(std::move(groups_.ownedHistoryline));
  fresh->insert(std::move(groups_.ownedAll));
  fresh->insert(std::move(groups_.ownedHistoryLabel));
  container_ = fresh.get();
  containerAlive_ = fresh->lifetimeToken();
  returnToStart();
  return fresh;
}

}  // namespace chartview
