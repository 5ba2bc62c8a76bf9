// What the screen shows, for the benchmarks that check that what they time
// changed it.
#pragma once

#include "gui/internal/Screen.h"

#include <vector>

namespace benchscreen {

// A copy of the framebuffer's bytes.
inline std::vector<BYTE> Pixels() {
    std::vector<BYTE> pixels;
    plat::ReadFramebuffer([&](const plat::FramebufferView& view) {
        pixels.assign(view.bits, view.bits + (size_t)view.stride * (size_t)view.height);
    });
    return pixels;
}

}  // namespace benchscreen
