// The rule is read left to right, each part held to the range POSIX gives it; a transition's date
// is worked out for the year of the moment asked about, on cctz's civil days.

#include "platform/posix_zone.h"

#include <cctz/civil_time.h>

namespace chartview {

namespace {

// Reads the rule from left to right; every read fails on what it does not take.
class RuleReader {
 public:
  explicit RuleReader(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ == text_.size(); }
  bool take(char c) {
    if (atEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool peekIsNameStart() const { return !atEnd() && (text_[pos_] == '<' || isAlpha(text_[pos_])); }

  // A zone's abbreviation: three or more letters, or "<...>" of three or more letters,
  // digits and signs.
  bool name() {
    std::size_t length = 0;
    if (take('<')) {
      while (!atEnd() && (isAlpha(text_[pos_]) || isDigit(text_[pos_]) || text_[pos_] == '+' ||
                          text_[pos_] == '-')) {
        ++pos_;
        ++length;
      }
      return take('>') && length >= 3;
    }
    while (!atEnd() && isAlpha(text_[pos_])) {
      ++pos_;
      ++length;
    }
    return length >= 3;
  }

  // [+-]hh[:mm[:ss]] in seconds, hours up to `maxHours`.
  std::optional<std::int64_t> signedTime(int maxHours) {
    std::int64_t sign = 1;
    if (take('-')) {
      sign = -1;
    } else {
      take('+');
    }
    const std::optional<int> hours = number(0, maxHours);
    if (!hours) return std::nullopt;
    std::int64_t seconds = std::int64_t{*hours} * 3600;
    if (take(':')) {
      const std::optional<int> minutes = number(0, 59, 2);
      if (!minutes) return std::nullopt;
      seconds += *minutes * 60;
      if (take(':')) {
        const std::optional<int> secs = number(0, 59, 2);
        if (!secs) return std::nullopt;
        seconds += *secs;
      }
    }
    return sign * seconds;
  }

  // Jn, n or Mm.w.d, then an optional /time.
  std::optional<PosixZone::Transition> transition() {
    using Day = PosixZone::Transition::Day;
    PosixZone::Transition t;
    if (take('J')) {
      const auto n = number(1, 365);
      if (!n) return std::nullopt;
      t.day = Day::JulianNoLeap;
      t.number = *n;
    } else if (take('M')) {
      const auto month = number(1, 12);
      if (!month || !take('.')) return std::nullopt;
      const auto week = number(1, 5);
      if (!week || !take('.')) return std::nullopt;
      const auto weekday = number(0, 6);
      if (!weekday) return std::nullopt;
      t.day = Day::MonthWeekDay;
      t.month = *month;
      t.week = *week;
      t.weekday = *weekday;
    } else {
      const auto n = number(0, 365);
      if (!n) return std::nullopt;
      t.day = Day::ZeroBased;
      t.number = *n;
    }
    if (take('/')) {
      // Times beyond a day, and before midnight, as zones of this century need them.
      const auto time = signedTime(167);
      if (!time) return std::nullopt;
      t.time = *time;
    }
    return t;
  }

 private:
  static bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  // Up to `maxDigits` digits (at least one) making a number from lo to hi.
  std::optional<int> number(int lo, int hi, std::size_t maxDigits = 3) {
    std::size_t digits = 0;
    int value = 0;
    while (!atEnd() && isDigit(text_[pos_]) && digits < maxDigits) {
      value = value * 10 + (text_[pos_] - '0');
      ++pos_;
      ++digits;
    }
    if (digits == 0 || value < lo || value > hi) return std::nullopt;
    if (!atEnd() && isDigit(text_[pos_])) return std::nullopt;  // too many digits
    return value;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

bool isLeap(cctz::year_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The local midnight of the rule's day in `year`, in days since 1970-01-01.
std::int64_t dayOf(const PosixZone::Transition& t, cctz::year_t year) {
  using Day = PosixZone::Transition::Day;
  const cctz::civil_day epoch(1970, 1, 1);
  const cctz::civil_day newYear(year, 1, 1);
  switch (t.day) {
    case Day::JulianNoLeap:
      // February 29th is never counted: day 60 is always March 1st.
      return (newYear - epoch) + t.number - 1 + (isLeap(year) && t.number >= 60 ? 1 : 0);
    case Day::ZeroBased:
      return (newYear - epoch) + t.number;
    case Day::MonthWeekDay:
      break;
  }
  const cctz::civil_day first(year, t.month, 1);
  const std::int64_t firstDays = first - epoch;
  // 1970-01-01 was a Thursday (4, counting from Sunday as 0).
  const int firstWeekday = static_cast<int>(((firstDays + 4) % 7 + 7) % 7);
  std::int64_t day = firstDays + (t.weekday - firstWeekday + 7) % 7 + std::int64_t{t.week - 1} * 7;
  // Week 5 is the last such weekday of the month, which may be the fourth.
  const std::int64_t nextMonth = cctz::civil_day(year, t.month + 1, 1) - epoch;
  while (day >= nextMonth) day -= 7;
  return day;
}

}  // namespace

std::optional<PosixZone> PosixZone::parse(std::string_view text) {
  RuleReader reader(text);
  PosixZone zone;
  if (!reader.name()) return std::nullopt;
  // POSIX counts offsets west of UTC as positive.
  const auto standardWest = reader.signedTime(24);
  if (!standardWest) return std::nullopt;
  zone.standardEast_ = -*standardWest;
  if (reader.atEnd()) return zone;
  if (!reader.peekIsNameStart() || !reader.name()) return std::nullopt;
  zone.hasSummer_ = true;
  zone.summerEast_ = zone.standardEast_ + 3600;
  if (!reader.atEnd() && !reader.take(',')) {
    const auto summerWest = reader.signedTime(24);
    if (!summerWest) return std::nullopt;
    zone.summerEast_ = -*summerWest;
    if (!reader.take(',')) return std::nullopt;
  } else if (reader.atEnd()) {
    return std::nullopt;  // a summer time without the rule of its dates
  }
  const auto start = reader.transition();
  if (!start || !reader.take(',')) return std::nullopt;
  const auto end = reader.transition();
  if (!end || !reader.atEnd()) return std::nullopt;
  zone.start_ = *start;
  zone.end_ = *end;
  return zone;
}

std::int64_t PosixZone::offsetAt(std::int64_t utcSeconds) const {
  if (!hasSummer_) return standardEast_;
  constexpr std::int64_t kDay = 86400;
  const std::int64_t local = utcSeconds + standardEast_;
  const std::int64_t localDays = local / kDay - (local % kDay < 0 ? 1 : 0);
  const cctz::year_t year = (cctz::civil_day(1970, 1, 1) + localDays).year();
  // The start is given in standard time, the end in summer time.
  const std::int64_t startUtc = dayOf(start_, year) * kDay + start_.time - standardEast_;
  const std::int64_t endUtc = dayOf(end_, year) * kDay + end_.time - summerEast_;
  const bool summer = startUtc < endUtc ? utcSeconds >= startUtc && utcSeconds < endUtc
                                        : utcSeconds >= startUtc || utcSeconds < endUtc;
  return summer ? summerEast_ : standardEast_;
}

}  // namespace chartview
