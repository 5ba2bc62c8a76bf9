// The metrics against the pictures of both built image packs: every window
// and every button (its origin plus its pictures' size) lies on the screen,
// inside its box where the box is a picture; the keypad layouts are the
// gauge faces; the track's lane runs along the path; the boxes the metrics
// centre on are the pictures' size.
#include "LayoutTestSupport.h"
#include "TestSupport.h"
#include "core/Codec.h"
#include "core/Process.h"
#include "foundation/Image.h"
#include "foundation/layout/GaugeFaces.h"
#include "foundation/layout/TrackPath.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A COLORREF holds blue, green and red from the high byte down; red and blue are equal here, so
// the value reads the same in either order.
constexpr COLORREF kKeyColour = 0x110011;

// One image library of the built packs, its pictures decoded on demand.
class Library {
public:
    // The name is looked up under the device's Nand Flash folder, so the packs must have been
    // copied there before a Library is made. A failed load leaves _module null, which Loaded()
    // reports.
    explicit Library(const wchar_t* name) : _module(LoadLibraryW((std::wstring(L"\\Nand Flash\\") + name).c_str())) {}
    // The bitmaps belong to this object. Their bmBits pointers in _headers are dead once they are
    // deleted, so no pixel may be read after this.
    ~Library() {
        for (auto& [id, bitmap] : _bitmaps) DeleteObject(bitmap);
        if (_module) FreeLibrary(_module);
    }
    // A copy would hold the same handles and delete and free them a second time.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool Loaded() const { return _module != nullptr; }

    // A picture that cannot be loaded has the size {0, 0}; ButtonSize turns that into a test
    // failure.
    SIZE Size(int id) {
        const BITMAP& bm = Header(id);
        return {bm.bmWidth, bm.bmHeight};
    }
    // Coordinates are the picture's own, with rows read from bmBits downward. Each row takes
    // bmWidthBytes, which may include padding, so the width times the pixel size would not do as a
    // step. Blue comes first in memory, hence p[2] for red. A point outside the picture, or a
    // bitmap without readable bits, gives CLR_INVALID.
    COLORREF Pixel(int id, int x, int y) {
        const BITMAP& bm = Header(id);
        if (!bm.bmBits || x < 0 || y < 0 || x >= bm.bmWidth || y >= bm.bmHeight) return CLR_INVALID;
        const auto* p = static_cast<const BYTE*>(bm.bmBits) + size_t(y) * size_t(bm.bmWidthBytes) +
                        size_t(x) * size_t(bm.bmBitsPixel / 8);
        return RGB(p[2], p[1], p[0]);
    }

private:
    // Each picture is loaded once and its header kept. A failed load is kept too, as a zeroed
    // BITMAP, so the same missing id is not tried again. The returned reference stays good while
    // other pictures are added, because std::map does not move its elements.
    const BITMAP& Header(int id) {
        auto found = _headers.find(id);
        if (found != _headers.end()) return found->second;
        HBITMAP bitmap = LoadBitmapFromResource(_module, id, L"PNG_IMAGES");
        BITMAP bm{};
        // Only a bitmap that was really loaded goes into _bitmaps, so the destructor has no null
        // handle to delete.
        if (bitmap) {
            GetObjectW(bitmap, sizeof bm, &bm);
            _bitmaps[id] = bitmap;
        }
        return _headers[id] = bm;
    }

    HMODULE _module;
    std::map<int, HBITMAP> _bitmaps;
    std::map<int, BITMAP> _headers;
};

// One screen and the image library built for it; the layout tests below run once for each such
// pair.
struct ScreenPacks {
    int width, height;
    const wchar_t* library;
};
void PrintTo(const ScreenPacks& p, std::ostream* os) { *os << p.width << "x" << p.height; }

// Gives each test the metrics of one screen and the pictures that belong to it. Tests place a
// button by its origin from the metrics and its size from the pictures, then check that the result
// stays within its parent.
class LayoutAgainstPacks : public ::testing::TestWithParam<ScreenPacks> {
protected:
    // Declared ahead of images and so destroyed after it: the library is freed before the folder
    // it was loaded from goes away.
    testsupport::TempDeviceRoot root;
    std::unique_ptr<CLayoutMetrics> m;
    std::unique_ptr<Library> images;
    bool large = false;

