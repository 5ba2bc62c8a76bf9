// The class-library subset: CWnd creation and message maps, CPaintDC,
// CString, CPoint and CRect.
#include "GuiTestFixture.h"
#include "gui/Afx.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace guitest;

namespace {

constexpr COLORREF kPurple = RGB(120, 0, 120);
constexpr UINT WM_ONE = WM_USER + 1;
constexpr UINT WM_TWO = WM_USER + 2;
constexpr UINT WM_NOBODY = WM_USER + 3;

std::vector<std::string> g_calls;

// A window base in the manner of the system's own: virtual handlers routed by
// its map, so derived classes override them without a map entry.
class CBase : public CWnd {
public:
    BOOL Make(CWnd* parent, const RECT& r) { return Create(nullptr, L"", WS_VISIBLE, r, parent, 0); }
    virtual void OnPaint() {
        g_calls.push_back("CBase::OnPaint");
        CPaintDC dc(this);
        RECT client;
        GetClientRect(&client);
        HBRUSH brush = CreateSolidBrush(kPurple);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    }
    virtual void OnLButtonDown(UINT flags, CPoint point) {
        g_calls.push_back("CBase::OnLButtonDown " + std::to_string(point.x) + "," + std::to_string(point.y) +
                          " " + std::to_string(flags));
    }
    afx_msg LRESULT OnOne(WPARAM wParam, LPARAM) {
        g_calls.push_back("CBase::OnOne " + std::to_string(wParam));
        return 11;
    }
    afx_msg int OnCreate(LPCREATESTRUCT cs) {
        g_calls.push_back("CBase::OnCreate");
        return cs->lpCreateParams ? -1 : 0;
    }
    afx_msg void OnTimer(UINT_PTR id) {
        g_calls.push_back("CBase::OnTimer " + std::to_string(id));
        if (id == 2) CWnd::OnTimer(id);  // the default handling
    }
    void PostNcDestroy() override { g_calls.push_back("CBase::PostNcDestroy"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBase, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
    ON_WM_SHOWWINDOW()
    ON_MESSAGE(WM_ONE, &CBase::OnOne)
END_MESSAGE_MAP()

class CDerived : public CBase {
public:
    void OnLButtonDown(UINT, CPoint) override { g_calls.push_back("CDerived::OnLButtonDown"); }
    LRESULT OnTwo(WPARAM, LPARAM) {
        g_calls.push_back("CDerived::OnTwo " + std::to_string(GetCurrentMessage()->message - WM_USER));
        return 22;
    }
    void OnOneFirst(WPARAM, LPARAM) { g_calls.push_back("CDerived::OnOneFirst"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerived, CBase)
    ON_MESSAGE(WM_TWO, &CDerived::OnTwo)
    ON_MESSAGE(WM_ONE, &CDerived::OnOneFirst)
END_MESSAGE_MAP()

// No map of its own: CBase's routes hold.
class CPlain : public CDerived {};

class AfxTest : public GuiTestFixture {
protected:
    AfxTest() : GuiTestFixture(400, 300) { g_calls.clear(); }
};

TEST_F(AfxTest, MessagesFollowTheMapsFromTheClassToItsBases) {
    CDerived derived;
    CBase base;
    ASSERT_TRUE(base.Make(nullptr, {0, 0, 10, 10}));
    ASSERT_TRUE(derived.Make(nullptr, {0, 0, 400, 300}));
    Pump();
    g_calls.clear();

    // Own map first, then the base's; the first entry found answers.
    EXPECT_EQ(derived.SendMessage(WM_TWO, 0, 0), 22);
    EXPECT_EQ(derived.SendMessage(WM_ONE, 5, 0), 0);  // CDerived's entry returns nothing
    EXPECT_EQ(base.SendMessage(WM_ONE, 5, 0), 11);
    // A base entry reaches the derived override through the virtual call.
    Tap(30, 40);
    // Nobody maps it: the default handling answers.
    EXPECT_EQ(derived.SendMessage(WM_NOBODY, 0, 0), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"CDerived::OnTwo 2", "CDerived::OnOneFirst", "CBase::OnOne 5",
                                                 "CDerived::OnLButtonDown"}));

    // A class without a map of its own uses its base's.
    CPlain plain;
    ASSERT_TRUE(plain.Make(&derived, {0, 0, 50, 50}));
    g_calls.clear();
    EXPECT_EQ(plain.SendMessage(WM_TWO, 0, 0), 22);
    EXPECT_EQ(plain.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-3, 4)), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"CDerived::OnTwo 2", "CDerived::OnLButtonDown"}));
    // The map chain itself ends at CWnd's.
    const AFX_MSGMAP* map = plain.GetMessageMap();
    int depth = 0;
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) ++depth;
    EXPECT_EQ(depth, 3);
}

