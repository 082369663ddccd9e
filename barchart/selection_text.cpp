// The selection text, its numbers written as the chart's labels write them.

#include "barchart/selection_text.h"

#include "platform/number_text.h"

namespace chartview {

std::string selectionText(const BarList& bars, const Bar& bar, std::string_view xName,
                          std::string_view yName) {
  std::string text;
  switch (bar.xLabel.kind) {
    case Scalar::Kind::Number:
      appendNumberText(text, bar.xLabel.number);
      break;
    case Scalar::Kind::Text:
      text += bars.text(bar.xLabel);
      break;
    case Scalar::Kind::Absent:
      break;
  }
  text += xName;
  text += '/';
  appendNumberText(text, bar.y);
  text += yName;
  return text;
}

}  // namespace chartview
