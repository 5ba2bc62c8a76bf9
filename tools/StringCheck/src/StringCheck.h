// What the two string checking tools share: the nine language sources, the
// table of text boxes (which string is drawn in which text style into how
// wide a box, on each screen), and measuring a text the way the console's
// text elements draw it.
//
// The table of text boxes (text_boxes.txt beside the tools) has one row a
// line, fields separated by blanks:
//   ids  styles  large-box  ten-inch-box  [only:xx,yy | except:xx,yy]
//        [+"appended text"]  [# where]
// ids: one id, a list "5,7,12" or a range "35-41"; styles: "12" or
// "12/11" (normal and selected style: both are measured); a box:
//   W          one line at most W pixels wide (a text drawn at a point)
//   WxH        wrapped into W pixels, at most H pixels high (a bounding rect)
//   inside:N   a caption inside button image N: the image inset by 5 pixels
//              on each side, wrapped
//   pitch:P    one-line captions centred P pixels apart, in the order of the
//              ids: two neighbours must keep 5 pixels between them
//   -          not drawn on that screen
// only: and except: limit a row to some languages, or keep it from them
// (pages that switch a text style for one language). The appended text is
// what the page adds after the loaded string (a blank
// and a number, ":" ...). Lines starting with '#' and empty lines are
// comments.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace stringcheck {

struct Language {
    int number;        // tagLANGUAGE
    const char* code;  // folder suffix: VelmoraStrings_<code>
    const char* name;
};
// The nine languages in tagLANGUAGE order.
const std::vector<Language>& Languages();
// The language of a code ("en" ... "tw"); null when unknown.
const Language* FindLanguage(const std::string& code);

using StringTable = std::map<uint32_t, std::wstring>;
// strings.txt of <root>/VelmoraStrings_<code>; false with the reasons in *errors.
bool LoadStrings(const std::string& root, const Language& language, StringTable* table,
                 std::vector<std::string>* errors);

struct Box {
    enum Kind { None, Line, Wrapped, Row } kind = None;
    int width = 0;   // Row: the distance between the captions' centres
    int height = 0;  // Wrapped only
};

struct BoxRow {
    std::vector<uint32_t> ids;
    std::vector<int> styles;
    Box box[2];  // 0 the large screen, 1 the 10-inch screen
    std::wstring appended;
    std::vector<int> languages;  // the row's languages; empty for all
    std::string where;
    int line = 0;  // in the table file
};

// Whether a row applies to a language.
bool RowApplies(const BoxRow& row, int language);

// Parses the table; `imageSize` gives the (width, height) of a button image
// on a screen (0 large, 1 10-inch), false when the image is unknown. False
// with the reasons (file line and what is wrong) in *errors.
using ImageSizeFn = bool (*)(int image, int screen, int* width, int* height);
bool ParseBoxTable(const std::string& text, ImageSizeFn imageSize, std::vector<BoxRow>* rows,
                   std::vector<std::string>* errors);
// The size of a picture of the two image libraries, from the image generator's table.
bool ImageSize(int image, int screen, int* width, int* height);

// What both tools read: --strings DIR, --boxes FILE and --language CODE
// (repeated; none: all nine).
struct Inputs {
    std::string stringsDir;
    std::string boxesPath;
    std::vector<const Language*> languages;
};
// Takes argv[*i], and its value, when it is one of those options (moving *i
// past the value); false for anything else or an unknown language.
bool TakeInputOption(int argc, char** argv, int* i, Inputs* inputs);
// Names every language when none was named and reads the table; false with
// the reasons printed to stderr after "<tool>: ".
bool LoadInputs(const char* tool, Inputs* inputs, std::vector<BoxRow>* rows);

// Makes the screen one of the two sizes (0: 1368 x 768, 1: 1024 x 600) and
// fills the 90 text styles for it and a language (its face and its regional
// glyph forms).
void UseScreenAndLanguage(int screen, int language);

struct Measured {
    int width = 0;    // widest line, or widest word when wrapped between words
    int height = 0;   // height of the wrapped text (Wrapped boxes)
    bool fits = true;
};
// Measures `text` in text style `style` against `box` as a text element of
// `language` draws it: one line per line feed at a point; in a rectangle
// wrapped between words (languages 0 to 5, where a word wider than the box
// does not fit either) or between characters (6 to 8).
Measured MeasureInBox(const std::wstring& text, int style, const Box& box, int language);

// Captions of a Row box keep this far apart.
constexpr int kRowGap = 5;
// Whether two neighbours of a row, `left` and `right` pixels wide, keep the gap.
inline bool NeighboursFit(int left, int right, const Box& row) {
    return (left + right + 1) / 2 + kRowGap <= row.width;
}

std::string ToUtf8(const std::wstring& text);
// A whole file's bytes; false when it cannot be read.
bool ReadFile(const std::string& path, std::string* bytes);

}  // namespace stringcheck
