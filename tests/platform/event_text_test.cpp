#include "platform/event_text.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace chartview {
namespace {

// Text of many pages that no two pages share, so a page read back wrong or as zeros shows.
std::string pagesOfText() {
  std::string text;
  for (int i = 0; text.size() < 64 * 1024 + 123; ++i)
    text += "{\"xLabel\":" + std::to_string(i) + "},";
  return text;
}

TEST(EventText, ReleasedPagesOfAMappedFileReadAsBefore) {
  const std::string expected = pagesOfText();
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(expected.data(), 1, expected.size(), file), expected.size());
  ASSERT_EQ(std::fflush(file), 0);
  void* mapped = mmap(nullptr, expected.size(), PROT_READ, MAP_PRIVATE, fileno(file), 0);
  ASSERT_NE(mapped, MAP_FAILED);
  {
    // Off the page's start, as a line in the middle of a script lies.
    const std::string_view line(static_cast<const char*>(mapped) + 7, expected.size() - 7);
    const EventText text(line, 0, nullptr, EventText::Pages::FromFile);
    ASSERT_EQ(text.text(), std::string_view(expected).substr(7));
    text.releaseResidentPages();
    EXPECT_EQ(text.text(), std::string_view(expected).substr(7));
  }
  munmap(mapped, expected.size());
  std::fclose(file);
}

// Memory the text does not come from a file in has nothing to read its pages from again: were
// they dropped, they would read as zeros.
TEST(EventText, TextOfItsOwnOrKeptElsewhereStaysWhereItIs) {
  const std::string expected = pagesOfText();
  const EventText own(expected);
  own.releaseResidentPages();
  EXPECT_EQ(own.text(), expected);

  void* anonymous =
      mmap(nullptr, expected.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(anonymous, MAP_FAILED);
  expected.copy(static_cast<char*>(anonymous), expected.size());
  {
    const EventText kept(std::string_view(static_cast<const char*>(anonymous), expected.size()), 0,
                         nullptr);
    kept.releaseResidentPages();
    EXPECT_EQ(kept.text(), expected);
  }
  munmap(anonymous, expected.size());
}

}  // namespace
}  // namespace chartview
