// The window tree on the screen: overlapping, nested, hidden, moved,
// re-parented and re-stacked windows, checked by their pixels and by the
// order in which they paint.
#include "GuiTestFixture.h"

using namespace guitest;

namespace {

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kYellow = RGB(200, 200, 0);
// Black is what these tests expect wherever no window covers the screen, so it also shows that a
// hidden, destroyed or clipped window left no pixels behind.
constexpr COLORREF kBlack = RGB(0, 0, 0);

class WindowTreeTest : public GuiTestFixture {
protected:
    // The rectangles in the tests are written for a screen 400 wide and 300 high. They give left,
    // top, right and bottom, with the last two exclusive.
    WindowTreeTest() : GuiTestFixture(400, 300) {}
};

TEST_F(WindowTreeTest, OverlappingTopLevelWindowsFollowTheirOrder) {
    TestWindow a(kRed), b(kGreen);
    a.Create(nullptr, {0, 0, 200, 200});
    b.Create(nullptr, {100, 100, 300, 250});
    Pump();
    EXPECT_TRUE(AreaIs({0, 0, 200, 100}, kRed));
    EXPECT_TRUE(AreaIs({100, 100, 300, 250}, kGreen));  // the newer top-level window is on top
    EXPECT_TRUE(AreaIs({300, 0, 400, 300}, kBlack));
    EXPECT_EQ(a.Paints(), 1);
    EXPECT_EQ(b.Paints(), 1);

    // The windows share the square (100, 100)-(200, 200), which b covered until now. Raising a
    // invalidates that square, hence a's second paint, while b merely loses pixels.
    BringWindowToTop(a);
    Pump();
    EXPECT_TRUE(AreaIs({100, 100, 200, 200}, kRed));
    EXPECT_TRUE(AreaIs({200, 100, 300, 250}, kGreen));
    EXPECT_EQ(a.Paints(), 2);
    EXPECT_EQ(b.Paints(), 1);  // covering more of b uncovers nothing of it

    // SWP_NOMOVE and SWP_NOSIZE make the four zeros count for nothing; without them the window
    // would go to the origin with no size. Sending a down bares b's corner, so this time b has to
    // paint.
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    EXPECT_TRUE(AreaIs({100, 100, 300, 250}, kGreen));
    EXPECT_EQ(b.Paints(), 2);
}

TEST_F(WindowTreeTest, TopMostWindowsStayAboveTheOthers) {
    TestWindow top(kRed), plain(kGreen);
    top.Create(nullptr, {0, 0, 200, 200}, WS_VISIBLE, WS_EX_TOPMOST);
    plain.Create(nullptr, {100, 100, 300, 300});
    // Raising a plain window brings it to the front of the plain ones and no further, so the
    // shared square stays red although plain was created later and raised last.
    BringWindowToTop(plain);
    Pump();
    EXPECT_TRUE(AreaIs({100, 100, 200, 200}, kRed));

    // HWND_TOPMOST lifts plain into the topmost group and puts it in front of the windows already
    // there, so the shared square turns green.
    SetWindowPos(plain, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    EXPECT_TRUE(AreaIs({100, 100, 300, 300}, kGreen));
    EXPECT_TRUE(AreaIs({0, 0, 100, 100}, kRed));
}

TEST_F(WindowTreeTest, ChildrenNestClipToTheirParentsAndPaintAfterThem) {
    TestWindow parent(kBlue), child(kRed), grandchild(kGreen), straddling(kYellow);
    parent.Create(nullptr, {50, 50, 350, 250});
    // Child rectangles count from the parent's client origin, so offsets add up: the child starts
    // at 50 + 10 = 60 on the screen and the grandchild at 60 + 20 = 80, which makes it (80,
    // 80)-(110, 110).
    child.Create(parent, {10, 10, 110, 110});
    grandchild.Create(child, {20, 20, 50, 50});
    // On the screen this would be (300, 200)-(450, 350); the parent ends at (350, 250), so a 50x50
    // corner is left to see.
    straddling.Create(parent, {250, 150, 400, 300});  // reaches past the parent's corner
    Pump();
    EXPECT_TRUE(AreaIs({50, 50, 350, 60}, kBlue));
    EXPECT_TRUE(AreaIs({60, 60, 80, 80}, kRed));
    EXPECT_TRUE(AreaIs({80, 80, 110, 110}, kGreen));
    EXPECT_TRUE(AreaIs({300, 200, 350, 250}, kYellow));
    EXPECT_TRUE(AreaIs({350, 200, 400, 300}, kBlack));  // outside the parent: never drawn
    std::vector<HWND> order = PaintOrder();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], parent.Hwnd());
    EXPECT_EQ(order[1], straddling.Hwnd());  // created last, so lowest of the siblings
    EXPECT_EQ(order[2], child.Hwnd());
    EXPECT_EQ(order[3], grandchild.Hwnd());

