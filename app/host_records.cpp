#include "app/host_records.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "app/host_fields.h"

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

struct HostRecordReader::Parser {
  od::parser parser;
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
      od::field field;
      check(std::move(member).get(field));
      key = keyOf(field);
      od::value value = field.value();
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

// One pass over the event: every value is visited, so that any text that is not JSON is
// found, and the record's fields are read where they stand. A field that refuses the record
// notes why and the pass goes on, so that malformed text after it is still found.
class EventWalk {
 public:
  EventWalk(const std::shared_ptr<const std::string>& text, od::document& document,
            EventReading& out, bool listMembers)
      : text_(text), document_(document), out_(out), listMembers_(listMembers) {}

  void readRoot() {
    // Set by get(): GCC 12 at -Os cannot see that check() throws otherwise.
    od::json_type type{};
    check(document_.type().get(type));
    if (type == od::json_type::object) {
      out_.isRecord = true;
      od::object event;
      enter(1);
      check(document_.get_object().get(event));
      readEvent(event);
    } else if (type == od::json_type::array) {
      od::array list;
      enter(1);
      check(document_.get_array().get(list));
      visitList(list, 1);
    } else if (type == od::json_type::number) {
      double number = 0;
      const auto error = document_.get_double().get(number);
      if (error || !std::isfinite(number)) {
        // Left aside by simdjson: read here, and nothing but spaces may follow it.
        const std::string_view token = trimmed(tokenOf(document_));
        if (error && (error != simdjson::NUMBER_ERROR || !isJsonNumber(token))) check(error);
        numberBeyondTheParser(token);
        const std::string_view rest(token.data() + token.size(),
                                    static_cast<std::size_t>(text_->data() + text_->size() -
                                                             (token.data() + token.size())));
        if (!trimmed(rest).empty()) check(simdjson::TRAILING_CONTENT);
        return;
      }
    } else if (type == od::json_type::string) {
      std::string_view s;
      check(document_.get_string().get(s));
    } else {
      // A text that is only true, false or null, spelled out here: simdjson reads the first
      // five bytes of such a root only, and takes "falseX" for false.
      const std::string_view atom = trimmed(tokenOf(document_));
      if (atom != "true" && atom != "false" && atom != "null") {
        check(type == od::json_type::boolean ? simdjson::T_ATOM_ERROR : simdjson::N_ATOM_ERROR);
      }
      if (type == od::json_type::boolean) {
        bool b = false;
        check(document_.get_bool().get(b));
      } else {
        bool isNull = false;
        check(document_.is_null().get(isNull));
        if (!isNull) check(simdjson::N_ATOM_ERROR);
      }
    }
    // Past the root, only the end of the text may follow.
    const char* after = nullptr;
    if (document_.current_location().get(after) == simdjson::SUCCESS)
      check(simdjson::TRAILING_CONTENT);
  }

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
      record_->bars = std::make_shared<const BarList>(text_, std::move(pool_), std::move(bars_));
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
        od::value element;
        check(std::move(item).get(element));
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
        od::value element;
        check(std::move(item).get(element));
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
            od::value element;
            check(std::move(item).get(element));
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

