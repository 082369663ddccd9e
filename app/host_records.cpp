#include "app/host_records.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#include "app/host_fields.h"
#include "platform/memory_pages.h"

namespace chartview {

namespace od = simdjson::ondemand;

namespace {
// Parser buffers grow to the largest event and would stay that large; beyond this size they
// go as soon as the event is read, so that a huge event leaves nothing behind.
constexpr std::size_t kKeptBufferBytes = std::size_t{1} << 20;

// Text nested deeper than this is not read at all, as JSON, whatever reads it; the host's own
// limit (kMaxDepth) is a rule of the record, below it. It is checked before each descent and
// kept below the depth the parser is made for, simdjson's default of 1024 (its own checks, in
// a debug build, count one level more than the containers).
constexpr std::size_t kJsonDepth = 1000;
static_assert(kJsonDepth < simdjson::DEFAULT_MAX_DEPTH);
}  // namespace

namespace {
struct PartParser {
  od::parser parser;
  std::string window;
};
}  // namespace

struct HostRecordReader::Parser {
  od::parser parser;
  // For events read in windows: the windows' parser and text, and the event's text with its
  // list of bars left out.
  od::parser windowParser;
  std::string window, outline;
  // For a list read in parts, the same for each part but the first, which is read with the
  // parser above.
  std::vector<std::unique_ptr<PartParser>> parts;
};

namespace {

// FreeType draws a glyph at most 65535 pixels to the em; leaving room for a screen up to 16
// times denser than the content, no label larger than this can be drawn at all.
constexpr double kLargestFontSize = 4096;

// The text is not JSON, or holds a number no double holds: the reading stops. `path` is
// built while unwinding, innermost part first.
struct NotJson {
  simdjson::error_code error = simdjson::SUCCESS;  // SUCCESS for a number out of range
  std::vector<std::string> path;
};

void check(simdjson::error_code error) {
  if (error) throw NotJson{error, {}};
}

constexpr bool isSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether `text` is a JSON number as the grammar writes it, whatever its magnitude.
bool isJsonNumber(std::string_view text) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i > from;
  };
  if (i < text.size() && text[i] == '-') ++i;
  if (i < text.size() && text[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == text.size();
}

std::string_view trimmed(std::string_view token) {
  while (!token.empty() && isSpace(token.back())) token.remove_suffix(1);
  return token;
}

std::string_view tokenOf(od::value& value) {
  return value.raw_json_token();
}

std::string_view tokenOf(od::document& document) {
  std::string_view token;
  return document.raw_json_token().get(token) ? std::string_view() : token;
}

// The power of ten just above a valid number's first significant digit (1 for 5, -2 for
// 0.005), or none for a zero; exponents beyond a billion are held at a billion.
std::optional<long long> magnitudeOf(std::string_view number) {
  std::size_t i = number[0] == '-' ? 1 : 0;
  long long magnitude = 0;
  bool significant = false;
  for (; i < number.size() && isDigit(number[i]); ++i) {
    significant = significant || number[i] != '0';
    if (significant) ++magnitude;
  }
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && isDigit(number[i]); ++i) {
      if (significant) continue;
      significant = number[i] != '0';
      if (!significant) --magnitude;
    }
  }
  if (!significant) return std::nullopt;
  if (i < number.size()) {  // the exponent
    ++i;
    const bool negative = number[i] == '-';
    if (number[i] == '-' || number[i] == '+') ++i;
    long long exponent = 0;
    for (; i < number.size(); ++i)
      exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000000LL);
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude;
}

// A valid number that simdjson's reading leaves aside: a zero to a huge power, or a value
// below the smallest double, is that zero; one beyond the largest double is out of range.
double numberBeyondTheParser(std::string_view number) {
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc() && end == number.data() + number.size() && std::isfinite(value)) {
    return value;
  }
  const auto magnitude = magnitudeOf(number);
  if (magnitude && *magnitude > 0) throw NotJson{};
  return number[0] == '-' ? -0.0 : 0.0;
}

// A number's value; a valid number that no double holds (1e400) is told apart from text that
// is no number at all. What simdjson does not read itself is left for the container's next
// step to pass over, as it passes over any value not read.
double numberOf(od::value& value) {
  double number = 0;
  const auto error = value.get_double().get(number);
  if (!error && std::isfinite(number)) return number;
  const std::string_view token = trimmed(tokenOf(value));
  if (!error || (error == simdjson::NUMBER_ERROR && isJsonNumber(token))) {
    return numberBeyondTheParser(token);
  }
  throw NotJson{error, {}};
}

// The number a value holds, read at once: a million bars' numbers must not each pay for a
// look at their type first. False, the value left unread, when it holds no number. (An
// optional returned here costs a stalled load per number.)
bool numberIfAny(od::value& value, double& number) {
  const auto error = value.get_double().get(number);
  if (!error && std::isfinite(number)) return true;
  if (error == simdjson::INCORRECT_TYPE) return false;
  number = numberOf(value);
  return true;
}

// A member's key, unescaped. Keys are short and seldom escaped, so the escaped ones alone
// are copied out.
std::string_view keyOf(od::field& field) {
  const char* raw = reinterpret_cast<const char*>(field.key().raw());
  for (const char* at = raw;; ++at) {
    if (*at == '"') return std::string_view(raw, static_cast<std::size_t>(at - raw));
    if (*at == '\\') break;
  }
  std::string_view key;
  check(field.unescaped_key().get(key));
  return key;
}

// Calls `read(key, value)` for each member of `object`, in order. A fault found below a
// member names the member's key in its path.
template <class Read>
void forEachMember(od::object& object, Read&& read) {
  std::string_view key;
  try {
    for (auto member : object) {
      check(member.error());
      od::field& field = member.value_unsafe();
      key = keyOf(field);
      od::value& value = field.value();
      read(key, value);
    }
  } catch (NotJson& e) {
    e.path.emplace_back(key);
    throw;
  }
}

// Of the members of one name, the first counts: the bit of a name is set once it is seen.
class FirstOfName {
 public:
  bool operator()(unsigned bit) {
    const bool isFirst = (seen_ & bit) == 0;
    seen_ |= bit;
    return isFirst;
  }

 private:
  unsigned seen_ = 0;
};