    void SetUp() override {
        // The folder has to exist and hold the packs before the Library below is made, as that
        // loads its file at once.
        fs::create_directories(root.HostPath("Nand Flash"));
        for (const fs::directory_entry& e : fs::directory_iterator(VELMORA_PACK_DIR))
            if (e.path().extension() == ".dll")
                fs::copy_file(e.path(), root.HostPath("Nand Flash/") + e.path().filename().string());
        m = layouttest::MetricsFor(GetParam().width, GetParam().height);
        images = std::make_unique<Library>(GetParam().library);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use images without checking it again.
        ASSERT_TRUE(images->Loaded());
        // The width alone is enough here because the suite runs on just 1368 x 768 and 1024 x 600;
        // MetricsFor itself also looks at the height.
        large = GetParam().width == 1368;
    }

    RECT Screen() const { return m->screenRect; }

    // A rectangle of the picture's size at the origin inside the parent.
    RECT Placed(const RECT& parent, POINT origin, SIZE size) const {
        // The origin counts from the parent's top left corner, while the result is in the parent's
        // own coordinate system. The parent's right and bottom play no part, so the caller still
        // has to check that the result fits.
        const LONG x = parent.left + origin.x, y = parent.top + origin.y;
        return {x, y, x + size.cx, y + size.cy};
    }
    // A button's window: as large as the larger of its two pictures.
    SIZE ButtonSize(const std::vector<int>& ids) {
        // Width and height are maximised separately: pictures of 60 x 40 and 50 x 45 give 60 x 45.
        // An unknown image fails the test but the loop goes on, so one run names every missing id
        // in the list.
        SIZE size{0, 0};
        for (int id : ids) {
            const SIZE s = images->Size(id);
            EXPECT_GT(s.cx, 0) << "image " << id;
            size = {std::max(size.cx, s.cx), std::max(size.cy, s.cy)};
        }
        return size;
    }
    // A box centred across the screen at the given top, sized by its picture. Both halves round
    // down: on a 1368-wide screen a picture 501 wide starts at 684 - 250 = 434.
    RECT Box(int id, LONG top) {
        const SIZE s = images->Size(id);
        const LONG left = Screen().right / 2 - s.cx / 2;
        return {left, top, left + s.cx, top + s.cy};
    }
};

// Right and bottom are exclusive, so a rectangle may share its edges with the outer one. An
// all-zero rectangle passes inside anything that starts at (0, 0), which the keypad layouts
// without buttons rely on.
bool Inside(const RECT& r, const RECT& outer) {
    return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
}

// A macro rather than a function, so that a failure reports the line of the check that made it.
// The rectangles are worked out again for the message, but just when the check fails.
#define EXPECT_INSIDE(r, outer, what) \
    EXPECT_TRUE(Inside(r, outer)) << what << ": " << testing::PrintToString(r) << " not in " << testing::PrintToString(outer)

TEST_P(LayoutAgainstPacks, EveryWindowLiesOnScreen) {
    const WorkoutScreenMetrics& w = m->workout;
    // Each rectangle is paired with its name, since a failure inside the shared loop would not
    // otherwise tell which window it was.
    const struct {
        const char* what;
        RECT rect;
    } windows[] = {
        {"videoPanelRect", w.videoPanelRect},       {"mediaWindowRect", w.mediaWindowRect},
        {"usbMediaWindowRect", w.usbMediaWindowRect}, {"buttonPanelRect", w.buttonPanelRect},
        {"questionPopupRect", w.questionPopupRect}, {"heartRateNoticeRect", w.heartRateNoticeRect},
        {"largeVideoRect", w.largeVideoRect},       {"fullScreenVideoRect", w.fullScreenVideoRect},
        {"childRectA", w.childRectA},               {"childRectB", w.childRectB},
        {"childRectC", w.childRectC},               {"childRectD", w.childRectD},
        {"childRectE", w.childRectE},               {"childRectF", w.childRectF},
        {"childRectG", w.childRectG},               {"profileChartRect", w.profileChartRect},
        {"bottomBarRect", w.bottomBarRect},         {"mediaVideoRect", w.mediaVideoRect},
        {"usbMediaVideoRect", w.usbMediaVideoRect}, {"userListRect", m->menu.userListRect},
        {"regionLists 0", m->menu.regionLists[0]},  {"regionLists 1", m->menu.regionLists[1]},
        {"courseList frame", m->menu.courseList.frame}, {"courseList list", m->menu.courseList.listRect},
        {"userPage child", m->menu.userPage.childRect}, {"customProgram chart", m->menu.customProgram.chartRect},
        {"setupPanelTitle", m->menu.setupPanelTitle},
    };
    for (const auto& window : windows) EXPECT_INSIDE(window.rect, Screen(), window.what);
    // The remote keypad's window reaches below the 10-inch screen; it is
    // only ever hidden there.
    if (large) {
        EXPECT_INSIDE(w.sidePanelRect, Screen(), "sidePanelRect");
    }
    // Both rectangles are in screen coordinates, so they can be compared directly.
    EXPECT_INSIDE(m->menu.courseList.listRect, m->menu.courseList.frame, "course list in its frame");
}

