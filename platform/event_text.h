#pragma once

// The text an event's fields arrive in, in a header of its own: the bars hold on to it and need
// nothing else of the events.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace chartview {

// The JSON text of an event's fields. It is shared, never copied: a payload may be tens of
// megabytes, and the bars it brings keep referring to their records in it. It lies in a
// string of its own or in memory that another owner keeps, such as a mapped file.
class EventText {
 public:
  explicit EventText(std::string text)
      : own_(std::move(text)), text_(own_), readablePast_(own_.capacity() - own_.size()) {}
  // Where the text lies, as far as giving its memory back goes.
  enum class Pages : std::uint8_t {
    Kept,      // memory that must stay as it is
    FromFile,  // a file mapped privately, never written: its pages can be read from it again
  };
  // `text` as long as `keeper` lives; `readablePast` bytes after it may be read too.
  EventText(std::string_view text, std::size_t readablePast, std::shared_ptr<const void> keeper,
            Pages pages = Pages::Kept)
      : keeper_(std::move(keeper)), text_(text), readablePast_(readablePast), pages_(pages) {}
  // The view refers into the object itself.
  EventText(const EventText&) = delete;
  EventText& operator=(const EventText&) = delete;

  std::string_view text() const { return text_; }
  std::size_t size() const { return text_.size(); }
  // How many bytes past the end may be read, though they are no part of the text: the JSON
  // parser reads a little way ahead of what it parses.
  std::size_t readablePast() const { return readablePast_; }

  // Once what the text brings has been read out of it, lets the system take back the pages of
  // a text mapped from a file: a million bars' payload is tens of megabytes that only a bar's
  // record, now and then, is read from again, and those pages come back from the file then.
  // The text reads the same; text that lies elsewhere stays where it is.
  void releaseResidentPages() const;

 private:
  std::string own_;
  std::shared_ptr<const void> keeper_;
  std::string_view text_;
  std::size_t readablePast_;
  Pages pages_ = Pages::Kept;
};

using SharedText = std::shared_ptr<const EventText>;

inline SharedText shareText(std::string text) {
  return std::make_shared<const EventText>(std::move(text));
}

}  // namespace chartview
