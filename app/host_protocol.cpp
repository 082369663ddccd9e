// Each record is written in one allocation: the messages need no escaping, and a bar's text goes
// in as the host sent it.

#include "app/host_protocol.h"

namespace chartview {

std::string hostMessage(std::string_view message) {
  std::string record;
  record.reserve(message.size() + 14);
  record += R"({"message":")";
  record += message;
  record += R"("})";
  return record;
}

std::string hostData(std::string_view barJson) {
  std::string record;
  // A million-bar chart sends a record every frame of a slide: one allocation each.
  record.reserve(barJson.size() + 9);
  record += R"({"data":)";
  record += barJson;
  record += '}';
  return record;
}

std::string hostRecordOf(const BarChartEvent& event, const BarList& bars) {
  if (const auto* selected = std::get_if<BarSelected>(&event)) {
    return hostData(bars.source(bars[selected->index]));
  }
  return hostMessage(kTouchUp);
}

}  // namespace chartview
