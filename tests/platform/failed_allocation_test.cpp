// A failed allocation while a child joins a group leaves the group as it was: the next
// insert, the counts of what lies below and the group's end all work.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "platform/display.h"

namespace {

// Allocations on this thread left before one fails; negative: none fails.
thread_local long allocationsBeforeFailure = -1;

}  // namespace

// Replaced for the whole test program; they fail only while a test has armed the count.
void* operator new(std::size_t size) {
  if (allocationsBeforeFailure == 0) {
    allocationsBeforeFailure = -1;
    throw std::bad_alloc();
  }
  if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace chartview {
namespace {

TEST(FailedAllocation, AChildThatCouldNotJoinLeavesTheGroupAsItWas) {
  Stage stage;
  Group& group = stage.insert(std::make_unique<Group>());
  group.reserve(1);
  group.insert(std::make_unique<Rect>(1, 1)).setTouchListener([](const TouchEvent&) {
    return false;
  });
  ASSERT_EQ(stage.listenersBelow(), 1u);

  auto child = std::make_unique<Rect>(2, 2);
  child->setTouchListener([](const TouchEvent&) { return false; });
  allocationsBeforeFailure = 0;  // the group's room for a second child
  EXPECT_THROW(group.insert(std::move(child)), std::bad_alloc);
  allocationsBeforeFailure = -1;

  EXPECT_EQ(group.size(), 1u);
  EXPECT_EQ(group.listenersBelow(), 1u);
  EXPECT_EQ(stage.listenersBelow(), 1u);
  group.insert(std::make_unique<Rect>(3, 3));
  EXPECT_EQ(group.size(), 2u);
  EXPECT_EQ(group.at(1).parent(), &group);
}

}  // namespace
}  // namespace chartview