std::string indexPart(std::size_t index) {
  // Appended, not prepended: a literal before a temporary trips GCC 12's -Wrestrict at -O3.
  return std::string("[").append(std::to_string(index)).append("]");
}

std::string pathText(const std::vector<std::string>& innermostFirst, bool belowRecord) {
  std::string path;
  for (auto part = innermostFirst.rbegin(); part != innermostFirst.rend(); ++part) {
    if (belowRecord && part == innermostFirst.rbegin()) continue;
    if (!path.empty() && (*part)[0] != '[') path += '.';
    path += *part;
  }
  return path;
}

TextRef poolText(std::string& pool, std::string_view text) {
  const TextRef ref{static_cast<std::uint32_t>(pool.size()),
                    static_cast<std::uint32_t>(text.size())};
  pool += text;
  return ref;
}

std::string barPath(std::size_t index, std::string_view key = {}) {
  std::string path = "bars" + indexPart(index);
  if (!key.empty()) (path += '.') += key;
  return path;
}

// The record's fields that can refuse it, in the order their reasons take precedence.
enum Checked : std::size_t {
  kPadding,
  kLabelSize,
  kHistoryFontSize,
  kBars,
  kZoom,
  kXName,
  kYName,
  kCheckedCount
};

// How a walk takes the record's list of bars.
enum class BarsMode {
  Read,    // where it stands, in the text walked
  Locate,  // not at all: the walk stops there with ListFound
  Taken,   // from the windows that read it before (readBarsInWindows); the text walked holds
           // an empty list in its place
};

// The list of bars opens at `offset` of the text walked.
struct ListFound {
  std::size_t offset;
};

// Reading the text in windows might not agree with reading it whole.
struct WindowsUnsure {};

// Where a window of the text that begins at `from` ends, about `window` bytes on: the end of
// the text if that comes first; otherwise never inside a character's UTF-8 bytes nor after
// a backslash, so that a text the window cuts in two is closed by a quote.
std::size_t windowEnd(std::string_view json, std::size_t from, std::size_t window) {
  if (window >= json.size() - from) return json.size();
  std::size_t cut = from + window;
  while (cut > from && (static_cast<unsigned char>(json[cut]) & 0xC0) == 0x80) --cut;
  while (cut > from && json[cut - 1] == '\\') --cut;
  return cut;
}

// `opening`, `part` and `closing` copied into `buffer`, with spaces for the parser to read
// past the end, and indexed. The parser takes a text that begins with '[' or '{' only if it
// ends with the bracket that closes it: `closing` is that bracket after a part cut from a
// longer text, which may end inside a text, then closed by a quote.
bool indexWindow(od::parser& parser, std::string& buffer, std::string_view opening,
                 std::string_view part, std::string_view closing, od::document& document) {
  buffer.assign(opening).append(part);
  const std::size_t partEnd = buffer.size();
  buffer.append(closing);
  std::size_t length = buffer.size();
  buffer.append(simdjson::SIMDJSON_PADDING + 1, ' ');
  auto error = parser.iterate(buffer.data(), length, buffer.size()).get(document);
  if (error == simdjson::UNCLOSED_STRING && !closing.empty()) {
    buffer[partEnd] = '"';
    buffer.replace(partEnd + 1, closing.size(), closing);
    length = partEnd + 1 + closing.size();
    error = parser.iterate(buffer.data(), length, buffer.size()).get(document);
  }
  return !error;
}

// The first token of `buffer` from `at` on.
const char* firstToken(const std::string& buffer, std::size_t at) {
  while (at < buffer.size() && isSpace(buffer[at])) ++at;
  return buffer.data() + at;
}

// One pass over the event: every value is visited, so that any text that is not JSON is
// found, and the record's fields are read where they stand. A field that refuses the record
// notes why and the pass goes on, so that malformed text after it is still found.
class EventWalk {
 public:
  EventWalk(const SharedText& text, EventReading& out, bool listMembers,
            BarsMode mode = BarsMode::Read)
      : text_(text), out_(out), listMembers_(listMembers), barsMode_(mode) {}

  // The walk reads `document`, whose text is `json`: the event's own, or a copy of part of it
  // that begins at `textOffset` of the event's text (see readInWindows).
  void readFrom(od::document& document, std::string_view json, std::size_t textOffset) {
    document_ = &document;
    json_ = json;
    jsonOffset_ = textOffset;
  }

  void readRoot() {
    // Set by get(): GCC 12 at -Os cannot see that check() throws otherwise.
    od::json_type type{};
    check(document_->type().get(type));
    if (type == od::json_type::object) {
      out_.isRecord = true;
      od::object event;
      enter(1);
      check(document_->get_object().get(event));
      readEvent(event);
    } else if (type == od::json_type::array) {
      od::array list;
      enter(1);
      check(document_->get_array().get(list));
      visitList(list, 1);
    } else if (type == od::json_type::number) {
      double number = 0;
      const auto error = document_->get_double().get(number);
      if (error || !std::isfinite(number)) {
        // Left aside by simdjson: read here, and nothing but spaces may follow it.
        const std::string_view token = trimmed(tokenOf(*document_));
        if (error && (error != simdjson::NUMBER_ERROR || !isJsonNumber(token))) check(error);
        numberBeyondTheParser(token);
        const std::string_view rest(
            token.data() + token.size(),
            static_cast<std::size_t>(json_.data() + json_.size() - (token.data() + token.size())));
        if (!trimmed(rest).empty()) check(simdjson::TRAILING_CONTENT);
        return;
      }
    } else if (type == od::json_type::string) {
      std::string_view s;
      check(document_->get_string().get(s));
    } else {
      // A text that is only true, false or null, spelled out here: simdjson reads the first
      // five bytes of such a root only, and takes "falseX" for false.
      const std::string_view atom = trimmed(tokenOf(*document_));
      if (atom != "true" && atom != "false" && atom != "null") {
        check(type == od::json_type::boolean ? simdjson::T_ATOM_ERROR : simdjson::N_ATOM_ERROR);
      }
      if (type == od::json_type::boolean) {
        bool b = false;
        check(document_->get_bool().get(b));
      } else {
        bool isNull = false;
        check(document_->is_null().get(isNull));
        if (!isNull) check(simdjson::N_ATOM_ERROR);
      }
    }
    // Past the root, only the end of the text may follow.
    const char* after = nullptr;
    if (document_->current_location().get(after) == simdjson::SUCCESS)
      check(simdjson::TRAILING_CONTENT);
  }

