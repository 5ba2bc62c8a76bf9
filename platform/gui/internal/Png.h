// PNG snapshots of drawing surfaces, and PNG reading for test references.
//
// Paths are host paths (tests and tools), not device paths. Snapshots are
// 8-bit RGB without a gamma chunk; reading uses libpng's classic interface
// without gamma handling, so colours come back byte for byte (the key colour
// 0x110011 stays 0x110011). Alpha is dropped on reading.
#pragma once

#include "gui/internal/Surface.h"

#include <string>
#include <vector>

namespace plat {

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<Bgrx> pixels;  // row 0 first

    COLORREF At(int x, int y) const { return BgrxToColor(pixels[(size_t)y * width + x]); }
};

// The pixels of the surface `hdc` draws into: the area `rect` (the DC's
// logical coordinates, cut to the surface), or the whole surface when null.
// False for a bad DC or an empty area.
bool CaptureDc(HDC hdc, const RECT* rect, PngImage* out);
// The whole framebuffer.
PngImage CaptureFramebuffer();

bool WritePng(const std::string& hostPath, const PngImage& image);
bool ReadPng(const std::string& hostPath, PngImage* out);

inline bool SnapshotDc(HDC hdc, const std::string& hostPath, const RECT* rect = nullptr) {
    PngImage image;
    return CaptureDc(hdc, rect, &image) && WritePng(hostPath, image);
}
inline bool SnapshotFramebuffer(const std::string& hostPath) { return WritePng(hostPath, CaptureFramebuffer()); }

}  // namespace plat
