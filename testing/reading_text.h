#pragma once

// Everything a reading of an event holds, written out, so that two readings of one text can
// be compared whole and a difference shown.

#include <charconv>
#include <cmath>
#include <string>

#include "app/reader/host_records.h"

namespace chartview {

namespace reading_text {

inline void number(std::string& out, double value) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
  if (value == 0 && std::signbit(value)) out += "(-)";
  out += ' ';
}

inline void scalar(std::string& out, const BarList& bars, const Scalar& s) {
  switch (s.kind) {
    case Scalar::Kind::Absent:
      out += "absent ";
      break;
    case Scalar::Kind::Number:
      number(out, s.number);
      break;
    case Scalar::Kind::Text:
      out += '"';
      out += bars.text(s);
      out += "\" ";
      break;
  }
}

inline void colour(std::string& out, const BarList& bars, ColourIndex index) {
  if (index == kNoColour) return (void)(out += "- ");
  out += '#' + std::to_string(index) + ' ';
  for (float component : bars.colour(index)) number(out, component);
}

}  // namespace reading_text

inline std::string readingText(const EventReading& reading) {
  using namespace reading_text;
  std::string out = "invalid: " + reading.invalid + "\nfrom root: " + reading.invalidFromRoot +
                    "\nrecord: " + (reading.isRecord ? "yes" : "no") +
                    "\naccepted: " + (reading.record.accepted ? "yes" : "no") +
                    "\nrejection: " + reading.record.rejection + "\n";
  for (const EventMember& m : reading.members) {
    out += "member " + m.key + " " + std::to_string(static_cast<int>(m.kind)) + " " +
           (m.flag ? "true " : "false ");
    number(out, m.number);
    out += m.text + " [";
    for (double n : m.numbers) number(out, n);
    out += m.onlyNumbers ? "] only numbers\n" : "]\n";
  }
  if (!reading.record.record) return out + "no params\n";
  const ChartParams& p = *reading.record.record;
  out += "params: type " + std::to_string(static_cast<int>(p.chartType)) + " coloured " +
         (p.isColoredBackground ? "yes " : "no ");
  if (p.visiblePadding) {
    for (double side : *p.visiblePadding) number(out, side);
  }
  for (const auto* n : {&p.labelTextsize, &p.historyLabelFontSize, &p.zoomCoeficient}) {
    if (*n) {
      number(out, **n);
    } else {
      out += "- ";
    }
  }
  out += (p.xName ? "\"" + *p.xName + "\" " : "- ") + (p.yName ? "\"" + *p.yName + "\"" : "-");
  out += "\n";
  if (!p.bars) return out + "no bars\n";
  const BarList& bars = *p.bars;
  out += std::to_string(bars.size()) + " bars, extent ";
  number(out, bars.extent().highest);
  number(out, bars.extent().lowest);
  out += bars.extent().allZero ? "all zero\n" : "\n";
  // The colours as held, each bar's below by place: two lists alike bar for bar share them
  // alike too.
  out += "colours:";
  for (const BarColour& c : bars.colours()) {
    out += " (";
    for (float component : c) number(out, component);
    out += ')';
  }
  out += '\n';
  for (const Bar& bar : bars.bars()) {
    number(out, bar.y);
    scalar(out, bars, bar.xLabel);
    scalar(out, bars, bar.time);
    colour(out, bars, bar.color1);
    colour(out, bars, bar.color2);
    out += "at " + std::to_string(bar.source.offset) + ": " + std::string(bars.source(bar)) + "\n";
  }
  return out;
}

}  // namespace chartview
