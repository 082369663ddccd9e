// What the display objects do when changed: change tracking up to the stage, groups and the
// counts they keep of what lies below them, the leaf objects, and coordinate conversion.

#include "platform/display.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/same_bits.h"

namespace chartview {

const char* objectKindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Group:
      return "group";
    case ObjectKind::Container:
      return "container";
    case ObjectKind::Rect:
    case ObjectKind::RectStrip:
      return "rect";
    case ObjectKind::Line:
      return "line";
    case ObjectKind::Text:
      return "text";
    case ObjectKind::Sprite:
      return "sprite";
  }
  return "?";
}

// ---- DisplayObject

DisplayObject::~DisplayObject() = default;

void DisplayObject::changed() {
  if (parent_) {
    parent_->forgetChildBlocks();
    if (parent_->batching_) {
      parent_->batchChanged_ = true;
      if (parent_->batchRevision_ != 0) lastChange_ = parent_->batchRevision_;
      return;
    }
  }
  DisplayObject* top = this;
  while (top->parent_) top = top->parent_;
  if (!top->isStage_) return;
  const std::uint64_t revision = ++static_cast<Stage*>(top)->revision_;
  for (DisplayObject* o = this; o; o = o->parent_) o->lastChange_ = revision;
}

void DisplayObject::placementChanged() {
  changed();
  if (isStage_) static_cast<Stage*>(this)->ownChange_ = lastChange_;
}

void DisplayObject::setX(double value) {
  if (x.set(value)) placementChanged();
}
void DisplayObject::setY(double value) {
  if (y.set(value)) placementChanged();
}
void DisplayObject::setAnchorX(float value) {
  if (anchorX.set(value)) placementChanged();
}
void DisplayObject::setAnchorY(float value) {
  if (anchorY.set(value)) placementChanged();
}
void DisplayObject::setAlpha(float value) {
  if (alpha.set(value)) placementChanged();
}

bool DisplayObject::placeUnreported(Point at, std::uint64_t revision) {
  const bool movedX = x.set(at.x);
  const bool movedY = y.set(at.y);
  const bool moved = movedX || movedY;
  if (moved && revision != 0) lastChange_ = revision;
  return moved;
}

