#include "app/bar_sources.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace chartview {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

constexpr bool isSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

std::size_t skipSpace(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isSpace(text[pos])) ++pos;
  return pos;
}

// A list of a million bars is walked in blocks of 64 bytes, each byte of interest marked by
// one bit (bit i for byte i), so that only those bytes cost a step of their own: a byte at a
// time, the branch on every quote and bracket is what costs most.
constexpr std::size_t kBlock = 64;

struct BlockBits {
  std::uint64_t quote = 0, backslash = 0, open = 0, close = 0, comma = 0;
};

#if defined(__SSE2__)
[[gnu::always_inline]] inline BlockBits classify(const char* block) {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i comma = _mm_set1_epi8(',');
  // '[' and ']' differ from '{' and '}' in bit 5 alone, so one comparison finds both.
  const __m128i bit5 = _mm_set1_epi8(0x20);
  const __m128i open = _mm_set1_epi8('{');
  const __m128i close = _mm_set1_epi8('}');
  BlockBits bits;
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    const __m128i folded = _mm_or_si128(bytes, bit5);
    const auto marks = [part](__m128i equal) {
      return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(equal))} << (16 * part);
    };
    bits.quote |= marks(_mm_cmpeq_epi8(bytes, quote));
    bits.backslash |= marks(_mm_cmpeq_epi8(bytes, backslash));
    bits.comma |= marks(_mm_cmpeq_epi8(bytes, comma));
    bits.open |= marks(_mm_cmpeq_epi8(folded, open));
    bits.close |= marks(_mm_cmpeq_epi8(folded, close));
  }
  return bits;
}
#else
BlockBits classify(const char* block) {
  BlockBits bits;
  for (std::size_t i = 0; i < kBlock; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    const char c = block[i];
    if (c == '"') bits.quote |= bit;
    if (c == '\\') bits.backslash |= bit;
    if (c == ',') bits.comma |= bit;
    if (c == '{' || c == '[') bits.open |= bit;
    if (c == '}' || c == ']') bits.close |= bit;
  }
  return bits;
}
#endif

// The bytes of the block that a backslash escapes. `carry` tells that the block's first byte
// is escaped by the previous block's last one, and is left telling the same of the next.
std::uint64_t escapedBits(std::uint64_t backslash, std::uint64_t& carry) {
  std::uint64_t escaped = carry;
  carry = 0;
  std::uint64_t escaping = backslash & ~escaped;
  while (escaping != 0) {
    const int at = std::countr_zero(escaping);
    if (at == 63) {
      carry = 1;
      break;
    }
    escaped |= std::uint64_t{2} << at;
    escaping &= ~(std::uint64_t{3} << at);  // this backslash, and the one it may escape
  }
  return escaped;
}

// Bit i is set when an odd number of bits 0..i are. Of the unescaped quotes, that marks the
// bytes inside strings (with each opening quote, without its closing one).
constexpr std::uint64_t prefixXor(std::uint64_t bits) {
  bits ^= bits << 1;
  bits ^= bits << 2;
  bits ^= bits << 4;
  bits ^= bits << 8;
  bits ^= bits << 16;
  bits ^= bits << 32;
  return bits;
}

// The position of the byte closing the container that opens at `open`; none if the text ends
// first. With `kItems`, `onItem` is told of each byte ending one of the container's own
// items: a comma between two of them, or the closing byte.
template <bool kItems, typename OnItem>
std::size_t containerEnd(std::string_view text, std::size_t open, OnItem& onItem) {
  std::uint64_t escapeCarry = 0, stringCarry = 0;
  std::int64_t depth = 0;  // 1 between the container's own items
  char tail[kBlock];
  for (std::size_t base = open; base < text.size(); base += kBlock) {
    const char* block = text.data() + base;
    if (text.size() - base < kBlock) {
      // Spaces change nothing, wherever they fall.
      std::memset(tail, ' ', kBlock);
      std::memcpy(tail, block, text.size() - base);
      block = tail;
    }
    const BlockBits bits = classify(block);
    const std::uint64_t quotes = bits.quote & ~escapedBits(bits.backslash, escapeCarry);
    const std::uint64_t inString = prefixXor(quotes) ^ stringCarry;
    stringCarry = 0 - (inString >> 63);
    const std::uint64_t opens = bits.open & ~inString;
    // The bytes at the container's own level, where commas separate its items. Most commas
    // lie deeper, inside the items, so they are sorted out by mask, not one by one.
    std::uint64_t ownLevel = depth == 1 ? ~std::uint64_t{0} : 0;
    std::uint64_t beforeEnd = ~std::uint64_t{0};
    std::size_t end = kNone;
    for (std::uint64_t marks = opens | (bits.close & ~inString); marks != 0;) {
      const std::uint64_t bit = marks & (0 - marks);
      marks ^= bit;
      const bool wasOwn = depth == 1;
      depth += (opens & bit) != 0 ? 1 : -1;
      if (depth == 0) {
        beforeEnd = bit - 1;
        end = base + static_cast<std::size_t>(std::countr_zero(bit));
        break;
      }
      // Entering or leaving the own level flips the bytes from here on.
      if constexpr (kItems) ownLevel ^= (0 - bit) & (0 - std::uint64_t{wasOwn != (depth == 1)});
    }
    if constexpr (kItems) {
      for (std::uint64_t separators = bits.comma & ~inString & ownLevel & beforeEnd;
           separators != 0; separators &= separators - 1) {
        onItem(base + static_cast<std::size_t>(std::countr_zero(separators)));
      }
      if (end != kNone) onItem(end);
    }
    if (end != kNone) return end;
  }
  return kNone;
}

