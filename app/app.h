#pragma once

// The app's runtime object: it owns the platform services and every module's state, so
// two apps in one process share nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/built_in_text.h"
#include "app/reader/host_records.h"
#include "app/text_measuring.h"
#include "barchart/bar_chart.h"
#include "linegraph/line_graph.h"
#include "platform/platform.h"

namespace chartview {

inline constexpr const char* kBarChartSetData = "barChartSetData";

class App {
 public:
  explicit App(Environment env);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The start-up screen, the host listener, the self-test feed in the simulator, and the
  // "chart-initialized" message, in that order.
  void start();

  // Dispatches the event with the reading that its sender made of its fields while checking
  // them (the runner reads each script line whole): the data listener takes that reading
  // instead of reading the text again. A reading of another text is not used.
  void dispatchRead(const RuntimeEvent& event, std::shared_ptr<const HandedReading> reading);

  // Called with the reason each time a data event is refused, after its log line.
  using RejectionListener = std::function<void(const std::string& reason)>;
  void setRejectionListener(RejectionListener listener) { onRejection_ = std::move(listener); }

  // Called after each build of the bar chart, first or again (new data, a resize, an
  // appended bar), once the chart built stands on the stage; a refused build calls nothing.
  using BuildListener = std::function<void()>;
  void setBuildListener(BuildListener listener) { onBuild_ = std::move(listener); }

  // A new content size. The start-up screen is laid out again, and the chart on screen is
  // built again from the record it was last built from, at its zoom. When the chart cannot
  // be laid out at that size, nothing changes and the reason comes back (and is logged).
  std::optional<std::string> resize(double contentWidth, double contentHeight);

  // The style of the charts from now on, from a host's JSON text (app/style_reader.h): the
  // start-up screen takes its background at once, and a chart shown is built again in it.
  // A text that is not a style, or a style the chart shown cannot be drawn in, changes
  // nothing: the reason comes back, after its log line.
  std::optional<std::string> setStyle(std::string_view json);

  Platform& platform() { return platform_; }
  // The built-in measuring (and, with the renderer, the faces the renderer draws with).
  const BuiltInText& fonts() const { return fonts_; }
  BuiltInText& fonts() { return fonts_; }
  // Measures every text with the host's measuring from now on, or with the built-in one again
  // when `measure` is empty. Meant for before start(), while no text is on the stage.
  void setHostTextMeasure(HostTextMeasure measure) { text_.setHostMeasure(std::move(measure)); }
  BarChart& barChart() { return barChart_; }
  LineGraph& lineGraph() { return lineGraph_; }
  const BarChart& barChart() const { return barChart_; }
  const LineGraph& lineGraph() const { return lineGraph_; }
  bool waitingForData() const { return isFirst_; }
#if CHARTVIEW_HAS_RENDERER
  // Measures and draws with the fonts of these files from now on; a null path keeps that
  // face. A file that is not a usable font gets a log line naming it, and both faces stay as
  // they were: false then. Meant for before start(), while no text is on the stage.
  bool setFonts(const char* regularPath, const char* boldPath);
#endif
  // How many threads read a long list of bars, the calling one included; 0 for the reader's
  // own choice.
  void setReaderThreads(unsigned threads) {
    records_.setReaders(threads);
  }

 private:
  void barChartSetDataListener(const RuntimeEvent& event);
  void handleDataEvent(const SharedText& fields, std::shared_ptr<const HandedReading> parsed);
  void runSelfTestFeed();
  void showChart(std::unique_ptr<Container> built);

  BuiltInText fonts_;
  TextMeasuring text_{fonts_};
  Platform platform_;
  BarChart barChart_;
  LineGraph lineGraph_;
  HostRecordReader records_;
  RejectionListener onRejection_;
  BuildListener onBuild_;
  std::shared_ptr<const HandedReading> handedReading_;  // during dispatchRead only
  bool isFirst_ = true;
  Rect* background_ = nullptr;    // owned by the stage
  Sprite* loadSprite_ = nullptr;  // owned by the stage until the first build removes it
};

}  // namespace chartview
