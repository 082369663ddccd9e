// Here: the table's rows, what each runs on its component, and the reading of a call's arguments
// from a host's JSON text.

#include "app/component_calls.h"

#include <simdjson.h>

#include <cmath>

#include "platform/magnitude_limit.h"

namespace chartview {

namespace {

struct Components {
  BarChart* chart;
  LineGraph* graph;
};

CallOutcome fromSelection(BarChart::SelectionResult result) {
  switch (result) {
    case BarChart::SelectionResult::Done:
      return CallOutcome::Done;
    case BarChart::SelectionResult::NoSelection:
      return CallOutcome::NoSelection;
    case BarChart::SelectionResult::NoSuchBar:
      break;
  }
  return CallOutcome::NoSuchBar;
}

CallOutcome zoomIn(Components on, std::span<const double>) {
  on.chart ? on.chart->zoomIn() : on.graph->zoomIn();
  return CallOutcome::Done;
}

CallOutcome zoomOut(Components on, std::span<const double>) {
  on.chart ? on.chart->zoomOut() : on.graph->zoomOut();
  return CallOutcome::Done;
}

CallOutcome appendData(Components on, std::span<const double> arguments) {
  // What the component refuses (an append before any build) it logs; the call is done.
  if (on.chart) {
    on.chart->appendData(arguments[0]);
  } else {
    (void)on.graph->appendData(arguments);
  }
  return CallOutcome::Done;
}

CallOutcome selectBar(Components on, std::span<const double> arguments) {
  BarChart& chart = *on.chart;
  const double index = arguments[0];
  // A fraction or a negative number names no bar, as an index past the last does not.
  const bool whole = index >= 0 && index < kLargestExactWhole && std::floor(index) == index;
  const BarChart::SelectionResult result =
      whole ? chart.selectBar(static_cast<std::size_t>(index))
            : (chart.takesSelection() ? BarChart::SelectionResult::NoSuchBar
                                      : BarChart::SelectionResult::NoSelection);
  chart.logRefusedSelection("selectBar", result, index);
  return fromSelection(result);
}

CallOutcome clearSelection(Components on, std::span<const double>) {
  const BarChart::SelectionResult result = on.chart->clearSelection();
  on.chart->logRefusedSelection("clearSelection", result, 0);
  return fromSelection(result);
}

constexpr int kAnyCount = -1;

}  // namespace

struct ComponentCalls::Operation {
  std::string_view name;
  bool barChartOnly;  // the selection is the bar chart's alone: the line graph has none
  bool appendsOnly;   // where the screen takes appends
  int barChartArguments;
  int lineGraphArguments;  // kAnyCount: the line graph weighs them itself, and logs
  CallOutcome (*run)(Components, std::span<const double>);
};

namespace {

constexpr ComponentCalls::Operation kOperations[] = {
    {"zoomIn", false, false, 0, 0, zoomIn},
    {"zoomOut", false, false, 0, 0, zoomOut},
    {"appendData", false, true, 1, kAnyCount, appendData},
    {"selectBar", true, false, 1, 0, selectBar},
    {"clearSelection", true, false, 0, 0, clearSelection},
};

}  // namespace

ComponentCalls ComponentCalls::barChart(BarChart& chart, bool appends) {
  return {&chart, nullptr, appends};
}

ComponentCalls ComponentCalls::lineGraph(LineGraph& graph, bool appends) {
  return {nullptr, &graph, appends};
}

const ComponentCalls::Operation* ComponentCalls::find(std::string_view operation) const {
  for (const Operation& row : kOperations) {
    if (row.name != operation) continue;
    if ((row.barChartOnly && !chart_) || (row.appendsOnly && !appends_)) return nullptr;
    return &row;
  }
  return nullptr;
}

CallOutcome ComponentCalls::check(std::string_view operation, std::size_t argumentCount) const {
  const Operation* row = find(operation);
  if (!row) return CallOutcome::UnknownOperation;
  const int takes = chart_ ? row->barChartArguments : row->lineGraphArguments;
  if (takes == kAnyCount || argumentCount == static_cast<std::size_t>(takes)) {
    return CallOutcome::Done;
  }
  return CallOutcome::BadArguments;
}

CallOutcome ComponentCalls::run(std::string_view operation, std::span<const double> arguments) {
  const CallOutcome outcome = check(operation, arguments.size());
  if (outcome != CallOutcome::Done) return outcome;
  return find(operation)->run({chart_, graph_}, arguments);
}

std::optional<std::vector<double>> callArgumentsFromJson(std::string_view json) {
  std::vector<double> numbers;
  // Handled before parsing, since simdjson reports an empty text as an error.
  if (json.empty()) return numbers;
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(json.data(), json.size()).get(root) != simdjson::SUCCESS) return std::nullopt;
  if (root.is_null()) return numbers;
  simdjson::dom::array list;
  if (root.get_array().get(list) != simdjson::SUCCESS) return std::nullopt;
  for (const simdjson::dom::element item : list) {
    double value = 0;
    // One unusable item discards the whole list: [1,"2"] yields nullopt, not a list holding 1.
    if (!item.is_number() || item.get_double().get(value) != simdjson::SUCCESS ||
        !std::isfinite(value)) {
      return std::nullopt;
    }
    numbers.push_back(value);
  }
  return numbers;
}

}  // namespace chartview
