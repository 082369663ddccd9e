/*
 * Checks that a descriptor open on /dev/null is told apart from a temporary file and the write end
 * of a pipe, and that a closed descriptor gives false.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/system.h"

namespace chartview {
namespace {

TEST(NullDevice, OnlyTheNullDeviceCountsAsReadByNobody) {
  const int null = open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  EXPECT_TRUE(writesToNullDevice(null));
  close(null);

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(writesToNullDevice(fileno(file)));
  std::fclose(file);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  EXPECT_FALSE(writesToNullDevice(ends[1]));
  close(ends[0]);
  close(ends[1]);
  EXPECT_FALSE(writesToNullDevice(ends[1]));  // closed: nothing to tell
}

}  // namespace
}  // namespace chartview
