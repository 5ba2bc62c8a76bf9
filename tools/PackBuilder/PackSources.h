// What goes into the resource packs, read from the sources in the tree.
//
// A language library's folder (ui/VelmoraGUI/VelmoraStrings_xx) holds
// strings.txt, its string table (format in VelmoraStrings/README.md), and
// terms_<id>.txt files, each the UTF-8 bytes of "TERMS" resource <id>. An
// image library's folder holds <id>.png files, each "PNG_IMAGES" resource
// <id>. Sources are ours, so anything malformed is an error that stops the
// build, with the file and line.
#pragma once

#include "core/internal/ResourcePack.h"

#include <string>
#include <utility>
#include <vector>

namespace packbuilder {

// The texts of strings.txt in id order; false with the reasons in *errors.
bool ParseStringTable(const std::string& utf8, std::vector<std::pair<uint32_t, std::wstring>>* strings,
                      std::vector<std::string>* errors);

// Fill `pack` from a folder; false with the reasons in *errors.
bool AddLanguageSources(const std::string& folder, plat::PackWriter* pack, std::vector<std::string>* errors);
bool AddImageSources(const std::string& folder, plat::PackWriter* pack, std::vector<std::string>* errors);

// Writes the pack through a temporary file and a rename, so that a failed
// build never leaves half a pack behind.
bool WritePack(const plat::PackWriter& pack, const std::string& path, std::string* error);

}  // namespace packbuilder
