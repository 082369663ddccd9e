// The least work that turns a session script's sleep chart into a PNG: read the file, parse
// the event with simdjson, merge the bars per pixel column, fill the columns with Cairo and
// write the PNG (with chartview's PNG writer, the one part shared, so that both pay the same
// for the file). No display tree, no log, no labels: the yardstick that bench/compare holds
// chartview against.
//
//   reference_cairo WIDTHxHEIGHT SCRIPT OUT.png
//
// The layout is the sleep chart's: side paddings of 75, no top padding, the zero level and
// the bottom padding 50 above the bottom edge, gapless bars, the tallest reaching the top.

#include <cairo.h>
#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "render/cairo/png_file.h"

namespace {

struct Bar {
  double y;
  float red, green, blue;  // 0..1
};

bool readFile(const char* path, std::string& text) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  text.reserve(static_cast<std::size_t>(size) + simdjson::SIMDJSON_PADDING);
  text.resize(static_cast<std::size_t>(size));
  const bool ok = std::fread(text.data(), 1, text.size(), file) == text.size();
  std::fclose(file);
  return ok;
}

// The bars of the first "event" line of the script.
bool readBars(const std::string& text, std::vector<Bar>& bars) {
  simdjson::dom::parser parser;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line.find("\"event\"") == std::string_view::npos) continue;
    simdjson::dom::element root;
    if (parser.parse(line.data(), line.size(), false).get(root)) return false;
    simdjson::dom::array list;
    if (root["otherKey"]["bars"].get_array().get(list)) return false;
    bars.reserve(list.size());
    for (const simdjson::dom::element item : list) {
      Bar bar{0, 1, 0, 1};
      if (item["y"].get_double().get(bar.y)) return false;
      simdjson::dom::array colour;
      if (!item["color1"].get_array().get(colour) && colour.size() == 3) {
        float* out[] = {&bar.red, &bar.green, &bar.blue};
        std::size_t i = 0;
        for (const simdjson::dom::element c : colour) {
          double v = 0;
          if (c.get_double().get(v)) return false;
          *out[i++] = static_cast<float>(std::clamp(v / 255, 0.0, 1.0));
        }
      }
      bars.push_back(bar);
    }
    return true;
  }
  return false;
}

struct Column {
  double top = 0, bottom = 0, area = 0, red = 0, green = 0, blue = 0, cover = 0;
};

void drawBars(cairo_t* cr, const std::vector<Bar>& bars, int width, int height) {
  const double left = 75, right = width - 75.0, baseline = height - 50.0, plot = height - 50.0;
  double highest = 0;
  for (const Bar& b : bars) highest = std::max(highest, b.y);
  const double scale = highest > 0 ? plot / highest : 0;
  const double step = (right - left) / static_cast<double>(bars.size());
  if (step >= 1) {
    // Bars of a pixel or wider go to Cairo one by one.
    for (std::size_t i = 0; i < bars.size(); ++i) {
      const double h = bars[i].y * scale;
      if (!(h > 0)) continue;
      cairo_set_source_rgb(cr, bars[i].red, bars[i].green, bars[i].blue);
      cairo_rectangle(cr, left + static_cast<double>(i) * step, baseline - h, step, h);
      cairo_fill(cr);
    }
    return;
  }
  std::vector<Column> columns(static_cast<std::size_t>(width));
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const double x0 = left + static_cast<double>(i) * step, x1 = x0 + step;
    const double top = std::max(0.0, baseline - bars[i].y * scale);
    if (!(baseline > top)) continue;
    for (int c = static_cast<int>(x0); c < width && c < std::ceil(x1); ++c) {
      const double w = std::min(x1, c + 1.0) - std::max(x0, static_cast<double>(c));
      if (w <= 0) continue;
      Column& col = columns[static_cast<std::size_t>(c)];
      col.top = col.area > 0 ? std::min(col.top, top) : top;
      col.bottom = baseline;
      const double area = w * (baseline - top);
      col.area += area;
      col.red += area * bars[i].red;
      col.green += area * bars[i].green;
      col.blue += area * bars[i].blue;
      col.cover += w;
    }
  }
  for (int c = 0; c < width; ++c) {
    const Column& col = columns[static_cast<std::size_t>(c)];
    if (!(col.area > 0)) continue;
    cairo_set_source_rgba(cr, col.red / col.area, col.green / col.area, col.blue / col.area,
                          std::min(col.cover, 1.0));
    cairo_rectangle(cr, c, col.top, 1, col.bottom - col.top);
    cairo_fill(cr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int width = 0, height = 0;
  if (argc != 4 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width < 1 || height < 1) {
    std::fprintf(stderr, "usage: reference_cairo WIDTHxHEIGHT SCRIPT OUT.png\n");
    return 2;
  }
  std::string text;
  std::vector<Bar> bars;
  if (!readFile(argv[2], text) || !readBars(text, bars) || bars.empty()) {
    std::fprintf(stderr, "reference_cairo: no sleep chart in %s\n", argv[2]);
    return 1;
  }
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  drawBars(cr, bars, width, height);
  cairo_destroy(cr);
  int status = 0;
  try {
    chartview::writePngFile(image, argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "reference_cairo: %s\n", e.what());
    status = 1;
  }
  cairo_surface_destroy(image);
  return status;
}
