// The aggregate, and the sub-objects of the home screen, the message popup,
// the numeric keypad, the zoom popup and the page overlay. Each constructor
// asks for the screen once and stores the hand-set values of that screen.
#include "foundation/layout/LayoutMetrics.h"

#include "foundation/layout/LayoutValues.h"
#include "settings/SystemSettings.h"

CLayoutMetrics* g_layoutMetrics = nullptr;

CLayoutMetrics::CLayoutMetrics()
    : screenRect{0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight()}
{
}

HomeScreenMetrics::HomeScreenMetrics() : buttons{}
{
    const bool large = CSystemSettings::IsLargeScreen();
    buttons[0] = Pick(large, {586, 119}, {438, 89});
    for (int i = 1; i <= 6; ++i)
        buttons[i] = large ? POINT{100 + 200 * (i - 1), 415} : POINT{15 + 177 * (i - 1), 314};
    for (int i = 8; i <= 13; ++i)
        buttons[i] = large ? POINT{140 + 200 * (i - 8), 590} : POINT{47 + 177 * (i - 8), 450};
    buttons[14] = Pick(large, {1085, 19}, {777, 20});
    buttons[15] = Pick(large, {278, 300}, {194, 224});
    buttons[16] = Pick(large, {776, 19}, {515, 20});
    buttons[17] = Pick(large, {966, 19}, {677, 20});
    buttons[18] = Pick(large, {1156, 19}, {839, 20});
    buttons[19] = Pick(large, {966, 81}, {677, 73});
    buttons[20] = Pick(large, {1156, 81}, {839, 73});
    // The place of button 18: the two never show together.
    buttons[21] = buttons[18];
    buttons[22] = Pick(large, {30, 697}, {20, 536});
    buttons[24] = Pick(large, {30, 20}, {20, 20});
}

MessagePopupMetrics::MessagePopupMetrics()
{
    const bool large = CSystemSettings::IsLargeScreen();
    actionButton = Pick(large, {596, 282}, {571, 269});
    bodyOrigin = Pick(large, {65, 139}, {40, 105});
    closeButton = Pick(large, {617, 24}, {580, 11});
    lineOrigin = Pick(large, {117, 48}, {76, 43});
}

NumericKeypadMetrics::NumericKeypadMetrics()
    : barRects{}, fillRects{}, titleRects{}, firstTextAnchors{}, secondTextAnchors{}, topButtonRects{},
      bottomMiddleButtonRects{}, bottomLeftButtonRects{}, imageSpansA{}, imageSpansB{}, thirdTextAnchors{},
      sideTextAnchors{}
{
    const bool large = CSystemSettings::IsLargeScreen();
    barRects[0] = PickRect(large, {61, 145, 150, 405}, {53, 125, 128, 305});
    fillRects[0] = PickRect(large, {105, 145, 150, 405}, {90, 124, 128, 305});
    titleRects[0] = PickRect(large, {123, 441, 175, 493}, {98, 334, 142, 378});
    firstTextAnchors[0] = Pick(large, {118, 84}, {98, 73});
    secondTextAnchors[0] = Pick(large, {165, 1}, {142, 1});
    topButtonRects[0] = PickRect(large, {8, 58, 61, 111}, {8, 51, 52, 95});
    bottomMiddleButtonRects[0] = PickRect(large, {66, 441, 119, 494}, {53, 334, 96, 378});
    bottomLeftButtonRects[0] = PickRect(large, {8, 441, 61, 495}, {8, 334, 52, 378});
    imageSpansA[0] = PickRect(large, {42, 0, 150, 0}, {39, 0, 127, 0});
    imageSpansB[0] = PickRect(large, {105, 0, 203, 0}, {90, 0, 165, 0});
    thirdTextAnchors[0] = Pick(large, {174, 0}, {141, 0});
    sideTextAnchors[4] = Pick(large, {19, 218}, {19, 218});
    if (!large) {
        barRects[6] = {27, 123, 65, 304};
        fillRects[6] = barRects[6];
        titleRects[6] = {7, 333, 53, 377};
        firstTextAnchors[6] = {51, 73};
        sideTextAnchors[6] = {19, 217};
    }
    keyGridOrigin = Pick(large, {10, 136}, {11, 106});
    recallButton = Pick(large, {8, 362}, {10, 278});
    enterButton = Pick(large, {122, 362}, {97, 278});
    clearButton = Pick(large, {66, 441}, {54, 335});
}

ZoomPopupMetrics::ZoomPopupMetrics()
{
    const bool large = CSystemSettings::IsLargeScreen();
    static constexpr LONG kColumnsLarge[4] = {77, 184, 307, 517};
    static constexpr LONG kColumnsTen[4] = {75, 178, 291, 490};
    static constexpr LONG kRowsLarge[6] = {96, 145, 192, 240, 289, 336};
    static constexpr LONG kRowsTen[6] = {85, 130, 175, 219, 264, 308};
    for (int k = 0; k < kZoomItemCount; ++k) {
        const int column = k / 6, row = k % 6;
        itemAnchors[k] = large ? POINT{kColumnsLarge[column], kRowsLarge[row]}
                               : POINT{kColumnsTen[column], kRowsTen[row]};
    }
    // The first column's header sits left of its column.
    itemAnchors[0].x = large ? 70 : 64;
}

OverlayMetrics::OverlayMetrics()
{
    const bool large = CSystemSettings::IsLargeScreen();
    overlayTextOffset = Pick(large, {287, 20}, {289, 20});
    answerButtons = large ? std::array<POINT, 2>{{{485, 300}, {610, 300}}}
                          : std::array<POINT, 2>{{{365, 215}, {480, 215}}};
    questionTextOrigin = {40, 100};
    choiceButtons = large ? std::array<POINT, 6>{{{40, 120}, {249, 120}, {458, 120}, {40, 200}, {249, 200}, {458, 200}}}
                          : std::array<POINT, 6>{{{90, 120}, {250, 120}, {410, 120}, {90, 200}, {250, 200}, {410, 200}}};
}
