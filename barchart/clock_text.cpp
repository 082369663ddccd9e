// The labels' texts on the 12-hour and the 24-hour clock, written out digit by digit rather
// than through strftime (see ClockFields).

#include "barchart/clock_text.h"

#include <algorithm>
#include <string_view>

namespace chartview {

std::string normalizedClockText(std::string text) {
  std::erase(text, ' ');
  if (!text.empty() && text.front() == '0') text.erase(0, 1);
  // The texts are ASCII; std::tolower would follow the process's locale.
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

namespace {

// The C locale's strftime conversions of a clock time: "%I" the hour of the 12-hour clock as
// two digits 01 to 12, "%M" the minute as two digits, "%p" "AM" or "PM". Written here rather
// than by strftime, which would need the moment as the C library's own broken-down time and
// takes "%p" from the process's locale.
struct ClockFields {
  char hour12[3];
  char minute[3];
  const char* marker;

  explicit ClockFields(const ClockTime& t) : marker(t.hour < 12 ? "AM" : "PM") {
    const int h = t.hour % 12 == 0 ? 12 : t.hour % 12;
    hour12[0] = static_cast<char>('0' + h / 10);
    hour12[1] = static_cast<char>('0' + h % 10);
    hour12[2] = '\0';
    minute[0] = static_cast<char>('0' + t.minute / 10);
    minute[1] = static_cast<char>('0' + t.minute % 10);
    minute[2] = '\0';
  }
  std::string hourMinute() const { return std::string(hour12) + ":" + minute + marker; }
  std::string hour() const { return std::string(hour12) + marker; }
};

// The hour 11 reads 11:59, the hour 5 reads as 6 o'clock.
std::string closingText(const ClockFields& f) {
  const std::string_view hour = f.hour12;
  if (hour == "11") return std::string("11:59") + f.marker;
  if (hour == "05") return std::string("6") + f.marker;
  return f.hourMinute();
}

// "HH:MM" of the 24-hour clock, for the hour and minute given.
std::string twentyFourHourText(int hour, int minute) {
  const char text[] = {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10), ':',
                       static_cast<char>('0' + minute / 10), static_cast<char>('0' + minute % 10)};
  return std::string(text, sizeof text);
}

// The 12-hour labels' rules on the 24-hour clock: an hour without minutes reads as the full
// hour, and the last label's hours 11 and 5 (of either half of the day) read 11:59 and 6
// o'clock.
std::string twentyFourHourLabel(const ClockTime& t, ClockLabel kind) {
  switch (kind) {
    case ClockLabel::HourMinute:
      break;
    case ClockLabel::Hour:
      return twentyFourHourText(t.hour, 0);
    case ClockLabel::Closing:
      if (t.hour % 12 == 11) return twentyFourHourText(t.hour, 59);
      if (t.hour % 12 == 5) return twentyFourHourText(t.hour + 1, 0);
      break;
  }
  return twentyFourHourText(t.hour, t.minute);
}

}  // namespace

std::optional<std::string> clockText(double msSince1970, ClockLabel kind, const TimeZone& zone,
                                     ClockFormat clock) {
  const std::optional<ClockTime> time = zone.clockTime(msSince1970);
  if (!time) return std::nullopt;
  if (clock == ClockFormat::TwentyFourHour) return twentyFourHourLabel(*time, kind);
  const ClockFields fields(*time);
  switch (kind) {
    case ClockLabel::HourMinute:
      return normalizedClockText(fields.hourMinute());
    case ClockLabel::Hour:
      return normalizedClockText(fields.hour());
    case ClockLabel::Closing:
      return normalizedClockText(closingText(fields));
  }
  return std::nullopt;
}

std::string clockLabelText(const Scalar& xLabel, ClockLabel kind, const TimeZone& zone,
                           ClockFormat clock) {
  if (xLabel.kind != Scalar::Kind::Number) return kUnknownClockText;
  return clockText(xLabel.number, kind, zone, clock).value_or(kUnknownClockText);
}

}  // namespace chartview
