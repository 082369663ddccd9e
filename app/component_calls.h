#pragma once

// The operations that a host (chartview_view_call) and a session script ("call" entries) run
// by name on the component on screen: "zoomIn", "zoomOut", "appendData", and on the bar
// chart "selectBar" (with the bar's index) and "clearSelection". One table for
// both, so that a host and a script can never disagree on what a name does.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "barchart/bar_chart.h"
#include "linegraph/line_graph.h"

namespace chartview {

enum class CallOutcome { Done, UnknownOperation, BadArguments };

class ComponentCalls {
 public:
  // The bar chart takes "appendData" with one value, the line graph with x and y; a demo
  // screen's component only zooms, as its buttons do.
  static ComponentCalls barChart(BarChart& chart, bool appends);
  static ComponentCalls lineGraph(LineGraph& graph, bool appends);

  // Whether `operation` with `argumentCount` numbers can run here, without running it.
  CallOutcome check(std::string_view operation, std::size_t argumentCount) const;
  // Runs it after the same check. What the component itself refuses (a call before any
  // build, say) it logs, and the call still counts as done.
  CallOutcome run(std::string_view operation, std::span<const double> arguments);

 private:
  ComponentCalls(BarChart* chart, LineGraph* graph, bool appends)
      : chart_(chart), graph_(graph), appends_(appends) {}

  BarChart* chart_;
  LineGraph* graph_;
  bool appends_;
};

// The arguments of a call as a host writes them: a JSON array of numbers, or nothing (null or
// empty text) for none. None when the text is anything else.
std::optional<std::vector<double>> callArgumentsFromJson(std::string_view json);

}  // namespace chartview