TEST_F(AfxTest, PaintShowAndTimersFallBackToTheDefaultHandling) {
    CBase wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"", 0, 0, 0, 200, 100, nullptr, nullptr));
    EXPECT_EQ(g_calls, std::vector<std::string>{"CBase::OnCreate"});  // WM_CREATE reached the map
    wnd.ShowWindow(SW_SHOW);  // mapped to CWnd::OnShowWindow: the default
    Pump();
    EXPECT_TRUE(AreaIs({0, 0, 200, 100}, kPurple));  // CPaintDC drew it and validated it

    wnd.SetTimer(2, 100, nullptr);
    wnd.SetTimer(3, 100, nullptr);
    g_calls.clear();
    Advance(100);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"CBase::OnTimer 2", "CBase::OnTimer 3"}));
    wnd.KillTimer(2);
    wnd.KillTimer(3);
}

TEST_F(AfxTest, CreationAttachesAndDestructionDetaches) {
    auto parent = std::make_unique<CBase>();
    ASSERT_TRUE(parent->Make(nullptr, {0, 0, 400, 300}));
    CBase child;
    ASSERT_TRUE(child.Make(parent.get(), {10, 10, 50, 50}));
    EXPECT_EQ(CWnd::FromHandle(child.m_hWnd), &child);
    EXPECT_EQ(child.GetParent(), parent.get());
    EXPECT_EQ(GetParent(child.m_hWnd), parent->m_hWnd);

    // A window the library did not make gets a wrapper that lasts while it does.
    TestWindow plain;
    plain.Create(parent->m_hWnd, {60, 60, 70, 70});
    CWnd* wrapper = CWnd::FromHandle(plain);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->m_hWnd, plain.Hwnd());
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    EXPECT_EQ(wrapper->GetParent(), parent.get());

    // WM_CREATE answering -1 fails the creation and leaves the object empty.
    CBase refused;
    EXPECT_FALSE(refused.CreateEx(0, nullptr, L"", WS_CHILD, 0, 0, 5, 5, parent->m_hWnd, nullptr, (LPVOID)1));
    EXPECT_EQ(refused.m_hWnd, nullptr);

    HWND childHwnd = child.m_hWnd;
    g_calls.clear();
    parent.reset();  // destroys the window and, with it, the children's
    EXPECT_FALSE(IsWindow(childHwnd));
    EXPECT_EQ(child.m_hWnd, nullptr);
    // Only the child's: the parent's window went inside ~CWnd, its CBase part already gone.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "CBase::PostNcDestroy"), 1);
}