  // The list of bars counted before it is read. Counting meets a fault of the list's own
  // shape (a missing comma) before one inside a value ahead of it, the fault a refusal has
  // always named; a text that is read without fault does not need it, and counting took a
  // tenth of a small event's reading.
  void countBarsFirst() { countBarsFirst_ = true; }

  // Why the bridge refuses the record, when the text is JSON.
  std::optional<std::string> rejection() const {
    if (tooDeep_) return "nesting deeper than " + std::to_string(HostRecordReader::kMaxDepth);
    if (!out_.isRecord) return "the event is not a record";
    if (!otherKeyProblem_.empty()) return otherKeyProblem_;
    for (const std::string& problem : problems_)
      if (!problem.empty()) return problem;
    return std::nullopt;
  }

  std::optional<ChartParams> takeRecord() {
    if (record_ && barsRead_) {
      pool_.shrink_to_fit();
      if (bars_.capacity() - bars_.size() > bars_.size() / 4 + 1024) bars_.shrink_to_fit();
      record_->bars = std::make_shared<const BarList>(text_, std::move(pool_), std::move(bars_),
                                                      colours_.take());
    }
    return std::move(record_);
  }

 private:
  void enter(std::size_t depth) {
    if (depth > HostRecordReader::kMaxDepth) tooDeep_ = true;
    if (depth > kJsonDepth) check(simdjson::DEPTH_ERROR);
  }

  void note(Checked field, std::string problem) {
    if (problems_[field].empty()) problems_[field] = std::move(problem);
  }

  // Any value, checked and let go of. `depth` is that of the container holding it.
  void visit(od::value value, std::size_t depth) {
    od::json_type type{};
    check(value.type().get(type));
    switch (type) {
      case od::json_type::array: {
        od::array list;
        enter(depth + 1);
        check(value.get_array().get(list));
        visitList(list, depth + 1);
        break;
      }
      case od::json_type::object: {
        od::object object;
        enter(depth + 1);
        check(value.get_object().get(object));
        forEachMember(object,
                      [&](std::string_view, od::value& member) { visit(member, depth + 1); });
        break;
      }
      case od::json_type::number:
        numberOf(value);
        break;
      case od::json_type::string: {
        std::string_view s;
        check(value.get_string().get(s));
        break;
      }
      case od::json_type::boolean: {
        bool b = false;
        check(value.get_bool().get(b));
        break;
      }
      case od::json_type::null: {
        bool isNull = false;
        check(value.is_null().get(isNull));
        if (!isNull) check(simdjson::N_ATOM_ERROR);
        break;
      }
    }
  }

  void visitList(od::array& list, std::size_t depth) {
    std::size_t index = 0;
    try {
      for (auto item : list) {
        check(item.error());
        od::value& element = item.value_unsafe();
        visit(element, depth);
        ++index;
      }
    } catch (NotJson& e) {
      e.path.push_back(indexPart(index));
      throw;
    }
  }

  // The numbers of a list of exactly `count` of them into `out`; false if it is not that,
  // every element visited all the same.
  bool readNumbers(od::value value, std::size_t depth, std::span<double> out) {
    od::json_type type{};
    check(value.type().get(type));
    if (type != od::json_type::array) {
      visit(value, depth);
      return false;
    }
    od::array list;
    enter(depth + 1);
    check(value.get_array().get(list));
    std::size_t index = 0;
    bool numbers = true;
    try {
      for (auto item : list) {
        check(item.error());
        od::value& element = item.value_unsafe();
        if (double number = 0; numberIfAny(element, number)) {
          if (index < out.size()) out[index] = number;
        } else {
          visit(element, depth + 1);
          numbers = false;
        }
        ++index;
      }
    } catch (NotJson& e) {
      e.path.push_back(indexPart(index));
      throw;
    }
    return numbers && index == out.size();
  }

  static bool isNull(od::value& value) {
    od::json_type type{};
    check(value.type().get(type));
    if (type != od::json_type::null) return false;
    bool null = false;
    check(value.is_null().get(null));
    if (!null) check(simdjson::N_ATOM_ERROR);
    return true;
  }

  void readEvent(od::object& event) {
    bool otherKeySeen = false;
    forEachMember(event, [&](std::string_view key, od::value& value) {
      if (key == "otherKey" && !otherKeySeen) {
        otherKeySeen = true;
        readOtherKey(value);
      } else if (listMembers_) {
        out_.members.push_back(memberOf(key, value));
      } else {
        visit(value, 1);
      }
    });
  }

  EventMember memberOf(std::string_view key, od::value& value) {
    EventMember member;
    member.key = std::string(key);
    od::json_type type{};
    check(value.type().get(type));
    switch (type) {
      case od::json_type::number:
        member.kind = EventMember::Kind::Number;
        member.number = numberOf(value);
        break;
      case od::json_type::string: {
        member.kind = EventMember::Kind::Text;
        std::string_view s;
        check(value.get_string().get(s));
        member.text = std::string(s);
        break;
      }
      case od::json_type::boolean:
        member.kind = EventMember::Kind::Boolean;
        check(value.get_bool().get(member.flag));
        break;
      case od::json_type::array: {
        member.kind = EventMember::Kind::List;
        od::array list;
        enter(2);
        check(value.get_array().get(list));
        std::size_t index = 0;
        try {
          for (auto item : list) {
            check(item.error());
            od::value& element = item.value_unsafe();
            od::json_type elementType{};
            check(element.type().get(elementType));
            if (elementType == od::json_type::number) {
              member.numbers.push_back(numberOf(element));
            } else {
              member.onlyNumbers = false;
              visit(element, 2);
            }
            ++index;
          }
        } catch (NotJson& e) {
          e.path.push_back(indexPart(index));
          throw;
        }
        break;
      }
      case od::json_type::object:
        member.kind = EventMember::Kind::Record;
        visit(value, 1);
        break;
      case od::json_type::null:
        isNull(value);
        break;
    }
    return member;
  }

  void readOtherKey(od::value& value) {
    od::json_type type{};
    check(value.type().get(type));
    if (type == od::json_type::null) {
      isNull(value);
      return;
    }
    if (type != od::json_type::object) {
      otherKeyProblem_ = "otherKey is not a record";
      visit(value, 1);
      return;
    }
    od::object record;
    enter(2);
    check(value.get_object().get(record));
    record_.emplace();
    readRecord(record);
  }