    // A parent's paint leaves its children's pixels alone and repaints no child.
    ClearPaintOrder();
    InvalidateRect(parent, nullptr, TRUE);
    Pump();
    EXPECT_EQ(PaintOrder(), std::vector<HWND>{parent.Hwnd()});
    EXPECT_TRUE(AreaIs({60, 60, 80, 80}, kRed));
    EXPECT_TRUE(AreaIs({80, 80, 110, 110}, kGreen));

    RECT r;
    GetWindowRect(grandchild, &r);
    EXPECT_EQ(r.left, 80);
    EXPECT_EQ(r.bottom, 110);
    POINT p{5, 6};
    // The grandchild's client origin is (80, 80) on the screen, so (5, 6) becomes (85, 86). Going
    // back through the child, whose origin is (60, 60), gives (25, 26) and not the starting point.
    ClientToScreen(grandchild, &p);
    EXPECT_EQ(p.x, 85);
    EXPECT_EQ(p.y, 86);
    ScreenToClient(child, &p);
    EXPECT_EQ(p.x, 25);
    EXPECT_EQ(p.y, 26);
    GetClientRect(grandchild, &r);
    RECT expected{0, 0, 30, 30};
    EXPECT_TRUE(EqualRect(&r, &expected));
}

TEST_F(WindowTreeTest, NewChildrenGoUnderTheirSiblingsAndLowerOnesPaintFirst) {
    TestWindow page(kBlue), first(kRed), second(kGreen);
    page.Create(nullptr, {0, 0, 400, 300});
    first.Create(page, {0, 0, 100, 100});
    // Both children cover (50, 50)-(100, 100), so the colour of that square tells which one is in
    // front. Red means that the window created first still is.
    second.Create(page, {50, 50, 150, 150});
    Pump();
    EXPECT_TRUE(AreaIs({50, 50, 100, 100}, kRed));
    std::vector<HWND> order = PaintOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[1], second.Hwnd());  // an underlay paints before what lies over it
    EXPECT_EQ(order[2], first.Hwnd());

    BringWindowToTop(second);
    Pump();
    EXPECT_TRUE(AreaIs({50, 50, 150, 150}, kGreen));

    // Under a named sibling.
    SetWindowPos(second, first, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The window passed as the second argument is the one to come directly behind, so second now
    // follows first and the shared square goes back to red.
    Pump();
    EXPECT_TRUE(AreaIs({50, 50, 100, 100}, kRed));
    EXPECT_TRUE(AreaIs({100, 100, 150, 150}, kGreen));
}

