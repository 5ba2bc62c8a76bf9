// ReviewSheet: draws every string of every language in its text style onto
// PNG pages to read: the id, then the text. A string of the table of text
// boxes is drawn into its large-screen box, framed (red when it does not
// fit), with what the page appends; any other string wraps across the page
// in text style 10. The "TERMS" text follows, as the text viewer shows it.
//
//   ReviewSheet OUTDIR [--strings DIR] [--boxes FILE] [--language CODE]...
//               [--page-height PIXELS]
//
// Writes OUTDIR/<code>-<page>.png and prints each path.
#include "Png.h"
#include "StringCheck.h"
#include "core/Codec.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace stringcheck;

namespace {

constexpr int kPageWidth = 1500;
constexpr int kMargin = 10;
constexpr int kTextLeft = 80;
constexpr int kGap = 8;
constexpr int kDefaultStyle = 10;
constexpr int kTermsWidth = 720;  // the text viewer's page
constexpr int kTermsStyle = 4;
constexpr COLORREF kBackground = RGB(30, 34, 42);
constexpr COLORREF kText = RGB(255, 255, 255);
constexpr COLORREF kLabel = RGB(150, 170, 200);
constexpr COLORREF kFrame = RGB(80, 100, 130);
constexpr COLORREF kOverflow = RGB(230, 60, 60);

struct Entry {
    std::wstring label;
    std::wstring text;
    int style;
    Box box;  // Line or Wrapped; a free entry wraps across the page
    bool framed;
    bool fits;
    int height = 0;
};

// The text as the console would lay it out in the box, and the format to draw it with.
std::wstring Shown(HDC dc, const Entry& e, int language, UINT* format) {
    if (e.box.kind == Box::Line) {
        *format = DT_NOCLIP;
        return e.text;
    }
    *format = DT_WORDBREAK | DT_NOCLIP;
    if (language >= 6) {
        *format = DT_NOCLIP;
        return BreakByCharacters(dc, e.text, e.box.width);
    }
    return e.text;
}

int Layout(HDC dc, Entry* e, int language) {
    CTextStyle* style = TextStyle(e->style);
    style->Select(dc);
    UINT format = 0;
    std::wstring shown = Shown(dc, *e, language, &format);
    RECT r{0, 0, e->box.width, 0};
    DrawTextW(dc, shown.c_str(), (int)shown.size(), &r, format | DT_CALCRECT);
    style->Restore(dc);
    int height = r.bottom - r.top;
    if (e->box.kind == Box::Wrapped && e->framed) height = std::max(height, e->box.height);
    e->height = std::max(height, 16) + kGap;
    return e->height;
}

void DrawEntry(HDC dc, const Entry& e, int y, int language) {
    LOGFONTW labelFont{};
    labelFont.lfHeight = 14;
    labelFont.lfWeight = FW_NORMAL;
    std::wcsncpy(labelFont.lfFaceName, L"Avenir LT 65 Medium", LF_FACESIZE - 1);
    HFONT label = CreateFontIndirectW(&labelFont);
    HGDIOBJ old = SelectObject(dc, label);
    SetTextColor(dc, kLabel);
    RECT lr{kMargin, y, kTextLeft - 4, y + 20};
    DrawTextW(dc, e.label.c_str(), -1, &lr, DT_SINGLELINE | DT_NOCLIP);
    SelectObject(dc, old);
    DeleteObject(label);

    if (e.framed) {
        int h = e.box.kind == Box::Wrapped ? e.box.height : e.height - kGap;
        HPEN pen = CreatePen(PS_SOLID, 1, e.fits ? kFrame : kOverflow);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        MoveToEx(dc, kTextLeft - 1, y - 1, nullptr);
        LineTo(dc, kTextLeft + e.box.width, y - 1);
        LineTo(dc, kTextLeft + e.box.width, y + h);
        LineTo(dc, kTextLeft - 1, y + h);
        LineTo(dc, kTextLeft - 1, y - 1);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    CTextStyle* style = TextStyle(e.style);
    style->Select(dc);
    SetTextColor(dc, kText);
    UINT format = 0;
    std::wstring shown = Shown(dc, e, language, &format);
    RECT r{kTextLeft, y, kTextLeft + e.box.width, y + e.height};
    DrawTextW(dc, shown.c_str(), (int)shown.size(), &r, format);
    style->Restore(dc);
}

bool WritePage(const std::vector<Entry>& entries, size_t first, size_t last, int height, int language,
               const std::string& path) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kPageWidth, height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH back = CreateSolidBrush(kBackground);
    RECT all{0, 0, kPageWidth, height};
    FillRect(dc, &all, back);
    DeleteObject(back);
    SetBkMode(dc, TRANSPARENT);
    int y = kMargin;
    for (size_t i = first; i < last; ++i) {
        DrawEntry(dc, entries[i], y, language);
        y += entries[i].height;
    }
    bool ok = plat::SnapshotDc(dc, path);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return ok;
}

std::string ReadText(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    *ok = (bool)in;
    return s.str();
}

int Usage() {
    std::fprintf(stderr,
                 "usage: ReviewSheet OUTDIR [--strings DIR] [--boxes FILE] [--language CODE]... "
                 "[--page-height PIXELS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') return Usage();
    std::string outDir = argv[1];
    std::string stringsDir = VELMORA_STRINGS_ROOT;
    std::string boxesPath = VELMORA_TEXT_BOXES;
    int pageHeight = 3000;
    std::vector<const Language*> languages;
    for (int i = 2; i < argc; ++i) {
        bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--strings") && hasValue) stringsDir = argv[++i];
        else if (!std::strcmp(argv[i], "--boxes") && hasValue) boxesPath = argv[++i];
        else if (!std::strcmp(argv[i], "--page-height") && hasValue) pageHeight = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--language") && hasValue) {
            const Language* l = FindLanguage(argv[++i]);
            if (!l) return Usage();
            languages.push_back(l);
        } else {
            return Usage();
        }
    }
    if (pageHeight < 200 || pageHeight > 20000) return Usage();
    if (languages.empty())
        for (const Language& l : Languages()) languages.push_back(&l);

    bool ok = false;
    std::string boxText = ReadText(boxesPath, &ok);
    std::vector<BoxRow> rows;
    std::vector<std::string> errors;
    if (!ok || !ParseBoxTable(boxText, ImageSize, &rows, &errors)) {
        if (!ok) errors.push_back("cannot read");
        for (const std::string& e : errors) std::fprintf(stderr, "ReviewSheet: %s: %s\n", boxesPath.c_str(), e.c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);

    for (const Language* language : languages) {
        StringTable table;
        if (!LoadStrings(stringsDir, *language, &table, &errors)) {
            for (const std::string& e : errors) std::fprintf(stderr, "ReviewSheet: %s\n", e.c_str());
            return 2;
        }
        UseScreenAndLanguage(0, language->number);
        HDC measure = CreateCompatibleDC(nullptr);
        std::vector<Entry> entries;
        for (const auto& [id, text] : table) {
            bool placed = false;
            for (const BoxRow& row : rows) {
                if (row.box[0].kind == Box::None || !RowApplies(row, language->number) || std::find(row.ids.begin(), row.ids.end(), id) == row.ids.end())
                    continue;
                // Each style of the row, each box the string is drawn in.
                for (int style : row.styles) {
                    std::wstring shown = text + row.appended;
                    Measured m = MeasureInBox(shown, style, row.box[0], language->number);
                    entries.push_back(Entry{std::to_wstring(id) + L"/" + std::to_wstring(style), shown, style,
                                            row.box[0], true, m.fits});
                }
                placed = true;
            }
            if (!placed)
                entries.push_back(Entry{std::to_wstring(id), text, kDefaultStyle,
                                        Box{Box::Wrapped, kPageWidth - kTextLeft - kMargin, 0}, false, true});
        }
        std::string terms = ReadText(stringsDir + "/VelmoraStrings_" + language->code + "/terms_521.txt", &ok);
        if (ok) {
            std::wstring all = plat::FromUtf8(terms);
            std::wstring page;
            // The viewer's pages, a screenful of lines at a time.
            size_t start = 0;
            int lineNo = 0;
            while (start < all.size()) {
                size_t end = std::min(all.find(L'\n', start), all.size());
                page += all.substr(start, end - start) + L"\n";
                start = end + 1;
                if (++lineNo % 12 == 0 || start >= all.size()) {
                    entries.push_back(Entry{L"T521", page, kTermsStyle, Box{Box::Wrapped, kTermsWidth, 0}, true,
                                            true});
                    page.clear();
                }
            }
        }
        for (Entry& e : entries) Layout(measure, &e, language->number);
        DeleteDC(measure);

        int pageNumber = 1;
        size_t first = 0;
        while (first < entries.size()) {
            int y = kMargin;
            size_t last = first;
            while (last < entries.size() && (last == first || y + entries[last].height <= pageHeight - kMargin))
                y += entries[last++].height;
            char name[64];
            std::snprintf(name, sizeof name, "%s-%02d.png", language->code, pageNumber++);
            std::string path = (std::filesystem::path(outDir) / name).string();
            if (!WritePage(entries, first, last, std::max(y + kMargin, 100), language->number, path)) {
                std::fprintf(stderr, "ReviewSheet: cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("%s\n", path.c_str());
            first = last;
        }
    }
    return 0;
}
