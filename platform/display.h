#pragma once

// The display list: groups, clipping containers, rectangles, lines, texts and sprites (a
// strip of many rectangles is in rect_strip.h).
// A parent owns its children; removing an object destroys all that it holds. Children are
// drawn in insertion order, later ones over earlier ones. Positions are in the parent's
// local coordinates, x to the right and y downward. Nothing here knows how it is drawn.
//
// Every change that can alter the picture goes through a setter or a method here, and a
// display whose top is a Stage counts each one (change tracking below): a frontend learns
// whether to draw again, and what it may keep, from the display itself.
//
// Sections: change tracking · DisplayObject · Group, Container and Stage · leaf objects ·
// coordinate conversion. Points and boxes are in box.h.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/box.h"
#include "platform/color.h"

namespace chartview {

enum class FontKind : std::uint8_t { Regular, Bold };
enum class ObjectKind : std::uint8_t { Group, Container, Rect, RectStrip, Line, Text, Sprite };
// "group", "container", "rect", "line", "text" or "sprite", as the tree dump names them (a
// strip's rectangles are dumped as rects).
const char* objectKindName(ObjectKind kind);

struct TouchEvent;
// Returns true when the touch is handled: it then goes to no other object.
using TouchListener = std::function<bool(const TouchEvent&)>;
// The `name` property: the line graph's markers carry a number.
using ObjectName = std::variant<std::monostate, double, std::string>;

class Group;
class Stage;

// ---- change tracking

// A property that anything may read as a T and only `Owner` may set: its setter reports the
// change, so that no change of the picture goes unseen.
template <class T, class Owner>
class ReadOnly {
 public:
  ReadOnly(T value) : value_(std::move(value)) {}  // NOLINT: reads as the T it holds
  ReadOnly(const ReadOnly&) = default;
  ReadOnly& operator=(const ReadOnly&) = delete;  // set through the owner's setter
  operator const T&() const { return value_; }    // NOLINT
  const T& get() const { return value_; }
  const T* operator->() const { return &value_; }

 private:
  friend Owner;
  // Whether the value changed: numbers compare bit for bit, so that a zero's sign counts and
  // a NaN written again is no change.
  bool set(T value) {
    bool same;
    if constexpr (std::is_arithmetic_v<T>) {
      same = std::memcmp(&value_, &value, sizeof value) == 0;
    } else {
      same = value_ == value;
    }
    if (same) return false;
    value_ = std::move(value);
    return true;
  }
  T value_;
};

class DisplayObject {
 public:
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  ObjectKind kind() const { return kind_; }
  Group* parent() const { return parent_; }

  // The object's box in its parent's coordinates (for groups: the box of their children).
  virtual Box localBox() const = 0;

  ReadOnly<double, DisplayObject> x = 0, y = 0;
  // 0 = left or top edge, 1 = right or bottom edge
  ReadOnly<float, DisplayObject> anchorX = 0.5f, anchorY = 0.5f;
  ReadOnly<float, DisplayObject> alpha = 1;

 private:
  // Here rather than with the other private fields: they fill the gap the floats leave, and
  // the eight bytes saved are a megabyte for every 125,000 labels or lines.
  ObjectKind kind_;
  bool isStage_ = false;

 public:
  void setX(double value);
  void setY(double value);
  void setAnchorX(float value);
  void setAnchorY(float value);
  void setAlpha(float value);

  // On a stage: the stage's revision at the latest change of this object or of anything in
  // it (0 before any); elsewhere it stands still.
  std::uint64_t lastChange() const { return lastChange_; }

  const ObjectName& name() const;
  void setName(ObjectName name);

  bool hasTouchListener() const { return extras_ && extras_->touch; }
  const TouchListener& touchListener() const;
  void setTouchListener(TouchListener listener);
  // Expires when the object is destroyed: lets the touch dispatcher, and a component that
  // keeps a pointer into a tree someone else may remove, tell whether it is still alive.
  std::weak_ptr<const void> lifetimeToken();

 protected:
  explicit DisplayObject(ObjectKind kind) : kind_(kind) {}
  // Reports a change of what this object shows to the stage it stands on, if any.
  void changed();
  // The same for its position or opacity: on the stage itself, that moves everything.
  void placementChanged();

 private:
  friend class Group;
  friend class Stage;
  friend class Sprite;
  // Rare properties live apart so that a bar's rectangle stays small.
  struct Extras {
    ObjectName name;
    TouchListener touch;
    std::shared_ptr<const void> alive;
  };
  Extras& extras();
  // Sets x and y without reporting the change, and when either changed, marks this object
  // changed at `revision` (unless 0); whether either changed.
  bool placeUnreported(Point at, std::uint64_t revision);