DisplayObject::Extras& DisplayObject::extras() {
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

const ObjectName& DisplayObject::name() const {
  // Shared by the objects without extras, so that reading a name allocates nothing.
  static const ObjectName kNoName;
  return extras_ ? extras_->name : kNoName;
}

void DisplayObject::setName(ObjectName name) {
  extras().name = std::move(name);
}

const TouchListener& DisplayObject::touchListener() const {
  static const TouchListener kNone;
  return extras_ ? extras_->touch : kNone;
}

void DisplayObject::setTouchListener(TouchListener listener) {
  Extras& e = extras();
  const bool had = static_cast<bool>(e.touch);
  e.touch = std::move(listener);
  const bool has = static_cast<bool>(e.touch);
  // Swapping one listener for another leaves the counts alone. Counting starts at the parent
  // because a group's total leaves out the group itself; an object without a parent is counted
  // when it is inserted.
  if (parent_ && had != has) parent_->addListenersBelow(has ? 1 : -1);
}

namespace {
// A Stage reports the Group kind too, so the casts that rest on this test hold for it.
bool isGroup(const DisplayObject& object) {
  return object.kind() == ObjectKind::Group || object.kind() == ObjectKind::Container;
}
// Adds the object itself to its group's stored total, so that moving a subtree needs no walk
// through it.
std::size_t listenersInSubtree(const DisplayObject& object) {
  std::size_t count = object.hasTouchListener() ? 1 : 0;
  if (isGroup(object)) count += static_cast<const Group&>(object).listenersBelow();
  return count;
}
std::size_t playingInSubtree(const DisplayObject& object) {
  if (object.kind() == ObjectKind::Sprite) return static_cast<const Sprite&>(object).playing();
  return isGroup(object) ? static_cast<const Group&>(object).playingBelow() : 0;
}
}  // namespace

std::weak_ptr<const void> DisplayObject::lifetimeToken() {
  Extras& e = extras();
  // The extras hold the only lasting owner, so the weak pointers handed out expire with the
  // object. The char is just something to own.
  if (!e.alive) e.alive = std::make_shared<char>(0);
  return e.alive;
}

// ---- Group and Container

void Group::adoptAt(std::size_t index, std::unique_ptr<DisplayObject> child) {
  index = std::min(index, children_.size());
  DisplayObject& adopted = *child;
  // The insert alone may fail (out of memory): it goes first, so that a failure leaves this
  // group and the child as they were, the child with no parent that does not hold it.
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  adopted.parent_ = this;
  addListenersBelow(static_cast<std::ptrdiff_t>(listenersInSubtree(adopted)));
  addPlayingBelow(static_cast<std::ptrdiff_t>(playingInSubtree(adopted)));
  // Counted on the child: what it shows is new here, whenever it was made.
  adopted.changed();
}

std::uint64_t Group::nextRevision() const {
  const DisplayObject* top = this;
  while (top->parent_) top = top->parent_;
  return top->isStage_ ? static_cast<const Stage*>(top)->revision() + 1 : 0;
}

Group::ChangeBatch::ChangeBatch(Group& group) : group_(group) {
  group_.batching_ = true;
  group_.batchChanged_ = false;
  group_.batchRevision_ = group_.nextRevision();
}

Group::ChangeBatch::~ChangeBatch() {
  group_.batching_ = false;
  if (group_.batchChanged_) group_.changed();
}

// Searches from the end, so the latest children are found first. For an object that is not a
// child, release() turns the size() returned here into null, and replace() appends the fresh
// object.
std::size_t Group::indexOf(const DisplayObject& child) const {
  for (std::size_t i = children_.size(); i-- > 0;) {
    if (children_[i].get() == &child) return i;
  }
  return children_.size();
}

std::unique_ptr<DisplayObject> Group::release(const DisplayObject& child) {
  const std::size_t index = indexOf(child);
  if (index == children_.size()) return nullptr;
  addListenersBelow(-static_cast<std::ptrdiff_t>(listenersInSubtree(child)));
  addPlayingBelow(-static_cast<std::ptrdiff_t>(playingInSubtree(child)));
  std::unique_ptr<DisplayObject> owned = std::move(children_[index]);
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  owned->parent_ = nullptr;
  forgetChildBlocks();
  // What is drawn from that place up is new: the child that takes the place counts as
  // changed, so that a frontend keeping the lower children drawn sees it.
  if (index < children_.size()) {
    children_[index]->changed();
  } else {
    changed();
  }
  return owned;
}

// A count of what lies below a group is kept in the group and in every group above it.
void Group::addBelow(std::size_t Group::*count, std::ptrdiff_t delta) {
  if (delta == 0) return;
  for (Group* g = this; g; g = g->parent_) {
    g->*count = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(g->*count) + delta);
  }
}

void Group::addListenersBelow(std::ptrdiff_t delta) {
  addBelow(&Group::listenersBelow_, delta);
}

void Group::addPlayingBelow(std::ptrdiff_t delta) {
  addBelow(&Group::playingBelow_, delta);
}

void Group::remove(const DisplayObject& child) {
  // The returned owner is dropped at once, which destroys the child.
  release(child);
}

void Group::clear() {
  if (children_.empty()) return;
  addListenersBelow(-static_cast<std::ptrdiff_t>(listenersBelow_));
  addPlayingBelow(-static_cast<std::ptrdiff_t>(playingBelow_));
  children_.clear();
  forgetChildBlocks();
  changed();
}

namespace {
bool hasNaN(const Box& b) {
  return std::isnan(b.xMin) || std::isnan(b.yMin) || std::isnan(b.xMax) || std::isnan(b.yMax);
}
}  // namespace

void Group::startChildBlocks() const {
  blocks_.assign((children_.size() + kChildBlock - 1) / kChildBlock, ChildBlock{});
}

