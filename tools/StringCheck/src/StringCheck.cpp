// The shared part of the string checking tools; see StringCheck.h.
#include "StringCheck.h"

#include "ImageTable.h"
#include "PackSources.h"
#include "core/Codec.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "gui/GdiText.h"
#include "gui/internal/Screen.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace stringcheck {
namespace {

// Reads the table of text boxes, loads a language's strings and measures a text against its box
// with GDI. LoadInputs reads the table file and hands it to ParseBoxTable, which builds rows from
// the small field parsers and passes ImageSize down to ParseBox for captions inside images.
// MeasureInBox depends on state shared by the whole process: UseScreenAndLanguage has to run first
// for the same screen and language, because it fills the text styles that MeasureInBox looks up.
// The parsers return false on bad input, and the reasons gather in a list that LoadInputs prints.
constexpr int kFirstCharacterBreakingLanguage = 6;
constexpr int kCaptionInset = 5;  // inside captions keep this far from the button's edges

// Takes digits alone, so a sign or a blank is refused. At nine digits the largest value is
// 999999999, which fits an int, so std::stoi cannot overflow.
bool ParseNumber(const std::string& s, int* out) {
    if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    *out = std::stoi(s);
    return true;
}

std::vector<std::string> Split(const std::string& s, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline yields no part after a final separator, so "5," would pass for "5". The empty part
    // added here makes ParseNumber refuse it.
    if (!s.empty() && s.back() == separator) parts.push_back("");
    return parts;
}

// Appends while it reads, so a failure can leave some ids behind; ParseBoxTable drops the whole
// row in that case.
bool ParseIds(const std::string& field, std::vector<uint32_t>* ids) {
    for (const std::string& part : Split(field, ',')) {
        size_t dash = part.find('-');
        int first = 0;
        int last = 0;
        // A single id is a range of one: "40" gives 40 to 40, "35-37" gives 35, 36 and 37. "9-5"
        // is refused, and a range can hold at most 1001 ids.
        if (dash == std::string::npos) {
            if (!ParseNumber(part, &first)) return false;
            last = first;
        } else if (!ParseNumber(part.substr(0, dash), &first) || !ParseNumber(part.substr(dash + 1), &last) ||
                   last < first || last - first > 1000) {
            return false;
        }
        for (int id = first; id <= last; ++id) ids->push_back((uint32_t)id);
    }
    return !ids->empty();
}

bool ParseStyles(const std::string& field, std::vector<int>* styles) {
    for (const std::string& part : Split(field, '/')) {
        int style = 0;
        if (!ParseNumber(part, &style) || style < 1 || style > kTextStyleCount) return false;
        styles->push_back(style);
    }
    return !styles->empty();
}

// Starts from a Box of kind None, which is already the answer for "-". The prefixes are tried
// before the plain sizes, and *why is set on each failure.
bool ParseBox(const std::string& field, int screen, ImageSizeFn imageSize, Box* box, std::string* why) {
    *box = Box{};
    if (field == "-") return true;
    if (field.rfind("inside:", 0) == 0) {
        int image = 0;
        int w = 0;
        int h = 0;
        if (!ParseNumber(field.substr(7), &image)) {
            *why = "bad image id in \"" + field + "\"";
            return false;
        }
        // The size is asked for this screen, so one image id can give two different boxes. An
        // image of 176 x 52 leaves 166 x 42 for the caption, 5 pixels off each side.
        if (!imageSize || !imageSize(image, screen, &w, &h)) {
            *why = "unknown image " + std::to_string(image);
            return false;
        }
        *box = Box{Box::Wrapped, w - 2 * kCaptionInset, h - 2 * kCaptionInset};
        return true;
    }
    if (field.rfind("pitch:", 0) == 0) {
        int pitch = 0;
        if (!ParseNumber(field.substr(6), &pitch) || pitch <= 0) {
            *why = "bad pitch in \"" + field + "\"";
            return false;
        }
        *box = Box{Box::Row, pitch, 0};
        return true;
    }
    size_t x = field.find('x');
    int w = 0;
    int h = 0;
    // Without an 'x' the field is a width alone and makes a Line box; with one, both numbers must
    // parse, so "100x" fails on its empty height.
    if (x == std::string::npos ? ParseNumber(field, &w)
                               : ParseNumber(field.substr(0, x), &w) && ParseNumber(field.substr(x + 1), &h)) {
        // Zero sizes are refused. The height is tested just for WxH, as h is still 0 for a Line
        // box.
        if (w > 0 && (x == std::string::npos || h > 0)) {
            *box = Box{x == std::string::npos ? Box::Line : Box::Wrapped, w, h};
            return true;
        }
    }
    *why = "bad box \"" + field + "\"";
    return false;
}

// "only:jp,il" gives those languages; "except:jp" every other one.
bool ParseLanguages(const std::string& field, std::vector<int>* languages) {
    bool only = field.rfind("only:", 0) == 0;
    if (!only && field.rfind("except:", 0) != 0) return false;
    // Indexed by language number, which works because the numbers in Languages() run from 0
    // without gaps.
    std::vector<bool> named(Languages().size(), false);
    for (const std::string& code : Split(field.substr(only ? 5 : 7), ',')) {
        const Language* l = FindLanguage(code);
        if (!l) return false;
        named[l->number] = true;
    }
    // For "only:" this keeps the named languages, for "except:" the unnamed ones. The result
    // follows the order of Languages(), and a code given twice counts once.
    for (const Language& l : Languages())
        if (named[l.number] == only) languages->push_back(l.number);
    // An empty list means all languages to RowApplies, so a field that leaves none, such as
    // "except:" with all nine codes, has to fail here.
    return !languages->empty();
}

// Texts are cut into lines at line feeds; "\r\n" counts as one.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find(L'\n', start);
        std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(line);
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return lines;
}

