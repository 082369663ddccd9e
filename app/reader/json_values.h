#pragma once

// The JSON values of an event as the reader takes them from simdjson's on-demand parser:
// numbers read in full (a valid number that no double holds told apart from text that is no
// number), keys unescaped, members walked in order, and the fault that stops a reading.

#include <simdjson.h>

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace chartview::reading {

namespace od = simdjson::ondemand;

// The text is not JSON, or holds a number no double holds: the reading stops, as nothing
// after it can be trusted. `path` is built while unwinding, innermost part first.
struct NotJson {
  simdjson::error_code error = simdjson::SUCCESS;  // SUCCESS for a number out of range
  std::vector<std::string> path;
};

inline void check(simdjson::error_code error) {
  if (error) throw NotJson{error, {}};
}

constexpr bool isSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Whether `text` is a JSON number as the grammar writes it, whatever its magnitude.
bool isJsonNumber(std::string_view text);

std::string_view trimmed(std::string_view token);

// The document's root token, or nothing where simdjson has none.
std::string_view rootToken(od::document& document);

// A valid number that simdjson's reading leaves aside: a zero to a huge power, or a value
// below the smallest double, is that zero; one beyond the largest double is out of range.
double numberBeyondTheParser(std::string_view number);

// A number's value; what simdjson does not read itself is left for the container's next
// step to pass over, as it passes over any value not read.
double numberOf(od::value& value);

// The number a value holds, read at once: a million bars' numbers must not each pay for a
// look at their type first. False, the value left unread, when it holds no number. (An
// optional returned here costs a stalled load per number; and it is inline, as is keyOf:
// a call for each of a million bars' values is a tenth of their reading.)
inline bool numberIfAny(od::value& value, double& number) {
  const auto error = value.get_double().get(number);
  if (!error && std::isfinite(number)) return true;
  if (error == simdjson::INCORRECT_TYPE) return false;
  number = numberOf(value);
  return true;
}

// A member's key, unescaped. Keys are short and seldom escaped, so the escaped ones alone
// are copied out.
inline std::string_view keyOf(od::field& field) {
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
// member names the member's key in its path; one in a key or between members lies in the
// object itself, and naming the key before it would point at the wrong member.
template <class Read>
void forEachMember(od::object& object, Read&& read) {
  std::string_view key;
  bool inValue = false;
  try {
    for (auto member : object) {
      check(member.error());
      od::field& field = member.value_unsafe();
      key = keyOf(field);
      od::value& value = field.value();
      inValue = true;
      read(key, value);
      inValue = false;
    }
  } catch (NotJson& e) {
    if (inValue) e.path.emplace_back(key);
    throw;
  }
}

// Where the first JSON value of the text ends (a container at its matching bracket, strings
// skipped), or npos where it is no container or never ends. The brackets are only counted,
// not checked: used to word a fault or to place one, never to read.
std::size_t endOfFirstValue(std::string_view json);

// Of the text `parser` indexed last, `indexedBytes` long, its structural characters a byte.
double structuralsPerByte(od::parser& parser, std::size_t indexedBytes);

// The part of `parser`'s index (made room for) that a text of `bytes` at `perByte` structural
// characters a byte fills, near enough, for its pages to be made ready before the text is
// indexed: fresh pages cost a fault each as the index is written.
std::span<std::byte> indexRoom(od::parser& parser, std::size_t bytes, double perByte);

std::string indexPart(std::size_t index);

// Makes room in `parser` for a text of `bytes` before it is iterated, as simdjson's own
// allocation goes unchecked: its string buffer is taken with new(nothrow) and never looked at,
// and its first choice of implementation may throw inside a noexcept function. MEMALLOC where
// there is no room, the parser then empty.
simdjson::error_code reserve(od::parser& parser, std::size_t bytes);

// The path of a fault, from the root or from the record below `otherKey`.
std::string pathText(const std::vector<std::string>& innermostFirst, bool belowRecord);

}  // namespace chartview::reading
