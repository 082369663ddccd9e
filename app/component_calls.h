#pragma once

// The operations that a host (chartview_view_call) and a session script ("call" entries) run
// by name on the component on screen. One table for both (component_calls.cpp), each row
// with its argument check and its result, so that a host and a script can never disagree on
// what a name does:
//   "zoomIn", "zoomOut"      no arguments, either component
//   "appendData"             the bar chart one value, the line graph x and y (it weighs its
//                            own arguments), where the screen appends
//   "selectBar"              the bar chart, one argument: the bar's index
//   "clearSelection"         the bar chart, no arguments

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "barchart/bar_chart.h"
#include "linegraph/line_graph.h"

namespace chartview {

// Done, or why the call did not run (the first two) or what the component refused (the
// last two, as chartview_view_select_bar and chartview_view_clear_selection tell them).
enum class CallOutcome { Done, UnknownOperation, BadArguments, NoSuchBar, NoSelection };

class ComponentCalls {
 public:
  // The bar chart takes "appendData" with one value, the line graph with x and y; a demo
  // screen's component only zooms, as its buttons do.
  static ComponentCalls barChart(BarChart& chart, bool appends);
  static ComponentCalls lineGraph(LineGraph& graph, bool appends);

  // Whether `operation` with `argumentCount` numbers can run here, without running it: Done,
  // UnknownOperation or BadArguments.
  CallOutcome check(std::string_view operation, std::size_t argumentCount) const;
  // Runs it after the same check. What the component refuses it logs; a selection it refuses
  // is NoSuchBar or NoSelection, anything else it refuses (a zoom at its limit, an append
  // before any build) still counts as done.
  CallOutcome run(std::string_view operation, std::span<const double> arguments);

  struct Operation;

 private:
  ComponentCalls(BarChart* chart, LineGraph* graph, bool appends)
      : chart_(chart), graph_(graph), appends_(appends) {}

  const Operation* find(std::string_view operation) const;

  BarChart* chart_;
  LineGraph* graph_;
  bool appends_;
};

// The arguments of a call as a host writes them: a JSON array of numbers, or nothing (null or
// empty text) for none. None when the text is anything else.
std::optional<std::vector<double>> callArgumentsFromJson(std::string_view json);

}  // namespace chartview