void Group::summariseChild(std::size_t i) const {
  const DisplayObject& child = *children_[i];
  ChildBlock& block = blocks_[i / kChildBlock];
  const ObjectKind kind = child.kind();
  if (kind == ObjectKind::Group || kind == ObjectKind::Container || kind == ObjectKind::RectStrip) {
    block.holdsGroup = true;
    return;
  }
  if (kind == ObjectKind::Rect && i > 0 && children_[i - 1]->kind() == ObjectKind::Rect) {
    block.rectAfterRect = true;
  }
  const Box box = child.localBox();
  if (hasNaN(box)) return;
  block.box.unite(box);
  double stroke = 0;
  if (kind == ObjectKind::Text) {
    const double size = static_cast<const Text&>(child).fontSize();
    if (size > block.largestFontSize) block.largestFontSize = size;
  } else if (kind == ObjectKind::Rect) {
    stroke = static_cast<const Rect&>(child).strokeWidth;
  } else if (kind == ObjectKind::Line) {
    stroke = static_cast<const Line&>(child).strokeWidth;
  }
  if (stroke > block.widestStroke) block.widestStroke = stroke;
}

std::span<const Group::ChildBlock> Group::childBlocks() const {
  if (blocksKnown_) return blocks_;
  startChildBlocks();
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (i + 16 < children_.size()) __builtin_prefetch(children_[i + 16].get());
    summariseChild(i);
  }
  blocksKnown_ = true;
  return blocks_;
}

// Walks the whole subtree at each call; only strips keep a measured box. Without children the box
// stays empty, so width() and height() read 0.
Box Group::childrenBox() const {
  Box box;
  for (const auto& child : children_) box.unite(child->localBox());
  return box;
}

Box Group::localBox() const {
  const Point origin = childOrigin();
  return childrenBox().offset(origin.x, origin.y);
}

// The fixed size counts here, not the children, which may reach beyond it.
Box Container::localBox() const {
  return Box::spanning(x - anchorX * width, y - anchorY * height, width, height);
}

Point Container::childOrigin() const {
  // The left edge plus half the width: with x = 100, anchorX = 0 and width = 40, children are
  // placed from 120.
  return {x - anchorX * width + width / 2, y - anchorY * height + height / 2};
}

void Stage::markAsStage() {
  // The kind does not tell a stage from a plain group, so changed() tests this flag before it
  // casts.
  isStage_ = true;
}

namespace {
// The sprites that play, skipping the subtrees where none does.
template <class Visit>
void forEachPlayingSprite(const Group& group, const Visit& visit) {
  for (const auto& child : group.children()) {
    if (child->kind() == ObjectKind::Sprite) {
      // A const group still gives access to its children as non-const, so frameChanges and the
      // const nextFrameAfter can share this walk.
      auto& sprite = static_cast<Sprite&>(*child);
      if (sprite.playing()) visit(sprite);
    } else if (isGroup(*child) && static_cast<const Group&>(*child).playingBelow() > 0) {
      forEachPlayingSprite(static_cast<const Group&>(*child), visit);
    }
  }
}
}  // namespace

void Stage::frameChanges(double fromMs, double toMs) {
  if (playingBelow() == 0) return;
  forEachPlayingSprite(*this, [&](Sprite& sprite) {
    // Only the two ends are compared: a sprite that went round and landed on the same frame shows
    // the same picture.
    if (sprite.frameAt(fromMs) != sprite.frameAt(toMs)) sprite.changed();
  });
}

std::optional<double> Stage::nextFrameAfter(double nowMs) const {
  std::optional<double> soonest;
  if (playingBelow() == 0) return soonest;
  forEachPlayingSprite(*this, [&](const Sprite& sprite) {
    // A sprite whose loops are done still counts as playing but gives no time, so the result can
    // be none.
    if (const auto next = sprite.nextFrameAfter(nowMs)) {
      soonest = soonest ? std::min(*soonest, *next) : *next;
    }
  });
  return soonest;
}

// ---- leaf objects

