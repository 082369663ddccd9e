#include "app/host_records.h"

#include <simdjson.h>

#include <cmath>
#include <limits>
#include <utility>

#include "app/bar_sources.h"
#include "app/host_fields.h"

namespace chartview {

namespace dom = simdjson::dom;

struct HostRecordReader::Parsers {
  dom::parser validating;
  dom::document document;  // the validated event, apart from the parser's own buffers
};

namespace {
// Parser buffers grow to the largest event and would stay that large; beyond this size they
// go as soon as their phase of the reading is over, so that a huge event leaves nothing
// behind and its phases do not add up (the tape alone takes 8 bytes a token).
constexpr std::size_t kKeptBufferBytes = std::size_t{1} << 20;
}  // namespace

HostRecordReader::HostRecordReader() : parsers_(std::make_unique<Parsers>()) {}
HostRecordReader::~HostRecordReader() = default;

std::shared_ptr<const std::string> makePayload(std::string_view text) {
  auto payload = std::make_shared<std::string>();
  payload->reserve(text.size() + simdjson::SIMDJSON_PADDING);
  payload->assign(text);
  return payload;
}

namespace {

// Thrown inside the reader only, caught before it returns.
struct Rejected {
  std::string reason;
};

[[noreturn]] void reject(std::string reason) {
  throw Rejected{std::move(reason)};
}

bool isNull(const dom::element& e) {
  return e.type() == dom::element_type::NULL_VALUE;
}

// A key that is absent or null counts as not given.
std::optional<dom::element> field(const dom::object& object, std::string_view key) {
  dom::element value;
  if (object[key].get(value) != simdjson::SUCCESS || isNull(value)) return std::nullopt;
  return value;
}

// Paths (callables giving the text) are spelled out only for a rejection: a million bars
// must not pay for them.

double finiteNumber(const dom::element& e, const auto& path, const char* what) {
  double value = 0;
  if (!e.is_number() || e.get_double().get(value) != simdjson::SUCCESS || !std::isfinite(value)) {
    reject(path() + " is not " + what);
  }
  return value;
}

auto named(std::string_view key) {
  return [key] { return std::string(key); };
}

std::optional<double> optionalNumber(const dom::object& record, std::string_view key) {
  const auto value = field(record, key);
  if (!value) return std::nullopt;
  return finiteNumber(*value, named(key), "a finite number");
}

// Bar values and paddings enter sums and products of the layout (scale, grid, zones). Past
// 1e15 a double no longer tells whole units apart, so larger magnitudes draw nothing a
// person could read; refusing them keeps every derived coordinate far from overflow.
constexpr double kLargestMagnitude = 1e15;

double drawable(double value, const auto& path) {
  if (!(std::fabs(value) <= kLargestMagnitude)) {
    reject(path() + " is larger in magnitude than 1e15");
  }
  return value;
}

// FreeType draws a glyph at most 65535 pixels to the em; leaving room for a screen up to 16
// times denser than the content, no label larger than this can be drawn at all.
constexpr double kLargestFontSize = 4096;

std::optional<double> optionalFontSize(const dom::object& record, std::string_view key) {
  const auto size = optionalNumber(record, key);
  if (size && !(*size >= 0 && *size <= kLargestFontSize)) {
    reject(std::string(key) + " is not a font size from 0 to " +
           std::to_string(static_cast<int>(kLargestFontSize)));
  }
  return size;
}

std::optional<std::string> optionalText(const dom::object& record, std::string_view key) {
  const auto value = field(record, key);
  if (!value) return std::nullopt;
  std::string_view text;
  if (value->get_string().get(text) != simdjson::SUCCESS)
    reject(std::string(key) + " is not a text");
  return std::string(text);
}

template <std::size_t N>
std::array<double, N> numbers(const dom::element& e, const auto& path, const char* what) {
  dom::array list;
  if (e.get_array().get(list) != simdjson::SUCCESS || list.size() != N) {
    reject(path() + " is not " + what);
  }
  std::array<double, N> out{};
  std::size_t i = 0;
  for (const dom::element item : list) out[i++] = finiteNumber(item, path, what);
  return out;
}

std::array<float, 3> colour(const dom::element& e, const auto& path) {
  const auto c = numbers<3>(e, path, "three numbers");
  // Components are passed on untested; only what a float cannot hold is brought into range.
  constexpr double kMax = std::numeric_limits<float>::max();
  std::array<float, 3> out{};
  for (std::size_t i = 0; i < 3; ++i) out[i] = static_cast<float>(std::clamp(c[i], -kMax, kMax));
  return out;
}

TextRef poolText(std::string& pool, std::string_view text) {
  const TextRef ref{static_cast<std::uint32_t>(pool.size()),
                    static_cast<std::uint32_t>(text.size())};
  pool += text;
  return ref;
}

// A number or a text; anything else counts as absent, as a missing key does.
Scalar scalar(const std::optional<dom::element>& value, std::string& pool) {
  if (!value) return {};
  if (value->is_number()) {
    // JSON numbers parse to finite doubles or not at all.
    double number = 0;
    if (value->get_double().get(number) != simdjson::SUCCESS) return {};
    return Scalar::ofNumber(number);
  }
  if (value->is_string()) return Scalar::ofText(poolText(pool, std::string_view(*value)));
  return {};
}

std::string barPath(std::size_t index, std::string_view key = {}) {
  std::string path = "bars[" + std::to_string(index) + "]";
  if (!key.empty()) (path += '.') += key;
  return path;
}

auto barField(std::size_t index, std::string_view key) {
  return [index, key] { return barPath(index, key); };
}

// The fields of a bar that the chart reads, found in one pass over the record: a million
// bars must not pay for a search per key. As with a lookup by key, the first field of a
// name counts, and a null one counts as not given.
struct BarFields {
  std::optional<dom::element> y, xLabel, time, color1, color2;
};

BarFields barFields(const dom::object& bar) {
  BarFields found;
  unsigned seen = 0;
  const auto take = [&](unsigned bit, std::optional<dom::element>& slot, dom::element value) {
    if (seen & bit) return;
    seen |= bit;
    if (!isNull(value)) slot = value;
  };
  for (const dom::key_value_pair member : bar) {
    const std::string_view key = member.key;
    if (key == "y") {
      take(1, found.y, member.value);
    } else if (key == "xLabel") {
      take(2, found.xLabel, member.value);
    } else if (key == "time") {
      take(4, found.time, member.value);
    } else if (key == "color1") {
      take(8, found.color1, member.value);
    } else if (key == "color2") {
      take(16, found.color2, member.value);
    }
  }
  return found;
}

// The bars read from the validated event, still without their own JSON texts.
struct ReadBars {
  std::string pool;
  std::vector<Bar> bars;
};

// Points every bar at its JSON text as it arrived, in order.
void findSources(const std::string& payload, std::vector<Bar>& bars) {
  if (findBarSources(payload, bars) != bars.size()) reject("bars could not be read");
}

ReadBars readBars(const dom::element& value) {
  dom::array list;
  if (value.get_array().get(list) != simdjson::SUCCESS) reject("bars is not a list");
  ReadBars read;
  std::string& pool = read.pool;
  std::vector<Bar>& bars = read.bars;
  bars.reserve(list.size());
  std::size_t index = 0;
  for (const dom::element item : list) {
    dom::object object;
    if (item.get_object().get(object) != simdjson::SUCCESS)
      reject(barPath(index) + " is not a record");
    Bar bar;
    const BarFields found = barFields(object);
    if (!found.y) reject(barPath(index, "y") + " is missing");
    const auto yPath = barField(index, "y");
    bar.y = drawable(finiteNumber(*found.y, yPath, "a finite number"), yPath);
    bar.xLabel = scalar(found.xLabel, pool);
    bar.time = scalar(found.time, pool);
    if (found.color1) {
      bar.color1 = colour(*found.color1, barField(index, "color1"));
      bar.hasColor1 = true;
      // color2 is read only beside color1, as the fill rule uses it.
      if (found.color2) {
        bar.color2 = colour(*found.color2, barField(index, "color2"));
        bar.hasColor2 = true;
      }
    }
    bars.push_back(bar);
    ++index;
  }
  pool.shrink_to_fit();
  return read;
}

ChartParams readRecord(const dom::object& record, std::optional<ReadBars>& bars) {
  ChartParams params;
  if (const auto padding = field(record, "visiblePadding")) {
    params.visiblePadding = numbers<4>(*padding, named("visiblePadding"), "four numbers");
    for (const double p : *params.visiblePadding) drawable(p, named("visiblePadding"));
  }
  params.labelTextsize = optionalNumber(record, "labelTextsize");
  params.historyLabelFontSize = optionalFontSize(record, "historyLabelFontSize");
  if (const auto list = field(record, "bars")) bars = readBars(*list);
  params.zoomCoeficient = optionalNumber(record, "zoomCoeficient");
  params.xName = optionalText(record, "xName");
  params.yName = optionalText(record, "yName");
  if (const auto type = field(record, "chartType")) {
    // A number names no type, as an unknown text does.
    params.chartType =
        type->is_string() ? chartTypeNamed(std::string_view(*type)) : ChartType::None;
  }
  if (const auto colored = field(record, "isColoredBackground")) {
    bool flag = false;
    params.isColoredBackground = colored->get_bool().get(flag) == simdjson::SUCCESS && flag;
  }
  return params;
}

}  // namespace

HostRecord HostRecordReader::readBarChartSetData(std::shared_ptr<const std::string> fields,
                                                 std::shared_ptr<const HostFields> parsed) {
  HostRecord result;
  if (!fields) {
    result.accepted = true;
    return result;
  }
  if (parsed && parsed->text != fields) parsed.reset();  // a parse of some other text
  if (fields->capacity() < fields->size() + simdjson::SIMDJSON_PADDING)
    fields = makePayload(*fields);
  // Bars refer to the text by 32-bit offsets.
  if (fields->size() > std::numeric_limits<std::uint32_t>::max()) {
    result.rejection = "the event is larger than 4 GiB";
    return result;
  }
  try {
    const bool huge = fields->size() > kKeptBufferBytes;
    dom::document& own = parsers_->document;
    const dom::document* document = &own;
    if (parsed) {
      document = &parsed->document;
    } else {
      const auto error = parseHostFields(parsers_->validating, *fields, own);
      // The validated document holds all that is read from here on.
      if (huge) parsers_->validating = dom::parser();
      if (error == simdjson::MEMALLOC) {
        reject(std::string("out of memory for the event: ") + simdjson::error_message(error));
      }
      if (error == simdjson::DEPTH_ERROR)
        reject("nesting deeper than " + std::to_string(kMaxDepth));
      if (error) reject(std::string("not valid JSON (") + simdjson::error_message(error) + ")");
    }
    const dom::element root = document->root();
    dom::object event;
    if (root.get_object().get(event) != simdjson::SUCCESS) reject("the event is not a record");
    std::optional<ReadBars> bars;
    if (const auto otherKey = field(event, "otherKey")) {
      dom::object record;
      if (otherKey->get_object().get(record) != simdjson::SUCCESS)
        reject("otherKey is not a record");
      result.record = readRecord(record, bars);
    }
    // All is read from the parse: it goes before the texts are found and the chart is built.
    parsed.reset();
    if (huge) own = dom::document();
    if (bars) {
      findSources(*fields, bars->bars);
      result.record->bars =
          std::make_shared<const BarList>(fields, std::move(bars->pool), std::move(bars->bars));
    }
    result.accepted = true;
  } catch (const Rejected& r) {
    result.rejection = r.reason;
    result.record.reset();
  }
  if (fields->size() > kKeptBufferBytes) *parsers_ = Parsers();
  return result;
}

}  // namespace chartview
