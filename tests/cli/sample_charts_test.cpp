// The sample charts of examples/data, as `make demo` and `make docs-pictures` render them:
// the README shows the committed pictures beside the records, so they must be what the
// records draw today, and the touch sample must send its bar to the host.

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/cairo/cairo_handles.h"

namespace chartview {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = CHARTVIEW_SOURCE_DIR;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether two PNG files decode to the same pixels. Their bytes may differ with the encoder,
// and an opaque picture may be stored without alpha: Cairo reads that as RGB24, whose pixels
// leave the alpha byte undefined.
bool samePicture(const fs::path& a, const fs::path& b) {
  const SurfaceHandle x(cairo_image_surface_create_from_png(a.c_str()));
  const SurfaceHandle y(cairo_image_surface_create_from_png(b.c_str()));
  if (cairo_surface_status(x.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_status(y.get()) != CAIRO_STATUS_SUCCESS) {
    return false;
  }
  const int width = cairo_image_surface_get_width(x.get());
  const int height = cairo_image_surface_get_height(x.get());
  if (width != cairo_image_surface_get_width(y.get()) ||
      height != cairo_image_surface_get_height(y.get())) {
    return false;
  }
  const auto pixelAt = [](cairo_surface_t* image, int px, int py) {
    std::uint32_t argb;
    std::memcpy(
        &argb,
        cairo_image_surface_get_data(image) + py * cairo_image_surface_get_stride(image) + px * 4,
        4);
    const bool opaque = cairo_image_surface_get_format(image) == CAIRO_FORMAT_RGB24;
    return opaque ? argb | 0xFF000000u : argb;
  };
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      if (pixelAt(x.get(), px, py) != pixelAt(y.get(), px, py)) return false;
    }
  }
  return true;
}

class SampleCharts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    out_ = new fs::path(fs::temp_directory_path() /
                        ("chartview-samples-" + std::to_string(::getpid())));
    fs::remove_all(*out_);
    const std::string command = std::string("CHARTVIEW_EMULATOR='") + CHARTVIEW_EMULATOR +
                                "' bash " + (kSource / "scripts/sample_charts.sh").string() + " " +
                                CHARTVIEW_BINARY + " " + out_->string();
    status_ = std::system(command.c_str());
  }
  static void TearDownTestSuite() {
    fs::remove_all(*out_);
    delete out_;
  }

  static fs::path* out_;
  static int status_;
};

fs::path* SampleCharts::out_ = nullptr;
int SampleCharts::status_ = -1;

TEST_F(SampleCharts, TheReadmesPicturesAreWhatTheRecordsDrawNow) {
  ASSERT_EQ(status_, 0);
  int samples = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kSource / "examples/data")) {
    // A style file goes with the record of its name.
    if (entry.path().extension() != ".json" || entry.path().stem().extension() == ".style") {
      continue;
    }
    ++samples;
    const std::string picture = "sample-" + entry.path().stem().string() + ".png";
    SCOPED_TRACE(picture);
    ASSERT_TRUE(fs::exists(*out_ / picture)) << "the sample's session made no picture";
    EXPECT_TRUE(samePicture(*out_ / picture, kSource / "docs" / picture))
        << "docs/" << picture << " is not what examples/data/" << entry.path().filename()
        << " draws now: run `make docs-pictures` and commit docs/";
  }
  EXPECT_EQ(samples, 4) << "a week, a night and a percent chart, and the week in the dark theme";
  EXPECT_TRUE(samePicture(*out_ / "first-chart.png", kSource / "docs/first-chart.png"))
      << "docs/first-chart.png is not what examples/first-chart.jsonl draws now: run "
         "`make docs-pictures` and commit docs/";
}

TEST_F(SampleCharts, TheFingerOnTheWeeksSaturdaySendsItsBarThenTouchUp) {
  ASSERT_EQ(status_, 0);
  const std::vector<std::string> events =
      linesOf(readFile(*out_ / "sample-usual-week-host-events.jsonl"));
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0], R"({"at":0,"message":"chart-initialized"})");
  // The bar goes back whole, in the very text the record holds for it.
  std::string saturday;
  for (const std::string& line : linesOf(readFile(kSource / "examples/data/usual-week.json"))) {
    if (line.find(R"("Sat")") == std::string::npos) continue;
    saturday = line.substr(line.find('{'));
    if (saturday.back() == ',') saturday.pop_back();
  }
  ASSERT_FALSE(saturday.empty());
  EXPECT_EQ(events[1], R"({"at":400,"data":)" + saturday + "}");
  EXPECT_EQ(events[2], R"({"at":450,"data":)" + saturday + "}");
  EXPECT_EQ(events[3], R"({"at":600,"message":"touch-up"})");
}

}  // namespace
}  // namespace chartview
