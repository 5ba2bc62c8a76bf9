// TextGallery [output.png]: the nine languages in the faces the console asks
// for, at three cell heights, regular then bold, each line over a faint
// baseline; then one pair of characters whose shapes differ between the
// simplified Chinese, traditional Chinese and Japanese forms.
#include "gui/GdiText.h"
#include "gui/internal/Png.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// Draws sample lines for nine languages and a closing row of regional character forms into a
// bitmap and saves it as a picture. Gallery holds the whole layout and runs twice: first it just
// adds up font heights, so that main can create a bitmap of the right height, then it draws
// through Line. FontFor picks the font, but the language set by PlatformText_SetLanguage is
// process state and has to be set before fonts are created.
struct Sample {
    int language;
    const wchar_t* name;
    const wchar_t* text;
};

const Sample kSamples[] = {
    {0, L"English", L"Quick workout: 5.2 km in 28 minutes & 312 kcal"},
    {1, L"Deutsch", L"Schnelles Training: 5,2 km in 28 Minuten – Größe, Übung"},
    {2, L"Français", L"Séance rapide : 5,2 km en 28 minutes, fréquence élevée"},
    {3, L"Italiano", L"Allenamento veloce: 5,2 km in 28 minuti, velocità più alta"},
    {4, L"Español", L"Entrenamiento rápido: 5,2 km en 28 minutos, ¿señal?"},
    {5, L"Nederlands", L"Snelle training: 5,2 km in 28 minuten, hartslag één"},
    {6, L"简体中文", L"快速训练：28分钟跑完5.2公里，消耗312千卡。直骨"},
    {7, L"日本語", L"クイック運動：28分で5.2km走行、312kcal消費。直骨"},
    {8, L"繁體中文", L"快速訓練：28分鐘跑完5.2公里，消耗312千卡。直骨"},
};

const int kHeights[] = {16, 24, 40};
const int kWeights[] = {FW_NORMAL, FW_BOLD};

constexpr int kWidth = 1480;
constexpr int kMargin = 12;
constexpr int kLabelWidth = 150;

// The face rule of the console's text styles.
LOGFONTW FontFor(int language, int height, int weight) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfQuality = CLEARTYPE_QUALITY;
    const wchar_t* face = L"Avenir LT 65 Medium";
    // Languages 6 and 8 get the same face and charset, so a difference in their glyphs has to come
    // from PlatformText_SetLanguage.
    if (language == 6 || language == 8) {
        face = L"MingLiU";
        lf.lfCharSet = CHINESEBIG5_CHARSET;
    } else if (language == 7) {
        face = L"DFGHSGothic-W3";
        lf.lfCharSet = SHIFTJIS_CHARSET;
    }
    // Copies at most LF_FACESIZE - 1 characters; lf starts zeroed, so the name stays terminated.
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// Draws `text` left-aligned with its cell's top at y; returns the cell height.
int Line(HDC dc, const LOGFONTW& lf, const wchar_t* text, int x, int y, int right, COLORREF colour) {
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(70, 90, 120));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The baseline lies tmAscent below the cell's top. It is drawn first so that the text covers
    // it.
    MoveToEx(dc, x, y + tm.tmAscent, nullptr);
    LineTo(dc, right, y + tm.tmAscent);
    // GDI does not delete a pen while it is selected, so the old one goes back first; the font
    // below is handled the same way.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetTextColor(dc, colour);
    RECT r{x, y, right, y + tm.tmHeight};
    // DT_NOPREFIX keeps the '&' of the English sample from being taken as an underline mark.
    DrawTextW(dc, text, -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
    return tm.tmHeight;
}

int Gallery(HDC dc, bool draw) {
    int y = kMargin;
    auto put = [&](const LOGFONTW& lf, const wchar_t* text, int x, int right, COLORREF c) {
        // Both branches return tmHeight of the same font, so the two passes agree on each y. If
        // they differed, the drawing would not match the bitmap's height.
        return draw ? Line(dc, lf, text, x, y, right, c) : [&] {
            HFONT f = CreateFontIndirectW(&lf);
            HGDIOBJ o = SelectObject(dc, f);
            TEXTMETRICW tm{};
            GetTextMetricsW(dc, &tm);
            SelectObject(dc, o);
            DeleteObject(f);
            return (int)tm.tmHeight;
        }();
    };
    for (const Sample& s : kSamples) {
        PlatformText_SetLanguage(s.language);
        LOGFONTW label = FontFor(s.language, 20, FW_BOLD);
        // The returned height is ignored, so the label shares its y with the first sample line.
        put(label, s.name, kMargin, kMargin + kLabelWidth, RGB(255, 220, 80));
        for (int h : kHeights) {
            for (int w : kWeights) {
                int x = kMargin + kLabelWidth;
                // With cells at exactly the requested heights, one language takes 2 x (16 + 24 +
                // 40) + 6 x 4 = 184 pixels, plus the margin of 12.
                y += put(FontFor(s.language, h, w), s.text, x, kWidth - kMargin, RGB(255, 255, 255)) + 4;
            }
        }
        y += kMargin;
    }
    // One code point, three regional forms.
    const struct {
        int language;
        const wchar_t* caption;
    } kRegions[] = {{6, L"直骨 SC"}, {8, L"直骨 TC"}, {7, L"直骨 JP"}};
    int x = kMargin;
    int rowHeight = 0;
    // The captions share one y and start at x 12, 432 and 852, each 400 wide with 20 between them.
    for (const auto& r : kRegions) {
        PlatformText_SetLanguage(r.language);
        rowHeight = put(FontFor(r.language, 72, FW_NORMAL), r.caption, x, x + 400, RGB(160, 230, 255));
        x += 420;
    }
    return y + rowHeight + kMargin;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "text-gallery.png";
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Needs no bitmap yet, as this pass just reads font metrics.
    int height = Gallery(dc, false);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH back = CreateSolidBrush(RGB(24, 28, 36));
    RECT all{0, 0, kWidth, height};
    FillRect(dc, &all, back);
    DeleteObject(back);
    // With an opaque background, each text would paint over the baseline beneath it.
    SetBkMode(dc, TRANSPARENT);
    Gallery(dc, true);
    bool ok = plat::SnapshotDc(dc, out);
    // The bitmap has to leave the DC before it can be deleted, and the snapshot has to be taken
    // before that.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    if (!ok) {
        std::fprintf(stderr, "TextGallery: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s\n", out.c_str());
    return 0;
}
