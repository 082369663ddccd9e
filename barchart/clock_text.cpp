#include "barchart/clock_text.h"

#include <algorithm>

#include "platform/system.h"

namespace chartview {

std::string myDate(std::string text) {
  std::erase(text, ' ');
  if (!text.empty() && text.front() == '0') text.erase(0, 1);
  // The C locale's texts are ASCII; std::tolower would follow the process's locale.
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

namespace {

std::optional<std::string> closingText(double ms) {
  const std::optional<std::string> hour = formatLocalTime(ms, "%I");
  if (!hour) return std::nullopt;
  if (*hour == "11" || *hour == "05") {
    const std::optional<std::string> marker = formatLocalTime(ms, "%p");
    if (!marker) return std::nullopt;
    return (*hour == "11" ? "11:59" : "6") + *marker;
  }
  return formatLocalTime(ms, "%I:%M%p");
}

}  // namespace

std::optional<std::string> clockText(double msSince1970, ClockLabel kind) {
  std::optional<std::string> raw;
  switch (kind) {
    case ClockLabel::HourMinute:
      raw = formatLocalTime(msSince1970, "%I:%M%p");
      break;
    case ClockLabel::Hour:
      raw = formatLocalTime(msSince1970, "%I%p");
      break;
    case ClockLabel::Closing:
      raw = closingText(msSince1970);
      break;
  }
  if (!raw) return std::nullopt;
  return myDate(std::move(*raw));
}

std::string clockLabelText(const Scalar& xLabel, ClockLabel kind) {
  if (xLabel.kind != Scalar::Kind::Number) return kUnknownClockText;
  return clockText(xLabel.number, kind).value_or(kUnknownClockText);
}

}  // namespace chartview
