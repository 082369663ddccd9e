// The floor of the million-bar sleep chart: what no program that turns the chart's data event
// into its PNG can spare. The script's text is mapped, not read; four threads index their
// quarters of the bar list with simdjson (stage 1) and take each bar's value and colour; the
// bars are merged per pixel column (the tallest bar of a column gives its colour, the width
// the bars cover there its opacity), the rows are written straight into RGB without a
// rasteriser, and ISA-L deflates them at level 1 with the Up filter. Nothing is kept that the
// picture does not need, and nothing is freed before the end.
//
// Usage: floor_bars SCRIPT.jsonl W H OUT.png [THREADS]
// The script's first line is a sleep chart's barChartSetData event, `..."bars":[...]}}`, as
// bench/compare writes it.
#include <fcntl.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <simdjson.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace od = simdjson::ondemand;

struct Part {
  std::string_view list;  // "[...]"
  std::string_view last;  // the part's last record, "{...}", or none
  std::vector<double> values;
  std::vector<std::uint32_t> colours;  // 0xRRGGBB
};

// The fields in the order bench/compare writes them, each found without looking back:
// {"xLabel":...,"y":...,"color1":[R,G,B]}.
template <class Object>
void readBar(Object&& bar, Part& part) {
  double value = 0;
  if (bar.find_field("y").get_double().get(value)) std::exit(3);
  od::array components;
  if (bar.find_field("color1").get_array().get(components)) std::exit(3);
  std::uint32_t colour = 0;
  int shift = 16;
  for (auto component : components) {
    std::uint64_t c = 0;
    if (component.get_uint64().get(c)) std::exit(3);
    colour |= static_cast<std::uint32_t>(c & 255) << shift;
    shift -= 8;
  }
  part.values.push_back(value);
  part.colours.push_back(colour);
}

// The bytes after a view are the text's own, or the zeros of the mapping's slack.
simdjson::padded_string_view padded(std::string_view text) {
  return simdjson::padded_string_view(text.data(), text.size(),
                                      text.size() + simdjson::SIMDJSON_PADDING);
}

void readPart(Part& part) {
  od::parser parser(part.list.size() + simdjson::SIMDJSON_PADDING);
  auto document = parser.iterate(padded(part.list));
  od::array list;
  if (document.get_array().get(list)) std::exit(3);
  for (auto element : list) {
    od::object bar;
    if (element.get_object().get(bar)) std::exit(3);
    readBar(bar, part);
  }
  if (part.last.empty()) return;
  auto record = parser.iterate(padded(part.last));
  od::object bar;
  if (record.get_object().get(bar)) std::exit(3);
  readBar(bar, part);
}

struct Columns {
  std::vector<double> top, cover;
  std::vector<std::uint32_t> colour;
  explicit Columns(std::size_t width) : top(width, 0), cover(width, 0), colour(width, 0) {}
};

void putBigEndian(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(v >> shift));
}

void putChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data,
              std::size_t length) {
  putBigEndian(out, static_cast<std::uint32_t>(length));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + length);
  std::uint32_t crc = crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(type), 4);
  crc = crc32_gzip_refl(crc, data, length);
  putBigEndian(out, crc);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) return 2;
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  const unsigned threads = argc == 6 ? static_cast<unsigned>(std::atoi(argv[5])) : 4;
  if (width <= 0 || height <= 0 || threads == 0) return 2;

  const int fd = open(argv[1], O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) return 1;
  const auto size = static_cast<std::size_t>(info.st_size);
  // Room for the text and the padding simdjson reads past it: the file is mapped over the
  // start of a larger anonymous mapping, whose rest reads as zeros.
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t room = (size + simdjson::SIMDJSON_PADDING + page) / page * page;
  void* area = mmap(nullptr, room, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // Private and writable: the parts' brackets are written into the mapping's own copy of a
  // page or two.
  if (area == MAP_FAILED ||
      mmap(area, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
    return 1;
  }
  char* bytes = static_cast<char*>(area);
  const std::string_view text(bytes, size);
  const std::size_t bars = text.find("\"bars\":[");
  // The event ends with its list; no other line holds "]}}".
  const std::size_t close = text.rfind("]}}");
  if (bars == std::string_view::npos || close == std::string_view::npos) return 3;
  const std::size_t first = bars + 7;  // the list's '['

  // Parts of near equal length, cut where records meet ("},{"): the comma after a part's
  // list becomes its ']', the one after the record that follows the next part's '['; that
  // record is read alone, as the part's last.
  std::vector<Part> parts;
  std::size_t open = first;
  for (unsigned k = 1; k < threads; ++k) {
    const std::size_t near =
        text.find("},{", std::max(open, first + (close - first) / threads * k));
    if (near == std::string_view::npos || near >= close) break;
    const std::size_t after = text.find("},{", near + 2);
    if (after == std::string_view::npos || after >= close) break;
    bytes[near + 1] = ']';
    bytes[after + 1] = '[';
    parts.push_back({text.substr(open, near + 2 - open),
                     text.substr(near + 2, after + 1 - (near + 2)),
                     {},
                     {}});
    open = after + 1;
  }
  parts.push_back({text.substr(open, close + 1 - open), {}, {}, {}});
  {
    std::vector<std::thread> readers;
    for (std::size_t k = 1; k < parts.size(); ++k)
      readers.emplace_back(readPart, std::ref(parts[k]));
    readPart(parts[0]);
    for (auto& reader : readers) reader.join();
  }
  std::size_t count = 0;
  double highest = 0;
  for (const Part& part : parts) {
    count += part.values.size();
    for (double v : part.values) highest = std::max(highest, v);
  }

  // The sleep chart's layout: paddings 75, 0, 75, 50, no gap, the tallest bar at the top.
  const double scale = highest > 0 ? (height - 50.0) / highest : 0;
  const double barWidth = (width - 150.0) / static_cast<double>(count);
  const double base = height - 50.0;
  std::vector<Columns> merged(parts.size(), Columns(static_cast<std::size_t>(width)));
  {
    std::vector<std::thread> mergers;
    std::size_t index = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      mergers.emplace_back(
          [&, k](std::size_t firstBar) {
            Columns& columns = merged[k];
            const Part& part = parts[k];
            for (std::size_t j = 0; j < part.values.size(); ++j) {
              // Every edge lies at 75 or right of it: truncation is the floor.
              const double x0 = 75 + static_cast<double>(firstBar + j) * barWidth,
                           x1 = x0 + barWidth, top = part.values[j] * scale;
              for (auto c = static_cast<std::size_t>(x0);
                   static_cast<double>(c) < x1 && c < columns.top.size(); ++c) {
                const double left = static_cast<double>(c);
                columns.cover[c] += std::min(x1, left + 1) - std::max(x0, left);
                if (top > columns.top[c]) {
                  columns.top[c] = top;
                  columns.colour[c] = part.colours[j];
                }
              }
            }
          },
          index);
      index += parts[k].values.size();
    }
    for (auto& merger : mergers) merger.join();
  }
  Columns& columns = merged[0];
  for (std::size_t k = 1; k < merged.size(); ++k) {
    for (std::size_t c = 0; c < columns.top.size(); ++c) {
      columns.cover[c] += merged[k].cover[c];
      if (merged[k].top[c] > columns.top[c]) {
        columns.top[c] = merged[k].top[c];
        columns.colour[c] = merged[k].colour[c];
      }
    }
  }

  // Each column's colour over white at its coverage, from its top row down to the base.
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
  std::vector<unsigned char> filtered((rowBytes + 1) * static_cast<std::size_t>(height));
  std::vector<std::uint32_t> shown(static_cast<std::size_t>(width));
  std::vector<int> firstRow(static_cast<std::size_t>(width), height);
  for (std::size_t c = 0; c < shown.size(); ++c) {
    if (!(columns.top[c] > 0)) continue;
    const int alpha = static_cast<int>(std::lround(std::min(1.0, columns.cover[c]) * 255));
    std::uint32_t pixel = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
      const int channel = static_cast<int>((columns.colour[c] >> shift) & 255);
      pixel |= static_cast<std::uint32_t>((channel * alpha + 255 * (255 - alpha) + 127) / 255)
               << shift;
    }
    shown[c] = pixel;
    firstRow[c] = static_cast<int>(std::floor(base - columns.top[c]));
  }
  std::vector<unsigned char> row(rowBytes), above(rowBytes, 0);
  for (int y = 0; y < height; ++y) {
    for (std::size_t c = 0; c < shown.size(); ++c) {
      const bool bar = y >= firstRow[c] && y < base;
      const std::uint32_t pixel = bar ? shown[c] : 0xFFFFFF;
      row[3 * c] = static_cast<unsigned char>(pixel >> 16);
      row[3 * c + 1] = static_cast<unsigned char>(pixel >> 8);
      row[3 * c + 2] = static_cast<unsigned char>(pixel);
    }
    unsigned char* out = filtered.data() + (rowBytes + 1) * static_cast<std::size_t>(y);
    out[0] = 2;  // Up
    for (std::size_t i = 0; i < rowBytes; ++i) {
      out[1 + i] = static_cast<unsigned char>(row[i] - above[i]);
    }
    std::swap(row, above);
  }

  isal_zstream stream;
  isal_deflate_init(&stream);
  std::vector<unsigned char> levelBuffer(ISAL_DEF_LVL1_DEFAULT);
  stream.level = 1;
  stream.level_buf = levelBuffer.data();
  stream.level_buf_size = ISAL_DEF_LVL1_DEFAULT;
  stream.gzip_flag = IGZIP_ZLIB;
  stream.end_of_stream = 1;
  stream.flush = NO_FLUSH;
  std::vector<unsigned char> compressed(filtered.size() + 1024);
  stream.next_in = filtered.data();
  stream.avail_in = static_cast<std::uint32_t>(filtered.size());
  stream.next_out = compressed.data();
  stream.avail_out = static_cast<std::uint32_t>(compressed.size());
  if (isal_deflate(&stream) != COMP_OK || stream.internal_state.state != ZSTATE_END) return 1;

  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  putBigEndian(header, static_cast<std::uint32_t>(width));
  putBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  putChunk(png, "IHDR", header.data(), header.size());
  putChunk(png, "IDAT", compressed.data(), stream.total_out);
  putChunk(png, "IEND", nullptr, 0);
  FILE* file = std::fopen(argv[4], "wb");
  if (!file || std::fwrite(png.data(), 1, png.size(), file) != png.size() || std::fclose(file)) {
    return 1;
  }
  std::printf("%zu bars\n", count);
  return 0;
}
