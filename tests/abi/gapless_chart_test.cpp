// A sleep chart's bars have no gaps: drawn into a host's buffer of any size, a chart of one
// colour must show that colour in every pixel column of its plot, with no lighter seams
// where two bars meet between pixels.

#include <chartview/chartview.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// `count` bars of (150, 60, 200), of the values 1 to 7 in turn.
std::string oneColourSleepChart(int count) {
  std::string json = R"({"otherKey":{"chartType":"sleep","bars":[)";
  for (int i = 0; i < count; ++i) {
    if (i) json += ',';
    json += R"({"xLabel":)" + std::to_string(1417794600000LL + 300000LL * i) + R"(,"y":)" +
            std::to_string(1 + i * 3 % 7) + R"(,"color1":[150,60,200]})";
  }
  return json + "]}}";
}

struct Case {
  double contentWidth, contentHeight;
  int bufferWidth, bufferHeight;  // the host's; the content is scaled to fit and centred
  int bars;
};

// Phones' content sizes drawn pixel for pixel, and into buffers of other sizes: whole and
// fractional factors, and letterboxing that puts the content between pixels.
const Case kCases[] = {
    {1080, 1920, 1080, 1920, 144}, {640, 960, 640, 960, 144},     {1080, 1920, 720, 1280, 144},
    {1080, 1920, 1000, 1777, 144}, {640, 960, 1242, 2208, 144},   {360, 640, 1080, 1920, 144},
    {1080, 1920, 1440, 2560, 144}, {1080, 1920, 1080, 1920, 311}, {411, 731, 1080, 1920, 90},
};

TEST(GaplessChart, OneColourShowsInEveryColumnOfThePlotAtAnyScale) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.contentWidth) + " x " + std::to_string(c.contentHeight) +
                 " into " + std::to_string(c.bufferWidth) + " x " + std::to_string(c.bufferHeight) +
                 ", bars " + std::to_string(c.bars));
    chartview_view* view = nullptr;
    ASSERT_EQ(chartview_view_create(c.contentWidth, c.contentHeight, CHARTVIEW_ENVIRONMENT_DEVICE,
                                    160, 1417794600, &view),
              CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_start(view), CHARTVIEW_OK);
    ASSERT_EQ(
        chartview_view_send_event(view, "barChartSetData", oneColourSleepChart(c.bars).c_str()),
        CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_advance(view, 200), CHARTVIEW_OK);
    std::vector<std::uint32_t> words(std::size_t(c.bufferWidth) * c.bufferHeight);
    ASSERT_EQ(chartview_view_render(view, words.data(), c.bufferWidth, c.bufferHeight,
                                    std::size_t(c.bufferWidth) * 4, CHARTVIEW_PIXEL_RGBA8888),
              CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_destroy(view), CHARTVIEW_OK);

    // The plot spans the content less 75 units on either side; its bars rise from 50 units
    // above the bottom, the lowest a seventh of the plot's height.
    const double scale = std::min(c.bufferWidth / c.contentWidth, c.bufferHeight / c.contentHeight);
    const double left = (c.bufferWidth - c.contentWidth * scale) / 2;
    const double top = (c.bufferHeight - c.contentHeight * scale) / 2;
    const int first = static_cast<int>(std::ceil(left + 75 * scale));
    const int last = static_cast<int>(std::floor(left + (c.contentWidth - 75) * scale));
    const int row = static_cast<int>(top + (c.contentHeight - 60) * scale);
    const auto* bytes = reinterpret_cast<const unsigned char*>(words.data());
    int seams = 0;
    for (int x = first; x < last; ++x) {
      const unsigned char* p = bytes + (std::size_t(row) * c.bufferWidth + x) * 4;
      seams += p[0] != 150 || p[1] != 60 || p[2] != 200 || p[3] != 255;
    }
    EXPECT_EQ(seams, 0) << "of " << last - first << " columns";
  }
}

}  // namespace