TEST_F(WindowTreeTest, HidingUncoversAndShowingPaintsAgain) {
    TestWindow page(kBlue), panel(kRed), inner(kGreen);
    page.Create(nullptr, {0, 0, 400, 300});
    panel.Create(page, {100, 100, 200, 200});
    inner.Create(panel, {10, 10, 50, 50});
    Pump();
    // Forgets the messages recorded during creation, so that the counts of WM_SHOWWINDOW below
    // start from zero.
    panel.Clear();

    // ShowWindow returns whether the window was visible before the call, not whether it worked:
    // TRUE here, then FALSE for the first SW_SHOW below and TRUE for the repeated one.
    EXPECT_TRUE(ShowWindow(panel, SW_HIDE));
    // WM_SHOWWINDOW came before the call returned.
    ASSERT_EQ(panel.Count(WM_SHOWWINDOW), 1);
    EXPECT_EQ(panel.Of(WM_SHOWWINDOW)[0].wParam, (WPARAM)FALSE);
    EXPECT_FALSE(IsWindowVisible(panel));
    EXPECT_FALSE(IsWindowVisible(inner));  // its own flag is set, its parent's is not
    Pump();
    EXPECT_TRUE(AreaIs({100, 100, 200, 200}, kBlue));

    // Hidden windows draw nothing and need no paint.
    int paints = inner.Paints();
    InvalidateRect(inner, nullptr, TRUE);
    // The DC is still handed out for a window under a hidden parent, but its clip is empty. The
    // fill must therefore not reach (110, 110)-(150, 150), where the page now shows.
    HDC dc = GetDC(inner);
    RECT all{0, 0, 40, 40};
    HBRUSH yellow = CreateSolidBrush(kYellow);
    FillRect(dc, &all, yellow);
    ReleaseDC(inner, dc);
    Pump();
    EXPECT_EQ(inner.Paints(), paints);
    EXPECT_TRUE(AreaIs({100, 100, 200, 200}, kBlue));

    EXPECT_FALSE(ShowWindow(panel, SW_SHOW));
    EXPECT_TRUE(ShowWindow(panel, SW_SHOW));  // already shown: sends nothing
    // One message for hiding and one for showing again; the second SW_SHOW changes nothing and
    // adds none.
    EXPECT_EQ(panel.Count(WM_SHOWWINDOW), 2);
    Pump();
    EXPECT_TRUE(AreaIs({100, 100, 110, 200}, kRed));
    EXPECT_TRUE(AreaIs({110, 110, 150, 150}, kGreen));
    DeleteObject(yellow);
}

TEST_F(WindowTreeTest, AHiddenTopLevelWindowLeavesTheScreenBlack) {
    TestWindow a(kRed), b(kGreen);
    a.Create(nullptr, {0, 0, 200, 200});
    b.Create(nullptr, {100, 100, 300, 300});
    Pump();
    // b held (100, 100)-(300, 300). The square it shared with a has to be repainted red, and the
    // two areas checked for black make up the rest of it.
    ShowWindow(b, SW_HIDE);
    Pump();
    EXPECT_TRUE(AreaIs({0, 0, 200, 200}, kRed));
    EXPECT_TRUE(AreaIs({200, 100, 300, 300}, kBlack));
    EXPECT_TRUE(AreaIs({100, 200, 200, 300}, kBlack));
    DestroyWindow(a);
    Pump();
    EXPECT_TRUE(AreaIs({0, 0, 400, 300}, kBlack));
}

