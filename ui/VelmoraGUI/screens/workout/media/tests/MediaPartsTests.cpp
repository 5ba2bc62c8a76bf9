// The media pane's list part on its own, without a pane: which row a touch
// selects and where a drag stops, when an arriving row asks for a paint and
// the offset kept for going back, and what its paint shows.
#include "foundation/MemoryDC.h"
#include "foundation/controls/tests/ControlsTestSupport.h"
#include "playback/MediaListEntry.h"
#include "screens/workout/media/MediaList.h"

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;  // a pane this high shows 8 rows' worth (300 / 40 + 1)
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kCategory = 1;  // a level of the library: its row shows the arrow

class MediaParts : public controlstest::WindowTest {
protected:
    MediaParts() {
        UseConsolePacks(0);
        list = std::make_unique<CMediaList>();
        list->Create(kWidth, kHeight, kWidth);
    }

    // `count` entries of `kind` in order; what each Add answered.
    std::vector<bool> Fill(int count, int kind = kCategory) {
        list->Begin();
        std::vector<bool> repaints;
        for (int i = 0; i < count; ++i) {
            const MediaListEntry entry{L"Row " + std::to_wstring(i), i, kind, 185};
            repaints.push_back(list->Add(entry, entry._name, count, kHeight));
        }
        return repaints;
    }
    static std::vector<int> Trues(const std::vector<bool>& v) {
        std::vector<int> out;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i]) out.push_back((int)i);
        return out;
    }

    std::unique_ptr<CMediaList> list;
};

struct TouchCase {
    const char* what;
    int rows;
    int pressY;
    std::vector<int> moves;
    int selected;  // what the release answers
    int scroll;    // after the release
};

TEST_F(MediaParts, AReleaseSelectsTheHeldRowAndADragEndsWithTheClamp) {
    const TouchCase cases[] = {
        {"a tap on the first row, above its band", 20, 3, {}, 0, 0},
        {"a tap on the third row", 20, 105, {}, 2, 0},
        {"a move within the row keeps it held", 20, 105, {95}, 2, 0},
        {"a move onto another row drags", 20, 105, {95, 45}, -1, 60},
        {"pulled down at the top", 20, 105, {205}, -1, 0},
        {"past the end: 50 pixels short of the bottom", 30, 105, {-5000}, -1, 30 * 40 - kHeight + 50},
        {"below the last row a press drags at once", 5, 250, {150}, -1, 0},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.rows);
        list->Press(c.pressY);
        for (int y : c.moves) list->Move(y);
        EXPECT_EQ(list->Release(kHeight), c.selected);
        EXPECT_EQ(list->GetScroll(), c.scroll);
        EXPECT_EQ(list->GetPressedRow(), -1);
        EXPECT_FALSE(list->IsDragging());
    }
    // A press dropped from outside selects nothing; with nothing held there
    // is nothing to drop.
    Fill(20);
    list->Press(105);
    EXPECT_TRUE(list->Cancel(kHeight));
    EXPECT_EQ(list->Release(kHeight), -1);
    EXPECT_FALSE(list->Cancel(kHeight));
}

// The first paint waits for a screenful (or the whole shorter list), later
// rows only when in view, none while a finger drags; a list coming back
// after back opens at the saved offset once its rows up to there came.
TEST_F(MediaParts, AnArrivingRowAsksForAPaintOnlyWhenItShows) {
    EXPECT_EQ(Trues(Fill(20)), std::vector<int>{7});
    EXPECT_EQ(Trues(Fill(3)), std::vector<int>{2});
    list->Begin();
    list->Press(250);  // below the rows there are: a drag
    EXPECT_FALSE(list->Add(MediaListEntry{L"Row", 0, kCategory, -1}, L"Row", 1, kHeight));
    list->Release(kHeight);

    Fill(40);
    list->Press(105);
    list->Move(-295);
    list->Release(kHeight);
    ASSERT_EQ(list->GetScroll(), 400);
    list->SaveOffset();
    Fill(12, MEDIA_ENTRY_TRACK);
    EXPECT_EQ(list->GetScroll(), 0);
    list->SetRestoreScroll(true);
    EXPECT_EQ(Trues(Fill(40)), std::vector<int>{17});  // rows 0 to 17: down to the saved offset's screenful
    EXPECT_EQ(list->GetScroll(), 400);
    EXPECT_TRUE(list->GetScrollStack().empty());

    // A new connection: no level above to come back to.
    list->SaveOffset();
    list->SetRestoreScroll(true);
    list->ForgetOffsets();
    EXPECT_TRUE(list->GetScrollStack().empty());
    Fill(40);
    EXPECT_EQ(list->GetScroll(), 0);
}

// Arrived rows show their name and their length or arrow, a gap stays white
// until its entry comes, and a held row shows on its band.
TEST_F(MediaParts, ThePaintShowsArrivedRowsGapsAndTheHeldRow) {
    CMemoryDC dc(kWidth, kHeight);
    const HDC hdc = dc.GetHdc();
    auto inked = [&](const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (GetPixel(hdc, x, y) != kWhite) return true;
        return false;
    };
    auto nameOf = [](int row) { return RECT{20, row * 40 + 5, 120, row * 40 + 25}; };
    auto lengthOf = [](int row) { return RECT{kWidth - 100, row * 40 + 5, kWidth - 20, row * 40 + 25}; };
    list->Begin();
    for (int i : {0, 1, 3}) {
        const MediaListEntry entry{L"Track", i, i == 1 ? kCategory : MEDIA_ENTRY_TRACK, 65};
        list->Add(entry, entry._name, 4, kHeight);
    }
    list->Paint(hdc, kWidth, kHeight);
    EXPECT_TRUE(inked(nameOf(0)));
    EXPECT_TRUE(inked(lengthOf(0)));  // "01:05"
    EXPECT_TRUE(inked(nameOf(1)));
    EXPECT_FALSE(inked(nameOf(2)));
    EXPECT_FALSE(inked(lengthOf(2)));
    EXPECT_TRUE(inked(nameOf(3)));
    EXPECT_FALSE(inked(RECT{0, 4 * 40, kWidth, kHeight}));  // below the last row

    const RECT bandFoot{20, 2 * 40 + 26, kWidth - 20, 2 * 40 + 30};  // under the name, on a held row's band
    list->Add(MediaListEntry{L"Track", 2, MEDIA_ENTRY_TRACK, 65}, L"Track", 4, kHeight);
    list->Paint(hdc, kWidth, kHeight);
    EXPECT_TRUE(inked(nameOf(2)));
    EXPECT_FALSE(inked(bandFoot));
    list->Press(2 * 40 + 20);
    list->Paint(hdc, kWidth, kHeight);
    EXPECT_TRUE(inked(bandFoot));
    list->Release(kHeight);
}

}  // namespace
