// The fallback is made per text: the host's measuring stays in place after a failure, so one text
// it cannot measure does not change how the others are laid out.

#include "app/text_measuring.h"

#include <cmath>
#include <string>

#include "platform/tree_dump.h"

namespace chartview {

namespace {

bool isSize(double value) {
  return std::isfinite(value) && value >= 0;
}

}  // namespace

TextSize TextMeasuring::measure(std::string_view text, FontKind font, double size) const {
  if (!host_) return builtIn_.measure(text, font, size);
  const std::optional<HostTextMetrics> metrics = host_(text, font, size);
  if (metrics && isSize(metrics->width) && isSize(metrics->ascent) && isSize(metrics->descent) &&
      std::isfinite(metrics->ascent + metrics->descent)) {
    return {metrics->width, metrics->ascent + metrics->descent};
  }
  if (log_ && log_->enabled()) {
    std::string quoted;
    appendJsonString(quoted, text);
    if (metrics) {
      log_->write("text measurer gave no usable size, measured built in:", quoted,
                  Log::Labelled{"width:", metrics->width},
                  Log::Labelled{"ascent:", metrics->ascent},
                  Log::Labelled{"descent:", metrics->descent});
    } else {
      log_->write("text measurer failed, measured built in:", quoted);
    }
  }
  return builtIn_.measure(text, font, size);
}

}  // namespace chartview