  Group* parent_ = nullptr;
  std::unique_ptr<Extras> extras_;
  std::uint64_t lastChange_ = 0;
};

class Group : public DisplayObject {
 public:
  Group() : DisplayObject(ObjectKind::Group) {}

  // Takes ownership of the child and appends it: it is drawn over the earlier children.
  template <class T>
  T& insert(std::unique_ptr<T> child) {
    T& ref = *child;
    adopt(std::move(child));
    return ref;
  }
  // Destroys the child and all it holds; does nothing when it is not a child of this group.
  // The child that takes its place counts as changed.
  void remove(const DisplayObject& child);
  // Puts `fresh` in the place of `old` in the drawing order and destroys `old`.
  template <class T>
  T& replace(const DisplayObject& old, std::unique_ptr<T> fresh) {
    T& ref = *fresh;
    adoptAt(indexOf(old), std::move(fresh));
    remove(old);
    return ref;
  }
  // Hands the child over to the caller, to be inserted elsewhere.
  std::unique_ptr<DisplayObject> release(const DisplayObject& child);
  // Moves the `count` children from `first` on (as many as there are) to the points that
  // `placeOf(i)` gives for i from 0, as one change: a zoom of a graph's hundred thousand
  // points reports once, not at every setter. When any of them moved, each counts as changed.
  template <class PlaceOf>
  void placeChildren(std::size_t first, std::size_t count, PlaceOf&& placeOf) {
    first = std::min(first, children_.size());
    const std::size_t end = first + std::min(count, children_.size() - first);
    // One pass: each child that moves is stamped with the revision the change will have.
    const std::uint64_t stamp = nextRevision();
    bool moved = false;
    // A group large enough to be summed up in blocks is summed up anew in the same pass,
    // while each child is at hand, rather than in a second pass over them all.
    const bool summarise = children_.size() >= kSummarisedChildren;
    if (summarise) startChildBlocks();
    for (std::size_t i = 0; summarise && i < first; ++i) summariseChild(i);
    for (std::size_t i = first; i < end; ++i) {
      // The children lie apart on the heap: the ones ahead are fetched while these are set.
      if (i + 16 < end) {
        const char* ahead = reinterpret_cast<const char*>(children_[i + 16].get());
        __builtin_prefetch(ahead, 1);
        // A text's or a rectangle's own numbers, which its box needs, lie further on.
        if (summarise) __builtin_prefetch(ahead + 64), __builtin_prefetch(ahead + 128);
      }
      if (children_[i]->placeUnreported(placeOf(i - first), stamp)) moved = true;
      if (summarise) summariseChild(i);
    }
    for (std::size_t i = end; summarise && i < children_.size(); ++i) summariseChild(i);
    blocksKnown_ = summarise;
    if (moved) changed();
  }
  // Runs `change`, which changes this group's children and nothing else, as one change: a
  // child it changes is stamped with the revision that one change gets, and the walk up to the
  // stage is made once, not for each of the fifty thousand column marks a bar chart moves.
  template <class Change>
  void changeChildren(Change&& change) {
    ChangeBatch batch(*this);
    change();
  }
  void clear();
  void reserve(std::size_t count) { children_.reserve(count); }

  std::size_t size() const { return children_.size(); }
  DisplayObject& at(std::size_t index) const { return *children_[index]; }
  std::span<const std::unique_ptr<DisplayObject>> children() const { return children_; }

  Box localBox() const override;
  // The box of the children in this group's own coordinates.
  Box childrenBox() const;
  double width() const { return childrenBox().width(); }
  double height() const { return childrenBox().height(); }
  // Where this group's own origin lies in its parent's coordinates.
  virtual Point childOrigin() const { return {x, y}; }
  // How many objects below this group have a touch listener: lets touch dispatch skip the
  // subtrees that cannot take a touch (a million bars, say).
  std::size_t listenersBelow() const { return listenersBelow_; }
  // How many sprites below this group are playing: lets a search for the next frame skip
  // the subtrees where nothing moves.
  std::size_t playingBelow() const { return playingBelow_; }

