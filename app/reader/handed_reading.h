#pragma once

// The reading of a host event that a frontend made while checking its input, handed along
// with the text so that a large event is read once.

#include <memory>
#include <string>

#include "app/reader/host_records.h"

namespace chartview {

struct HandedReading {
  HandedReading(SharedText readText, HostRecord read)
      : text(std::move(readText)), record(std::move(read)) {}

  SharedText text;    // what was read
  HostRecord record;  // what HostRecordReader::read made of it
};

}  // namespace chartview