// The budget a chart's hundreds of thousands of column lines are held to: an allocation of
// 128 bytes apiece, and none for their ends.
static_assert(sizeof(Line) <= 128);

Line::Line(Point from, Point to) : DisplayObject(ObjectKind::Line), endCount_(2) {
  ends_[0] = from;
  ends_[1] = to;
}

Line::Line(std::vector<Point> points) : DisplayObject(ObjectKind::Line) {
  if (points.size() <= 2) {
    std::copy(points.begin(), points.end(), ends_);
    endCount_ = static_cast<std::uint32_t>(points.size());
    return;
  }
  many_ = std::make_unique<ManyPoints>();
  for (Point p : points) many_->box.unite({p.x, p.y, p.x, p.y});
  many_->points = std::move(points);
}

void Line::append(Point p) {
  if (!many_ && endCount_ < 2) {
    ends_[endCount_++] = p;
  } else {
    if (!many_) {
      auto many = std::make_unique<ManyPoints>();
      many->box = localBox();
      many->points.assign(ends_, ends_ + 2);
      many_ = std::move(many);
    }
    many_->points.push_back(p);
    many_->box.unite({p.x, p.y, p.x, p.y});
  }
  changed();
}

void Line::setEnds(double fromX, double fromY, double toX, double toY) {
  if (!many_ && endCount_ == 2 && sameBits(ends_[0].x, fromX) && sameBits(ends_[0].y, fromY) &&
      sameBits(ends_[1].x, toX) && sameBits(ends_[1].y, toY)) {
    return;
  }
  many_.reset();
  ends_[0] = {fromX, fromY};
  ends_[1] = {toX, toY};
  endCount_ = 2;
  changed();
}

void Line::setStrokeColor(Color value) {
  if (strokeColor.set(value)) changed();
}

void Line::setStrokeWidth(float value) {
  if (strokeWidth.set(value)) changed();
}

void Rect::setWidth(double value) {
  if (width.set(value)) changed();
}

void Rect::setHeight(double value) {
  if (height.set(value)) changed();
}

void Rect::setStrokeWidth(float value) {
  if (strokeWidth.set(value)) changed();
}

void Rect::setFill(const Paint& value) {
  if (fill.set(value)) changed();
}

void Rect::setStrokeColor(Color value) {
  if (strokeColor.set(value)) changed();
}

Box Line::localBox() const {
  if (many_) return many_->box;
  // Two points' box costs less to unite again than to keep in each of a chart's lines.
  Box box;
  for (std::uint32_t i = 0; i < endCount_; ++i)
    box.unite({ends_[i].x, ends_[i].y, ends_[i].x, ends_[i].y});
  return box;
}

Text::Text(const TextMeasurer& measurer, std::string text, FontKind font, double fontSize)
    : DisplayObject(ObjectKind::Text), font_(font), fontSize_(fontSize) {
  setText(measurer, std::move(text));
}

void Text::setText(const TextMeasurer& measurer, std::string text) {
  text_ = std::move(text);
  // Measured here and kept, so localBox() needs no measurer. The constructor sets font and size
  // before it calls this.
  size_ = measurer.measure(text_, font_, fontSize_);
  changed();
}

void Text::setFill(Color value) {
  if (fill.set(value)) changed();
}

Box Text::localBox() const {
  return Box::spanning(x - anchorX * size_.width, y - anchorY * size_.height, size_.width,
                       size_.height);
}

Sprite::Sprite(std::string sheet, double frameWidth, double frameHeight, FrameSequence sequence)
    : DisplayObject(ObjectKind::Sprite),
      sheet_(std::move(sheet)),
      frameWidth_(frameWidth),
      frameHeight_(frameHeight),
      sequence_(std::move(sequence)) {}

Box Sprite::localBox() const {
  return Box::spanning(x - anchorX * frameWidth_, y - anchorY * frameHeight_, frameWidth_,
                       frameHeight_);
}

