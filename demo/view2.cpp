// The stream is a timer the screen starts when it is made and cancels when it goes, or after its
// last bar.

#include "demo/view2.h"

#include <string>

#include "demo/screen_parts.h"

namespace chartview {

View2::View2(Platform& platform, BarChart& barChart) : platform_(platform), barChart_(barChart) {}

View2::~View2() {
  if (timer_) platform_.timers.cancel(*timer_);
}

void View2::create(Group& view) {
  // Without a record the chart draws its defaults. A chart shown elsewhere (the host's, on
  // the stage) is built again where it stands; otherwise the new one goes into the view.
  if (std::unique_ptr<Container> chart = barChart_.getBarChart(nullptr)) {
    view.insert(std::move(chart));
  }
  const std::weak_ptr<const void> alive = alive_;
  barChart_.addLabelTouchListener([this, alive](const std::string& selectionText) {
    if (!alive.expired()) showSelection(selectionText);
  });
  // The chart fills the screen, its baseline labels run along the buttons' line, and only
  // the top padding above its grid is free.
  status_ = &demo::addStatusText(platform_, view,
                                 {{barChart_.state().containerWidth - 10, 2}, 1, kStatusFontSize});
  demo::addZoomButtons(
      platform_, alive, [this] { barChart_.zoomIn(); }, [this] { barChart_.zoomOut(); });
  timer_ = platform_.timers.start(kAppendEveryMs, 0, [this] { appendNext(); });
}

void View2::appendNext() {
  barChart_.appendData(x_);
  x_ += kValueStep;
  if (++streamed_ == kMostStreamedBars && timer_) {
    platform_.timers.cancel(*timer_);
    timer_.reset();
    platform_.log.write("view2: " + std::to_string(kMostStreamedBars) +
                        " bars streamed; the stream stops");
  }
}

void View2::showSelection(const std::string& selectionText) {
  if (status_) status_->setText(platform_.measurer, selectionText);
}

}  // namespace chartview
