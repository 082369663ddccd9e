// Here: the summary and the nodes written out as JSON, keys in the order the header shows, and
// every question passed on to the accessibility model of the chart on screen.

#include "app/accessible_screen.h"

#include <cmath>

#include "platform/number_text.h"
#include "platform/tree_dump.h"

namespace chartview {

namespace {

// Bounds and values are finite wherever a chart can be drawn; null keeps the text JSON
// whatever reaches it.
void appendJsonNumber(std::string& out, double value) {
  if (std::isfinite(value)) {
    appendNumberText(out, value);
  } else {
    out += "null";
  }
}

}  // namespace

std::string accessibleSummaryJson(const AccessibleSummary& summary) {
  std::string out = R"({"role":"chart","chartType":)";
  appendJsonString(out, summary.chartType);
  out += R"(,"count":)";
  appendJsonNumber(out, static_cast<double>(summary.count));
  out += R"(,"valueRange":)";
  // Without values the key stays and holds null, so a reader finds valueRange in both cases.
  if (summary.hasValues) {
    out += '[';
    appendJsonNumber(out, summary.lowest);
    out += ',';
    appendJsonNumber(out, summary.highest);
    out += ']';
  } else {
    out += "null";
  }
  out += R"(,"units":)";
  appendJsonString(out, summary.units);
  // The first entry alone decides: when it is empty the whole key is left out, unlike valueRange.
  if (!summary.timeSpan[0].empty()) {
    out += R"(,"timeSpan":[)";
    appendJsonString(out, summary.timeSpan[0]);
    out += ',';
    appendJsonString(out, summary.timeSpan[1]);
    out += ']';
  }
  out += R"(,"label":)";
  appendJsonString(out, summary.label);
  out += '}';
  return out;
}

std::string accessibleNodeJson(const AccessibleNode& node) {
  std::string out = R"({"index":)";
  appendJsonNumber(out, static_cast<double>(node.index));
  out += R"(,"role":)";
  appendJsonString(out, node.role);
  out += R"(,"bounds":[)";
  appendJsonNumber(out, node.bounds.xMin);
  out += ',';
  appendJsonNumber(out, node.bounds.yMin);
  out += ',';
  appendJsonNumber(out, node.bounds.xMax);
  out += ',';
  appendJsonNumber(out, node.bounds.yMax);
  out += R"(],"label":)";
  appendJsonString(out, node.label);
  out += R"(,"value":)";
  appendJsonNumber(out, node.value);
  out += R"(,"selected":)";
  out += node.selected ? "true" : "false";
  out += '}';
  return out;
}

std::size_t AccessibleScreen::count() const {
  return std::visit([](const auto& model) { return model.count(); }, model_);
}

std::optional<AccessibleNode> AccessibleScreen::node(std::size_t index) const {
  return std::visit(
      [&](const auto& model) -> std::optional<AccessibleNode> {
        // Models are asked only for indexes below their count; with no nodes, even index 0 gives
        // none.
        if (index >= model.count()) return std::nullopt;
        return model.node(index);
      },
      model_);
}

std::optional<std::size_t> AccessibleScreen::nodeAt(Point content) const {
  // The C entry point passes its coordinates on unchecked, so NaN and infinity are stopped here,
  // before a model's hit test.
  if (!std::isfinite(content.x) || !std::isfinite(content.y)) return std::nullopt;
  return std::visit([&](const auto& model) { return model.nodeAt(content); }, model_);
}

AccessibleSummary AccessibleScreen::summary() const {
  return std::visit([](const auto& model) { return model.summary(); }, model_);
}

std::string AccessibleScreen::summaryJson() const {
  return accessibleSummaryJson(summary());
}

std::optional<std::string> AccessibleScreen::nodeJson(std::size_t index) const {
  const std::optional<AccessibleNode> found = node(index);
  if (!found) return std::nullopt;
  return accessibleNodeJson(*found);
}

std::string AccessibleScreen::documentJson() const {
  std::string out = R"({"summary":)";
  out += summaryJson();
  out += R"(,"nodes":[)";
  const std::size_t n = count();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out += ',';
    // nodeJson gives none only from count() on, and i stays below n, so there is a value to
    // dereference. With n = 0 the array is written as [].
    out += *nodeJson(i);
  }
  out += "]}";
  return out;
}

}  // namespace chartview
