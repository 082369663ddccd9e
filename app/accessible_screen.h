#pragma once

// The chart on screen as a screen reader hears it, whichever component shows it, and its
// summary and nodes as the JSON that hosts and session scripts read:
//   summary: {"role":"chart","chartType":"usual","count":12,"valueRange":[0,780],
//             "units":"km.","label":"..."}  (a sleep chart adds "timeSpan":[first, last])
//   node:    {"index":3,"role":"bar","bounds":[x0,y0,x1,y1],"label":"...","value":780,
//             "selected":false}

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "barchart/bar_chart.h"
#include "linegraph/line_graph.h"

namespace chartview {

class AccessibleScreen {
 public:
  static AccessibleScreen of(const BarChart& chart) {
    return AccessibleScreen(chart.accessibility());
  }
  static AccessibleScreen of(const LineGraph& graph) {
    return AccessibleScreen(graph.accessibility());
  }

  std::size_t count() const;
  // None for an index from count() on.
  std::optional<AccessibleNode> node(std::size_t index) const;
  std::optional<std::size_t> nodeAt(Point content) const;
  AccessibleSummary summary() const;

  std::string summaryJson() const;
  // None for an index from count() on.
  std::optional<std::string> nodeJson(std::size_t index) const;
  // {"summary":{...},"nodes":[{...},...]}, one line.
  std::string documentJson() const;

 private:
  template <class Model>
  explicit AccessibleScreen(Model model) : model_(std::move(model)) {}
  std::variant<BarChartAccessibility, LineGraphAccessibility> model_;
};

std::string accessibleSummaryJson(const AccessibleSummary& summary);
std::string accessibleNodeJson(const AccessibleNode& node);

}  // namespace chartview
