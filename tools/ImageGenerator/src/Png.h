// 24-bit RGB PNG files: written without alpha and without gamma, sRGB or
// colour-profile chunks, so that a decoder gives back the exact bytes (the
// key colour 0x110011 must survive); read back with libpng's classic API,
// which applies no gamma either.
#pragma once

#include "Canvas.h"

#include <string>

namespace art {

// Throws std::runtime_error when the file cannot be written.
void WriteRgbPng(const std::string& path, const RgbImage& image);

// Reads any 8-bit PNG as RGB (alpha dropped, palettes expanded). Returns
// false when the file is missing or not a decodable PNG; `error` says why.
bool ReadRgbPng(const std::string& path, RgbImage& image, std::string* error = nullptr);

}  // namespace art
