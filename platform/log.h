#pragma once

// An app's console log, owned by its platform: the runner prints its lines, a host gets them
// through its log callback.

#include <concepts>
#include <functional>
#include <string>
#include <string_view>

#include "platform/log_text.h"
#include "platform/number_text.h"

namespace chartview {

// The console log: one line per call, fields joined by a tab, numbers as number text.
// With no sink nothing is formatted, so log lines nobody reads cost nothing. Text fields may
// hold the host's text (labels, names, reasons quoting it): their control characters are
// escaped, so that a call writes one line and its own fields.
class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  // A label with its number glued on, as in "left:1130".
  struct Labelled {
    std::string_view label;
    double value;
  };
  // The console's marker for an absent value.
  struct Nil {};

  void setSink(Sink sink) { sink_ = std::move(sink); }
  bool enabled() const { return static_cast<bool>(sink_); }

  template <class... Fields>
  void write(const Fields&... fields) const {
    if (!sink_) return;
    std::string line;
    bool first = true;
    (append(line, first, fields), ...);
    sink_(line);
  }
  // A block of text made by the caller (a pretty-printed dump), written as one call.
  void writeText(std::string_view text) const {
    if (sink_) sink_(text);
  }

 private:
  static void separate(std::string& line, bool& first) {
    if (!first) line += '\t';
    first = false;
  }
  static void append(std::string& line, bool& first, std::string_view text) {
    separate(line, first);
    appendLogText(line, text);
  }
  static void append(std::string& line, bool& first, const char* text) {
    append(line, first, std::string_view(text));
  }
  static void append(std::string& line, bool& first, const std::string& text) {
    append(line, first, std::string_view(text));
  }
  template <class N>
  requires std::integral<N> || std::floating_point<N>
  static void append(std::string& line, bool& first, N value) {
    separate(line, first);
    appendNumberText(line, static_cast<double>(value));
  }
  static void append(std::string& line, bool& first, const Labelled& field) {
    separate(line, first);
    appendLogText(line, field.label);
    appendNumberText(line, field.value);
  }
  static void append(std::string& line, bool& first, Nil) { append(line, first, "nil"); }

  Sink sink_;
};

}  // namespace chartview