// Measures in the font currently selected into dc. With a null fit pointer the extent limit of -1
// is ignored and the full width comes back.
int TextWidth(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentExPointW(dc, text.c_str(), (int)text.size(), -1, nullptr, nullptr, &size);
    return size.cx;
}

}  // namespace

// The vector is static and never changes, so pointers to its elements, as FindLanguage returns and
// Inputs keeps, stay valid.
const std::vector<Language>& Languages() {
    static const std::vector<Language> languages = {
        {0, "en", "English"}, {1, "gr", "German"},   {2, "fc", "French"},
        {3, "il", "Italian"}, {4, "es", "Spanish"},  {5, "dt", "Dutch"},
        {6, "cn", "Simplified Chinese"}, {7, "jp", "Japanese"}, {8, "tw", "Traditional Chinese"},
    };
    return languages;
}

const Language* FindLanguage(const std::string& code) {
    for (const Language& l : Languages())
        if (code == l.code) return &l;
    return nullptr;
}

bool LoadStrings(const std::string& root, const Language& language, StringTable* table,
                 std::vector<std::string>* errors) {
    std::string path = root + "/VelmoraStrings_" + language.code + "/strings.txt";
    std::string bytes;
    if (!ReadFile(path, &bytes)) {
        errors->push_back(path + ": cannot read");
        return false;
    }
    std::vector<std::pair<uint32_t, std::wstring>> strings;
    std::vector<std::string> why;
    if (!packbuilder::ParseStringTable(bytes, &strings, &why)) {
        for (const std::string& w : why) errors->push_back(path + ": " + w);
        return false;
    }
    // Cleared after a successful parse, so a failed load leaves the table as it was. If an id
    // comes twice, the later text wins.
    table->clear();
    for (auto& [id, text] : strings) (*table)[id] = std::move(text);
    return true;
}

