/*
 * Checks the text for a selected bar: label, label unit, slash, value, value unit, with nothing
 * inserted between them.
 */
#include "barchart/selection_text.h"

#include <gtest/gtest.h>

namespace chartview {
namespace {

Bar barWith(Scalar xLabel, double y) {
  Bar bar;
  bar.xLabel = xLabel;
  bar.y = y;
  return bar;
}

TEST(SelectionText, LabelUnitSlashValueUnit) {
  // The text pool holds the text labels.
  const BarList bars(shareText({}), "3 day", {}, {});
  // {0, 5} covers all five characters of the pool "3 day".
  const Scalar threeDay = Scalar::ofText({0, 5});
  const auto number = [](double n) { return Scalar::ofNumber(n); };
  struct Case {
    Scalar xLabel;
    double y;
    const char *xName, *yName, *text;
  };
  // A third is cut to 14 significant digits, while 1417794600000 is written out in full without an
  // exponent. Empty units simply vanish from the text.
  const Case cases[] = {
      {number(12), 780, "d.", "km.", "12d./780km."},
      {threeDay, 4.5, "d.", "km.", "3 dayd./4.5km."},
      {number(7), 1.0 / 3, "d.", "km.", "7d./0.33333333333333km."},
      {number(1417794600000), 0, "", "", "1417794600000/0"},
      {number(-2.5), 12345678.9, "h", "%", "-2.5h/12345678.9%"},
      {{}, 780, "d.", "km.", "d./780km."},  // no label: the rest still tells the value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(selectionText(bars, barWith(c.xLabel, c.y), c.xName, c.yName), c.text);
  }
}

}  // namespace
}  // namespace chartview
