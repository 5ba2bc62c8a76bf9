// What the layout tests share: metrics built for a screen size, and points
// and rectangles that print themselves in failures.
#pragma once

#include "foundation/layout/LayoutMetrics.h"
#include "GuiTestHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const POINT& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace layouttest {

// The metrics as the console builds them on a screen of this size; the
// screen goes back to the large one afterwards.
inline std::unique_ptr<CLayoutMetrics> MetricsFor(int width, int height) {
    plat::ConfigureScreen(width, height);
    auto metrics = std::make_unique<CLayoutMetrics>();
    plat::ConfigureScreen(plat::kDefaultScreenWidth, plat::kDefaultScreenHeight);
    return metrics;
}

}  // namespace layouttest
