// The aggregate, and the sub-objects of the home screen, the message popup,
// the numeric keypad, the zoom popup and the page overlay. Each constructor
// asks for the screen once and stores the hand-set values of that screen.
#include "LayoutMetrics.h"

#include "GaugeFaces.h"
#include "LayoutValues.h"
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

namespace {

RECT ToRect(const GaugeRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

NumericKeypadMetrics::NumericKeypadMetrics()
    : barRects{}, fillRects{}, titleRects{}, firstTextAnchors{}, secondTextAnchors{}, topButtonRects{},
      bottomMiddleButtonRects{}, bottomLeftButtonRects{}, imageSpansA{}, imageSpansB{}, thirdTextAnchors{},
      sideTextAnchors{}
{
    const bool large = CSystemSettings::IsLargeScreen();
    // Layouts by face: the full face (0, 1, 3), its mirror (2), the narrow
    // bars (4, 5) and the mirror's bar alone (6).
    static constexpr GaugeKind kFaces[kKeypadLayoutCount] = {GaugeKind::Full,   GaugeKind::Full,   GaugeKind::Speed,
                                                             GaugeKind::Full,   GaugeKind::Narrow, GaugeKind::Narrow,
                                                             GaugeKind::Speed};
    for (int layout = 0; layout < kKeypadLayoutCount; ++layout) {
        const GaugeFace face = GaugeFaceOf(kFaces[layout], large);
        const bool withButtons = layout < 4;
        fillRects[layout] = ToRect(face.hole);
        barRects[layout] = withButtons ? ToRect(face.bar) : ToRect(face.hole);
        titleRects[layout] = ToRect(face.info);
        firstTextAnchors[layout] = {face.valueX, face.valueY};
        if (!withButtons) {
            sideTextAnchors[layout] = Pick(large, {19, 218}, {19, 218});
            continue;
        }
        topButtonRects[layout] = ToRect(face.up);
        bottomMiddleButtonRects[layout] = ToRect(face.keyFace);
        bottomLeftButtonRects[layout] = ToRect(face.down);
        imageSpansA[layout] = {face.currentMarker.left, 0, face.currentMarker.right, 0};
        imageSpansB[layout] = {face.targetMarker.left, 0, face.targetMarker.right, 0};
        secondTextAnchors[layout] = {face.cornerText.x, face.cornerText.y};
        thirdTextAnchors[layout] = {face.targetText.x, face.targetText.y};
    }
    // The mirror's bar alone: its side text sits left of the bar.
    sideTextAnchors[6] = Pick(large, {27, 279}, {19, 217});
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
    // The title centred on the box: half the width of kOverlayBoxImageId, whose
    // right part also holds the question popup's button and close zone.
    overlayTextOffset = Pick(large, {370, 20}, {340, 20});
    answerButtons = large ? std::array<POINT, 2>{{{485, 300}, {610, 300}}}
                          : std::array<POINT, 2>{{{365, 215}, {480, 215}}};
    questionTextOrigin = {40, 100};
    choiceButtons = large ? std::array<POINT, 6>{{{40, 120}, {249, 120}, {458, 120}, {40, 200}, {249, 200}, {458, 200}}}
                          : std::array<POINT, 6>{{{90, 120}, {250, 120}, {410, 120}, {90, 200}, {250, 200}, {410, 200}}};
}