  // A record's fields as a lookup by key reads them: the first of a name counts, and a null
  // one counts as not given.
  void readRecord(od::object& record) {
    constexpr std::size_t kDepth = 2;
    ChartParams& params = *record_;
    FirstOfName first;
    forEachMember(record, [&](std::string_view key, od::value& value) {
      if (key == "bars" && first(1u << 0)) {
        if (!isNull(value)) readBars(value);
      } else if (key == "visiblePadding" && first(1u << 1)) {
        if (isNull(value)) return;
        std::array<double, 4> padding{};
        // Any magnitude is taken: the chart's build refuses a layout it cannot keep finite.
        if (!readNumbers(value, kDepth, padding)) {
          note(kPadding, "visiblePadding is not four numbers");
        } else {
          params.visiblePadding = padding;
        }
      } else if (key == "labelTextsize" && first(1u << 2)) {
        params.labelTextsize = optionalNumber(value, kLabelSize, "labelTextsize");
      } else if (key == "historyLabelFontSize" && first(1u << 3)) {
        const auto size = optionalNumber(value, kHistoryFontSize, "historyLabelFontSize");
        if (size && !(*size >= 0 && *size <= kLargestFontSize)) {
          note(kHistoryFontSize, "historyLabelFontSize is not a font size from 0 to " +
                                     std::to_string(static_cast<int>(kLargestFontSize)));
        }
        params.historyLabelFontSize = size;
      } else if (key == "zoomCoeficient" && first(1u << 4)) {
        params.zoomCoeficient = optionalNumber(value, kZoom, "zoomCoeficient");
      } else if (key == "xName" && first(1u << 5)) {
        params.xName = optionalText(value, kXName, "xName");
      } else if (key == "yName" && first(1u << 6)) {
        params.yName = optionalText(value, kYName, "yName");
      } else if (key == "chartType" && first(1u << 7)) {
        if (isNull(value)) return;
        // A number names no type, as an unknown text does.
        od::json_type type{};
        check(value.type().get(type));
        if (type == od::json_type::string) {
          std::string_view name;
          check(value.get_string().get(name));
          params.chartType = chartTypeNamed(name);
        } else {
          params.chartType = ChartType::None;
          visit(value, kDepth);
        }
      } else if (key == "isColoredBackground" && first(1u << 8)) {
        if (isNull(value)) return;
        od::json_type type{};
        check(value.type().get(type));
        if (type == od::json_type::boolean) {
          check(value.get_bool().get(params.isColoredBackground));
        } else {
          params.isColoredBackground = false;
          visit(value, kDepth);
        }
      } else {
        visit(value, kDepth);
      }
    });
  }

  std::optional<double> optionalNumber(od::value& value, Checked field, const char* name) {
    od::json_type type{};
    check(value.type().get(type));
    if (type == od::json_type::null) {
      isNull(value);
      return std::nullopt;
    }
    if (type != od::json_type::number) {
      note(field, std::string(name) + " is not a finite number");
      visit(value, 2);
      return std::nullopt;
    }
    return numberOf(value);
  }

  std::optional<std::string> optionalText(od::value& value, Checked field, const char* name) {
    od::json_type type{};
    check(value.type().get(type));
    if (type == od::json_type::null) {
      isNull(value);
      return std::nullopt;
    }
    if (type != od::json_type::string) {
      note(field, std::string(name) + " is not a text");
      visit(value, 2);
      return std::nullopt;
    }
    std::string_view text;
    check(value.get_string().get(text));
    return std::string(text);
  }

  static constexpr std::size_t kBarDepth = 3;  // the event, the record, the list

  void readBars(od::value& value) {
    od::json_type type{};
    check(value.type().get(type));
    if (type != od::json_type::array) {
      if (barsMode_ != BarsMode::Read) throw WindowsUnsure{};
      note(kBars, "bars is not a list");
      visit(value, 2);
      return;
    }
    const auto offset = static_cast<std::size_t>(value.raw_json_token().data() - json_.data());
    if (barsMode_ == BarsMode::Locate) throw ListFound{offset};
    od::array list;
    enter(kBarDepth);
    check(value.get_array().get(list));
    barsRead_ = true;
    if (barsMode_ == BarsMode::Taken) {
      // Read already, from the windows; here the list is the empty one that stands for it.
      if (offset != takenListOffset_) throw WindowsUnsure{};
      for (auto item : list) {
        (void)item;
        throw WindowsUnsure{};
      }
      return;
    }
    // Counting first walks the parser's index, not the text, and spares the list the copies
    // and the doubled memory of growing a million bars; without it, the first bar's length
    // tells near enough.
    if (countBarsFirst_) {
      std::size_t count = 0;
      check(list.count_elements().get(count));
      bars_.reserve(count);
    }
    std::size_t index = 0;
    try {
      for (auto item : list) {
        check(item.error());
        od::value& element = item.value_unsafe();
        const char* next = readElement(element, index);
        if (index == 0 && !countBarsFirst_) {
          const auto read = static_cast<std::size_t>(next - json_.data());
          reserveLikeTheBarsRead(read - offset, json_.size() - read);
        }
        ++index;
      }
    } catch (NotJson& e) {
      e.path.push_back(indexPart(index));
      throw;
    }
  }

 public:
  // Reads the list of bars whose '[' is at `open` of `json` (the event's text from
  // `textOffset` on) a window at a time: each window is a copy of about `windowBytes` of the
  // text, indexed by the parser on its own, where the index of a million bars read at once
  // would be some eighty megabytes held beside the bars while they are built. A window is
  // "[" and the elements from the one after a comma on: those that end before the window
  // does are read as a reading of the whole text reads them, and the one that the window's
  // end cuts is read again in the next window. Returns the offset of the list's ']'. Throws
  // WindowsUnsure where the windows cannot tell, which is also the case for any text that
  // is not JSON: the reading of the whole text then says why, in its own words.
  std::size_t readBarsInWindows(od::parser& parser, std::string& buffer, std::string_view json,
                                std::size_t textOffset, std::size_t open, std::size_t windowBytes) {
    return readPartOfBars(parser, buffer, json, textOffset, {.open = open}, windowBytes);
  }

