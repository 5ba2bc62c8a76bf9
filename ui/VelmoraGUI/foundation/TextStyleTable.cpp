// The 90 text styles as one table, and SetupTextStyles that fills them.
#include "TextStyle.h"

#include "settings/SystemSettings.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace {

enum class Face { Language, Chinese, Latin };

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kGrey = 0x8C8C8C;          // red, green and blue 140
constexpr COLORREF kYellow = 0x28F0F0;        // red 240, green 240, blue 40
constexpr COLORREF kBrightYellow = 0x00FFFF;  // red 255, green 255, blue 0
constexpr COLORREF kLightBlue = 0xE3CDA5;     // red 165, green 205, blue 227
constexpr COLORREF kNone = 0;                 // not filled on that screen

// One row: the pair is (large screen, 10-inch screen). `cjkHeight` replaces
// `height` when the language face's charset is not ANSI (only 27 to 29 differ).
struct StyleRow {
    int number;
    Face face;
    bool onLargeScreen;  // styles 13 and 14 are 10-inch only
    int height[2];
    int cjkHeight[2];
    LONG weight[2];
    COLORREF colour[2];
};

// clang-format off
constexpr StyleRow kStyles[kTextStyleCount] = {
    {1, Face::Language, true, {74, 58}, {74, 58}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // home page
    {2, Face::Language, true, {24, 24}, {24, 24}, {FW_NORMAL, FW_NORMAL}, {kBlack, kBlack}},  // message popup
    {3, Face::Language, true, {18, 18}, {18, 18}, {FW_BOLD, FW_NORMAL}, {kWhite, kWhite}},  // many pages and popups
    {4, Face::Language, true, {24, 24}, {24, 24}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // page overlay; message popup; question popup; text viewer popup
    {5, Face::Language, true, {32, 34}, {32, 34}, {FW_BOLD, FW_BOLD}, {kWhite, kWhite}},  // many pages and popups
    {6, Face::Language, true, {42, 34}, {42, 34}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // menu-screen base; workout page
    {7, Face::Language, true, {20, 20}, {20, 20}, {FW_NORMAL, FW_NORMAL}, {kBlack, kBlack}},  // home page
    {8, Face::Language, true, {16, 16}, {16, 16}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // menu-screen base; workout page
    {9, Face::Language, true, {16, 16}, {16, 16}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // many pages and popups
    {10, Face::Language, true, {20, 20}, {20, 20}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // many pages and popups
    {11, Face::Language, true, {20, 16}, {20, 16}, {FW_NORMAL, FW_NORMAL}, {kBlack, kBlack}},  // many pages and popups
    {12, Face::Language, true, {20, 16}, {20, 16}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // many pages and popups
    {13, Face::Language, false, {0, 14}, {0, 14}, {0, FW_NORMAL}, {kNone, kBlack}},  // custom-program page
    {14, Face::Language, false, {0, 14}, {0, 14}, {0, FW_NORMAL}, {kNone, kWhite}},  // home page; custom-program page; settings and service page; workout page
    {15, Face::Language, true, {14, 14}, {14, 14}, {FW_BOLD, FW_BOLD}, {kBlack, kBlack}},  // program set-up page; target heart-rate page
    {16, Face::Language, true, {50, 50}, {50, 50}, {FW_BOLD, FW_BOLD}, {kBlack, kBlack}},  // program set-up page; target heart-rate page
    {17, Face::Language, true, {14, 14}, {14, 14}, {FW_BOLD, FW_BOLD}, {kBlack, kBlack}},  // target heart-rate page
    {18, Face::Language, true, {20, 20}, {20, 20}, {FW_NORMAL, FW_NORMAL}, {kBlack, kBlack}},  // menu-screen base; user page
    {19, Face::Language, true, {14, 14}, {14, 14}, {FW_BOLD, FW_BOLD}, {kWhite, kWhite}},  // question popup
    {20, Face::Language, true, {24, 18}, {24, 18}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // workout page; time-zone selector
    {21, Face::Language, true, {24, 18}, {24, 18}, {FW_BOLD, FW_NORMAL}, {kBlack, kBlack}},  // workout page
    {22, Face::Language, true, {24, 18}, {24, 18}, {FW_NORMAL, FW_NORMAL}, {kGrey, kGrey}},  // workout page; time-zone selector
    {23, Face::Language, true, {60, 60}, {60, 60}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // workout page
    {24, Face::Language, true, {60, 60}, {60, 60}, {FW_NORMAL, FW_NORMAL}, {kGrey, kGrey}},  // workout page
    {25, Face::Language, true, {80, 80}, {80, 80}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // workout page
    {26, Face::Language, true, {80, 80}, {80, 80}, {FW_NORMAL, FW_NORMAL}, {kGrey, kGrey}},  // workout page
    {27, Face::Language, true, {60, 54}, {56, 50}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // home page; workout page
    {28, Face::Language, true, {60, 54}, {56, 50}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // workout page
    {29, Face::Language, true, {60, 54}, {56, 50}, {FW_NORMAL, FW_NORMAL}, {kGrey, kGrey}},  // workout page
    {30, Face::Language, true, {20, 20}, {20, 20}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // workout page
    {31, Face::Language, true, {28, 22}, {28, 22}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // workout page
    {32, Face::Language, true, {32, 24}, {32, 24}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // user page; workout page
    {33, Face::Language, true, {18, 18}, {18, 18}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // workout page
    {34, Face::Language, true, {18, 18}, {18, 18}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // settings and service page; workout page
    {35, Face::Language, true, {14, 18}, {14, 18}, {FW_BOLD, FW_NORMAL}, {kWhite, kWhite}},  // workout page
    {36, Face::Language, true, {20, 28}, {20, 28}, {FW_BOLD, FW_NORMAL}, {kWhite, kWhite}},  // menu-screen base; settings and service page; workout page
    {37, Face::Language, true, {24, 24}, {24, 24}, {FW_BOLD, FW_BOLD}, {kWhite, kWhite}},  // media windows; USB media page
    {38, Face::Language, true, {18, 18}, {18, 18}, {FW_NORMAL, FW_NORMAL}, {kBlack, kBlack}},  // media windows; settings and service page; USB media page
    {39, Face::Language, true, {36, 36}, {36, 36}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // zoom popup
    {40, Face::Language, true, {16, 16}, {16, 16}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // zoom popup; numeric keypad
    {41, Face::Language, true, {24, 24}, {24, 24}, {FW_NORMAL, FW_NORMAL}, {kLightBlue, kLightBlue}},  // engineering test page
    {42, Face::Language, true, {36, 36}, {36, 36}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // course list
    {43, Face::Language, true, {28, 28}, {28, 28}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // engineering test page; user page; workout page
    {44, Face::Language, true, {28, 28}, {28, 28}, {FW_NORMAL, FW_NORMAL}, {kGrey, kGrey}},  // workout page
    {45, Face::Language, true, {14, 14}, {14, 14}, {FW_NORMAL, FW_NORMAL}, {kBlack, kBlack}},  // media windows; USB media page
    {46, Face::Language, true, {14, 14}, {14, 14}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // media windows; USB media page
    {47, Face::Language, true, {28, 28}, {28, 28}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // home page
    {48, Face::Language, true, {24, 24}, {24, 24}, {FW_NORMAL, FW_NORMAL}, {kGrey, kGrey}},  // home page
    {49, Face::Language, true, {28, 20}, {28, 20}, {FW_NORMAL, FW_BOLD}, {kWhite, kWhite}},  // keyboard and entry pad
    {50, Face::Language, true, {28, 18}, {28, 18}, {FW_BOLD, FW_BOLD}, {kWhite, kWhite}},  // user page; settings and service page; keyboard and entry pad
    {51, Face::Language, true, {24, 24}, {24, 24}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // workout page; keyboard and entry pad; numeric keypad
    {52, Face::Language, true, {18, 18}, {18, 18}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // user page
    {53, Face::Language, true, {28, 28}, {28, 28}, {FW_NORMAL, FW_NORMAL}, {kBrightYellow, kBrightYellow}},  // user page
    {54, Face::Language, true, {28, 28}, {28, 28}, {FW_NORMAL, FW_NORMAL}, {kBlack, kBlack}},  // user page
    {55, Face::Language, true, {32, 32}, {32, 32}, {FW_NORMAL, FW_NORMAL}, {kBlack, kBlack}},  // program set-up page; user page
    {56, Face::Language, true, {18, 18}, {18, 18}, {FW_BOLD, FW_BOLD}, {kWhite, kWhite}},  // user page; region and first-boot pages
    {57, Face::Language, true, {18, 18}, {18, 18}, {FW_BOLD, FW_BOLD}, {kWhite, kWhite}},  // user page
    {58, Face::Language, true, {24, 24}, {24, 24}, {FW_BOLD, FW_BOLD}, {kWhite, kWhite}},  // workout page
    {59, Face::Language, true, {24, 18}, {24, 18}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // level page; settings and service page
    {60, Face::Language, true, {18, 14}, {18, 14}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // keyboard and entry pad
    {61, Face::Language, true, {24, 18}, {24, 18}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // level page
    {62, Face::Language, true, {24, 18}, {24, 18}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // level page
    {63, Face::Language, true, {28, 24}, {28, 24}, {FW_NORMAL, FW_NORMAL}, {kBlack, kBlack}},  // level page
    {64, Face::Language, true, {28, 24}, {28, 24}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // level page; level slider
    {65, Face::Language, true, {12, 12}, {12, 12}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // workout page; numeric keypad
    {66, Face::Language, true, {18, 18}, {18, 18}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // menu tabs; custom-program page
    {67, Face::Language, true, {18, 18}, {18, 18}, {FW_BOLD, FW_BOLD}, {kBlack, kBlack}},  // menu tabs
    {68, Face::Language, true, {14, 14}, {14, 14}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // workout page
    {69, Face::Language, true, {24, 20}, {24, 20}, {FW_BOLD, FW_BOLD}, {kWhite, kWhite}},  // many pages and popups
    {70, Face::Language, true, {24, 20}, {24, 20}, {FW_BOLD, FW_BOLD}, {kWhite, kWhite}},  // engineering test page; settings and service page
    {71, Face::Language, true, {18, 18}, {18, 18}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // engineering test page; settings and service page
    {72, Face::Language, true, {28, 28}, {28, 28}, {FW_NORMAL, FW_NORMAL}, {kWhite, kLightBlue}},  // custom-program page
    {73, Face::Language, true, {248, 248}, {248, 248}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // home page; workout page
    {74, Face::Language, true, {84, 84}, {84, 84}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // page overlay
    {75, Face::Language, true, {32, 32}, {32, 32}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // numeric keypad
    {76, Face::Language, true, {14, 14}, {14, 14}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // numeric keypad
    {77, Face::Language, true, {24, 24}, {24, 24}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // numeric keypad
    {78, Face::Language, true, {14, 14}, {14, 14}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // numeric keypad
    {79, Face::Language, true, {48, 48}, {48, 48}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // home page; workout page
    {80, Face::Language, true, {18, 18}, {18, 18}, {FW_NORMAL, FW_NORMAL}, {kYellow, kYellow}},  // profile bar chart
    {81, Face::Language, true, {18, 18}, {18, 18}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // profile bar chart
    {82, Face::Language, true, {20, 20}, {20, 20}, {FW_NORMAL, FW_NORMAL}, {kYellow, kYellow}},  // profile bar chart
    {83, Face::Language, true, {20, 20}, {20, 20}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // profile bar chart
    {84, Face::Chinese, true, {20, 20}, {20, 20}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // language lists
    {85, Face::Chinese, true, {20, 20}, {20, 20}, {FW_NORMAL, FW_NORMAL}, {kBlack, kBlack}},  // language lists
    {86, Face::Latin, true, {20, 20}, {20, 20}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // language lists
    {87, Face::Latin, true, {20, 20}, {20, 20}, {FW_NORMAL, FW_NORMAL}, {kBlack, kBlack}},  // language lists
    {88, Face::Latin, true, {24, 20}, {24, 20}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // numeric keypad
    {89, Face::Latin, true, {20, 16}, {20, 16}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // numeric keypad
    {90, Face::Latin, true, {16, 12}, {16, 12}, {FW_NORMAL, FW_NORMAL}, {kWhite, kWhite}},  // numeric keypad
};
// clang-format on

constexpr wchar_t kChineseFace[] = L"MingLiU";
constexpr wchar_t kLatinFace[] = L"Avenir LT 65 Medium";

LOGFONTW Describe(const StyleRow& row, int screen, const std::wstring& languageFace, BYTE languageCharset) {
    LOGFONTW font{};
    const wchar_t* face = languageFace.c_str();
    font.lfCharSet = languageCharset;
    font.lfQuality = CLEARTYPE_QUALITY;
    if (row.face == Face::Chinese) {
        face = kChineseFace;
        font.lfCharSet = CHINESEBIG5_CHARSET;
        font.lfQuality = DEFAULT_QUALITY;
    } else if (row.face == Face::Latin) {
        face = kLatinFace;
        font.lfCharSet = ANSI_CHARSET;
    }
    size_t length = std::min(wcslen(face), (size_t)LF_FACESIZE - 1);
    std::copy(face, face + length, font.lfFaceName);
    bool cjk = row.face == Face::Language && languageCharset != ANSI_CHARSET;
    font.lfHeight = cjk ? row.cjkHeight[screen] : row.height[screen];
    font.lfWeight = row.weight[screen];
    return font;
}

}  // namespace

void SetupTextStyles(std::wstring languageFace, BYTE languageCharset) {
    bool large = CSystemSettings::IsLargeScreen();
    int screen = large ? 0 : 1;
    for (const StyleRow& row : kStyles) {
        if (large && !row.onLargeScreen) continue;
        TextStyle(row.number)->SetFont(Describe(row, screen, languageFace, languageCharset), row.colour[screen]);
    }
}

CTextStyle* LargestFittingStyle(CTextStyle* style, const std::function<bool(CTextStyle*)>& fits) {
    if (!style) return style;
    const LOGFONTW& own = style->GetFont();
    std::vector<CTextStyle*> family;
    for (CTextStyle& other : g_textStyles) {
        const LOGFONTW& f = other.GetFont();
        if (f.lfHeight > 0 && f.lfHeight <= own.lfHeight && f.lfWeight == own.lfWeight &&
            f.lfCharSet == own.lfCharSet && other.GetColour() == style->GetColour() &&
            std::wcscmp(f.lfFaceName, own.lfFaceName) == 0)
            family.push_back(&other);
    }
    // A style made from one of the table's at another size is of its own family.
    if (std::find(family.begin(), family.end(), style) == family.end()) family.push_back(style);
    // Tallest first; of equal heights the style itself.
    std::stable_sort(family.begin(), family.end(), [&](CTextStyle* a, CTextStyle* b) {
        if (a->GetFont().lfHeight != b->GetFont().lfHeight) return a->GetFont().lfHeight > b->GetFont().lfHeight;
        return a == style && b != style;
    });
    for (CTextStyle* candidate : family)
        if (fits(candidate)) return candidate;
    return family.empty() ? style : family.back();
}
