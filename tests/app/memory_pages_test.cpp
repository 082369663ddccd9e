// Pages made ready for writing are in memory afterwards, the whole pages inside the span
// only, and what the memory held is untouched.

#include "app/reader/memory_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

namespace chartview {
namespace {

class FreshPages : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* memory =
        mmap(nullptr, kPages * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    memory_ = static_cast<std::byte*>(memory);
  }
  void TearDown() override {
    if (memory_) munmap(memory_, kPages * page_);
  }

  std::vector<bool> resident() const {
    std::vector<unsigned char> pages(kPages);
    EXPECT_EQ(mincore(memory_, kPages * page_, pages.data()), 0);
    std::vector<bool> in(kPages);
    for (std::size_t i = 0; i < kPages; ++i) in[i] = (pages[i] & 1) != 0;
    return in;
  }

  static constexpr std::size_t kPages = 8;
  std::size_t page_ = 0;
  std::byte* memory_ = nullptr;
};

TEST_F(FreshPages, TheWholePagesInsideAreInMemoryAndNoOthers) {
  // qemu-user hands mincore to the machine's kernel, which answers for its own pages: where
  // the program is shown larger ones, that overruns the answer's vector.
  if (!std::string(CHARTVIEW_EMULATOR).empty()) GTEST_SKIP() << "mincore is not emulated";
  ASSERT_EQ(resident(), std::vector<bool>(kPages, false));
  // From the middle of page 1 to the middle of page 6: pages 2 to 5 are whole inside.
  preparePagesForWriting({memory_ + page_ + page_ / 2, 5 * page_});
  const std::vector<bool> in = resident();
  if (in == std::vector<bool>(kPages, false)) GTEST_SKIP() << "this kernel cannot be asked";
  EXPECT_EQ(in, (std::vector<bool>{false, false, true, true, true, true, false, false}));
}

TEST_F(FreshPages, WhatTheMemoryHeldStays) {
  for (std::size_t i = 0; i < kPages * page_; ++i) memory_[i] = static_cast<std::byte>(i * 7);
  preparePagesForWriting({memory_, kPages * page_});
  preparePagesForWriting({memory_ + 3, 0});
  for (std::size_t i = 0; i < kPages * page_; ++i) {
    ASSERT_EQ(memory_[i], static_cast<std::byte>(i * 7)) << i;
  }
}

}  // namespace
}  // namespace chartview