  // Of the list of bars, the elements from the one after `open` (the list's '[', or a comma
  // between elements) to `stop` (just after a comma, where the next part begins; the end of
  // the text for the last part). Room for the bars is made up to `stop`.
  struct Part {
    std::size_t open;
    std::size_t stop = std::string_view::npos;
  };

  // The same for one part: returns `part.stop` where the part's last element ends at the
  // comma before it, and throws WindowsUnsure where it does not (the part was not cut
  // between elements, or the list ends before it).
  std::size_t readPartOfBars(od::parser& parser, std::string& buffer, std::string_view json,
                             std::size_t textOffset, const Part& part, std::size_t windowBytes) {
    const std::size_t open = part.open;
    const bool afterComma = json[open] == ',';
    takenListOffset_ = open;
    const std::size_t first = open + 1;
    const std::size_t end = std::min(part.stop, json.size());
    std::size_t from = first, index = 0, window = windowBytes;
    for (;;) {
      if (from >= end) throw WindowsUnsure{};
      const std::size_t cut = std::min(windowEnd(json, from, window), end);
      if (cut == from) {
        window *= 2;
        continue;
      }
      const bool last = cut == end;
      od::document document;
      if (!indexWindow(parser, buffer, "[", json.substr(from, cut - from), "]", document)) {
        throw WindowsUnsure{};
      }
      const std::size_t windowFrom = from;
      const auto jsonPlace = [&](const char* at) {
        return windowFrom + static_cast<std::size_t>(at - buffer.data()) - 1;
      };
      readFrom(document, buffer, textOffset + windowFrom - 1);
      cut_ = buffer.data() + 1 + (cut - windowFrom);
      od::array list;
      if (document.get_array().get(list)) throw WindowsUnsure{};
      const std::size_t readBefore = index;
      std::optional<std::size_t> close;
      std::size_t poolSize = pool_.size();
      bool refusedBefore = !problems_[kBars].empty();
      bool cutShort = false;
      try {
        for (auto item : list) {
          poolSize = pool_.size();
          refusedBefore = !problems_[kBars].empty();
          check(item.error());
          od::value& element = item.value_unsafe();
          const char* next = readElement(element, index);
          if (!next) {
            cutShort = true;
            break;
          }
          ++index;
          if (*next == ',') {
            from = jsonPlace(next) + 1;
            if (from == part.stop) return part.stop;
          } else {
            close = jsonPlace(next);
          }
        }
        // A list that ends before any element in this window ends at its first token, unless
        // that is the bracket closing the copy.
        if (!cutShort && !close) {
          const char* token = firstToken(buffer, 1);
          if (token < cut_) {
            close = jsonPlace(token);
          } else {
            cutShort = true;
          }
        }
      } catch (NotJson&) {
        cutShort = true;
      }
      cut_ = nullptr;
      if (cutShort) {
        if (last) throw WindowsUnsure{};
        pool_.resize(poolSize);
        if (!refusedBefore) problems_[kBars].clear();
      }
      if (close) {
        // A window that begins after a comma holds an element: "[1,]" is no list.
        if (index == readBefore && (windowFrom != first || afterComma)) throw WindowsUnsure{};
        if (part.stop != std::string_view::npos) throw WindowsUnsure{};
        return *close;
      }
      if (index == readBefore) {
        window *= 2;  // an element longer than the window
      } else {
        window = windowBytes;
        if (readBefore == 0) {
          reserveLikeTheBarsRead(from - first, end - from);
        }
      }
    }
  }

  std::size_t barCount() const { return bars_.size(); }

  // Makes room for `count` bars, and says where it is, for the pages to be made ready there
  // (see readBarsInParts); none if there is not so much memory, and the list grows instead.
  std::span<std::byte> roomForBars(std::size_t count) {
    try {
      bars_.reserve(count);
    } catch (const std::bad_alloc&) {
      return {};
    }
    return {reinterpret_cast<std::byte*>(bars_.data()), bars_.capacity() * sizeof(Bar)};
  }

  // Whether the walk found nothing that refuses the record: a part read with a fault is read
  // again with the list whole, so that the fault is told as the whole list tells it.
  bool foundNoFault() const {
    if (tooDeep_ || !otherKeyProblem_.empty()) return false;
    for (const std::string& problem : problems_)
      if (!problem.empty()) return false;
    return true;
  }

  // The bars of the part after this walk's, read by `part`, taken after this walk's own: its
  // texts move into this walk's pool, and its colours are added as this walk would have
  // added them, bar after bar, so that the list is the one a single walk makes.
  void appendPart(EventWalk& part) {
    const auto poolStart = static_cast<std::uint32_t>(pool_.size());
    pool_ += part.pool_;
    const std::vector<BarColour> partColours = part.colours_.take();
    // A colour added just before is found again without a search: BarColours keeps the
    // last ones added, and finding one changes nothing.
    ColourIndex lastOfPart = kNoColour, lastHere = kNoColour;
    const auto colourHere = [&](ColourIndex index) {
      if (index == kNoColour) return kNoColour;
      if (index != lastOfPart) {
        lastOfPart = index;
        lastHere = colours_.add(partColours[index]);
      }
      return lastHere;
    };
    const auto moved = [&](Scalar& s) {
      if (s.kind == Scalar::Kind::Text) s.text.offset += poolStart;
    };
    for (Bar bar : part.bars_) {
      moved(bar.xLabel);
      moved(bar.time);
      bar.color1 = colourHere(bar.color1);
      bar.color2 = colourHere(bar.color2);
      bars_.push_back(bar);
    }
    part.bars_ = {};
    part.pool_ = {};
  }

 private:
  // One element of the list of bars: a bar taken, or, once the list is refused, a value
  // checked. Returns where the token after it begins; in a window, none when the element
  // may go on past the window's end.
  const char* readElement(od::value& element, std::size_t index) {
    const bool refused = !problems_[kBars].empty();
    const std::string_view token = element.raw_json_token();
    Bar bar;
    bool taken = false;
    if (refused) {
      visit(element, kBarDepth);
    } else {
      taken = readBar(element, index, bar);
    }
    const char* end = nullptr;
    const auto error = document_->current_location().get(end);
    if (cut_ && (error || end >= cut_)) return nullptr;
    check(error);
    if (refused) return end;
    if (taken) {
      // The bar's text ends where the token after it begins, but for the spaces between.
      const char* last = end;
      while (last > token.data() && isSpace(last[-1])) --last;
      bar.source = {textPlace(token.data()), static_cast<std::uint32_t>(last - token.data())};
      bars_.push_back(bar);
    } else {
      bars_ = {};
      pool_ = {};
    }
    return end;
  }

