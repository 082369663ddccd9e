#pragma once

// Clock-time texts of a sleep chart's time labels, made from a bar's moment in milliseconds
// since 1970 (UTC) and shown in the view's time zone.

#include <optional>
#include <string>

#include "barchart/bar_data.h"
#include "barchart/chart_style.h"
#include "platform/time_zone.h"

namespace chartview {

// What a label shows when its bar carries no moment that the clock can show: the host sent
// a text or nothing, or a time the platform cannot break down.
inline constexpr const char* kUnknownClockText = "?";

// The texts below are those of the 12-hour clock. The 24-hour clock always writes two digits
// of hour and two of minute: HourMinute "18:00", Hour the full hour "18:00", Closing the
// hours 11 and 23 as "11:59" and "23:59", the hours 5 and 17 as "06:00" and "18:00".
enum class ClockLabel {
  HourMinute,  // 6:00pm
  Hour,        // 6pm
  // The last label: the hour 11 reads 11:59, the hour 5 reads as 6 o'clock, any other hour
  // as HourMinute.
  Closing,
};

// Removes every space, drops one leading "0" and lower-cases the text: "03:50PM" -> "3:50pm".
std::string normalizedClockText(std::string text);

// The normalised clock text of the moment in the zone, or none when it cannot be broken down.
std::optional<std::string> clockText(double msSince1970, ClockLabel kind, const TimeZone& zone,
                                     ClockFormat clock = ClockFormat::TwelveHour);

// The text of a time label for a bar's `xLabel`; kUnknownClockText unless it is a number of
// milliseconds that the clock can show.
std::string clockLabelText(const Scalar& xLabel, ClockLabel kind, const TimeZone& zone,
                           ClockFormat clock = ClockFormat::TwelveHour);

}  // namespace chartview
