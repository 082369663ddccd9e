#pragma once

// Everything a reading of an event holds, written out, so that two readings of one text can
// be compared whole and a difference shown.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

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

// The bars' colours written as one table, each colour once among the last four before it,
// in the order the bars show them; whether a reading holds a colour in the bar or in its
// list's table does not show. Each bar's colours are its places in that table.
struct ColourTable {
  std::vector<BarColour> colours;
  std::vector<std::array<ColourIndex, 2>> places;  // a bar's color1 and color2

  explicit ColourTable(const BarList& bars) {
    places.reserve(bars.size());
    for (const Bar& bar : bars.bars()) {
      places.push_back({placeOf(bars, bar.color1), placeOf(bars, bar.color2)});
    }
  }

 private:
  ColourIndex placeOf(const BarList& bars, ColourIndex index) {
    if (index == kNoColour) return kNoColour;
    const BarColour colour = bars.colour(index);
    const std::size_t size = colours.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(size, 4); ++back) {
      if (std::memcmp(&colours[size - back], &colour, sizeof colour) == 0) {
        return static_cast<ColourIndex>(size - back);
      }
    }
    colours.push_back(colour);
    return static_cast<ColourIndex>(size);
  }
};

inline void colour(std::string& out, const ColourTable& table, ColourIndex place) {
  if (place == kNoColour) return (void)(out += "- ");
  out += '#' + std::to_string(place) + ' ';
  for (float component : table.colours[place]) number(out, component);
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
  // The colours, each bar's below by place.
  const ColourTable table(bars);
  out += "colours:";
  for (const BarColour& c : table.colours) {
    out += " (";
    for (float component : c) number(out, component);
    out += ')';
  }
  out += '\n';
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Bar& bar = bars[i];
    number(out, bar.y);
    scalar(out, bars, bar.xLabel);
    scalar(out, bars, bar.time);
    colour(out, table, table.places[i][0]);
    colour(out, table, table.places[i][1]);
    out += "at " + std::to_string(bar.source.offset) + ": " + std::string(bars.source(bar)) + "\n";
  }
  return out;
}

}  // namespace chartview