  // The children summed up a block of kChildBlock at a time, so that a reader looking for
  // what lies in a box (the drawing, the touch dispatch) passes over the blocks that lie
  // wholly elsewhere instead of visiting each of a hundred thousand markers. Worked out when
  // first asked for, and kept until a child is added, removed, moved or otherwise changed.
  static constexpr std::size_t kChildBlock = 64;
  // Smaller groups are cheaper to visit whole than to sum up.
  static constexpr std::size_t kSummarisedChildren = 4 * kChildBlock;
  struct ChildBlock {
    // The union of the children's boxes. A box with a NaN in it is left out: it overlaps
    // and contains nothing, so its child is neither drawn nor touched.
    Box box;
    double largestFontSize = 0;  // among the texts, whose glyphs may overhang their box
    double widestStroke = 0;     // among the rectangles' outlines and the lines
    // A group, container or strip: drawn and touched by what it holds, not by one box.
    bool holdsGroup = false;
    // A rectangle right after a rectangle (the one before may end the block before):
    // side by side, rectangles may be drawn as one run.
    bool rectAfterRect = false;
  };
  // Block k covers the children from k * kChildBlock on.
  std::span<const ChildBlock> childBlocks() const;

 protected:
  explicit Group(ObjectKind kind) : DisplayObject(kind) {}

 private:
  friend class DisplayObject;
  friend class Sprite;
  void adopt(std::unique_ptr<DisplayObject> child) { adoptAt(children_.size(), std::move(child)); }
  void adoptAt(std::size_t index, std::unique_ptr<DisplayObject> child);
  std::size_t indexOf(const DisplayObject& child) const;  // size() when not a child
  // The revision the next change will have on the stage this group stands on; 0 elsewhere.
  std::uint64_t nextRevision() const;
  void addBelow(std::size_t Group::*count, std::ptrdiff_t delta);
  void addListenersBelow(std::ptrdiff_t delta);
  void addPlayingBelow(std::ptrdiff_t delta);
  void forgetChildBlocks() { blocksKnown_ = false; }
  // While changeChildren runs: the revision its one change will have (0 off a stage), and
  // whether any child changed.
  class ChangeBatch {
   public:
    explicit ChangeBatch(Group& group);
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;
    ~ChangeBatch();

   private:
    Group& group_;
  };
  bool batching_ = false, batchChanged_ = false;
  std::uint64_t batchRevision_ = 0;
  void startChildBlocks() const;
  void summariseChild(std::size_t index) const;
  std::vector<std::unique_ptr<DisplayObject>> children_;
  mutable std::vector<ChildBlock> blocks_;
  mutable bool blocksKnown_ = false;
  std::size_t listenersBelow_ = 0;
  std::size_t playingBelow_ = 0;
};

// A group that shows nothing of its children outside its own box and places them relative
// to the box's centre, whatever its anchor.
class Container : public Group {
 public:
  Container(double w, double h) : Group(ObjectKind::Container), width(w), height(h) {}

  Box localBox() const override;
  Point childOrigin() const override;

  ReadOnly<double, Container> width, height;
};

// The top of a display. It counts the changes made anywhere on it: setters, inserts,
// removals, a strip's or a line's new points, a text's new text, a sprite started, paused or
// showing another frame. Drawn, it is a group.
class Stage : public Group {
 public:
  Stage() { markAsStage(); }

  // Moves on with every change; the same number means the same picture (at the same time,
  // for the frames of playing sprites: see frameChanges below).
  std::uint64_t revision() const { return revision_; }
  // The latest change of the stage's own position or opacity.
  std::uint64_t ownChange() const { return ownChange_; }

  // Counts a change for each playing sprite on the stage whose frame at `toMs` differs from
  // its frame at `fromMs`: what a frontend calls as its clock moves.
  void frameChanges(double fromMs, double toMs);
  // When a playing sprite on the stage next shows another frame after `nowMs`.
  std::optional<double> nextFrameAfter(double nowMs) const;

 private:
  friend class DisplayObject;
  void markAsStage();
  std::uint64_t revision_ = 0;
  std::uint64_t ownChange_ = 0;
};

// One rectangle's numbers as drawing and the tree dump take them, whether it is a Rect or
// one of a strip's.
struct RectShape {
  double x = 0, y = 0;
  double width = 0, height = 0;
  float anchorX = 0.5f, anchorY = 0.5f, alpha = 1;
  float strokeWidth = 0;
  Paint fill;
  Color strokeColor;

  // Where the rectangle lies in its parent's coordinates.
  Box box() const {
    return Box::spanning(x - anchorX * width, y - anchorY * height, width, height);
  }
};

class Rect : public DisplayObject {
 public:
  Rect(double w, double h) : DisplayObject(ObjectKind::Rect), width(w), height(h) {}
  Box localBox() const override { return shape().box(); }
  RectShape shape() const {
    return {x, y, width, height, anchorX, anchorY, alpha, strokeWidth, fill, strokeColor};
  }