TEST_F(WindowTreeTest, MovingRepaintsBothPlacesAndReports) {
    TestWindow page(kBlue), box(kRed);
    page.Create(nullptr, {0, 0, 400, 300});
    box.Create(page, {10, 10, 60, 60});
    Pump();
    box.Clear();

    MoveWindow(box, 200, 100, 80, 40, TRUE);
    // Both lists are read before Pump, so the test also requires that the messages are sent during
    // MoveWindow and not queued. WM_MOVE carries the position in the parent's client area, WM_SIZE
    // the new client size.
    std::vector<Seen> moves = box.Of(WM_MOVE), sizes = box.Of(WM_SIZE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 200);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 100);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(sizes[0].lParam), 80);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 40);
    Pump();
    EXPECT_TRUE(AreaIs({10, 10, 60, 60}, kBlue));
    EXPECT_TRUE(AreaIs({200, 100, 280, 140}, kRed));

    // The same place again reports nothing.
    box.Clear();
    MoveWindow(box, 200, 100, 80, 40, TRUE);
    EXPECT_EQ(box.Count(WM_MOVE) + box.Count(WM_SIZE), 0);

    // Negative coordinates travel as signed halves.
    SetWindowPos(box, nullptr, -20, -5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // GET_X_LPARAM extends the sign of the low half; LOWORD would read -20 as 65516. The box keeps
    // its 80x40 size, so from (-20, -5) it shows up to 80 - 20 = 60 across and 40 - 5 = 35 down.
    ASSERT_EQ(box.Count(WM_MOVE), 1);
    EXPECT_EQ(GET_X_LPARAM(box.Of(WM_MOVE)[0].lParam), -20);
    EXPECT_EQ(box.Count(WM_SIZE), 0);
    Pump();
    EXPECT_TRUE(AreaIs({0, 0, 60, 35}, kRed));
}

TEST_F(WindowTreeTest, MovingWithoutRepaintInvalidatesNothing) {
    TestWindow page(kBlue), box(kRed);
    page.Create(nullptr, {0, 0, 400, 300});
    box.Create(page, {10, 10, 60, 60});
    Pump();
    int pagePaints = page.Paints(), boxPaints = box.Paints();
    // FALSE suppresses the invalidation of both the place left and the place taken. The paint
    // counts therefore stay as they were, and the old red pixels remain although the page is now
    // in front there.
    MoveWindow(box, 100, 100, 50, 50, FALSE);
    Pump();
    EXPECT_EQ(page.Paints(), pagePaints);
    EXPECT_EQ(box.Paints(), boxPaints);
    EXPECT_TRUE(AreaIs({10, 10, 60, 60}, kRed));  // stale until someone invalidates
    InvalidateRect(box, nullptr, FALSE);
    Pump();
    EXPECT_TRUE(AreaIs({100, 100, 150, 150}, kRed));
}

TEST_F(WindowTreeTest, ReparentingMovesTheWindowOntoItsNewParent) {
    TestWindow left(kBlue), right(kGreen), popup(kRed);
    left.Create(nullptr, {0, 0, 200, 300});
    right.Create(nullptr, {200, 0, 400, 300});
    popup.Create(left, {20, 20, 80, 80});
    // Fills the whole of right, so that the re-parented popup has a sibling to end up above. It is
    // created without a TestWindow to own it, which is why the test destroys it by hand at the
    // end.
    HWND behind = CreateWindowExW(0, L"GuiTestWindow", L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 300, right, nullptr,
                                  nullptr, nullptr);
    Pump();
    EXPECT_TRUE(AreaIs({20, 20, 80, 80}, kRed));

    // SetParent returns the former parent. The popup keeps its offset (20, 20), now counted from
    // right's origin at (200, 0), so it appears at (220, 20). Unlike a newly created child, it
    // goes in front of its new siblings.
    EXPECT_EQ(SetParent(popup, right), left.Hwnd());
    EXPECT_EQ(GetParent(popup), right.Hwnd());
    Pump();
    EXPECT_TRUE(AreaIs({20, 20, 80, 80}, kBlue));
    EXPECT_TRUE(AreaIs({220, 20, 280, 80}, kRed));  // on top of the sibling that was there

    // No window may become its own ancestor.
    EXPECT_EQ(SetParent(right, popup), nullptr);
    // popup is a child of right at this point, so putting right under it would close a loop in the
    // tree. The call must fail and leave the tree as it was, since the next call still finds right
    // as popup's parent.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

    EXPECT_EQ(SetParent(popup, nullptr), right.Hwnd());
    EXPECT_EQ(GetParent(popup), nullptr);
    Pump();
    EXPECT_TRUE(AreaIs({20, 20, 80, 80}, kRed));  // a top-level window now: screen coordinates
    DestroyWindow(behind);
}

