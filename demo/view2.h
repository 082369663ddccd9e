#pragma once

// The bar chart's demo screen: the chart as its defaults draw it, a new bar streamed onto it
// every two seconds, and the zoom buttons over its bottom edge.

#include <memory>
#include <optional>
#include <string>

#include "barchart/bar_chart.h"
#include "platform/platform.h"

namespace chartview {

class View2 final : public Screen {
 public:
  static constexpr double kAppendEveryMs = 2000;
  // The stream stops after this many bars, some half an hour in: each bar rebuilds the whole
  // chart, so a stream without end costs the square of its time, and a thousand bars already
  // share each unit of a phone's width between them.
  static constexpr int kMostStreamedBars = 1000;
  static constexpr double kFirstValue = 100, kValueStep = 100;
  static constexpr double kStatusFontSize = 20;

  View2(Platform& platform, BarChart& barChart);
  // The timer goes with the screen: it streams into a chart that went with the view.
  ~View2() override;
  View2(const View2&) = delete;
  View2& operator=(const View2&) = delete;

  void create(Group& view) override;
  void show(ScenePhase, Group&) override {}
  void hide(ScenePhase, Group&) override {}
  void destroy(Group&) override {}

  // The label-touch listener: shows the selection text.
  void showSelection(const std::string& selectionText);

 private:
  void appendNext();

  Platform& platform_;
  BarChart& barChart_;
  double x_ = kFirstValue;  // the value of the next streamed bar
  int streamed_ = 0;
  std::optional<TimerId> timer_;
  Text* status_ = nullptr;  // owned by the view group
  // The listeners outlive the screen, in the component and on the display.
  std::shared_ptr<const char> alive_ = std::make_shared<const char>(0);
};

}  // namespace chartview