  // A negative height extends the other way from the anchor.
  ReadOnly<double, Rect> width, height;
  ReadOnly<float, Rect> strokeWidth = 0;
  ReadOnly<Paint, Rect> fill = Paint{};
  ReadOnly<Color, Rect> strokeColor = Color{};
  void setWidth(double value);
  void setHeight(double value);
  void setStrokeWidth(float value);
  void setFill(const Paint& value);
  void setStrokeColor(Color value);
};

// A line through its points, given in the parent's coordinates; the anchor does not move it.
class Line : public DisplayObject {
 public:
  Line(Point from, Point to);
  // Through two or more points at once.
  explicit Line(std::vector<Point> points);
  Box localBox() const override;
  void append(Point p);
  // The line through `from` and `to` alone, in place of its points.
  void setEnds(Point from, Point to) { setEnds(from.x, from.y, to.x, to.y); }
  std::span<const Point> points() const {
    if (many_) return many_->points;
    return {ends_, endCount_};
  }

  ReadOnly<Color, Line> strokeColor = Color{};
  ReadOnly<float, Line> strokeWidth = 1;
  void setStrokeColor(Color value);
  void setStrokeWidth(float value);

 private:
  // Takes the numbers one by one: GCC passes a Point in two registers and, to copy it whole,
  // writes them to memory and reads them back as one, a stall on each of the tens of
  // thousands of column lines an append moves.
  void setEnds(double fromX, double fromY, double toX, double toY);
  // A chart's axis holds a line for each of its columns, each from one end to the other:
  // those two points live in the line itself, and only a longer line takes an allocation.
  struct ManyPoints {
    std::vector<Point> points;
    Box box;  // grown as they are appended: a frame asks for it every time
  };
  std::uint32_t endCount_ = 0;  // of ends_ while there is no many_
  Point ends_[2];
  std::unique_ptr<ManyPoints> many_;
};

struct TextSize {
  double width = 0, height = 0;
};

// Measures text with the real font's metrics; the app supplies one.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual TextSize measure(std::string_view text, FontKind font, double size) const = 0;
};

class Text : public DisplayObject {
 public:
  Text(const TextMeasurer& measurer, std::string text, FontKind font, double fontSize);
  Box localBox() const override;

  const std::string& text() const { return text_; }
  FontKind font() const { return font_; }
  double fontSize() const { return fontSize_; }
  double width() const { return size_.width; }
  double height() const { return size_.height; }
  void setText(const TextMeasurer& measurer, std::string text);

  ReadOnly<Color, Text> fill = Color{};
  void setFill(Color value);

 private:
  std::string text_;
  FontKind font_;
  double fontSize_;
  TextSize size_;
};

// A frame sequence cut from an image sheet of equal frames laid out in one row.
struct FrameSequence {
  std::string name;
  int start = 1;  // first frame, counted from 1
  int count = 1;
  double durationMs = 0;  // for the whole sequence
  int loopCount = 0;      // 0 = repeat without end
};

class Sprite : public DisplayObject {
 public:
  Sprite(std::string sheet, double frameWidth, double frameHeight, FrameSequence sequence);
  Box localBox() const override;

  // Both count as changes: the frame shown starts or stops moving with time.
  void play(double nowMs);
  void pause(double nowMs);
  // The sheet frame (from 1) shown at the given time.
  int frameAt(double nowMs) const;
  // When, after `nowMs`, the sprite next shows another frame; none while it shows one frame
  // for good (paused, a single frame, or its loops done).
  std::optional<double> nextFrameAfter(double nowMs) const;

  const std::string& sheet() const { return sheet_; }
  const FrameSequence& sequence() const { return sequence_; }
  double frameWidth() const { return frameWidth_; }
  double frameHeight() const { return frameHeight_; }
  bool playing() const { return playing_; }

 private:
  std::string sheet_;
  double frameWidth_, frameHeight_;
  FrameSequence sequence_;
  bool playing_ = false;
  double playStartMs_ = 0;
  int pausedFrame_ = 0;  // offset into the sequence while paused
};

// Coordinate conversion between the content (the stage) and an object's local frame.
Point contentOrigin(const Group& group);  // where the group's origin lies on the stage
Point contentToLocal(const Group& group, Point content);
Point localToContent(const Group& group, Point local);
Box contentBounds(const DisplayObject& object);

}  // namespace chartview
