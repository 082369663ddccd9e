#pragma once

// Locates each bar's own JSON text in a "barChartSetData" event, so that a selected bar goes
// back to the host byte for byte as it arrived. The event has already passed a validating
// parse; this only walks its bytes, once, without building anything.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "barchart/bar_data.h"

namespace chartview {

// The number of elements of the event's `otherKey.bars` list, with the first of them (as many
// as `bars` holds) given their `source`: the element's text from its first byte to its last.
// Keys are compared after unescaping and the first of equal keys counts, as the validating
// parse reads them, so both agree on which list is meant. None when there is no such list
// (absent, null, not a list, or `otherKey` not a record), or when the text turns out not to
// be JSON after all or is beyond 32-bit offsets: the scanner then stops without reading past
// the text's end.
std::optional<std::size_t> findBarSources(std::string_view event, std::span<Bar> bars);

}  // namespace chartview
