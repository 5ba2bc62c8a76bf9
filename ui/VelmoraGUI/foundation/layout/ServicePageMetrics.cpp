// The settings and service page's places on both screens. The rows stand
// between the side buttons and the column of choices; the dividers (image
// 653, 560 | 430 pixels wide, drawn 18 pixels left of a value) end just
// before that column.
#include "LayoutMetrics.h"

#include "LayoutValues.h"
#include "settings/SystemSettings.h"

namespace {

// One row geometry for a text column pair and its touch strip: row i stands at firstY + step * i,
// so FillRows and FillTouch must be given the same table for a touch to land on the row it shows.
struct RowTable {
    LONG labelX;
    LONG valueX;
    LONG firstY;
    LONG step;
    LONG touchLeft;
    LONG touchRight;
};

constexpr RowTable kWideLarge{610, 635, 62, 36, 300, 1175};
constexpr RowTable kWideTen{440, 460, 40, 28, 215, 866};
constexpr RowTable kListLarge{610, 635, 100, 44, 300, 1175};
constexpr RowTable kListTen{440, 460, 70, 34, 215, 866};

// N is deduced from both arrays, so labels and values must have the same length or the call does
// not compile. Each pair shares one y.
template <size_t N>
void FillRows(const RowTable& t, std::array<POINT, N>& labels, std::array<POINT, N>& values) {
    for (size_t i = 0; i < N; ++i) {
        const LONG y = t.firstY + t.step * (LONG)i;
        labels[i] = {t.labelX, y};
        values[i] = {t.valueX, y};
    }
}

template <size_t N>
void FillTouch(const RowTable& t, std::array<RECT, N>& rows) {
    for (size_t i = 0; i < N; ++i) {
        const LONG y = t.firstY + t.step * (LONG)i;
        // The strip reaches step / 2 above y and the rest of the step below it, so neighbours meet
        // without gap or overlap, for an odd step too. On kWideLarge row 0 (y 62) covers 44 to 80,
        // and row 1 (y 98) starts at 80.
        rows[i] = {t.touchLeft, y - t.step / 2, t.touchRight, y + t.step - t.step / 2};
    }
}

}  // namespace

ServicePageMetrics::ServicePageMetrics()
    : wideLabels{}, wideValues{}, listLabels{}, listValues{}, wideRowTouch{}, listRowTouch{}, choices{},
      inclineButtons{}, serviceHeads{}, serviceRows{}, errorColumns{}, engineeringColumns{} {
    const bool large = CSystemSettings::IsLargeScreen();
    FillRows(large ? kWideLarge : kWideTen, wideLabels, wideValues);
    FillRows(large ? kListLarge : kListTen, listLabels, listValues);
    FillTouch(large ? kWideLarge : kWideTen, wideRowTouch);
    FillTouch(large ? kListLarge : kListTen, listRowTouch);
    // The casts are needed: braces refuse to narrow a size_t to LONG. The large screen gives y 96,
    // 154, 212 and so on, the other 60, 110, 160.
    for (size_t i = 0; i < choices.size(); ++i)
        choices[i] = large ? POINT{1182, 96 + 58 * (LONG)i} : POINT{872, 60 + 50 * (LONG)i};
    resetCountersButton = Pick(large, {1268, 676}, {954, 530});
    // Copied from the line above, so it must come after it; moving one button moves both.
    factoryResetButton = resetCountersButton;
    for (size_t i = 0; i < inclineButtons.size(); ++i)
        inclineButtons[i] = large ? POINT{560 + 196 * (LONG)i, 700} : POINT{300 + 170 * (LONG)i, 548};
    title = Pick(large, {790, 40}, {600, 30});
    infoText = Pick(large, {300, 90}, {215, 66});
    // Written as corner plus size: 376 x 321 on the large screen, 269 x 234 on the other.
    entryPad = PickRect(large, {980, 200, 980 + 376, 200 + 321}, {745, 150, 745 + 269, 150 + 234});
    questionPopup = PickRect(large, {375, 180, 994, 505}, {195, 120, 830, 453});
    keypad = Pick(large, {1010, 300}, {790, 230});
    keypadAround = PickRect(large, {0, -220, 185, 283}, {0, -100, 150, 286});
    serviceHeads = {Pick(large, {300, 70}, {215, 50}), Pick(large, {560, 70}, {420, 50})};
    serviceRows = {Pick(large, {300, 110}, {215, 85}), Pick(large, {560, 110}, {420, 85})};
    chineseDateShift = Pick(large, 0, 10);
    japaneseDateShift = Pick(large, 0, 5);
    const LONG errorY = Pick(large, 70, 50);
    const std::array<LONG, 4> errorX =
        large ? std::array<LONG, 4>{300, 540, 780, 960} : std::array<LONG, 4>{215, 400, 585, 720};
    // The columns share errorY and differ only in x; errorX has four entries, which is the most
    // errorColumns may hold.
    for (size_t i = 0; i < errorColumns.size(); ++i) errorColumns[i] = {errorX[i], errorY};
    listBottom = Pick(large, 740, 580);
    rowStep = 30;
    engineeringButtonFromCentre = Pick(large, -64, -58);
    engineeringColumns = large ? std::array<LONG, 4>{400, 600, 800, 1000} : std::array<LONG, 4>{250, 450, 650, 850};
    engineeringLineAEnd = Pick(large, {1328, 768}, {984, 600});
    engineeringLineBEnd = Pick(large, {1368, 738}, {1024, 560});
}
