// Here: the start-up screen, the data listener (each event read 200 ms later on a timer of its
// own, then built or refused with one log line), and the style and size changes, which the bar
// chart weighs before anything on screen changes.

#include "app/app.h"

#include <variant>

#include "app/host_protocol.h"
#include "app/reader/handed_reading.h"
#include "app/style_reader.h"
#include "platform/log_text.h"

namespace chartview {

App::App(Environment env) : platform_(env, text_), barChart_(platform_), lineGraph_(platform_) {
  text_.setLog(&platform_.log);
  barChart_.setEventListener([this](const BarChartEvent& event) {
    platform_.host.send(hostRecordOf(event, *barChart_.state().bars));
  });
  barChart_.setBuiltInPlaceListener([this] {
    if (onBuild_) onBuild_();
  });
}

#if CHARTVIEW_HAS_RENDERER
bool App::setFonts(const char* regularPath, const char* boldPath) {
  try {
    fonts_.replace(regularPath, boldPath);
    return true;
  } catch (const FontError& e) {
    platform_.log.write(e.what());
    return false;
  }
}
#endif

void App::start() {
  platform_.log.write("creating purple circle");

  const double W = platform_.env.contentWidth, H = platform_.env.contentHeight;
  auto background = std::make_unique<Rect>(W, H);
  background->setX(W / 2);
  background->setY(H / 2);
  background->setFill(Paint::solid(barChart_.style().palette.background));
  background_ = &platform_.stage.insert(std::move(background));

  // Eight frames of 102 x 102 in one row; the whole turn in 400 ms, without end.
  auto sprite = std::make_unique<Sprite>("LoadingCircle.png", 102, 102,
                                         FrameSequence{"loading", 1, 8, 400, 0});
  sprite->setX(W / 2);
  sprite->setY(H / 2);
  sprite->play(platform_.timers.now());
  loadSprite_ = &platform_.stage.insert(std::move(sprite));

  platform_.events.addListener(
      kBarChartSetData, [this](const RuntimeEvent& event) { barChartSetDataListener(event); });
  if (platform_.env.simulator) runSelfTestFeed();

  platform_.host.send(hostMessage(kChartInitialized));
  platform_.log.write("sent chart-initialized event");
}

void App::dispatchRead(const RuntimeEvent& event, std::shared_ptr<const HandedReading> reading) {
  handedReading_ = std::move(reading);
  platform_.events.dispatch(event);
  handedReading_.reset();
}

void App::barChartSetDataListener(const RuntimeEvent& event) {
  platform_.log.write("LISTENER");
  // The build runs out of the host's sending call; every event gets its own timer, so none
  // is dropped or merged.
  // A reading the sender made goes along, to be let go of once the record is read.
  std::shared_ptr<const HandedReading> parsed;
  if (handedReading_ && handedReading_->text == event.fields) parsed = std::move(handedReading_);
  platform_.timers.start(200, 1,
                         [this, fields = event.fields, parsed = std::move(parsed)]() mutable {
                           handleDataEvent(fields, std::move(parsed));
                         });
}

void App::handleDataEvent(const SharedText& fields, std::shared_ptr<const HandedReading> parsed) {
  const HostRecord host = records_.readBarChartSetData(fields, std::move(parsed));
  const ChartParams* record = host.record ? &*host.record : nullptr;
  std::optional<std::string> rejection;
  if (!host.accepted) {
    rejection = host.rejection;
  } else {
    // An event without a record rebuilds from the state, whose settling (the left padding,
    // the zoom since) can differ from the build that accepted it.
    rejection = barChart_.rejectionOf(record);
  }
  if (rejection) {
    // The chart on screen, or the waiting screen, stays as it is. A reason may quote the
    // host's text: the callback gets it as the log line shows it, one line.
    const std::string reason = logText(*rejection);
    platform_.log.write("rejected barChartSetData: " + reason);
    if (onRejection_) onRejection_(reason);
    return;
  }

  const Environment& env = platform_.env;
  if (isFirst_) {
    platform_.log.write("first call to chart");
    platform_.log.write("content width, height: ", env.contentWidth, env.contentHeight);
    if (loadSprite_) {
      loadSprite_->pause(platform_.timers.now());
      platform_.stage.remove(*loadSprite_);
      loadSprite_ = nullptr;
    }
    showChart(barChart_.getBarChart(record));
    isFirst_ = false;
  } else {
    platform_.log.write("next call to chart");
    platform_.log.write("content width, height: ", env.contentWidth, env.contentHeight);
    showChart(barChart_.setData(record));
  }
}

void App::showChart(std::unique_ptr<Container> built) {
  // Nothing comes back while the chart shown stands on the stage: the build took its place.
  if (!built) return;
  platform_.stage.insert(std::move(built));
  if (onBuild_) onBuild_();
}

std::optional<std::string> App::setStyle(std::string_view json) {
  std::variant<ChartStyle, std::string> reading = readChartStyle(json);
  std::optional<std::string> reason;
  if (const std::string* refusal = std::get_if<std::string>(&reading)) {
    reason = *refusal;
  } else {
    const ChartStyle& style = std::get<ChartStyle>(reading);
    reason = barChart_.setStyle(style);
    if (!reason && background_) background_->setFill(Paint::solid(style.palette.background));
  }
  if (reason) platform_.log.write("style refused: " + *reason);
  return reason;
}

std::optional<std::string> App::resize(double contentWidth, double contentHeight) {
  if (auto reason = barChart_.resize(contentWidth, contentHeight)) {
    platform_.log.write("resize refused: " + *reason);
    return reason;
  }
  Environment& env = platform_.env;
  env.contentWidth = env.viewableContentWidth = contentWidth;
  env.contentHeight = env.viewableContentHeight = contentHeight;
  if (background_) {
    background_->setWidth(contentWidth);
    background_->setHeight(contentHeight);
    background_->setX(contentWidth / 2);
    background_->setY(contentHeight / 2);
  }
  if (loadSprite_) {
    loadSprite_->setX(contentWidth / 2);
    loadSprite_->setY(contentHeight / 2);
  }
  return std::nullopt;
}

}  // namespace chartview