bool RowApplies(const BoxRow& row, int language) {
    return row.languages.empty() || std::find(row.languages.begin(), row.languages.end(), language) != row.languages.end();
}

bool ParseBoxTable(const std::string& text, ImageSizeFn imageSize, std::vector<BoxRow>* rows,
                   std::vector<std::string>* errors) {
    rows->clear();
    // Success is judged by errors added from here on, so entries already in the caller's list do
    // not count against this table.
    size_t before = errors->size();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::string where;
        // The appended text may hold '#', so the comment starts after it.
        size_t quoteEnd = std::string::npos;
        // Found before the comment is cut off: in +" #3"  # custom the first '#' belongs to the
        // text, and the search for the comment begins at the closing quote.
        size_t plus = line.find("+\"");
        if (plus != std::string::npos) quoteEnd = line.find('"', plus + 2);
        size_t hash = line.find('#', quoteEnd == std::string::npos ? 0 : quoteEnd);
        if (hash != std::string::npos) {
            where = line.substr(hash + 1);
            where.erase(0, where.find_first_not_of(' '));
            line.resize(hash);
        }
        std::wstring appended;
        if (plus != std::string::npos) {
            if (quoteEnd == std::string::npos) {
                errors->push_back("line " + std::to_string(number) + ": appended text without its closing quote");
                continue;
            }
            // Skips the two characters +" and stops before the closing quote, keeping inner
            // blanks: +" #3" gives the three characters " #3". The piece is then erased, or its
            // blanks would split it into extra fields below.
            appended = plat::FromUtf8(line.substr(plus + 2, quoteEnd - plus - 2));
            line.erase(plus, quoteEnd + 1 - plus);
        }
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string s; fields >> s;) f.push_back(s);
        // A line with nothing but appended text goes on to the field count and is reported there.
        if (f.empty() && plus == std::string::npos) continue;
        auto fail = [&](const std::string& why) {
            errors->push_back("line " + std::to_string(number) + ": " + why);
        };
        if (f.size() != 4 && f.size() != 5) {
            fail("expected ids, styles and two boxes");
            continue;
        }
        // Filled locally and moved into *rows once all its fields have parsed. A bad row is
        // skipped and reading goes on, so one run reports the bad lines together.
        BoxRow row;
        row.line = number;
        row.where = where;
        row.appended = appended;
        if (!ParseIds(f[0], &row.ids)) {
            fail("bad ids \"" + f[0] + "\"");
            continue;
        }
        if (!ParseStyles(f[1], &row.styles)) {
            fail("bad text styles \"" + f[1] + "\"");
            continue;
        }
        std::string why;
        if (!ParseBox(f[2], 0, imageSize, &row.box[0], &why) || !ParseBox(f[3], 1, imageSize, &row.box[1], &why)) {
            fail(why);
            continue;
        }
        if (f.size() == 5 && !ParseLanguages(f[4], &row.languages)) {
            fail("bad languages \"" + f[4] + "\"");
            continue;
        }
        rows->push_back(std::move(row));
    }
    return errors->size() == before;
}

// Also false when the image has no area on that screen, which ParseBox then reports as an unknown
// image.
bool ImageSize(int image, int screen, int* width, int* height) {
    const art::ImageSpec* entry = art::FindImage(image);
    if (!entry) return false;
    art::Size size = entry->SizeFor(screen == 0 ? art::Screen::Large : art::Screen::TenInch);
    *width = size.w;
    *height = size.h;
    return size.w > 0 && size.h > 0;
}

bool TakeInputOption(int argc, char** argv, int* i, Inputs* inputs) {
    if (*i + 1 >= argc) return false;
    std::string option = argv[*i];
    const char* value = argv[*i + 1];
    if (option == "--strings") inputs->stringsDir = value;
    else if (option == "--boxes") inputs->boxesPath = value;
    else if (option == "--language" && FindLanguage(value)) inputs->languages.push_back(FindLanguage(value));
    else return false;
    // Leaves *i on the value, so the step of a caller's loop moves on to the next option. When
    // false is returned, *i is unchanged.
    ++*i;
    return true;
}

