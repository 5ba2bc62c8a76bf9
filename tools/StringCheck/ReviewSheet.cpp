// ReviewSheet: draws every string of every language in its text style onto
// PNG pages to read: the id (and the text style), then the text. A string of
// the table of text boxes is drawn as its page draws it, in the large-screen
// box of its first row (or of the first row it does not fit), framed: red
// when it does not fit, with what the page appends. Any other string wraps
// in its column in text style 10. Two columns a page, in id order; texts
// wider than a column follow across the page, then the "TERMS" text as the
// text viewer pages it.
//
//   ReviewSheet OUTDIR [--strings DIR] [--boxes FILE] [--language CODE]...
//               [--page-height PIXELS]
//
// Writes OUTDIR/<code>-<page>.png and prints each path.
#include "StringCheck.h"
#include "core/Codec.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "gui/internal/Png.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>

using namespace stringcheck;

namespace {

constexpr int kColumnWidth = 760;
constexpr int kColumns = 2;
constexpr int kPageWidth = kColumnWidth * kColumns;
constexpr int kMargin = 10;
constexpr int kLabelWidth = 70;
constexpr int kTextWidth = kColumnWidth - kLabelWidth - kMargin;  // 680: the popups' text boxes
constexpr int kGap = 8;
constexpr int kDefaultStyle = 10;
constexpr int kTermsWidth = 720;  // the text viewer's page, about 60 Latin or 28 Chinese characters
constexpr int kTermsStyle = 4;
constexpr int kTermsLinesPerPage = 12;
constexpr COLORREF kBackground = RGB(30, 34, 42);
constexpr COLORREF kText = RGB(255, 255, 255);
constexpr COLORREF kLabel = RGB(150, 170, 200);
constexpr COLORREF kFrame = RGB(80, 100, 130);
constexpr COLORREF kOverflow = RGB(230, 60, 60);

struct Entry {
    std::wstring label;
    std::wstring text;
    int style;
    Box box;  // Line, Row or Wrapped; a free entry is Wrapped with no height
    bool framed;
    bool fits;
    int height = 0;
    // Where it is drawn.
    int page = 0;
    int x = 0;
    int y = 0;
};

// The text as the console lays it out in the box, and the format to draw it with.
std::wstring Shown(HDC dc, const Entry& e, int language, UINT* format) {
    if (e.box.kind != Box::Wrapped) {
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

void Measure(HDC dc, Entry* e, int language) {
    CTextStyle* style = TextStyle(e->style);
    style->Select(dc);
    UINT format = 0;
    std::wstring shown = Shown(dc, *e, language, &format);
    RECT r{0, 0, e->box.width, 0};
    DrawTextW(dc, shown.c_str(), (int)shown.size(), &r, format | DT_CALCRECT);
    style->Restore(dc);
    // A box is framed as high as its text, or as the box when the text runs out of it.
    int height = r.bottom - r.top;
    if (e->box.kind == Box::Wrapped && e->framed && !e->fits) height = std::max(height, e->box.height);
    e->height = std::max(height, 16) + kGap;
}

void Frame(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, left, top, nullptr);
    LineTo(dc, right, top);
    LineTo(dc, right, bottom);
    LineTo(dc, left, bottom);
    LineTo(dc, left, top);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void Draw(HDC dc, const Entry& e, int language) {
    LOGFONTW labelFont{};
    labelFont.lfHeight = 14;
    labelFont.lfWeight = FW_NORMAL;
    std::wcsncpy(labelFont.lfFaceName, L"Avenir LT 65 Medium", LF_FACESIZE - 1);
    HFONT label = CreateFontIndirectW(&labelFont);
    HGDIOBJ old = SelectObject(dc, label);
    SetTextColor(dc, kLabel);
    RECT lr{e.x, e.y, e.x + kLabelWidth - 4, e.y + 20};
    DrawTextW(dc, e.label.c_str(), -1, &lr, DT_SINGLELINE | DT_NOCLIP);
    SelectObject(dc, old);
    DeleteObject(label);

    int left = e.x + kLabelWidth;
    if (e.framed) {
        int h = e.box.kind == Box::Wrapped && !e.fits ? e.box.height : e.height - kGap;
        Frame(dc, left - 1, e.y - 1, left + e.box.width, e.y + h, e.fits ? kFrame : kOverflow);
    }
    CTextStyle* style = TextStyle(e.style);
    style->Select(dc);
    SetTextColor(dc, kText);
    UINT format = 0;
    std::wstring shown = Shown(dc, e, language, &format);
    RECT r{left, e.y, left + e.box.width, e.y + e.height};
    DrawTextW(dc, shown.c_str(), (int)shown.size(), &r, format);
    style->Restore(dc);
}

// Places the entries: the narrow ones in two columns, down the left column and
// then the right one, page by page; the wide ones across the page after them.
// Returns the number of pages; *heights receives each page's height.
int Place(std::vector<Entry>* entries, int pageHeight, std::vector<int>* heights) {
    int page = 0;
    int column = 0;
    int y = kMargin;
    int pageBottom = 0;
    auto newPage = [&] {
        heights->push_back(pageBottom + kMargin);
        ++page;
        column = 0;
        y = kMargin;
        pageBottom = 0;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (Entry& e : *entries) {
            bool wide = e.box.width > kTextWidth;
            if (wide != (pass == 1)) continue;
            if (wide && column == 1) {
                // Across the page, below both columns.
                column = 0;
                y = pageBottom;
            }
            if (y + e.height > pageHeight - kMargin && y > kMargin) {
                if (!wide && column + 1 < kColumns) {
                    ++column;
                    y = kMargin;
                } else {
                    newPage();
                }
            }
            e.page = page;
            e.x = column * kColumnWidth + kMargin;
            e.y = y;
            y += e.height;
            pageBottom = std::max(pageBottom, y);
            if (wide) column = 1;  // the next wide entry goes below this one too
        }
        if (pass == 0 && column == 1) {
            column = 0;
            y = pageBottom;
        }
    }
    heights->push_back(pageBottom + kMargin);
    return page + 1;
}

bool WritePage(const std::vector<Entry>& entries, int page, int height, int language, const std::string& path) {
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
    for (const Entry& e : entries)
        if (e.page == page) Draw(dc, e, language);
    bool ok = plat::SnapshotDc(dc, path);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return ok;
}

// The string as its first row draws it, or as the first row it does not fit;
// a free entry when no row holds it.
Entry EntryFor(uint32_t id, const std::wstring& text, const std::vector<BoxRow>& rows, int language) {
    bool found = false;
    Entry first{};
    for (const BoxRow& row : rows) {
        if (row.box[0].kind == Box::None || !RowApplies(row, language) ||
            std::find(row.ids.begin(), row.ids.end(), id) == row.ids.end())
            continue;
        for (int style : row.styles) {
            std::wstring shown = text + row.appended;
            Box box = row.box[0];
            if (box.kind == Box::Row) box.width -= kRowGap;  // alone, at most the pitch less the gap
            bool fits = MeasureInBox(shown, style, box, language).fits;
            Entry e{std::to_wstring(id) + L"/" + std::to_wstring(style), shown, style, box, true, fits};
            if (!fits) return e;
            if (!found) first = e;
            found = true;
        }
    }
    if (found) return first;
    return Entry{std::to_wstring(id), text, kDefaultStyle, Box{Box::Wrapped, kTextWidth, 0}, false, true};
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
    Inputs inputs{VELMORA_STRINGS_ROOT, VELMORA_TEXT_BOXES, {}};
    int pageHeight = 3000;
    for (int i = 2; i < argc; ++i) {
        if (TakeInputOption(argc, argv, &i, &inputs)) continue;
        if (std::strcmp(argv[i], "--page-height") || i + 1 == argc) return Usage();
        pageHeight = std::atoi(argv[++i]);
    }
    if (pageHeight < 200 || pageHeight > 20000) return Usage();
    std::vector<BoxRow> rows;
    if (!LoadInputs("ReviewSheet", &inputs, &rows)) return 2;
    std::vector<std::string> errors;
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);

    for (const Language* language : inputs.languages) {
        StringTable table;
        if (!LoadStrings(inputs.stringsDir, *language, &table, &errors)) {
            for (const std::string& e : errors) std::fprintf(stderr, "ReviewSheet: %s\n", e.c_str());
            return 2;
        }
        UseScreenAndLanguage(0, language->number);
        std::vector<Entry> entries;
        for (const auto& [id, text] : table) entries.push_back(EntryFor(id, text, rows, language->number));

        std::string terms;
        if (ReadFile(inputs.stringsDir + "/VelmoraStrings_" + language->code + "/terms_521.txt", &terms)) {
            std::wstring all = plat::FromUtf8(terms);
            std::wstring screenful;
            size_t start = 0;
            int lines = 0;
            while (start < all.size()) {
                size_t end = std::min(all.find(L'\n', start), all.size());
                screenful += all.substr(start, end - start) + L"\n";
                start = end + 1;
                if (++lines % kTermsLinesPerPage == 0 || start >= all.size()) {
                    // The viewer pages the text by its own line feeds and wraps nothing.
                    Box box{Box::Line, kTermsWidth, 0};
                    bool fits = MeasureInBox(screenful, kTermsStyle, box, language->number).fits;
                    entries.push_back(Entry{L"T521", screenful, kTermsStyle, box, true, fits});
                    screenful.clear();
                }
            }
        }
        HDC measure = CreateCompatibleDC(nullptr);
        for (Entry& e : entries) Measure(measure, &e, language->number);
        DeleteDC(measure);

        std::vector<int> heights;
        int pages = Place(&entries, pageHeight, &heights);
        for (int page = 0; page < pages; ++page) {
            char name[64];
            std::snprintf(name, sizeof name, "%s-%02d.png", language->code, page + 1);
            std::string path = (std::filesystem::path(outDir) / name).string();
            if (!WritePage(entries, page, std::max(heights[page], 100), language->number, path)) {
                std::fprintf(stderr, "ReviewSheet: cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("%s\n", path.c_str());
        }
    }
    return 0;
}