TEST_P(LayoutAgainstPacks, EveryReadoutTileOfTheWorkoutPageLiesOnScreen) {
    // (arrangement, slot, kind) of every tile the workout page makes; the
    // last eight tiles of arrangement 2 take kind 8 on the 10-inch screen.
    struct Tile {
        int arrangement, slot, kind;
    };
    std::vector<Tile> tiles;
    // Pairs of slot and kind. Arrangement 1 uses the same kind for the same slot, so each pair
    // gives a tile in both arrangements, apart from the slots left out below. Slots 3, 4 and 17
    // have no tile here.
    const int set0Kinds[][2] = {{19, 2}, {20, 2}, {21, 3}, {22, 2}, {23, 2}, {0, 0},  {1, 0},  {2, 0},  {31, 0},
                                {5, 0},  {6, 0},  {7, 0},  {8, 0},  {9, 1},  {10, 1}, {11, 1}, {12, 1}, {13, 0},
                                {14, 0}, {15, 0}, {16, 0}, {18, 0}};
    for (auto [slot, kind] : set0Kinds) {
        tiles.push_back({0, slot, kind});
        // Arrangement 1's fifth column lies off the left edge by design.
        if (slot < 15 || slot > 19) tiles.push_back({1, slot, kind});
    }
    // The kinds of slots 24 to 30 in order: the two end tiles are of kind 6, the five between them
    // of kind 7.
    const int strip[] = {6, 7, 7, 7, 7, 7, 6};
    for (int i = 0; i < 7; ++i) tiles.push_back({1, 24 + i, strip[i]});
    const int small = large ? 0 : 8;
    const int set2[][2] = {{19, 4}, {20, 5}, {21, 4},     {13, 4},     {14, 0},     {9, 5},      {12, 1},
                           {11, 1}, {5, 4},  {15, small}, {6, small},  {0, small},  {8, small},  {7, small},
                           {4, small}, {3, small}, {1, small}};
    for (auto [slot, kind] : set2) tiles.push_back({2, slot, kind});
    for (const Tile& t : tiles) {
        const POINT at = m->workout.readoutSlots[size_t(t.arrangement)][size_t(t.slot)];
        const ReadoutKindMetrics& kind = m->workout.readoutKinds[size_t(t.kind)];
        const SIZE picture = images->Size(kind.imageId);
        // The metrics carry their own copy of the picture's size. Once the two are known to agree,
        // the screen check below, which uses kind.size, holds for the picture as well.
        EXPECT_EQ(picture.cx, kind.size.cx) << "kind " << t.kind;
        EXPECT_EQ(picture.cy, kind.size.cy) << "kind " << t.kind;
        // The extra parentheses are needed: the preprocessor would take the commas between the
        // braces for separators of macro arguments.
        EXPECT_INSIDE((RECT{at.x, at.y, at.x + kind.size.cx, at.y + kind.size.cy}), Screen(),
                      testing::Message() << "tile " << t.arrangement << "/" << t.slot);
    }
    // Kinds 3 and 5 are the ones checked for step buttons. Their origins count from the tile's
    // corner, so the tile itself, placed at (0, 0), is the parent.
    for (int kind : {3, 5}) {
        // The image ids lie in pairs, two per button: button 0 uses entries 0 and 1, button 1 uses
        // entries 2 and 3.
        const ReadoutStepMetrics& step = m->workout.readoutStepButtons[size_t(kind)];
        const SIZE size = m->workout.readoutKinds[size_t(kind)].size;
        for (int b = 0; b < 2; ++b)
            EXPECT_INSIDE(Placed(RECT{0, 0, size.cx, size.cy}, step.buttons[size_t(b)],
                                 ButtonSize({step.imageIds[size_t(2 * b)], step.imageIds[size_t(2 * b + 1)]})),
                          (RECT{0, 0, size.cx, size.cy}), testing::Message() << "step button " << kind << "/" << b);
    }
}

