#pragma once

// How large a number may be where it can count whole units, in one header that the line graph, the
// clock, the time zones and the calls share.

namespace chartview {

// 2^53: up to it a double holds every whole number exactly, and the next one is lost.
inline constexpr double kLargestExactWhole = 9007199254740992.0;

// The largest magnitude taken for a number that may count whole units: a line graph's data
// value, a time in seconds since 1970. A double holds every whole number exactly up to 2^53,
// about 9e15; the round 1e15 stays nine times below that, so that the sum or difference of
// two such whole numbers is exact too, and it reads plainly in the log lines that name it.
// Its products stay far inside a double's range (times the line graph's largest zoom, 2^20,
// it is about 1e21), and as seconds it is some 31 million years, which a 64-bit count of
// seconds and a calendar's year hold.
inline constexpr double kMaxMagnitude = 1e15;

}  // namespace chartview
