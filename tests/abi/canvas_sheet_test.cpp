// The loading indicator reaches a host's canvas as one image: the sheet's frame it shows, in
// premultiplied RGBA, whether the library decodes the sheet itself or has its pixels built in
// (a library without its renderer).

#include <chartview/chartview.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abi/host_fixture.h"
#include "support/test_files.h"

namespace {

using namespace abi_test;

struct Image {
  int width, height;
  double x, y, w, h;
  std::vector<unsigned char> rgba;  // rows without padding
};

void recordImage(void* user, const unsigned char* rgba, int width, int height, size_t stride,
                 double x, double y, double w, double h) {
  Image image{width, height, x, y, w, h, {}};
  for (int row = 0; row < height; ++row) {
    image.rgba.insert(image.rgba.end(), rgba + row * stride, rgba + row * stride + width * 4);
  }
  static_cast<std::vector<Image>*>(user)->push_back(std::move(image));
}

TEST(CanvasSheet, TheLoadingCircleComesAsOneFrameOfItsSheet) {
  Host host;
  const View view = startedView(host, 300, 200);
  ASSERT_EQ(chartview_view_advance(view.get(), 100), CHARTVIEW_OK);
  std::vector<Image> images;
  chartview_canvas canvas{};
  canvas.draw_image = recordImage;
  ASSERT_EQ(chartview_view_draw(view.get(), 300, 200, &canvas, &images), CHARTVIEW_OK);
  ASSERT_EQ(images.size(), 1u);
  const Image& frame = images[0];
  ASSERT_EQ(frame.width, 102);
  ASSERT_EQ(frame.height, 102);
  EXPECT_DOUBLE_EQ(frame.w, 102);  // content pixel for buffer pixel
  EXPECT_DOUBLE_EQ(frame.h, 102);

  // The sheet: "WIDTH HEIGHT\n", then its rows of premultiplied RGBA.
  const std::string sheet = chartview::testing::readFile(std::string(CHARTVIEW_SOURCE_DIR) +
                                                         "/assets/LoadingCircle.rgba");
  const std::size_t pixelsAt = sheet.find('\n') + 1;
  const int sheetWidth = std::stoi(sheet.substr(0, sheet.find(' ')));
  ASSERT_EQ(sheetWidth, 8 * 102);
  bool matches = false;
  for (int index = 0; index < 8 && !matches; ++index) {
    bool same = true;
    for (int row = 0; row < 102 && same; ++row) {
      const std::size_t at = pixelsAt + (std::size_t(row) * sheetWidth + index * 102) * 4;
      same = std::memcmp(sheet.data() + at, frame.rgba.data() + row * 102 * 4, 102 * 4) == 0;
    }
    matches = same;
  }
  EXPECT_TRUE(matches) << "the image is one of the sheet's eight frames, byte for byte";
}

}  // namespace