TEST_P(LayoutAgainstPacks, EveryButtonLiesOnScreenAndInsideItsBox) {
    const RECT screen = Screen();
    const HomeScreenMetrics& home = m->home;
    // Index into home.buttons, then the normal and the pressed picture. The index is written out
    // because the list has gaps: 7 and 23 have no row.
    const int homeImages[][3] = {{0, 486, 489},  {1, 482, 506},  {2, 481, 503},  {3, 480, 493},  {4, 479, 496},
                                 {5, 478, 504},  {6, 477, 505},  {8, 483, 483},  {9, 483, 483},  {10, 483, 483},
                                 {11, 483, 483}, {12, 483, 483}, {13, 483, 483}, {14, 208, 207}, {15, 483, 483},
                                 {16, 536, 537}, {17, 536, 537}, {18, 536, 537}, {19, 536, 537}, {20, 536, 537},
                                 {21, 536, 537}, {22, 270, 269}, {24, 659, 660}};
    for (auto [index, normal, pressed] : homeImages)
        EXPECT_INSIDE(Placed(screen, home.buttons[size_t(index)], ButtonSize({normal, pressed})), screen,
                      testing::Message() << "home button " << index);

    const MenuScreenMetrics& menu = m->menu;
    // Read by position, one row for each nav button, so a larger kNavButtonCount needs more rows
    // here.
    const int navImages[][2] = {{523, 522}, {521, 520}, {529, 535}, {528, 534}, {527, 533},
                                {526, 532}, {525, 531}, {524, 530}, {536, 537}, {536, 537}};
    for (int i = 0; i < kNavButtonCount; ++i)
        EXPECT_INSIDE(Placed(screen, menu.navButtons[size_t(i)], ButtonSize({navImages[i][0], navImages[i][1]})),
                      screen, testing::Message() << "nav button " << i);
    for (int i = 0; i < kProgramButtonCount; ++i) {
        EXPECT_INSIDE(Placed(screen, menu.programButtons[size_t(i)], ButtonSize({536, 537})), screen, "program");
        EXPECT_INSIDE(Placed(screen, menu.infoButtons[size_t(i)], ButtonSize({483})), screen, "info");
    }

    const WorkoutScreenMetrics& w = m->workout;
    const int topImages[][2] = {{421, 555}, {548, 556}, {549, 558}, {550, 557}, {608, 607},
                                {608, 607}, {608, 607}, {608, 607}, {270, 269}};
    for (int i = 0; i < 9; ++i)
        EXPECT_INSIDE(Placed(screen, w.workoutButtons[size_t(i)], ButtonSize({topImages[i][0], topImages[i][1]})),
                      screen, testing::Message() << "workout button slot " << i);
    // Slot 2 was checked above with pictures 549 and 558. The resume button stands in the same
    // slot with pictures of its own, so the place has to suit both pairs.
    EXPECT_INSIDE(Placed(screen, w.workoutButtons[2], ButtonSize({143, 144})), screen, "resume");
    // Tabs and help buttons share one array: entries 0 to 5 are the tabs and entry 6 + i is the
    // help button that goes with tab i.
    const int tabImages[][2] = {{529, 535}, {528, 534}, {527, 533}, {526, 532}, {525, 531}, {524, 530}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_INSIDE(Placed(screen, w.workoutButtonRows[size_t(i)], ButtonSize({tabImages[i][0], tabImages[i][1]})),
                      screen, testing::Message() << "program tab " << i);
        EXPECT_INSIDE(Placed(screen, w.workoutButtonRows[size_t(6 + i)], ButtonSize({483})), screen, "help");
    }
    EXPECT_INSIDE(Placed(screen, w.sideButtons[0], ButtonSize({246})), screen, "button 22");
    EXPECT_INSIDE(Placed(screen, w.sideButtons[1], ButtonSize({247})), screen, "button 23");
    EXPECT_INSIDE(Placed(screen, w.cornerButton, ButtonSize({235, 641})), screen, "button 24");
    const int mediaTabs[][2] = {{698, 699}, {700, 701}, {702, 703}, {483, 483}, {483, 483}, {483, 483}};
    for (int i = 0; i < 6; ++i)
        EXPECT_INSIDE(Placed(screen, w.workoutButtonsSecond[size_t(i)], ButtonSize({mediaTabs[i][0], mediaTabs[i][1]})),
                      screen, testing::Message() << "button " << 26 + i);

    // The boxes and panels whose buttons the metrics place.
    const RECT messageBox = Box(487, large ? 198 : 130);
    EXPECT_INSIDE(Placed(messageBox, m->messagePopup.actionButton, ButtonSize({507, 508})), messageBox, "action");
    EXPECT_INSIDE(Placed(messageBox, m->messagePopup.closeButton, ButtonSize({644, 645})), messageBox, "close");
    EXPECT_INSIDE(Placed(messageBox, menu.wifiPanel.networkButtons[0], ButtonSize({599, 588})), messageBox, "page up");
    EXPECT_INSIDE(Placed(messageBox, menu.wifiPanel.networkButtons[1], ButtonSize({597, 598})), messageBox, "page down");
    for (int i = 0; i < 2; ++i)
        EXPECT_INSIDE(Placed(messageBox, menu.wifiPanel.lowerButtons[size_t(i)], ButtonSize({536, 537})), messageBox,
                      "Wi-Fi lower");
    for (int r = 0; r < kWifiRowCount; ++r) {
        EXPECT_INSIDE(Placed(messageBox, menu.wifiPanel.rowIcons[size_t(r)], ButtonSize({665})), messageBox, "icon");
        EXPECT_INSIDE(Placed(messageBox, menu.wifiPanel.rowMarks[size_t(r)], ButtonSize({664})), messageBox, "mark");
    }

    const SIZE question = images->Size(137);
    // Position from the metrics, size from the picture: the buttons have to lie on what is drawn,
    // whatever right and bottom questionPopupRect has.
    const RECT questionBox{w.questionPopupRect.left, w.questionPopupRect.top, w.questionPopupRect.left + question.cx,
                           w.questionPopupRect.top + question.cy};
    EXPECT_INSIDE(questionBox, screen, "question box");
    // Four pictures, because the button is shown with more than one pair; the place has to hold
    // the largest of them.
    EXPECT_INSIDE(Placed(questionBox, m->overlay.answerButtons[0], ButtonSize({262, 263, 548, 556})), questionBox, "left");
    EXPECT_INSIDE(Placed(questionBox, m->overlay.answerButtons[1], ButtonSize({264, 261, 143, 144})), questionBox, "right");
    for (int i = 0; i < 6; ++i)
        EXPECT_INSIDE(Placed(questionBox, m->overlay.choiceButtons[size_t(i)], ButtonSize({536, 537})), questionBox,
                      testing::Message() << "choice " << i);

    const SIZE keyboard = images->Size(661);
    // Key origins count from the keyboard picture's corner, so the keyboard can stand at (0, 0)
    // for this check.
    const RECT keyboardBox{0, 0, keyboard.cx, keyboard.cy};
    for (int set = 0; set < kKeyboardKeySets; ++set)
        for (int k = 0; k < kKeyboardKeyCount; ++k) {
            if (set == 1 && k == 21) continue;  // never shown
            // The pictures of an ordinary key; the indexes below replace them with pictures of
            // their own. A key that gets a new picture must be changed here too, or the check
            // would measure the old one.
            std::vector<int> ids = {173, 174};
            if (k == 0) ids = {704, 705};
            if (k == 11) ids = {628, 629};
            if (k == 12 || k == 23) ids = {169, 170};
            if (k == 22) ids = {171, 172};
            if (k == 31) ids = {630, 631};
            EXPECT_INSIDE(Placed(keyboardBox, menu.keyboardKeys[size_t(set)][size_t(k)], ButtonSize(ids)), keyboardBox,
                          testing::Message() << "keyboard key " << set << "/" << k);
        }
    const SIZE pad = images->Size(685);
    const RECT padBox{0, 0, pad.cx, pad.cy};
    for (int k = 0; k < kEntryPadKeyCount; ++k) {
        std::vector<int> ids = {173, 174};
        // Indexes 3, 7 and 11 are the fourth column, the function keys. Key 3 has three pictures
        // and must fit with the largest.
        if (k == 3) ids = {169, 170, 629};
        if (k == 7) ids = {171, 172};
        if (k == 11) ids = {169, 170};
        EXPECT_INSIDE(Placed(padBox, menu.entryPadKeys[size_t(k)], ButtonSize(ids)), padBox,
                      testing::Message() << "entry pad key " << k);
    }

    // The remote keys are checked against their own panel rather than the screen, so the check
    // also works on the 10-inch set, where the panel reaches below the screen.
    const RECT side = w.sidePanelRect;
    for (int k = 0; k < kRemoteKeyCount; ++k)
        EXPECT_INSIDE(Placed(side, w.remoteKeys[size_t(k)], ButtonSize({674, 675})), side,
                      testing::Message() << "remote key " << k);
    const RECT video = w.videoPanelRect;
    const int videoImages[][2] = {{706, 711}, {708, 713}, {707, 712}, {709, 714}};
    for (int i = 0; i < 4; ++i)
        EXPECT_INSIDE(Placed(video, w.videoPanelButtons[size_t(i)], ButtonSize({videoImages[i][0], videoImages[i][1]})),
                      video, testing::Message() << "video panel button " << i);
    // These and the USB pictures below are listed in the order of the button arrays, normal and
    // pressed; the two windows have the same four buttons but different pictures.
    const int mediaImages[][2] = {{157, 158}, {159, 160}, {155, 156}, {161, 162}};
    const int usbImages[][2] = {{727, 728}, {729, 730}, {725, 726}, {731, 732}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_INSIDE(Placed(w.mediaWindowRect, w.mediaButtons[size_t(i)],
                             ButtonSize({mediaImages[i][0], mediaImages[i][1]})),
                      w.mediaWindowRect, testing::Message() << "media button " << i);
        if (large) {
            EXPECT_INSIDE(Placed(w.usbMediaWindowRect, w.usbMediaButtons[size_t(i)],
                                 ButtonSize({usbImages[i][0], usbImages[i][1]})),
                          w.usbMediaWindowRect, testing::Message() << "USB media button " << i);
        }
    }
    const RECT panel = w.buttonPanelRect;
    const int panelImages[][2] = {{109, 106}, {107, 108}, {264, 261}, {262, 263}};
    for (int i = 0; i < 4; ++i)
        EXPECT_INSIDE(Placed(panel, w.panelButtons[size_t(i)], ButtonSize({panelImages[i][0], panelImages[i][1]})),
                      panel, testing::Message() << "panel button " << i);

    const RECT chart = menu.customProgram.chartRect;
    // The chart has exactly the size of its background picture, so a button inside chartRect is
    // also inside what is drawn.
    EXPECT_EQ(images->Size(231).cx, chart.right - chart.left);
    EXPECT_EQ(images->Size(231).cy, chart.bottom - chart.top);
    EXPECT_INSIDE(Placed(chart, menu.customProgram.upperButtons[0], ButtonSize({242, 646})), chart, "warm-up");
    EXPECT_INSIDE(Placed(chart, menu.customProgram.upperButtons[1], ButtonSize({242, 646})), chart, "cool-down");
    EXPECT_INSIDE(Placed(chart, menu.customProgram.lowerButtons[0], ButtonSize({238, 240})), chart, "add");
    EXPECT_INSIDE(Placed(chart, menu.customProgram.lowerButtons[1], ButtonSize({232, 239})), chart, "remove");
    // Stage buttons use the same two pictures as warm-up and cool-down. Their size is measured
    // here, while the cluster test in LayoutMetricsTests.cpp works with fixed sizes.
    const SIZE stage = ButtonSize({242, 646});
    // The largest group is ten buttons on the large screen and eight on the 10-inch one; larger
    // groups have no centres in the metrics.
    for (int n = 1; n <= (large ? 10 : 8); ++n)
        for (int i = 0; i < n; ++i) {
            const POINT c = menu.buttonClusters[size_t(n - 1)][size_t(i)];
            // The clusters hold centres but Placed wants a top left corner, so half the button's
            // size is taken off first: a centre of {642, 102} and a 72 x 44 button give the corner
            // {606, 80}.
            EXPECT_INSIDE(Placed(chart, POINT{c.x - stage.cx / 2, c.y - stage.cy / 2}, stage), chart,
                          testing::Message() << "stage button " << n << "/" << i);
        }

    // The keypads of the pages: each face on screen where the page puts it.
    auto keypad = [&](POINT origin, int face, const char* what) {
        EXPECT_INSIDE(Placed(screen, origin, images->Size(face)), screen, what);
    };
    keypad(w.workoutValueControls[0], 605, "incline keypad");
    keypad(w.workoutValueControls[1], 606, "speed keypad");
    keypad(w.workoutValueControls[2], 606, "second-axis keypad");
    keypad(w.extraValueControls[0], 233, "heart-rate target keypad");
    keypad(w.extraValueControls[1], 233, "level keypad");
    for (int i = 0; i < 10; ++i) keypad(menu.valueControlOrigins[size_t(i)], 573, "menu value field");
    // The last two origins are not the keypad's corner: the face stands 20 pixels to their left,
    // and this is the place that has to be on screen.
    keypad(POINT{menu.valueControlOrigins[10].x - 20, menu.valueControlOrigins[10].y}, 606, "test 1");
    keypad(POINT{menu.valueControlOrigins[11].x - 20, menu.valueControlOrigins[11].y}, 606, "test 2");
}

