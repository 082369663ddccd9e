#pragma once

// The measuring the app lays its texts out with, which a host may supply
// (chartview_view_set_text_measurer) so that its own font sizes the chart's labels.

#include <functional>
#include <optional>
#include <string_view>

#include "platform/display.h"
#include "platform/log.h"

namespace chartview {

// What a host's measuring says of one text, in content units.
struct HostTextMetrics {
  double width = 0, ascent = 0, descent = 0;
};

// The host's measuring; nothing when it failed.
using HostTextMeasure = std::function<std::optional<HostTextMetrics>(std::string_view text,
                                                                     FontKind font, double size)>;

// The app's text measuring: the host's where it gave one, so that the host's font lays the
// chart out, else the built-in one. A text the host's measuring fails on, or gives a size that
// is not finite or is negative, is measured by the built-in one, with a log line.
class TextMeasuring final : public TextMeasurer {
 public:
  explicit TextMeasuring(const TextMeasurer& builtIn) : builtIn_(builtIn) {}

  // Where the failures are written; none before it is set.
  void setLog(const Log* log) { log_ = log; }
  // Nothing returns to the built-in measuring.
  void setHostMeasure(HostTextMeasure measure) { host_ = std::move(measure); }
  bool hasHostMeasure() const { return static_cast<bool>(host_); }

  TextSize measure(std::string_view text, FontKind font, double size) const override;

 private:
  const TextMeasurer& builtIn_;
  const Log* log_ = nullptr;
  HostTextMeasure host_;
};

}  // namespace chartview
