#pragma once

// The measuring a view has of its own: the shaped text of the font set where the library is
// built with its renderer, the font-free estimate where it is not.

#if CHARTVIEW_HAS_RENDERER
#include "fonts/font_set.h"
#else
#include "fonts/text_estimate.h"
#endif

namespace chartview {

#if CHARTVIEW_HAS_RENDERER
using BuiltInText = FontSet;
#else
using BuiltInText = TextEstimate;
#endif

}  // namespace chartview
