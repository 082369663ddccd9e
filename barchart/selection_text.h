#pragma once

// The text a selected bar is announced in to the label-touch listeners: a function of the
// bar and the chart's units alone, apart from the touch handling that sends it.

#include <string>
#include <string_view>

#include "barchart/bar_data.h"

namespace chartview {

// What the label-touch listeners get for a selected bar: its label, the label's unit, "/",
// its value and the value's unit, as in "12d./780km.". A bar without a label contributes
// nothing for it ("d./780km."): the host has already been sent the bar by then, and the
// listeners still learn the value.
std::string selectionText(const BarList& bars, const Bar& bar, std::string_view xName,
                          std::string_view yName);

}  // namespace chartview