struct NoItems {
  void operator()(std::size_t) const {}
};

// Gives the list's items their texts, trimmed of the whitespace around them.
struct ItemSources {
  std::string_view text;
  std::span<Bar> bars;
  std::size_t from;  // where the next item's text may begin
  std::size_t count = 0;
  bool broken = false;

  void operator()(std::size_t end) {
    std::size_t first = from, last = end;
    from = end + 1;
    while (first < last && isSpace(text[first])) ++first;
    while (last > first && isSpace(text[last - 1])) --last;
    if (first == last) {
      // Only an empty list's closing bracket has no item before it.
      broken = broken || count != 0 || text[end] == ',';
      return;
    }
    if (count < bars.size()) {
      bars[count].source = {static_cast<std::uint32_t>(first),
                            static_cast<std::uint32_t>(last - first)};
    }
    ++count;
  }
};

// Just past the string that opens at `quote`; none if it does not end.
std::size_t stringEnd(std::string_view text, std::size_t quote) {
  for (std::size_t from = quote + 1;;) {
    const std::size_t close = text.find('"', from);
    if (close == kNone) return kNone;
    std::size_t backslashes = 0;
    while (close - backslashes > quote + 1 && text[close - backslashes - 1] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return close + 1;
    from = close + 1;
  }
}

// Just past the value that starts at `start`; none if the text ends first.
std::size_t valueEnd(std::string_view text, std::size_t start) {
  const char first = text[start];
  if (first == '"') return stringEnd(text, start);
  if (first == '{' || first == '[') {
    NoItems none;
    const std::size_t close = containerEnd<false>(text, start, none);
    return close == kNone ? kNone : close + 1;
  }
  std::size_t end = start;
  while (end < text.size() && !isSpace(text[end]) && text[end] != ',' && text[end] != '}' &&
         text[end] != ']') {
    ++end;
  }
  return end == start ? kNone : end;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether a key, as written between its quotes, unescapes to `name`, which is ASCII. Any
// escape of a code point beyond ASCII (a surrogate pair included) unescapes to bytes beyond
// it, so such a key never matches.
bool keyIs(std::string_view written, std::string_view name) {
  std::size_t matched = 0;
  for (std::size_t i = 0; i < written.size(); ++i) {
    char c = written[i];
    if (c == '\\') {
      if (++i == written.size()) return false;
      switch (written[i]) {
        case '"':
        case '\\':
        case '/':
          c = written[i];
          break;
        case 'b':
          c = '\b';
          break;
        case 'f':
          c = '\f';
          break;
        case 'n':
          c = '\n';
          break;
        case 'r':
          c = '\r';
          break;
        case 't':
          c = '\t';
          break;
        case 'u': {
          if (written.size() - i <= 4) return false;
          int code = 0;
          for (std::size_t k = 1; k <= 4; ++k) {
            const int digit = hexDigit(written[i + k]);
            if (digit < 0) return false;
            code = code * 16 + digit;
          }
          if (code >= 0x80) return false;
          c = static_cast<char>(code);
          i += 4;
          break;
        }
        default:
          return false;
      }
    }
    if (matched == name.size() || name[matched] != c) return false;
    ++matched;
  }
  return matched == name.size();
}

// Where the value of the record's first member named `name` begins; none if it has none.
// The record opens at `open`.
std::size_t memberValue(std::string_view text, std::size_t open, std::string_view name) {
  std::size_t pos = skipSpace(text, open + 1);
  if (pos < text.size() && text[pos] == '}') return kNone;
  while (pos < text.size() && text[pos] == '"') {
    const std::size_t keyEnd = stringEnd(text, pos);
    if (keyEnd == kNone) return kNone;
    const bool wanted = keyIs(text.substr(pos + 1, keyEnd - pos - 2), name);
    pos = skipSpace(text, keyEnd);
    if (pos == text.size() || text[pos] != ':') return kNone;
    pos = skipSpace(text, pos + 1);
    if (pos == text.size()) return kNone;
    if (wanted) return pos;
    pos = valueEnd(text, pos);
    if (pos == kNone) return kNone;
    pos = skipSpace(text, pos);
    if (pos == text.size() || text[pos] != ',') return kNone;
    pos = skipSpace(text, pos + 1);
  }
  return kNone;
}

}  // namespace

std::optional<std::size_t> findBarSources(std::string_view event, std::span<Bar> bars) {
  if (event.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  const std::size_t root = skipSpace(event, 0);
  if (root == event.size() || event[root] != '{') return std::nullopt;
  const std::size_t record = memberValue(event, root, "otherKey");
  if (record == kNone || event[record] != '{') return std::nullopt;
  const std::size_t list = memberValue(event, record, "bars");
  if (list == kNone || event[list] != '[') return std::nullopt;
  ItemSources items{event, bars, list + 1};
  const std::size_t end = containerEnd<true>(event, list, items);
  if (end == kNone || event[end] != ']' || items.broken) return std::nullopt;
  return items.count;
}

}  // namespace chartview