TEST_F(WindowTreeTest, AWindowMovedBetweenHiddenParentsShowsWithItsNewOne) {
    TestWindow back(kBlack), left(kBlue), right(kGreen), button(kRed);
    back.Create(nullptr, {0, 0, 400, 300});
    // A style of 0 leaves out WS_VISIBLE. The button has its own visible flag but cannot show
    // while the parent it sits in is hidden.
    left.Create(back, {0, 0, 200, 300}, 0);
    right.Create(back, {200, 0, 400, 300}, 0);
    button.Create(left, {20, 20, 80, 80});
    Pump();
    HDC dc = GetDC(button);  // a DC held meanwhile follows the window

    SetParent(button, right);
    Pump();
    EXPECT_TRUE(AreaIs({0, 0, 400, 300}, kBlack));
    ShowWindow(right, SW_SHOW);
    Pump();
    EXPECT_TRUE(AreaIs({220, 20, 280, 80}, kRed));
    EXPECT_TRUE(AreaIs({200, 0, 400, 20}, kGreen));
    HBRUSH yellow = CreateSolidBrush(kYellow);
    RECT all{0, 0, 60, 60};
    // The DC was taken while the button was under the hidden left window. Drawing in the button's
    // client coordinates must now land at (220, 20), under its new parent and clipped to what is
    // visible there.
    FillRect(dc, &all, yellow);
    EXPECT_TRUE(AreaIs({220, 20, 280, 80}, kYellow));
    ShowWindow(left, SW_SHOW);
    Pump();
    // The whole of left is blue, including (20, 20)-(80, 80), so nothing of the button stayed with
    // its former parent.
    EXPECT_TRUE(AreaIs({0, 0, 200, 300}, kBlue));
    ReleaseDC(button, dc);
    DeleteObject(yellow);
}

TEST_F(WindowTreeTest, DestroyingAChildUncoversItsParent) {
    TestWindow page(kBlue);
    page.Create(nullptr, {0, 0, 400, 300});
    auto box = std::make_unique<TestWindow>(kRed);
    box->Create(page, {10, 10, 60, 60});
    Pump();
    // Ending the TestWindow destroys its window, and the area it covered must then be invalidated
    // in the page.
    box.reset();
    Pump();
    EXPECT_TRUE(AreaIs({0, 0, 400, 300}, kBlue));
}

TEST_F(WindowTreeTest, PaintWaitsForPostedMessagesAndUpdateWindowPaintsAtOnce) {
    TestWindow page(kBlue), child(kRed);
    page.Create(nullptr, {0, 0, 400, 300});
    child.Create(page, {10, 10, 60, 60});
    Pump();
    ClearLog();
    // Invalidated before the message is posted, yet painted after it: WM_PAINT is produced when no
    // posted message is waiting, so the order of these two calls does not matter.
    InvalidateRect(page, nullptr, TRUE);
    PostMessageW(page, WM_USER + 1, 0, 0);
    Pump();
    ASSERT_GE(Log().size(), 2u);
    EXPECT_EQ(Log()[0].message, (UINT)WM_USER + 1);
    EXPECT_EQ(Log()[1].message, (UINT)WM_PAINT);

    // UpdateWindow paints the window and its children that need it, at once
    // and parents first; the queue has nothing left afterwards.
    InvalidateRect(child, nullptr, TRUE);
    InvalidateRect(page, nullptr, TRUE);
    ClearPaintOrder();
    // The child was invalidated first and still paints second. It needed its own InvalidateRect,
    // since invalidating a parent does not mark its children.
    UpdateWindow(page);
    EXPECT_EQ(PaintOrder(), (std::vector<HWND>{page.Hwnd(), child.Hwnd()}));
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));

    // ValidateRect takes a pending paint back.
    InvalidateRect(page, nullptr, TRUE);
    ValidateRect(page, nullptr);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(WindowTreeTest, BeginPaintIsClippedToTheInvalidPart) {
    TestWindow page(kBlue);
    page.Create(nullptr, {0, 0, 400, 300});
    Pump();
    RECT part{10, 20, 30, 40};
    InvalidateRect(page, &part, TRUE);
    RECT painted{};
    // Installed after the first Pump, so the page is already blue. Returning true replaces the
    // window's own handling of the message, and the handler fills the full client area to show
    // that the clip holds it back.
    page.onMessage = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        painted = ps.rcPaint;
        RECT all{0, 0, 400, 300};
        HBRUSH red = CreateSolidBrush(kRed);
        FillRect(dc, &all, red);
        DeleteObject(red);
        EndPaint(hwnd, &ps);
        return true;
    };
    Pump();
    EXPECT_TRUE(EqualRect(&painted, &part));
    EXPECT_TRUE(AreaIs(part, kRed));
    // Of the 400x300 pixels filled, just the 20x20 of the invalid part may have changed.
    EXPECT_EQ(CountOther({0, 0, 400, 300}, kBlue), 20 * 20);
}