TEST_P(LayoutAgainstPacks, KeypadLayoutsAreTheGaugeFaces) {
    const NumericKeypadMetrics& k = m->numericKeypad;
    // Layout by the face the page shows with it.
    const struct {
        // Index into the arrays of NumericKeypadMetrics, the picture shown with that layout, and
        // the kind that GaugeFaceOf needs to describe the same picture. Several layouts share a
        // face: 1 and 3 use 573, 2 and 6 use 606.
        int layout;
        int face;
        GaugeKind kind;
    } layouts[] = {{0, 605, GaugeKind::Full},   {1, 573, GaugeKind::Full},   {2, 606, GaugeKind::Speed},
                   {3, 573, GaugeKind::Full},   {4, 204, GaugeKind::Narrow}, {5, 233, GaugeKind::Narrow},
                   {6, 606, GaugeKind::Speed}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.layout);
        const GaugeFace face = GaugeFaceOf(l.kind, large);
        const SIZE picture = images->Size(l.face);
        // The face's geometry and the built picture come from different places. If their sizes
        // differed, the rectangles compared below would not refer to the same pixels.
        EXPECT_EQ(picture.cx, face.width);
        EXPECT_EQ(picture.cy, face.height);
        const RECT fill = k.fillRects[size_t(l.layout)];
        EXPECT_EQ(fill, (RECT{face.hole.left, face.hole.top, face.hole.right, face.hole.bottom}));
        // The fill shows through the face's window, and only there.
        EXPECT_EQ(images->Pixel(l.face, fill.left, fill.top), kKeyColour);
        // Right and bottom are exclusive, so the last pixel of the fill is one less on both axes.
        // Two opposite corners in the key colour show that the window reaches the full rectangle.
        EXPECT_EQ(images->Pixel(l.face, fill.right - 1, fill.bottom - 1), kKeyColour);
        // Both probes skip the pixel next to the window and take the second one out, at half
        // height. A fill from 40 to 60 covers columns 40 to 59, and columns 38 and 61 are read.
        EXPECT_NE(images->Pixel(l.face, fill.left - 2, (fill.top + fill.bottom) / 2), kKeyColour);
        EXPECT_NE(images->Pixel(l.face, fill.right + 1, (fill.top + fill.bottom) / 2), kKeyColour);
        const RECT whole{0, 0, face.width, face.height};
        EXPECT_INSIDE(k.barRects[size_t(l.layout)], whole, "bar");
        EXPECT_INSIDE(k.titleRects[size_t(l.layout)], whole, "title");
        EXPECT_INSIDE(k.topButtonRects[size_t(l.layout)], whole, "up");
        EXPECT_INSIDE(k.bottomLeftButtonRects[size_t(l.layout)], whole, "down");
        EXPECT_INSIDE(k.bottomMiddleButtonRects[size_t(l.layout)], whole, "key face");
        // Layouts 0 to 3 have buttons. The others must have a zero right edge in topButtonRects,
        // even layout 6, which shows the same face as layout 2.
        const bool buttons = l.layout < 4;
        EXPECT_EQ(k.topButtonRects[size_t(l.layout)].right > 0, buttons);
        if (buttons) {
            EXPECT_EQ(k.topButtonRects[size_t(l.layout)], (RECT{face.up.left, face.up.top, face.up.right, face.up.bottom}));
        }
    }
    // The key face's keys on the key face picture.
    const SIZE keyFace = images->Size(684);
    // recallButton and clearButton count from the corner of the key face picture and not from the
    // gauge it belongs to.
    const RECT face{0, 0, keyFace.cx, keyFace.cy};
    EXPECT_INSIDE(Placed(face, k.recallButton, ButtonSize({676, 677})), face, "recall");
    EXPECT_INSIDE(Placed(face, k.clearButton, ButtonSize({672, 673})), face, "clear");
}