  std::uint32_t textPlace(const char* at) const {
    return static_cast<std::uint32_t>(jsonOffset_ + static_cast<std::size_t>(at - json_.data()));
  }

  // A list read in windows, or read without counting it first: the bars read so far (the
  // first window's, or the first bar), over the text they took, tell how many the rest of
  // the text holds, near enough. Room is made for them at once, so that a million bars are
  // not copied as they grow. Too little room only means that the list grows; too much is
  // given back at the end.
  void reserveLikeTheBarsRead(std::size_t bytesRead, std::size_t bytesLeft) {
    if (bars_.empty() || bytesRead == 0) return;
    const double perByte = static_cast<double>(bars_.size()) / static_cast<double>(bytesRead);
    // A bar takes seven bytes at the least, {"y":0}, and a comma.
    const double most = static_cast<double>(bytesLeft) / 8 + 1;
    const double more = std::min(most, static_cast<double>(bytesLeft) * perByte * 1.02 + 16);
    try {
      bars_.reserve(bars_.size() + static_cast<std::size_t>(more));
    } catch (const std::bad_alloc&) {
      // Then it grows as it goes.
    }
  }

  // A number or a text; anything else counts as absent, as a missing key does.
  Scalar scalar(od::value& value) {
    if (double number = 0; numberIfAny(value, number)) return Scalar::ofNumber(number);
    od::json_type type{};
    check(value.type().get(type));
    if (type == od::json_type::string) {
      std::string_view text;
      check(value.get_string().get(text));
      return Scalar::ofText(poolText(pool_, text));
    }
    visit(value, 4);
    return {};
  }

  enum class Colour { Absent, Good, Bad };

  Colour colour(od::value& value, BarColour& out) {
    if (isNull(value)) return Colour::Absent;
    std::array<double, 3> c{};
    if (!readNumbers(value, 4, c)) return Colour::Bad;
    // Components are passed on untested; only what a float cannot hold is brought into range.
    constexpr double kMax = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < 3; ++i) out[i] = static_cast<float>(std::clamp(c[i], -kMax, kMax));
    return Colour::Good;
  }

  // The fields of a bar that the chart reads, in one pass over the record: a million bars
  // must not pay for a search per key. False, with the reason noted, if it refuses the record.
  bool readBar(od::value& element, std::size_t index, Bar& bar) {
    od::json_type type{};
    check(element.type().get(type));
    if (type != od::json_type::object) {
      note(kBars, barPath(index) + " is not a record");
      visit(element, 3);
      return false;
    }
    od::object object;
    enter(4);
    check(element.get_object().get(object));
    enum class Y { Absent, Number, NotNumber } y = Y::Absent;
    Colour color1 = Colour::Absent, color2 = Colour::Absent;
    BarColour colour1{}, colour2{};
    FirstOfName first;
    forEachMember(object, [&](std::string_view key, od::value& value) {
      if (key == "y" && first(1)) {
        if (numberIfAny(value, bar.y)) {
          y = Y::Number;
        } else if (!isNull(value)) {
          y = Y::NotNumber;
          visit(value, 4);
        }
      } else if (key == "xLabel" && first(2)) {
        bar.xLabel = scalar(value);
      } else if (key == "time" && first(4)) {
        bar.time = scalar(value);
      } else if (key == "color1" && first(8)) {
        color1 = colour(value, colour1);
      } else if (key == "color2" && first(16)) {
        color2 = colour(value, colour2);
      } else {
        visit(value, 4);
      }
    });
    if (y == Y::Absent) {
      note(kBars, barPath(index, "y") + " is missing");
    } else if (y == Y::NotNumber) {
      note(kBars, barPath(index, "y") + " is not a finite number");
    } else if (color1 == Colour::Bad) {
      note(kBars, barPath(index, "color1") + " is not three numbers");
    } else if (color1 == Colour::Good && color2 == Colour::Bad) {
      // color2 counts only beside color1, as the fill rule uses it.
      note(kBars, barPath(index, "color2") + " is not three numbers");
    }
    if (!problems_[kBars].empty()) return false;
    if (color1 == Colour::Good) {
      bar.color1 = colours_.add(colour1);
      if (color2 == Colour::Good) bar.color2 = colours_.add(colour2);
    }
    return true;
  }

  const SharedText& text_;
  od::document* document_ = nullptr;
  std::string_view json_;
  std::size_t jsonOffset_ = 0;
  // In a window: where the event's text stops being copied whole (after that, the spaces and
  // perhaps a quote that close the copy for the parser).
  const char* cut_ = nullptr;
  std::size_t takenListOffset_ = 0;
  EventReading& out_;
  const bool listMembers_;
  const BarsMode barsMode_;

  bool countBarsFirst_ = false;
  bool tooDeep_ = false;
  std::string otherKeyProblem_;
  std::array<std::string, kCheckedCount> problems_;
  std::optional<ChartParams> record_;
  bool barsRead_ = false;
  std::string pool_;
  std::vector<Bar> bars_;
  BarColours colours_;
};

void describeNotJson(const NotJson& e, EventReading& out) {
  if (e.error) {
    out.invalid = std::string("not valid JSON (") + simdjson::error_message(e.error) + ")";
    out.invalidFromRoot = out.invalid;
    return;
  }
  const bool belowRecord = e.path.size() > 1 && e.path.back() == "otherKey";
  const std::string rootPath = pathText(e.path, false);
  const std::string what = " is a number out of range";
  out.invalidFromRoot = (rootPath.empty() ? "the event" : rootPath) + what;
  out.invalid = belowRecord ? pathText(e.path, true) + what : out.invalidFromRoot;
}

}  // namespace

HostRecordReader::HostRecordReader(std::size_t windowBytes, std::size_t partBytes, unsigned readers)
    : parser_(std::make_unique<Parser>()),
      windowBytes_(std::max<std::size_t>(windowBytes, 1)),
      partBytes_(std::max<std::size_t>(partBytes, 1)),
      readers_(readers > 0 ? readers
                           : std::clamp(std::thread::hardware_concurrency(), 1u, kMostReaders)) {}
