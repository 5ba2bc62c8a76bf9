// The faces of a TrueType or OpenType file (one font or a collection), read
// straight from its table directory, its 'name' and its 'OS/2' tables: a few
// small reads, where a fontconfig scan of a CJK collection renders the
// coverage of every face (tens of milliseconds a file). The font engine
// keeps an added file's faces so, and hands the file to fontconfig only when
// a family it holds is asked for and the file answers better than the fonts
// fontconfig has. Any thread; no state.
#pragma once

#include <string>
#include <vector>

namespace plat {

struct FontFileFace {
    // Every family name the face gives (its name IDs 1 and 16, in every
    // language), in UTF-8.
    std::vector<std::string> families;
    double weight = 400;  // OpenType scale
    bool italic = false;
};

// The faces in file order; false when the file is not a font read so (the
// engine then scans it as before).
bool ReadFontFileFaces(const std::string& hostPath, std::vector<FontFileFace>* faces);

}  // namespace plat