void Sprite::play(double nowMs) {
  if (playing_) return;
  const double frameMs = sequence_.durationMs / std::max(1, sequence_.count);
  // Sets the start back by the frames already passed. With 4 frames in 800 ms and a pause at
  // offset 2, the start lies 400 ms before nowMs, so frameAt(nowMs) gives offset 2 again.
  playStartMs_ = nowMs - pausedFrame_ * frameMs;
  playing_ = true;
  if (parent_) parent_->addPlayingBelow(1);
  changed();
}

void Sprite::pause(double nowMs) {
  if (!playing_) return;
  // Must be asked while playing_ is still true, or frameAt would return the old paused frame. Only
  // the offset within one pass is kept, so completed passes are forgotten.
  pausedFrame_ = frameAt(nowMs) - sequence_.start;
  playing_ = false;
  if (parent_) parent_->addPlayingBelow(-1);
  changed();
}

int Sprite::frameAt(double nowMs) const {
  const int count = std::max(1, sequence_.count);
  if (!playing_ || sequence_.durationMs <= 0) return sequence_.start + pausedFrame_;
  const double frameMs = sequence_.durationMs / count;
  const double elapsed = std::max(0.0, nowMs - playStartMs_);
  // Counted in doubles: a clock far in the future must not overflow a whole number.
  double step = std::floor(elapsed / frameMs);
  if (sequence_.loopCount > 0) {
    // Holds the last frame once the loops are done: 4 frames played twice stop at step 7, and 7
    // mod 4 = 3 is the last offset.
    step = std::min(step, static_cast<double>(count) * sequence_.loopCount - 1);
  }
  // The remainder of an infinite step is NaN, and converting that to an int is undefined.
  if (!std::isfinite(step)) return sequence_.start;
  return sequence_.start + static_cast<int>(std::fmod(step, count));
}

std::optional<double> Sprite::nextFrameAfter(double nowMs) const {
  const int count = std::max(1, sequence_.count);
  // From two frames up, neighbouring steps show different frames, so the next step is also the
  // next change.
  if (!playing_ || sequence_.durationMs <= 0 || count == 1) return std::nullopt;
  const double frameMs = sequence_.durationMs / count;
  const double step = std::floor(std::max(0.0, nowMs - playStartMs_) / frameMs);
  if (!std::isfinite(step)) return std::nullopt;
  if (sequence_.loopCount > 0 && step >= static_cast<double>(count) * sequence_.loopCount - 1) {
    return std::nullopt;
  }
  // The first time frameAt reads as the next step: a host that sleeps until then must find
  // the frame changed, not wake a hair early and ask again.
  double next = playStartMs_ + (step + 1) * frameMs;
  // Rounding can leave the product just short of the step, so the time is nudged up by the
  // smallest amount a double can hold; 64 turns bound the loop.
  for (int i = 0; i < 64 && std::floor((next - playStartMs_) / frameMs) <= step; ++i) {
    next = std::nextafter(next, std::numeric_limits<double>::infinity());
  }
  return next;
}

// ---- coordinate conversion

Point contentOrigin(const Group& group) {
  // Groups only shift what they hold, so adding origins is the whole conversion: a group at x = 10
  // inside a top group at x = 100 has its origin at 110.
  Point origin = group.childOrigin();
  for (const Group* p = group.parent(); p; p = p->parent()) {
    const Point o = p->childOrigin();
    origin.x += o.x;
    origin.y += o.y;
  }
  return origin;
}

Point contentToLocal(const Group& group, Point content) {
  const Point origin = contentOrigin(group);
  return {content.x - origin.x, content.y - origin.y};
}

Point localToContent(const Group& group, Point local) {
  const Point origin = contentOrigin(group);
  return {local.x + origin.x, local.y + origin.y};
}

Box contentBounds(const DisplayObject& object) {
  const Box box = object.localBox();
  if (!object.parent()) return box;
  // The box is already in the parent's coordinates; adding the object's own origin would count its
  // position twice.
  const Point origin = contentOrigin(*object.parent());
  return box.offset(origin.x, origin.y);
}

}  // namespace chartview