bool LoadInputs(const char* tool, Inputs* inputs, std::vector<BoxRow>* rows) {
    if (inputs->languages.empty())
        for (const Language& l : Languages()) inputs->languages.push_back(&l);
    std::string text;
    bool read = ReadFile(inputs->boxesPath, &text);
    std::vector<std::string> errors;
    if (read && ParseBoxTable(text, ImageSize, rows, &errors)) return true;
    if (!read) errors.push_back("cannot read");
    for (const std::string& e : errors) std::fprintf(stderr, "%s: %s: %s\n", tool, inputs->boxesPath.c_str(), e.c_str());
    return false;
}

// The screen and language are set before SetupTextStyles, which fills the styles for them. Another
// screen or language needs another call.
void UseScreenAndLanguage(int screen, int language) {
    if (screen == 0) plat::ConfigureScreen(1368, 768);
    else plat::ConfigureScreen(1024, 600);
    PlatformText_SetLanguage(language);
    LanguageFace face = FaceForLanguage(language);
    SetupTextStyles(face.face, face.charset);
}

Measured MeasureInBox(const std::wstring& text, int style, const Box& box, int language) {
    Measured m;
    CTextStyle* textStyle = TextStyle(style);
    // Nothing to measure: the result is width 0 and fits true.
    if (!textStyle || box.kind == Box::None) return m;
    HDC dc = CreateCompatibleDC(nullptr);
    textStyle->Select(dc);
    if (box.kind == Box::Line || box.kind == Box::Row) {
        for (const std::wstring& line : Lines(text)) m.width = std::max(m.width, TextWidth(dc, line));
        // A caption of a row is checked against its neighbours.
        m.fits = box.kind == Box::Row || m.width <= box.width;
    } else {
        std::wstring shown = text;
        UINT format = DT_CALCRECT | DT_WORDBREAK;
        // BreakByCharacters has already put in the line breaks, so DT_WORDBREAK is taken out to
        // keep DrawTextW from wrapping a second time.
        if (language >= kFirstCharacterBreakingLanguage) {
            shown = BreakByCharacters(dc, text, box.width);
            format &= ~DT_WORDBREAK;
            for (const std::wstring& line : Lines(shown)) m.width = std::max(m.width, TextWidth(dc, line));
        } else {
            // A word wider than the box runs out of it: no line break helps.
            for (const std::wstring& line : Lines(text)) {
                size_t start = 0;
                // For "Go Go" the words are 0 to 2 and 3 to 5; start then becomes 6, past the size
                // of 5, and the loop ends. Without the min, a missing blank would give npos.
                while (start <= line.size()) {
                    size_t end = std::min(line.find(L' ', start), line.size());
                    m.width = std::max(m.width, TextWidth(dc, line.substr(start, end - start)));
                    start = end + 1;
                }
            }
        }
        RECT r{0, 0, box.width, 0};
        // DT_CALCRECT draws nothing and extends r downwards to the height of the wrapped text.
        DrawTextW(dc, shown.c_str(), (int)shown.size(), &r, format);
        m.height = r.bottom - r.top;
        m.fits = m.width <= box.width && m.height <= box.height;
    }
    // The style's font is taken out of the DC before the DC is deleted.
    textStyle->Restore(dc);
    DeleteDC(dc);
    return m;
}

std::string ToUtf8(const std::wstring& text) { return plat::ToUtf8(text); }

bool ReadFile(const std::string& path, std::string* bytes) {
    // Binary mode keeps "\r\n" as it is; ParseBoxTable strips the '\r' itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    // An empty file sets the fail bit on s, not on in, so it still reads as an empty string with
    // true.
    s << in.rdbuf();
    *bytes = s.str();
    return !in.bad();
}


}  // namespace stringcheck