HostRecordReader::~HostRecordReader() = default;

SharedText makePayload(std::string_view text) {
  std::string payload;
  payload.reserve(text.size() + simdjson::SIMDJSON_PADDING);
  payload.assign(text);
  return shareText(std::move(payload));
}

namespace {

// Where a part of a list of bars may begin, looked for from `from` on and before `until`:
// just after a comma between two records ("},{", spaces allowed). Only a guess, as a text may
// hold the same: the part before it tells whether it was one (readPartOfBars).
std::optional<std::size_t> partStartNear(std::string_view json, std::size_t from,
                                         std::size_t until) {
  until = std::min(until, json.size());
  while (from < until) {
    const void* found = std::memchr(json.data() + from, ',', until - from);
    if (!found) return std::nullopt;
    const auto comma = static_cast<std::size_t>(static_cast<const char*>(found) - json.data());
    std::size_t before = comma, after = comma + 1;
    while (before > 0 && isSpace(json[before - 1])) --before;
    while (after < json.size() && isSpace(json[after])) ++after;
    if (before > 0 && json[before - 1] == '}' && after < json.size() && json[after] == '{') {
      return comma + 1;
    }
    from = comma + 1;
  }
  return std::nullopt;
}

void settle(EventWalk& walk, EventReading& out) {
  if (const auto rejection = walk.rejection()) {
    out.record.rejection = *rejection;
  } else {
    out.record.accepted = true;
    out.record.record = walk.takeRecord();
  }
}

// Where the parts of a list of bars that opens at `open` begin, the first just after it: as
// many as there are readers, and none shorter than `partBytes`, near enough.
std::vector<std::size_t> partStarts(std::string_view json, std::size_t open, unsigned readers,
                                    std::size_t partBytes) {
  const std::size_t first = open + 1;
  const std::size_t length = json.size() - first;
  const std::size_t count = std::min<std::size_t>(readers, length / partBytes);
  std::vector<std::size_t> starts{first};
  for (std::size_t k = 1; k < count; ++k) {
    const std::size_t near = first + length / count * k;
    const std::size_t nextNear = first + length / count * (k + 1);
    if (near <= starts.back()) continue;
    if (const auto start = partStartNear(json, near, nextNear)) starts.push_back(*start);
  }
  return starts;
}

// How many bars the list from `first` on holds, judged by its first 256 KiB: as many as
// there are commas between records there, in proportion. None where it finds none.
std::size_t estimatedBarCount(std::string_view json, std::size_t first) {
  const std::size_t length = json.size() - first;
  const std::size_t sample = std::min<std::size_t>(length, std::size_t{1} << 18);
  std::size_t commas = 0;
  for (std::size_t at = first; const auto next = partStartNear(json, at, first + sample);) {
    ++commas;
    at = *next;
  }
  return static_cast<std::size_t>(static_cast<double>(commas) * static_cast<double>(length) /
                                  static_cast<double>(sample));
}

// Reads the list of bars in parts that begin at `starts`, the first with `walk`, each other
// on a thread of its own, and takes theirs after its own bars. Returns the offset of the
// list's ']'; none where a part is not sure to be read as the whole list reads it, or holds
// a fault: then `walk` is to be let go, and the list read whole, which tells the fault.
std::optional<std::size_t> readBarsInParts(EventWalk& walk, od::parser& firstParser,
                                           std::string& firstWindow,
                                           std::vector<std::unique_ptr<PartParser>>& parsers,
                                           const SharedText& text, std::string_view json,
                                           std::size_t textOffset,
                                           const std::vector<std::size_t>& starts,
                                           std::size_t windowBytes) {
  const std::size_t others = starts.size() - 1;
  while (parsers.size() < others) parsers.push_back(std::make_unique<PartParser>());
  const auto stopOf = [&](std::size_t part) {
    return part + 1 < starts.size() ? starts[part + 1] : std::string_view::npos;
  };
  // The room for every bar is made at once; each part's share of its pages, judged by where
  // the part begins, is made ready by the part's thread when it is done, and the copy of its
  // bars into it then costs no faults.
  const std::size_t first = starts[0];
  const std::size_t expected = estimatedBarCount(json, first);
  const std::span<std::byte> room = walk.roomForBars(expected + expected / 16);
  const auto roomOf = [&](std::size_t part) {
    const auto placeOf = [&](std::size_t at) {
      const double share =
          static_cast<double>(at - first) / static_cast<double>(json.size() - first);
      return std::min(room.size(), static_cast<std::size_t>(share * static_cast<double>(expected)) *
                                       sizeof(Bar));
    };
    const std::size_t from = placeOf(starts[part]);
    const std::size_t to = part + 1 < starts.size() ? placeOf(starts[part + 1]) : room.size();
    return room.subspan(from, to - from);
  };
  std::vector<EventReading> unused(others);
  std::vector<std::optional<EventWalk>> walks(others);
  std::vector<std::optional<std::size_t>> ends(others);
  bool started = true, firstRead = false;
  {
    std::vector<std::jthread> threads;
    threads.reserve(others);
    try {
      for (std::size_t k = 0; k < others; ++k) {
        walks[k].emplace(text, unused[k], false, BarsMode::Taken);
        threads.emplace_back([&, k] {
          const EventWalk::Part part{.open = starts[k + 1] - 1, .stop = stopOf(k + 1)};
          try {
            ends[k] = walks[k]->readPartOfBars(parsers[k]->parser, parsers[k]->window, json,
                                               textOffset, part, windowBytes);
          } catch (...) {
            return;  // the list is read again whole, which tells what went wrong
          }
          preparePagesForWriting(roomOf(k + 1));
        });
      }
    } catch (const std::system_error&) {
      started = false;  // no thread to be had: the list is read whole
    }
    if (started) {
      try {
        const EventWalk::Part part{.open = first - 1, .stop = starts[1]};
        firstRead = walk.readPartOfBars(firstParser, firstWindow, json, textOffset, part,
                                        windowBytes) == starts[1];
      } catch (const WindowsUnsure&) {
      }
    }
  }
  if (!firstRead || !walk.foundNoFault()) return std::nullopt;
  std::size_t count = walk.barCount();
  for (std::size_t k = 0; k < others; ++k) {
    if (!ends[k] || !walks[k]->foundNoFault()) return std::nullopt;
    count += walks[k]->barCount();
  }
  walk.roomForBars(count);
  for (std::size_t k = 0; k < others; ++k) walk.appendPart(*walks[k]);
  return ends.back();
}

}  // namespace