// A class of its own with its own procedure: the map comes first, the
// class's procedure is the default handling.
LRESULT CALLBACK OwnProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOBODY) return 33;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(AfxTest, AWindowOfAnotherClassIsSubclassed) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = OwnProc;
    wc.lpszClassName = L"AfxTestOwnClass";
    RegisterClassW(&wc);
    CDerived wnd;
    ASSERT_TRUE(wnd.CreateEx(0, L"AfxTestOwnClass", L"", 0, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(g_calls, std::vector<std::string>{"CBase::OnCreate"});
    EXPECT_EQ(wnd.SendMessage(WM_TWO), 22);
    EXPECT_EQ(wnd.SendMessage(WM_NOBODY), 33);
}

TEST_F(AfxTest, TheMainWindowIsFoundByItsTitle) {
    LPCWSTR cls = AfxRegisterWndClass(0);
    EXPECT_EQ(AfxRegisterWndClass(0), cls);  // once per set of arguments
    EXPECT_NE(AfxRegisterWndClass(1), cls);
    CBase main;
    ASSERT_TRUE(main.CreateEx(WS_EX_TOPMOST, cls, L"KVT_GUI_CONSOLE", WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    EXPECT_EQ(FindWindowW(nullptr, L"KVT_GUI_CONSOLE"), main.m_hWnd);
    CString title;
    main.GetWindowText(title);
    EXPECT_TRUE(title == L"KVT_GUI_CONSOLE");
    Pump();
    EXPECT_TRUE(AreaIs({0, 0, 400, 300}, kPurple));
    EXPECT_TRUE(AfxWinInit(nullptr, nullptr, nullptr, 0));
}

TEST(CStringTest, FormatsWithWideStringsAndEditsLikeTheClassLibrary) {
    CString s;
    s.Format(L"%s=%d %5.1f", L"speed", 12, 3.5);
    EXPECT_STREQ(s, L"speed=12   3.5");
    s.AppendFormat(L" [%s]", L"mph");
    EXPECT_STREQ(s, L"speed=12   3.5 [mph]");
    EXPECT_EQ(s.GetLength(), 20);
    EXPECT_STREQ(s.Left(5), L"speed");
    EXPECT_STREQ(s.Mid(6, 2), L"12");
    EXPECT_STREQ(s.Right(5), L"[mph]");
    EXPECT_STREQ(s.Mid(100), L"");
    EXPECT_EQ(s.Find(L'='), 5);
    EXPECT_EQ(s.Find(L"mph"), 16);
    EXPECT_EQ(s.Find(L"kmh"), -1);
    EXPECT_EQ(s.ReverseFind(L' '), 14);

    CString t(L"  a-b-c  ");
    t.Trim();
    EXPECT_EQ(t.Replace(L"-", L"--"), 2);
    EXPECT_STREQ(t, L"a--b--c");
    EXPECT_EQ(t.CompareNoCase(L"A--B--C"), 0);
    EXPECT_LT(t.Compare(L"b"), 0);
    EXPECT_TRUE(t + L"!" == L"a--b--c!");
    EXPECT_TRUE(L"x" + t == CString(L"xa--b--c"));

    wchar_t* buffer = t.GetBuffer(32);
    wcscpy(buffer, L"abc");
    t.ReleaseBuffer();
    EXPECT_EQ(t.GetLength(), 3);
    t.MakeUpper();
    EXPECT_STREQ(t, L"ABC");
    EXPECT_TRUE(CString().IsEmpty());
}

TEST(CRectTest, PointsAndRectanglesCompute) {
    CPoint p(MAKELPARAM(-5, 7));
    EXPECT_EQ(p.x, -5);
    EXPECT_EQ(p.y, 7);
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
    EXPECT_TRUE((r & CRect(100, 60, 200, 200)) == CRect(100, 60, 110, 70));
    EXPECT_TRUE((r & CRect(200, 200, 300, 300)).IsRectEmpty());
    EXPECT_TRUE((r | CRect(0, 0, 5, 5)) == CRect(0, 0, 110, 70));
    r.OffsetRect(CPoint(-10, -20));
    EXPECT_TRUE(r == CRect(0, 0, 100, 50));
    EXPECT_TRUE(r.CenterPoint() == CPoint(50, 25));
    RECT a{0, 0, 10, 10}, b{10, 0, 20, 10}, out;
    EXPECT_FALSE(IntersectRect(&out, &a, &b));  // touching edges do not overlap
    EXPECT_TRUE(IsRectEmpty(&out));
}

}  // namespace