// The speed face's bottom row (the treadmill's speed column, the brake column
// of the bike's hardware test): the wells of the info area, the key-face
// button and the down button stand apart, inside the face's panel (the
// key-face button's well ran into the down button's).
TEST_P(LayoutAgainstPacks, TheSpeedFacesButtonWellsStandApart) {
    const GaugeFace face = GaugeFaceOf(GaugeKind::Speed, large);
    // The span a button takes across the face, with the margin of its well added on both sides.
    // Height is left out because the three stand side by side in one row.
    auto well = [](const GaugeRect& r) { return std::pair{r.left - kGaugeButtonWell, r.right + kGaugeButtonWell}; };
    const auto info = well(face.info), key = well(face.keyFace), down = well(face.down);
    // Strictly less, so wells that merely touch fail too.
    EXPECT_LT(info.second, key.first);
    EXPECT_LT(key.second, down.first);
    // The outer wells must also keep two pixels clear of the face's left and right edges.
    EXPECT_GE(info.first, 2);
    EXPECT_LE(down.second, face.width - 2);
}

TEST_P(LayoutAgainstPacks, PicturesAreTheSizeOfTheirPlaces) {
    // The overlay's title is centred on its box.
    EXPECT_EQ(m->overlay.overlayTextOffset.x, images->Size(137).cx / 2);
    const RECT video = m->workout.videoPanelRect;
    EXPECT_EQ(images->Size(710).cx, video.right - video.left);
    EXPECT_EQ(images->Size(710).cy, video.bottom - video.top);
    // The speed keypad ends at the right edge of the 10-inch screen.
    if (!large) {
        // An exact match rather than a limit: a wider face 606 would run off the screen and a
        // narrower one would leave a gap at the edge.
        EXPECT_EQ(m->workout.workoutValueControls[1].x + images->Size(606).cx, 1024);
    }
    const RECT a = m->workout.childRectA;
    // Window and picture having one size is what lets the track test below use path points
    // directly as pixel coordinates of image 248.
    EXPECT_EQ(images->Size(248).cx, a.right - a.left);
    EXPECT_EQ(images->Size(248).cy, a.bottom - a.top);
}