  void readBars(od::value& value) {
    constexpr std::size_t kDepth = 3;  // the event, the record, the list
    od::json_type type{};
    check(value.type().get(type));
    if (type != od::json_type::array) {
      note(kBars, "bars is not a list");
      visit(value, 2);
      return;
    }
    od::array list;
    enter(kDepth);
    check(value.get_array().get(list));
    // Counting first walks the parser's index, not the text, and spares the list the copies
    // and the doubled memory of growing a million bars.
    std::size_t count = 0;
    check(list.count_elements().get(count));
    bars_.reserve(count);
    barsRead_ = true;
    std::size_t index = 0;
    const char* const base = text_->data();
    try {
      for (auto item : list) {
        od::value element;
        check(std::move(item).get(element));
        if (!problems_[kBars].empty()) {
          visit(element, kDepth);
        } else {
          const std::string_view token = element.raw_json_token();
          Bar bar;
          if (readBar(element, index, bar)) {
            // The bar's text ends where the token after it begins, but for the spaces between.
            const char* end = nullptr;
            check(document_.current_location().get(end));
            while (end > token.data() && isSpace(end[-1])) --end;
            bar.source = {static_cast<std::uint32_t>(token.data() - base),
                          static_cast<std::uint32_t>(end - token.data())};
            bars_.push_back(bar);
          } else {
            bars_ = {};
            pool_ = {};
          }
        }
        ++index;
      }
    } catch (NotJson& e) {
      e.path.push_back(indexPart(index));
      throw;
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

  Colour colour(od::value& value, std::array<float, 3>& out) {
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
        color1 = colour(value, bar.color1);
      } else if (key == "color2" && first(16)) {
        color2 = colour(value, bar.color2);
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
    bar.hasColor1 = color1 == Colour::Good;
    bar.hasColor2 = bar.hasColor1 && color2 == Colour::Good;
    if (!bar.hasColor2) bar.color2 = {};
    if (!bar.hasColor1) bar.color1 = {};
    return true;
  }

  const std::shared_ptr<const std::string>& text_;
  od::document& document_;
  EventReading& out_;
  const bool listMembers_;

  bool tooDeep_ = false;
  std::string otherKeyProblem_;
  std::array<std::string, kCheckedCount> problems_;
  std::optional<ChartParams> record_;
  bool barsRead_ = false;
  std::string pool_;
  std::vector<Bar> bars_;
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

HostRecordReader::HostRecordReader() : parser_(std::make_unique<Parser>()) {}
HostRecordReader::~HostRecordReader() = default;

std::shared_ptr<const std::string> makePayload(std::string_view text) {
  auto payload = std::make_shared<std::string>();
  payload->reserve(text.size() + simdjson::SIMDJSON_PADDING);
  payload->assign(text);
  return payload;
}

EventReading HostRecordReader::read(const std::shared_ptr<const std::string>& text,
                                    bool listMembers) {
  EventReading out;
  // Bars refer to the text by 32-bit offsets.
  if (text->size() > std::numeric_limits<std::uint32_t>::max()) {
    out.invalid = out.invalidFromRoot = "the event is larger than 4 GiB";
    out.record.rejection = out.invalid;
    return out;
  }
  std::string_view json = *text;
  std::size_t capacity = text->capacity();
  // A byte-order mark says only that the text is UTF-8, which JSON text is anyway; editors
  // write one, and it is no part of the value.
  if (json.starts_with("\xEF\xBB\xBF")) {
    json.remove_prefix(3);
    capacity -= 3;
  }
  try {
    od::document document;
    const auto error = parser_->parser.iterate(json, capacity).get(document);
    if (error == simdjson::MEMALLOC) {
      out.invalid = out.invalidFromRoot =
          std::string("out of memory for the event: ") + simdjson::error_message(error);
      out.record.rejection = out.invalid;
      return out;
    }
    check(error);
    EventWalk walk(text, document, out, listMembers);
    walk.readRoot();
    if (const auto rejection = walk.rejection()) {
      out.record.rejection = *rejection;
    } else {
      out.record.accepted = true;
      out.record.record = walk.takeRecord();
    }
  } catch (const NotJson& e) {
    describeNotJson(e, out);
    out.record = HostRecord{false, std::nullopt, out.invalid};
  }
  if (text->size() > kKeptBufferBytes) parser_->parser = od::parser();
  return out;
}

HostRecord HostRecordReader::readBarChartSetData(std::shared_ptr<const std::string> fields,
                                                 std::shared_ptr<const HostFields> parsed) {
  if (!fields) return HostRecord{true, std::nullopt, {}};
  if (parsed && parsed->text == fields) return parsed->record;
  parsed.reset();
  if (fields->capacity() < fields->size() + simdjson::SIMDJSON_PADDING)
    fields = makePayload(*fields);
  return read(fields, false).record;
}

}  // namespace chartview
