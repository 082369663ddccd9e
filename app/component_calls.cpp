/*
 * Matches an operation's name and argument count against one component, then calls it. The two
 * factories each set one pointer and leave the other null, so testing chart_ alone tells which
 * component is meant. The run method repeats check before touching anything, and its branches rely
 * on what check let through. The numbers it takes can come from callArgumentsFromJson, which turns
 * a JSON text into a list of doubles.
 */
#include "app/component_calls.h"

#include <simdjson.h>

#include <cmath>

namespace chartview {

ComponentCalls ComponentCalls::barChart(BarChart& chart, bool appends) {
  return {&chart, nullptr, appends};
}

ComponentCalls ComponentCalls::lineGraph(LineGraph& graph, bool appends) {
  return {nullptr, &graph, appends};
}

CallOutcome ComponentCalls::check(std::string_view operation, std::size_t argumentCount) const {
  if (operation == "zoomIn" || operation == "zoomOut") {
    return argumentCount == 0 ? CallOutcome::Done : CallOutcome::BadArguments;
  }
  // The selection is the bar chart's alone: the line graph has none.
  if (chart_ && operation == "selectBar") {
    return argumentCount == 1 ? CallOutcome::Done : CallOutcome::BadArguments;
  }
  if (chart_ && operation == "clearSelection") {
    return argumentCount == 0 ? CallOutcome::Done : CallOutcome::BadArguments;
  }
  // With appends_ false the name falls through to UnknownOperation, whatever the arguments.
  if (operation == "appendData" && appends_) {
    // The line graph weighs its own arguments and logs what it refuses, as it always has.
    if (graph_) return CallOutcome::Done;
    return argumentCount == 1 ? CallOutcome::Done : CallOutcome::BadArguments;
  }
  return CallOutcome::UnknownOperation;
}

CallOutcome ComponentCalls::run(std::string_view operation, std::span<const double> arguments) {
  const CallOutcome outcome = check(operation, arguments.size());
  if (outcome != CallOutcome::Done) return outcome;
  if (operation == "zoomIn") {
    chart_ ? chart_->zoomIn() : graph_->zoomIn();
  } else if (operation == "zoomOut") {
    chart_ ? chart_->zoomOut() : graph_->zoomOut();
  } else if (operation == "selectBar") {
    // The check above passes this name only with a chart and exactly one argument, so neither is
    // tested again.
    const double index = arguments[0];
    // A fraction or a negative number names no bar, as an index past the last does not.
    const bool whole = index >= 0 && index < 9007199254740992.0 && std::floor(index) == index;
    // The range is tested before the cast because converting a double that size_t cannot hold is
    // undefined; NaN fails it too. An index of 2.5 floors to 2, so it is not whole and never
    // reaches selectBar.
    const BarChart::SelectionResult result =
        whole ? chart_->selectBar(static_cast<std::size_t>(index))
              : (chart_->takesSelection() ? BarChart::SelectionResult::NoSuchBar
                                          : BarChart::SelectionResult::NoSelection);
    chart_->logRefusedSelection(operation, result, index);
  } else if (operation == "clearSelection") {
    chart_->logRefusedSelection(operation, chart_->clearSelection(), 0);
  } else if (chart_) {
    chart_->appendData(arguments[0]);
  } else {
    graph_->appendData(arguments);
  }
  return CallOutcome::Done;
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