std::optional<EventReading> HostRecordReader::readInWindows(const SharedText& text,
                                                            std::string_view json,
                                                            std::size_t textOffset,
                                                            bool listMembers) {
  Parser& p = *parser_;
  // Where the list of bars opens: a walk over the beginning of the text stops there. The
  // beginning grows until it holds the list, up to all but the last byte of the text.
  enum class Found { Yes, NotYet, Never };
  std::size_t open = 0;
  const auto findList = [&](std::size_t cut) {
    od::document document;
    if (!indexWindow(p.windowParser, p.window, "", json.substr(0, cut), "}", document))
      return Found::NotYet;
    EventReading ignored;
    EventWalk locate(text, ignored, false, BarsMode::Locate);
    locate.readFrom(document, p.window, textOffset);
    try {
      // The beginning, closed, may read as a whole event: that says nothing of the rest.
      locate.readRoot();
    } catch (const ListFound& found) {
      open = found.offset;
      return Found::Yes;
    } catch (const NotJson&) {
      // Not far enough, or not JSON.
    } catch (const WindowsUnsure&) {
      return Found::Never;
    }
    return Found::NotYet;
  };
  // A record mostly begins with its list, so the first look is a short one.
  for (std::size_t prefix = std::min<std::size_t>(windowBytes_, 4096);; prefix *= 2) {
    const bool lastTry = prefix >= json.size() - 1;
    const Found found = findList(windowEnd(json, 0, std::min(prefix, json.size() - 1)));
    if (found == Found::Yes) break;
    if (found == Found::Never || lastTry) return std::nullopt;
  }
  EventReading out;
  try {
    std::optional<EventWalk> walk;
    std::optional<std::size_t> close;
    if (const auto starts = partStarts(json, open, readers_, partBytes_); starts.size() > 1) {
      walk.emplace(text, out, listMembers, BarsMode::Taken);
      close = readBarsInParts(*walk, p.windowParser, p.window, p.parts, text, json, textOffset,
                              starts, windowBytes_);
      if (close) lastReadInParts_ = starts.size();
    }
    if (!close) {
      walk.emplace(text, out, listMembers, BarsMode::Taken);
      close =
          walk->readBarsInWindows(p.windowParser, p.window, json, textOffset, open, windowBytes_);
    }
    od::document document;
    if (!indexWindow(p.windowParser, p.outline, json.substr(0, open + 1), json.substr(*close), "",
                     document)) {
      return std::nullopt;
    }
    walk->readFrom(document, p.outline, textOffset);
    walk->readRoot();
    settle(*walk, out);
  } catch (const NotJson&) {
    return std::nullopt;
  } catch (const WindowsUnsure&) {
    return std::nullopt;
  }
  return out;
}

EventReading HostRecordReader::read(const SharedText& text, bool listMembers) {
  EventReading out;
  // Bars refer to the text by 32-bit offsets.
  if (text->size() > std::numeric_limits<std::uint32_t>::max()) {
    out.invalid = out.invalidFromRoot = "the event is larger than 4 GiB";
    out.record.rejection = out.invalid;
    return out;
  }
  // A byte-order mark says only that the text is UTF-8, which JSON text is anyway; editors
  // write one, and it is no part of the value.
  const std::size_t textOffset = text->text().starts_with("\xEF\xBB\xBF") ? 3 : 0;
  std::string_view json = text->text().substr(textOffset);
  const auto letGo = [&] {
    if (text->size() > kKeptBufferBytes) parser_->parser = od::parser();
    if (parser_->window.capacity() > 4 * windowBytes_ + kKeptBufferBytes) {
      parser_->windowParser = od::parser();
      parser_->window = std::string();
    }
    if (parser_->outline.capacity() > kKeptBufferBytes) parser_->outline = std::string();
    for (auto& part : parser_->parts) {
      if (part->window.capacity() > 4 * windowBytes_ + kKeptBufferBytes) {
        part->parser = od::parser();
        part->window = std::string();
      }
    }
  };
  lastReadInWindows_ = false;
  lastReadInParts_ = 1;
  if (json.size() > windowBytes_) {
    if (auto reading = readInWindows(text, json, textOffset, listMembers)) {
      lastReadInWindows_ = true;
      letGo();
      return std::move(*reading);
    }
  }
  // Read whole, the text is parsed where it lies when the parser may read past its end, and
  // otherwise from a copy with that room: the same bytes at the same places.
  SharedText whole = text;
  if (text->readablePast() < simdjson::SIMDJSON_PADDING) {
    whole = makePayload(text->text());
    json = whole->text().substr(textOffset);
  }
  // A text that is not JSON is read once more with its list counted first, which names the
  // fault as it has always been named (EventWalk::countBarsFirst).
  for (const bool countBarsFirst : {false, true}) {
    out = EventReading{};
    try {
      od::document document;
      const std::size_t capacity = json.size() + whole->readablePast();
      const auto error = parser_->parser.iterate(json, capacity).get(document);
      if (error == simdjson::MEMALLOC) {
        out.invalid = out.invalidFromRoot =
            std::string("out of memory for the event: ") + simdjson::error_message(error);
        out.record.rejection = out.invalid;
        return out;
      }
      check(error);
      EventWalk walk(whole, out, listMembers);
      if (countBarsFirst) walk.countBarsFirst();
      walk.readFrom(document, json, textOffset);
      walk.readRoot();
      settle(walk, out);
      break;
    } catch (const NotJson& e) {
      if (!countBarsFirst) continue;
      describeNotJson(e, out);
      out.record = HostRecord{false, std::nullopt, out.invalid};
    }
  }
  letGo();
  return out;
}

HostRecord HostRecordReader::readBarChartSetData(SharedText fields,
                                                 std::shared_ptr<const HostFields> parsed) {
  if (!fields) return HostRecord{true, std::nullopt, {}};
  if (parsed && parsed->text == fields) return parsed->record;
  parsed.reset();
  return read(fields, false).record;
}

}  // namespace chartview