TEST_F(WindowTreeTest, APaintDcsRegionLeavesOutTheChildrenAndTheValidPart) {
    TestWindow page(kBlue), child(kRed);
    page.Create(nullptr, {50, 40, 350, 240});
    child.Create(page, {100, 50, 200, 150});
    Pump();
    // The child covers (100, 50)-(200, 150) of the page, so it takes the lower right corner (100,
    // 50)-(150, 100) out of this part. What remains is an L shape whose bounding box is still the
    // whole part.
    RECT part{0, 0, 150, 100};
    InvalidateRect(page, &part, TRUE);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Made from the screen DC because a new memory DC holds a 1x1 monochrome bitmap, and a bitmap
    // compatible with that would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 200);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // Starting values that the calls do not return on success, so a handler that never ran cannot
    // pass the checks below.
    int got = -2, clipKind = -1, refused = -1;
    RECT box{}, clipBox{}, memoryBox{};
    page.onMessage = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // Fills the region passed in, which is why one was created beforehand. It returns 1 when
        // the DC has such a region, 0 when it has none and -1 on an error.
        got = GetRandomRgn(dc, region, SYSRGN);
        clipKind = GetClipBox(dc, &clipBox);
        refused = SelectClipRgn(dc, region);  // a window's clip is its own
        EndPaint(hwnd, &ps);
        return true;
    };
    Pump();
    ASSERT_EQ(got, 1);
    EXPECT_EQ(clipKind, COMPLEXREGION);
    EXPECT_TRUE(EqualRect(&clipBox, &part));  // client coordinates
    EXPECT_EQ(refused, RGN_ERROR);
    // Screen coordinates: the invalid part without the child over it.
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
    const RECT onScreen{50, 40, 200, 140};
    EXPECT_TRUE(EqualRect(&box, &onScreen));
    EXPECT_TRUE(PtInRegion(region, 50 + 10, 40 + 10));
    EXPECT_FALSE(PtInRegion(region, 50 + 120, 40 + 60));  // under the child
    EXPECT_FALSE(PtInRegion(region, 50 + 200, 40 + 20));  // valid part

    // Moved to client coordinates, the region confines a memory DC's drawing
    // until it is taken off again.
    EXPECT_EQ(GetRandomRgn(memory, region, SYSRGN), 0);  // a memory DC has none
    // The region must have kept the page's shape through the call on the memory DC. Taking off the
    // page's screen position (50, 40) turns it into client coordinates, which match the 300x200
    // bitmap.
    EXPECT_EQ(OffsetRgn(region, -50, -40), COMPLEXREGION);
    EXPECT_EQ(SelectClipRgn(memory, region), COMPLEXREGION);
    RECT all{0, 0, 300, 200};
    HBRUSH yellow = CreateSolidBrush(kYellow);
    FillRect(memory, &all, yellow);
    // A null region removes the clip, so the clip box is the whole bitmap again.
    EXPECT_EQ(SelectClipRgn(memory, nullptr), SIMPLEREGION);
    EXPECT_EQ(GetClipBox(memory, &memoryBox), SIMPLEREGION);
    EXPECT_TRUE(EqualRect(&memoryBox, &all));
    EXPECT_EQ(GetPixel(memory, 10, 10), kYellow);
    // The last column of the part, just above the child's top edge at 50. The black pixels that
    // follow lie under the child, right of the part and below it.
    EXPECT_EQ(GetPixel(memory, 149, 49), kYellow);
    EXPECT_EQ(GetPixel(memory, 120, 60), kBlack);
    EXPECT_EQ(GetPixel(memory, 200, 20), kBlack);
    EXPECT_EQ(GetPixel(memory, 10, 150), kBlack);

    DeleteObject(yellow);
    // The DC works with a copy of the region selected as its clip, so the region still belongs to
    // the test and has to be deleted here.
    EXPECT_TRUE(DeleteObject(region));
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST_F(WindowTreeTest, AWindowDcFollowsItsWindow) {
    TestWindow page(kBlue), box(kRed), cover(kGreen);
    page.Create(nullptr, {0, 0, 400, 300});
    box.Create(page, {10, 10, 110, 110});
    Pump();
    HDC dc = GetDC(box);
    HBRUSH yellow = CreateSolidBrush(kYellow);
    RECT all{0, 0, 100, 100};

    // Moved without a repaint, so the box does not paint itself at the new place; the yellow there
    // comes from the DC, whose origin moved with the window.
    MoveWindow(box, 200, 100, 100, 100, FALSE);
    FillRect(dc, &all, yellow);
    EXPECT_TRUE(AreaIs({200, 100, 300, 200}, kYellow));

    // A sibling above clips the DC at once.
    cover.Create(page, {250, 150, 350, 250});
    BringWindowToTop(cover);
    Pump();
    FillRect(dc, &all, yellow);
    EXPECT_TRUE(AreaIs({250, 150, 350, 250}, kGreen));

    ShowWindow(box, SW_HIDE);
    Pump();
    FillRect(dc, &all, yellow);
    // This strip is the part of the box that the cover left free. It shows the page, so the fill
    // through the hidden window's DC drew nothing.
    EXPECT_TRUE(AreaIs({200, 100, 250, 200}, kBlue));
    ReleaseDC(box, dc);
    DeleteObject(yellow);
}

TEST_F(WindowTreeTest, ABroadcastReachesTopLevelWindowsOnly) {
    TestWindow main, other, child;
    main.Create(nullptr, {0, 0, 10, 10});
    // Hidden, but still a top-level window, so the broadcast is expected to reach it as well.
    other.Create(nullptr, {0, 0, 10, 10}, 0);
    child.Create(main, {0, 0, 5, 5});
    HWND messageOnly = CreateWindowExW(0, L"GuiTestWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    EXPECT_TRUE(PostMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0));
    Pump();
    std::vector<Dispatched> seen = LogOf(WM_FONTCHANGE);
    // Two deliveries, for main and other. The message-only window has no TestWindow to count for
    // it, so the total in the log is what has to rule it out.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(main.Count(WM_FONTCHANGE) + other.Count(WM_FONTCHANGE), 2);
    EXPECT_EQ(child.Count(WM_FONTCHANGE), 0);
    DestroyWindow(messageOnly);
}

TEST_F(WindowTreeTest, ScreenMetricsFollowTheScreen) {
    // These are the sizes that the test class hands to the fixture.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 400);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 300);
}

}  // namespace
