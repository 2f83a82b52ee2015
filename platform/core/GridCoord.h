#pragma once

namespace platform {

// A cell position; (-1, -1) names no cell.
struct GridCoord {
  int col = -1, row = -1;
  bool operator==(const GridCoord&) const = default;
};

}  // namespace platform
