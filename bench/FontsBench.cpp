// Text: drawing a 40-character line whose glyphs are cached, and measuring
// it. Arg 0: an English line in the Latin face; arg 1: a Japanese line in
// the console's Japanese face. "PerStyle" creates, selects, restores and
// deletes the font around every line, as the console's text styles do.
// "AfterLanguageChange" draws the line right after a language change, which
// drops every realised font: the face lookups and all 40 glyphs are new.
#include "gui/GdiText.h"

#include <benchmark/benchmark.h>

#include <cwchar>
#include <string>

namespace {

const wchar_t* const kLines[] = {
    L"Workout summary: 5.2 km, 28:30, 312 kcal",  // 40 characters
    L"運動の記録：距離5.2キロメートル、時間28分30秒、消費カロリー312キロカロリー、平均心拍数",
};

LOGFONTW Font(int which) {
    LOGFONTW lf{};
    lf.lfHeight = 20;
    lf.lfWeight = FW_NORMAL;
    lf.lfQuality = CLEARTYPE_QUALITY;
    std::wcsncpy(lf.lfFaceName, which == 0 ? L"Avenir LT 65 Medium" : L"DFGHSGothic-W3", LF_FACESIZE - 1);
    lf.lfCharSet = which == 0 ? ANSI_CHARSET : SHIFTJIS_CHARSET;
    return lf;
}

std::wstring Line(int which) { return std::wstring(kLines[which]).substr(0, 40); }

// A back-buffer-like target: a 24-bit compatible bitmap.
struct Target {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    Target() {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, 1368, 60);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
    }
    ~Target() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void BM_DrawLine(benchmark::State& state) {
    Target t;
    LOGFONTW lf = Font((int)state.range(0));
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(t.dc, font);
    std::wstring line = Line((int)state.range(0));
    RECT r{10, 10, 1360, 50};
    DrawTextW(t.dc, line.c_str(), -1, &r, DT_SINGLELINE);  // glyphs cached from here on
    for (auto _ : state) benchmark::DoNotOptimize(DrawTextW(t.dc, line.c_str(), -1, &r, DT_SINGLELINE));
    SelectObject(t.dc, old);
    DeleteObject(font);
}
BENCHMARK(BM_DrawLine)->Arg(0)->Arg(1);

void BM_DrawLinePerStyle(benchmark::State& state) {
    Target t;
    LOGFONTW lf = Font((int)state.range(0));
    std::wstring line = Line((int)state.range(0));
    RECT r{10, 10, 1360, 50};
    for (auto _ : state) {
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(t.dc, font);
        int previousMode = SetBkMode(t.dc, TRANSPARENT);
        COLORREF previousColour = SetTextColor(t.dc, RGB(255, 255, 255));
        benchmark::DoNotOptimize(DrawTextW(t.dc, line.c_str(), -1, &r, DT_SINGLELINE));
        SetBkMode(t.dc, previousMode);
        SetTextColor(t.dc, previousColour);
        SelectObject(t.dc, old);
        DeleteObject(font);
    }
}
BENCHMARK(BM_DrawLinePerStyle)->Arg(0)->Arg(1);

void BM_DrawLineAfterLanguageChange(benchmark::State& state) {
    Target t;
    LOGFONTW lf = Font((int)state.range(0));
    std::wstring line = Line((int)state.range(0));
    RECT r{10, 10, 1360, 50};
    int language = 0;
    for (auto _ : state) {
        state.PauseTiming();
        language = language == 0 ? 1 : 0;  // two Latin languages: the same faces
        PlatformText_SetLanguage(language);
        state.ResumeTiming();
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(t.dc, font);
        benchmark::DoNotOptimize(DrawTextW(t.dc, line.c_str(), -1, &r, DT_SINGLELINE));
        SelectObject(t.dc, old);
        DeleteObject(font);
    }
    PlatformText_SetLanguage(0);
}
BENCHMARK(BM_DrawLineAfterLanguageChange)->Arg(0)->Arg(1);

void BM_MeasureLine(benchmark::State& state) {
    Target t;
    LOGFONTW lf = Font((int)state.range(0));
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(t.dc, font);
    std::wstring line = Line((int)state.range(0));
    int dx[40];
    int fit = 0;
    SIZE size{};
    for (auto _ : state)
        benchmark::DoNotOptimize(GetTextExtentExPointW(t.dc, line.c_str(), 40, 300, &fit, dx, &size));
    SelectObject(t.dc, old);
    DeleteObject(font);
}
BENCHMARK(BM_MeasureLine)->Arg(0)->Arg(1);

}  // namespace
