// The colours of the console's pictures: one dark, high-contrast palette
// with a teal brand accent, a warm colour for starting, and the usual signal
// colours. Every picture takes its colours from here.
#pragma once

#include "Canvas.h"

namespace art::pal {

// Grounds, darkest first.
inline constexpr Rgb kInk = Hex(0x070B12);
inline constexpr Rgb kGround0 = Hex(0x0B111B);
inline constexpr Rgb kGround1 = Hex(0x111A28);
inline constexpr Rgb kGround2 = Hex(0x17223A);
inline constexpr Rgb kTopBar = Hex(0x0D141F);

// Panels and plates.
inline constexpr Rgb kPanel = Hex(0x1A2435);
inline constexpr Rgb kPanelHi = Hex(0x243149);
inline constexpr Rgb kPanelDeep = Hex(0x121A27);
inline constexpr Rgb kEdge = Hex(0x33445E);
inline constexpr Rgb kWell = Hex(0x0C121C);
inline constexpr Rgb kPlateTop = Hex(0x2C3A52);
inline constexpr Rgb kPlateBottom = Hex(0x1C2739);
inline constexpr Rgb kPressTop = Hex(0x111824);
inline constexpr Rgb kPressBottom = Hex(0x182131);
// What layers over a raised panel (a gauge's frames) blend toward.
inline constexpr Rgb kOnPanel = Hex(0x1E2A3E);

// Foreground.
inline constexpr Rgb kIcon = Hex(0xEAF1FA);
inline constexpr Rgb kIconDim = Hex(0x8D9DB3);
inline constexpr Rgb kWhite = Hex(0xFFFFFF);

// Accents.
inline constexpr Rgb kAccent = Hex(0x1EC8B0);
inline constexpr Rgb kAccentDeep = Hex(0x0E8C7B);
inline constexpr Rgb kWarm = Hex(0xFF8A3D);
inline constexpr Rgb kWarmDeep = Hex(0xD5621C);
inline constexpr Rgb kDanger = Hex(0xE5484D);
inline constexpr Rgb kDangerDeep = Hex(0xA9282D);
inline constexpr Rgb kSuccess = Hex(0x35C47A);
inline constexpr Rgb kSuccessDeep = Hex(0x1C8A50);
inline constexpr Rgb kInfo = Hex(0x4EA1FF);
inline constexpr Rgb kViolet = Hex(0x8C7CF7);
inline constexpr Rgb kYellow = Hex(0xF2C94C);

// Heart-rate zones, lowest first.
inline constexpr Rgb kZones[5] = {Hex(0x4EA1FF), Hex(0x35C47A), Hex(0xF2C94C), Hex(0xFF8A3D), Hex(0xE5484D)};

}  // namespace art::pal
