#include "app/host_records.h"

#include <simdjson.h>

#include <cmath>
#include <limits>
#include <utility>

namespace chartview {

namespace dom = simdjson::dom;
namespace ondemand = simdjson::ondemand;

struct HostRecordReader::Parsers {
  dom::parser validating;
  ondemand::parser spans;
};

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

[[noreturn]] void reject(std::string reason) { throw Rejected{std::move(reason)}; }

bool isNull(const dom::element& e) { return e.type() == dom::element_type::NULL_VALUE; }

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

std::optional<std::string> optionalText(const dom::object& record, std::string_view key) {
  const auto value = field(record, key);
  if (!value) return std::nullopt;
  std::string_view text;
  if (value->get_string().get(text) != simdjson::SUCCESS) reject(std::string(key) + " is not a text");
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
  const TextRef ref{static_cast<std::uint32_t>(pool.size()), static_cast<std::uint32_t>(text.size())};
  pool += text;
  return ref;
}

// A number or a text; anything else counts as absent, as a missing key does.
Scalar scalar(const dom::object& bar, std::string_view key, std::string& pool) {
  const auto value = field(bar, key);
  Scalar s;
  if (!value) return s;
  if (value->is_number()) {
    s.kind = Scalar::Kind::Number;
    // JSON numbers parse to finite doubles or not at all.
    if (value->get_double().get(s.number) != simdjson::SUCCESS) s.kind = Scalar::Kind::Absent;
  } else if (value->is_string()) {
    s.kind = Scalar::Kind::Text;
    s.text = poolText(pool, std::string_view(*value));
  }
  return s;
}

std::string barPath(std::size_t index, std::string_view key = {}) {
  std::string path = "bars[" + std::to_string(index) + "]";
  if (!key.empty()) (path += '.') += key;
  return path;
}

auto barField(std::size_t index, std::string_view key) {
  return [index, key] { return barPath(index, key); };
}

// The JSON text of every bar, as it arrived, in order.
std::vector<std::string_view> barSources(ondemand::parser& parser, const std::string& payload) {
  std::vector<std::string_view> sources;
  ondemand::document doc;
  ondemand::array bars;
  if (parser.iterate(payload.data(), payload.size(), payload.capacity()).get(doc) ||
      doc["otherKey"]["bars"].get_array().get(bars)) {
    reject("bars could not be read");
  }
  for (auto item : bars) {
    ondemand::object bar;
    std::string_view source;
    if (item.get_object().get(bar) || bar.raw_json().get(source)) reject("bars could not be read");
    sources.push_back(source);
  }
  return sources;
}

std::shared_ptr<const BarList> readBars(const dom::element& value,
                                        const std::shared_ptr<const std::string>& payload,
                                        ondemand::parser& spans) {
  dom::array list;
  if (value.get_array().get(list) != simdjson::SUCCESS) reject("bars is not a list");
  std::string pool;
  std::vector<Bar> bars;
  bars.reserve(list.size());
  std::size_t index = 0;
  for (const dom::element item : list) {
    dom::object object;
    if (item.get_object().get(object) != simdjson::SUCCESS) reject(barPath(index) + " is not a record");
    Bar bar;
    const auto y = field(object, "y");
    if (!y) reject(barPath(index, "y") + " is missing");
    bar.y = finiteNumber(*y, barField(index, "y"), "a finite number");
    bar.xLabel = scalar(object, "xLabel", pool);
    bar.time = scalar(object, "time", pool);
    if (const auto c1 = field(object, "color1")) {
      bar.color1 = colour(*c1, barField(index, "color1"));
      bar.hasColor1 = true;
      // color2 is read only beside color1, as the fill rule uses it.
      if (const auto c2 = field(object, "color2")) {
        bar.color2 = colour(*c2, barField(index, "color2"));
        bar.hasColor2 = true;
      }
    }
    bars.push_back(bar);
    ++index;
  }
  const std::vector<std::string_view> sources = barSources(spans, *payload);
  if (sources.size() != bars.size()) reject("bars could not be read");
  for (std::size_t i = 0; i < bars.size(); ++i) {
    bars[i].source = {static_cast<std::uint32_t>(sources[i].data() - payload->data()),
                      static_cast<std::uint32_t>(sources[i].size())};
  }
  return std::make_shared<const BarList>(payload, std::move(pool), std::move(bars));
}

ChartParams readRecord(const dom::object& record, const std::shared_ptr<const std::string>& payload,
                       ondemand::parser& spans) {
  ChartParams params;
  if (const auto padding = field(record, "visiblePadding")) {
    params.visiblePadding = numbers<4>(*padding, named("visiblePadding"), "four numbers");
  }
  params.labelTextsize = optionalNumber(record, "labelTextsize");
  params.historyLabelFontSize = optionalNumber(record, "historyLabelFontSize");
  if (const auto bars = field(record, "bars")) params.bars = readBars(*bars, payload, spans);
  params.zoomCoeficient = optionalNumber(record, "zoomCoeficient");
  params.xName = optionalText(record, "xName");
  params.yName = optionalText(record, "yName");
  if (const auto type = field(record, "chartType")) {
    // A number names no type, as an unknown text does.
    params.chartType = type->is_string() ? chartTypeNamed(std::string_view(*type)) : ChartType::None;
  }
  if (const auto colored = field(record, "isColoredBackground")) {
    bool flag = false;
    params.isColoredBackground = colored->get_bool().get(flag) == simdjson::SUCCESS && flag;
  }
  return params;
}

}  // namespace

HostRecord HostRecordReader::readBarChartSetData(std::shared_ptr<const std::string> fields) {
  HostRecord result;
  if (!fields) {
    result.accepted = true;
    return result;
  }
  if (fields->capacity() < fields->size() + simdjson::SIMDJSON_PADDING) fields = makePayload(*fields);
  // Bars refer to the text by 32-bit offsets.
  if (fields->size() > std::numeric_limits<std::uint32_t>::max()) {
    result.rejection = "the event is larger than 4 GiB";
    return result;
  }
  try {
    dom::parser& parser = parsers_->validating;
    if (parser.max_depth() != kMaxDepth || parser.capacity() < fields->size()) {
      if (const auto error = parser.allocate(std::max<std::size_t>(fields->size(), 4096), kMaxDepth)) {
        reject(std::string("out of memory for the event: ") + simdjson::error_message(error));
      }
    }
    dom::element root;
    if (const auto error = parser.parse(fields->data(), fields->size(), false).get(root)) {
      if (error == simdjson::DEPTH_ERROR) reject("nesting deeper than " + std::to_string(kMaxDepth));
      reject(std::string("not valid JSON (") + simdjson::error_message(error) + ")");
    }
    dom::object event;
    if (root.get_object().get(event) != simdjson::SUCCESS) reject("the event is not a record");
    if (const auto otherKey = field(event, "otherKey")) {
      dom::object record;
      if (otherKey->get_object().get(record) != simdjson::SUCCESS) reject("otherKey is not a record");
      result.record = readRecord(record, fields, parsers_->spans);
    }
    result.accepted = true;
  } catch (const Rejected& r) {
    result.rejection = r.reason;
    result.record.reset();
  }
  return result;
}

}  // namespace chartview