// The lane of image 248 under every point of the path: its running
// surface, apart from the start line and the direction marks drawn on it.
TEST_P(LayoutAgainstPacks, TheTracksLaneFollowsThePath) {
    const TrackMetrics& t = m->workout.track;
    const TrackPathShape& shape = large ? kTrackPathLarge : kTrackPathTenInch;
    // How far the second probe moves from the path toward the middle, in pixels.
    const double lane = large ? 30 : 24;
    auto isLane = [&](POINT p) {
        // A point outside the picture comes back as CLR_INVALID, whose colour parts are all 255.
        // That is far from the lane's colour, so such a point counts as off the lane.
        const COLORREF c = images->Pixel(248, p.x, p.y);
        return std::abs(int(GetRValue(c)) - 0x34) <= 10 && std::abs(int(GetGValue(c)) - 0x45) <= 10 &&
               std::abs(int(GetBValue(c)) - 0x5F) <= 10;
    };
    int onLane = 0, nearLane = 0;
    for (LONG i = 0; i < t.pointCount; ++i) {
        const POINT p = t.path[size_t(i)];
        if (isLane(p)) ++onLane;
        // A lane's width toward the middle is the infield.
        const double dx = shape.cx - p.x, dy = shape.cy - p.y, length = std::hypot(dx, dy);
        if (isLane(POINT{p.x + LONG(std::lround(dx / length * lane)), p.y + LONG(std::lround(dy / length * lane))}))
            ++nearLane;
    }
    // Some misses are allowed for the marks drawn on the lane. With 833 points at least 791 must
    // hit, with 690 at least 655.
    EXPECT_GE(onLane, t.pointCount * 95 / 100);
    // The counter-check: if the lane's colour filled the infield too, the first count would prove
    // nothing. At most 83 of 833 points, or 69 of 690, may find it there.
    EXPECT_LE(nearLane, t.pointCount * 10 / 100);
}

// Each screen runs with the library made for it; the metrics of one set against the pictures of
// the other would fail on size.
INSTANTIATE_TEST_SUITE_P(Screens, LayoutAgainstPacks,
                         ::testing::Values(ScreenPacks{1368, 768, L"VelmoraImages.dll"},
                                           ScreenPacks{1024, 600, L"VelmoraImages10Inch.dll"}),
                         [](const auto& info) { return info.param.width == 1368 ? "Large" : "TenInch"; });

}  // namespace
