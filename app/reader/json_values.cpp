// What the reader takes of simdjson beyond its public face (the parser's private buffers,
// reached by name so that a rename fails to compile), and the helpers for numbers, paths and
// the parser's room that every reading shares.

#include "app/reader/json_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <system_error>

namespace chartview::reading {

namespace {

// The parser's string buffer, which it keeps private: an explicit instantiation may name a
// private member, and a rename in simdjson fails to compile rather than going unseen.
std::uint8_t* stringBufferOf(od::parser& parser);
template <std::unique_ptr<std::uint8_t[]> od::parser::*Buffer>
struct StringBufferAccess {
  friend std::uint8_t* stringBufferOf(od::parser& parser) { return (parser.*Buffer).get(); }
};
template struct StringBufferAccess<&od::parser::string_buf>;

// Its index of the text's structural characters, kept private as well.
simdjson::internal::dom_parser_implementation* indexerOf(od::parser& parser);
template <std::unique_ptr<simdjson::internal::dom_parser_implementation> od::parser::*Indexer>
struct IndexerAccess {
  friend simdjson::internal::dom_parser_implementation* indexerOf(od::parser& parser) {
    return (parser.*Indexer).get();
  }
};
template struct IndexerAccess<&od::parser::implementation>;

// simdjson picks its kernel on first use and builds its list of kernels then, allocating
// inside noexcept functions: a failed allocation there ends the process, wherever the first
// read happens. So the choice is made while the library loads, before any call of the host
// can fail an allocation, as the loader's own allocations already are. Checking an empty
// text goes through the choice and reads nothing.
const bool kKernelChosen = simdjson::get_active_implementation()->validate_utf8("", 0);

bool isDigit(char c) {
  return c >= '0' && c <= '9';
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

}  // namespace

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

std::string_view rootToken(od::document& document) {
  std::string_view token;
  return document.raw_json_token().get(token) ? std::string_view() : token;
}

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

double numberOf(od::value& value) {
  double number = 0;
  const auto error = value.get_double().get(number);
  if (!error && std::isfinite(number)) return number;
  const std::string_view token = trimmed(value.raw_json_token());
  if (!error || (error == simdjson::NUMBER_ERROR && isJsonNumber(token))) {
    return numberBeyondTheParser(token);
  }
  throw NotJson{error, {}};
}

simdjson::error_code reserve(od::parser& parser, std::size_t bytes) {
  if (parser.capacity() < bytes || !stringBufferOf(parser)) {
    if (const auto error = parser.allocate(bytes, parser.max_depth())) {
      parser = od::parser();
      return error;
    }
  }
  if (!stringBufferOf(parser)) {
    parser = od::parser();
    return simdjson::MEMALLOC;
  }
  return simdjson::SUCCESS;
}

std::size_t endOfFirstValue(std::string_view json) {
  std::size_t i = 0;
  while (i < json.size() && isSpace(json[i])) ++i;
  if (i == json.size() || (json[i] != '{' && json[i] != '[')) return std::string_view::npos;
  std::size_t depth = 0;
  bool inString = false;
  for (; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

double structuralsPerByte(od::parser& parser, std::size_t indexedBytes) {
  const auto* indexer = indexerOf(parser);
  if (!indexer || indexedBytes == 0) return 0;
  return static_cast<double>(indexer->n_structural_indexes) / static_cast<double>(indexedBytes);
}

std::span<std::byte> indexRoom(od::parser& parser, std::size_t bytes, double perByte) {
  auto* indexer = indexerOf(parser);
  if (!indexer || !indexer->structural_indexes) return {};
  // The index holds an entry a byte of the capacity at the least.
  const double entries =
      std::min(static_cast<double>(bytes) * perByte * 1.05, static_cast<double>(parser.capacity()));
  return std::as_writable_bytes(
      std::span(indexer->structural_indexes.get(), static_cast<std::size_t>(entries)));
}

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

}  // namespace chartview::reading
