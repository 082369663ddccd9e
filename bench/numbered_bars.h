#pragma once

// A usual chart's bars as the reader would hold them, labelled 1, 2, ... with heights 1 to
// 100 in one blue: at a million, a column line every few bars a few thousandths of a pixel
// apart.

#include <memory>
#include <string>
#include <vector>

#include "barchart/bar_data.h"

namespace chartview {

inline std::shared_ptr<const BarList> numberedBarList(std::size_t count) {
  std::vector<Bar> list(count);
  for (std::size_t i = 0; i < count; ++i) {
    list[i].y = static_cast<double>(1 + (i * 37) % 100);
    list[i].xLabel = Scalar::ofNumber(static_cast<double>(i + 1));
    list[i].color1 = 0;
  }
  return std::make_shared<const BarList>(shareText({}), std::string(), std::move(list),
                                         std::vector<BarColour>{{0, 0, 255}});
}

}  // namespace chartview
