// The layout check of the look tests: what it finds and what it lets be.
#include "GuiTestFixture.h"
#include "LayoutCheck.h"
#include "TestWindow.h"
#include "core/Codec.h"
#include "gui/GdiText.h"
#include "gui/internal/LayoutScene.h"
#include "gui/internal/Png.h"
#include "gui/internal/VideoOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include <unistd.h>
#include <vector>

namespace {

// A child that draws one text in a box of its client area when it paints;
// `throughMemory` composes it in a memory DC first, as the console's pages do.
struct TextChild {
    guitest::TestWindow window;
    std::wstring text;
    RECT box{};
    UINT format = DT_SINGLELINE | DT_VCENTER;
    bool throughMemory = false;

    HWND Create(HWND parent, const RECT& rect) {
        window.onMessage = [this](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
            if (message != WM_PAINT) return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT client;
            GetClientRect(hwnd, &client);
            HDC target = dc;
            HDC memory = nullptr;
            HBITMAP bitmap = nullptr;
            HGDIOBJ old = nullptr;
            if (throughMemory) {
                // Wider than the window, so that nothing of the layout is cut before the copy.
                memory = CreateCompatibleDC(dc);
                bitmap = CreateCompatibleBitmap(dc, client.right * 2, client.bottom);
                old = SelectObject(memory, bitmap);
                target = memory;
            }
            FillRect(target, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
            RECT r = box;
            DrawTextW(target, text.c_str(), -1, &r, format);
            if (throughMemory) {
                BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
                SelectObject(memory, old);
                DeleteObject(bitmap);
                DeleteDC(memory);
            }
            EndPaint(hwnd, &ps);
            *result = 0;
            return true;
        };
        return window.Create(parent, rect, WS_VISIBLE | WS_CHILD);
    }
};

class LayoutCheck : public guitest::GuiTestFixture {
protected:
    LayoutCheck() : GuiTestFixture(400, 300) { _page.Create(nullptr, RECT{0, 0, 400, 300}); }

    std::string Findings() {
        Pump();
        std::string all;
        for (const std::string& f : testsupport::LayoutFindings()) all += f + "\n";
        return all;
    }

    // A label too wide for its box, and a neighbour over its right end.
    HWND CreateFaultyScene() {
        _label.text = L"Heart Rate Target";
        _label.box = RECT{0, 0, 30, 40};
        _label.Create(_page, RECT{10, 10, 160, 50});
        _neighbour.text = L"W";
        _neighbour.box = RECT{0, 0, 50, 40};
        return _neighbour.Create(_page, RECT{150, 20, 300, 60});
    }

    guitest::TestWindow _page;
    TextChild _label, _neighbour;
};

TEST_F(LayoutCheck, ASoundSceneHasNoFindings) {
    TextChild left, right;
    left.text = L"Speed";
    left.box = RECT{0, 0, 150, 40};
    right.text = L"Incline";
    right.box = RECT{10, 5, 140, 35};
    right.throughMemory = true;
    left.Create(_page, RECT{10, 10, 160, 50});
    right.Create(_page, RECT{170, 10, 320, 50});
    EXPECT_EQ(Findings(), "");
    EXPECT_TRUE(testsupport::ScreenLayoutHolds("looks/sound-400x300-en.png"));
}

TEST_F(LayoutCheck, FindsATextTooWideForItsBoxAndOverlappingSiblings) {
    CreateFaultyScene();
    const std::string findings = Findings();
    EXPECT_NE(findings.find("text \"Heart Rate Target\""), std::string::npos) << findings;
    EXPECT_NE(findings.find("is cut by its box (10, 10, 40, 50)"), std::string::npos) << findings;
    EXPECT_NE(findings.find("windows overlap in (150, 20, 160, 50)"), std::string::npos) << findings;
    EXPECT_EQ(findings.find("\"W\""), std::string::npos) << findings;
    const ::testing::AssertionResult holds = testsupport::ScreenLayoutHolds("looks/faulty-400x300-en.png");
    ASSERT_FALSE(holds);
    EXPECT_NE(std::string(holds.message()).find("faulty-400x300-en: 2 layout findings"), std::string::npos)
        << holds.message();
}

// A page composes its picture in a memory DC and copies its own size to the
// screen: a text laid out past the window's width is cut by the copy.
TEST_F(LayoutCheck, FollowsATextComposedInMemoryToTheWindowThatShowsIt) {
    TextChild value;
    value.text = L"Distance 12.5 km";
    value.box = RECT{60, 0, 400, 40};
    value.format = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;
    value.throughMemory = true;
    const HWND hwnd = value.Create(_page, RECT{10, 100, 110, 140});
    const std::string findings = Findings();
    EXPECT_NE(findings.find("text \"Distance 12.5 km\""), std::string::npos) << findings;
    EXPECT_NE(findings.find("is cut by the window's edge (10, 100, 110, 140)"), std::string::npos) << findings;
    EXPECT_EQ(findings.find("its box"), std::string::npos) << findings;

    // Covered by a later paint, the old text is gone from the screen.
    value.text = L"Km";
    InvalidateRect(hwnd, nullptr, FALSE);
    EXPECT_EQ(Findings(), "");
}

// A control over a label: the label's window draws the text and a child
// window of it stands over the text's right half (there before the label
// paints, or shown over it afterwards) or over all of it. The finding names
// the child and how much of the text shows; it holds in the scene as a
// device program writes it beside a snapshot too.
TEST_F(LayoutCheck, FindsATextUnderAChildWindowOfItsWindow) {
    struct Case {
        const char* what;
        bool childFirst;
        RECT child;  // in the label window
        const char* shows;
    };
    const Case cases[] = {
        {"half under a child there first", true, RECT{75, 0, 150, 40}, "% of it shows"},
        {"half under a child shown later", false, RECT{75, 0, 150, 40}, "% of it shows"},
        {"wholly under a child shown later", false, RECT{0, 0, 150, 40}, "0% of it shows"},
        {"wholly under a child there first", true, RECT{0, 0, 150, 40}, "0% of it shows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextChild label;
        label.text = L"Target Heart Rate";
        label.box = RECT{0, 0, 150, 40};
        label.format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
        const HWND labelWnd = label.Create(_page, RECT{10, 10, 160, 50});
        guitest::TestWindow control(RGB(0, 0, 200));
        if (c.childFirst) control.Create(labelWnd, c.child, WS_VISIBLE | WS_CHILD);
        Pump();
        if (!c.childFirst) control.Create(labelWnd, c.child, WS_VISIBLE | WS_CHILD);
        const std::string findings = Findings();
        EXPECT_NE(findings.find("text \"Target Heart Rate\" laid out in"), std::string::npos) << findings;
        EXPECT_NE(findings.find("lies under GuiTestWindow"), std::string::npos) << findings;
        EXPECT_NE(findings.find(c.shows), std::string::npos) << findings;
        plat::LayoutScene scene;
        ASSERT_TRUE(plat::ReadLayoutScene(plat::WriteLayoutScene(plat::CaptureLayoutScene()), &scene));
        std::string again;
        for (const std::string& f : testsupport::LayoutFindings(scene, plat::CaptureFramebuffer())) again += f + "\n";
        EXPECT_EQ(again, findings);
        DestroyWindow(labelWnd);
        Pump();
    }
    // A text the window no longer draws: a child comes over all of it and
    // the window paints all of itself again without it, before the child
    // paints. Nothing of it is left to find (a countdown's digit before the
    // page's controls came).
    {
        TextChild gone;
        gone.text = L"3";
        gone.box = RECT{0, 0, 150, 40};
        gone.format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
        const HWND goneWnd = gone.Create(_page, RECT{10, 10, 260, 50});
        Pump();
        guitest::TestWindow control(RGB(0, 0, 200));
        control.Create(goneWnd, RECT{0, 0, 150, 40}, WS_VISIBLE | WS_CHILD);
        gone.text.clear();
        InvalidateRect(goneWnd, nullptr, FALSE);
        EXPECT_EQ(Findings(), "");
        DestroyWindow(goneWnd);
        Pump();
    }
    // The same label with a control beside it: nothing to find.
    TextChild label;
    label.text = L"Target Heart Rate";
    label.box = RECT{0, 0, 150, 40};
    const HWND labelWnd = label.Create(_page, RECT{10, 10, 260, 50});
    TextChild control;
    control.text = L"OK";
    control.box = RECT{0, 0, 50, 40};
    control.Create(labelWnd, RECT{200, 0, 250, 40});
    EXPECT_EQ(Findings(), "");
}

// A window laid over a sibling that painted first, whose own paint leaves a
// part of it alone: the sibling's picture shows through there.
TEST_F(LayoutCheck, FindsAWindowThatLetsASiblingShowThrough) {
    for (const bool paintsAll : {false, true}) {
        SCOPED_TRACE(paintsAll ? "paints all of itself" : "paints its right half only");
        guitest::TestWindow below(RGB(200, 0, 0));
        below.Create(_page, RECT{10, 10, 210, 110}, WS_VISIBLE | WS_CHILD);
        Pump();
        guitest::TestWindow above;
        above.onMessage = [paintsAll](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
            if (message != WM_PAINT) return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            const RECT part{paintsAll ? 0 : 100, 0, 200, 100};
            FillRect(dc, &part, (HBRUSH)GetStockObject(WHITE_BRUSH));
            EndPaint(hwnd, &ps);
            *result = 0;
            return true;
        };
        above.Create(_page, RECT{110, 10, 310, 110}, WS_VISIBLE | WS_CHILD);
        SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        const std::string findings = Findings();
        EXPECT_NE(findings.find("windows overlap in (110, 10, 210, 110)"), std::string::npos) << findings;
        const size_t through =
            findings.find("leaves 10000 pixels in (110, 10, 210, 110) unpainted, where GuiTestWindow");
        EXPECT_EQ(through != std::string::npos, !paintsAll) << findings;
        DestroyWindow(above);
        DestroyWindow(below);
        Pump();
    }
}

int Ascent(HDC dc) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return tm.tmAscent;
}

int CellHeight(HDC dc) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return tm.tmHeight;
}

// A face of the console's selected into a DC while it lives, 20 pixels high
// unless told.
class Font {
public:
    Font(HDC dc, const wchar_t* face, BYTE charset, LONG height = 20) : _dc(dc) {
        LOGFONTW lf{};
        lf.lfHeight = height;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = charset;
        wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        _font = CreateFontIndirectW(&lf);
        _old = SelectObject(dc, _font);
    }
    ~Font() {
        SelectObject(_dc, _old);
        DeleteObject(_font);
    }

private:
    HDC _dc;
    HFONT _font;
    HGDIOBJ _old;
};

int Width(HDC dc, const wchar_t* text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text, (int)wcslen(text), &size);
    return size.cx;
}

// What a person sees at once and the window tree alone does not tell: a
// box with nothing in it (a keypad's empty well too), texts that run into each other, a row broken off
// before a long word, a text sitting on a rule, two captions of a row so
// close that they read as one, a text of more lines than its box holds (its
// ink squeezed in), a text smaller than a person reads, a control on a
// rectangle of its own inside the video picture. Each scene is a window that paints
// itself with `paint` on a grey page; the sound twin of each finds nothing.
TEST_F(LayoutCheck, FindsWhatThePictureShows) {
    auto text = [](HDC dc, const wchar_t* t, RECT r, UINT format) { DrawTextW(dc, t, -1, &r, format); };
    auto fill = [](HDC dc, RECT r, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    };
    struct Case {
        const char* what;
        std::function<void(HDC)> paint;
        const char* finding;  // null: none
    };
    const UINT line = DT_SINGLELINE | DT_NOCLIP;
    // A keypad's well in its lighter rim: dark, shaded a little from top to
    // bottom, its corners rounded (the rim's colour reaches in there); empty,
    // or with its button's mark.
    auto well = [&](HDC dc, const RECT& r, const wchar_t* mark) {
        const COLORREF rim = RGB(49, 65, 90);
        fill(dc, RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2}, rim);
        for (int y = r.top; y < r.bottom; ++y) {
            const int d = y - r.top;
            fill(dc, RECT{r.left, y, r.right, y + 1}, RGB(5 + d / 5, 8 + d / 4, 14 + d / 3));
        }
        // Outside the corners' circle the rim, on its edge a blend of both.
        const int radius = 10;
        for (int dy = 0; dy < radius; ++dy)
            for (int dx = 0; dx < radius; ++dx) {
                const int d = (radius - dx) * (radius - dx) + (radius - dy) * (radius - dy);
                if (d <= (radius - 1) * (radius - 1)) continue;
                const COLORREF colour = d > radius * radius ? rim : RGB(30, 38, 52);
                for (const POINT corner :
                     {POINT{r.left + dx, r.top + dy}, POINT{r.right - 1 - dx, r.top + dy},
                      POINT{r.left + dx, r.bottom - 1 - dy}, POINT{r.right - 1 - dx, r.bottom - 1 - dy}})
                    SetPixel(dc, corner.x, corner.y, colour);
            }
        if (mark) text(dc, mark, r, line | DT_CENTER | DT_VCENTER);
    };
    // One line in a face of `height` pixels.
    auto sized = [&](const wchar_t* face, BYTE charset, LONG height, const wchar_t* t) {
        return [=, &text](HDC dc) {
            const Font font(dc, face, charset, height);
            text(dc, t, RECT{10, 10, 10, 10}, line);
        };
    };
    const Case cases[] = {
        {"an empty dark box",
         [&](HDC dc) {
             fill(dc, RECT{20, 20, 100, 60}, RGB(10, 10, 20));
         },
         "an empty box (30, 30, 110, 70)"},
        {"a dark box with its text",
         [&](HDC dc) {
             fill(dc, RECT{20, 20, 100, 60}, RGB(10, 10, 20));
             text(dc, L"Go", RECT{20, 20, 100, 60}, line | DT_CENTER | DT_VCENTER);
         },
         nullptr},
        {"an empty well, shaded, its corners rounded",  // the RPM column's slots of the hardware test
         [&](HDC dc) {
             well(dc, RECT{40, 20, 86, 66}, nullptr);
         },
         "an empty box"},
        {"a well with its button's mark",
         [&](HDC dc) {
             well(dc, RECT{40, 20, 86, 66}, L"i");
         },
         nullptr},
        {"a bar's two parts side by side",
         [&](HDC dc) {
             fill(dc, RECT{20, 20, 60, 40}, RGB(40, 50, 70));
             fill(dc, RECT{60, 20, 160, 40}, RGB(10, 10, 20));
         },
         nullptr},
        {"two texts over each other",
         [&](HDC dc) {
             text(dc, L"Classic Programs", RECT{10, 10, 10, 10}, line);
             text(dc, L"Burst 8", RECT{60, 10, 60, 10}, line);
         },
         "run together"},
        {"two texts apart",
         [&](HDC dc) {
             text(dc, L"Classic", RECT{10, 10, 10, 10}, line);
             text(dc, L"Burst 8", RECT{150, 10, 150, 10}, line);
         },
         nullptr},
        {"a row broken off before a long word",
         [&](HDC dc) {
             text(dc, L"a Velmoraconsoleaccountterms", RECT{10, 10, 200, 80}, DT_WORDBREAK);
         },
         "breaks a row off after \"a\""},
        {"a text on a rule",  // a pixel row apart from the letters' feet
         [&](HDC dc) {
             fill(dc, RECT{0, 10 + Ascent(dc) + 1, 200, 10 + Ascent(dc) + 2}, RGB(250, 250, 250));
             text(dc, L"Week", RECT{40, 10, 40, 10}, line);
         },
         "sits on a line"},
        {"a text above a rule",
         [&](HDC dc) {
             fill(dc, RECT{0, 10 + Ascent(dc) + 6, 200, 10 + Ascent(dc) + 7}, RGB(250, 250, 250));
             text(dc, L"Week", RECT{40, 10, 40, 10}, line);
         },
         nullptr},
        {"two captions of a row run together",  // "Programmes classiques Burst 8"
         [&](HDC dc) {
             const int burst = 10 + Width(dc, L"Classic Programs") + 5;
             text(dc, L"Classic Programs", RECT{10, 60, 10, 60}, line);
             text(dc, L"Burst 8", RECT{burst, 60, burst, 60}, line);
             text(dc, L"Watts", RECT{burst + Width(dc, L"Burst 8") + 40, 60, 0, 60}, line);
         },
         "stand 5 pixels apart, the other gaps of their row 40 or more"},
        {"two captions closer than a space",
         [&](HDC dc) {
             text(dc, L"Classic", RECT{10, 60, 10, 60}, line);
             text(dc, L"Burst", RECT{10 + Width(dc, L"Classic") + 1, 60, 0, 60}, line);
         },
         "less than a space of their face"},
        {"captions of a row apart",
         [&](HDC dc) {
             const int burst = 10 + Width(dc, L"Classic Programs") + 30;
             text(dc, L"Classic Programs", RECT{10, 60, 10, 60}, line);
             text(dc, L"Burst 8", RECT{burst, 60, burst, 60}, line);
             text(dc, L"Watts", RECT{burst + Width(dc, L"Burst 8") + 40, 60, 0, 60}, line);
         },
         nullptr},
        {"two lines in a box of one and a half",  // a one-line field with a long name wrapped
         [&](HDC dc) {
             text(dc, L"Amsterdam Berlin Rome",
                  RECT{10, 10, 10 + Width(dc, L"Amsterdam Berlin"), 8 + 2 * CellHeight(dc)}, DT_WORDBREAK);
         },
         "has 2 lines of"},
        {"two lines in a box of two",
         [&](HDC dc) {
             text(dc, L"Amsterdam Berlin Rome",
                  RECT{10, 10, 10 + Width(dc, L"Amsterdam Berlin"), 10 + 2 * CellHeight(dc)}, DT_WORDBREAK);
         },
         nullptr},
        {"two lines of ideographs a cell apart",  // a Japanese popup's body
         [&](HDC dc) {
             const Font japanese(dc, L"DFGHSGothic-W3", SHIFTJIS_CHARSET);
             text(dc, L"\u56FD\u8A9E\u4E03\u56FD\u8A9E \u56FD\u8A9E\u4E03\u56FD\u8A9E",
                  RECT{10, 10, 14 + Width(dc, L"\u56FD\u8A9E\u4E03\u56FD\u8A9E"), 90}, DT_WORDBREAK);
         },
         "pixel rows apart"},
        {"a Latin text a pixel below the floor",  // a long time-zone name made small to fit its row
         sized(L"DejaVu Sans", ANSI_CHARSET, testsupport::kTextFloorLatin - 1, L"(UTC+04:30) Kaboul"),
         "below the floor of 12"},
        {"a Latin text at the floor", sized(L"DejaVu Sans", ANSI_CHARSET, testsupport::kTextFloorLatin, L"Kaboul"),
         nullptr},
        {"Japanese a pixel below the floor",
         sized(L"DFGHSGothic-W3", SHIFTJIS_CHARSET, testsupport::kTextFloorCjk - 1, L"\u56FD\u8A9E\u4E03"),
         "below the floor of 12"},
        {"Japanese at the floor",
         sized(L"DFGHSGothic-W3", SHIFTJIS_CHARSET, testsupport::kTextFloorCjk, L"\u56FD\u8A9E\u4E03"), nullptr},
    };
    auto run = [&](const Case& c, bool video) {
        SCOPED_TRACE(c.what);
        if (video) {
            plat::VideoOverlaySetRect(RECT{0, 0, 200, 120});
            plat::VideoOverlayShow(true);
        }
        guitest::TestWindow window;
        window.onMessage = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
            if (message != WM_PAINT) return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            fill(dc, RECT{0, 0, 300, 100}, RGB(120, 120, 120));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(255, 255, 255));
            c.paint(dc);
            EndPaint(hwnd, &ps);
            *result = 0;
            return true;
        };
        window.Create(_page, RECT{10, 10, 310, 110}, WS_VISIBLE | WS_CHILD);
        const std::string findings = Findings();
        if (c.finding) EXPECT_NE(findings.find(c.finding), std::string::npos) << findings;
        else EXPECT_EQ(findings, "");
        DestroyWindow(window);
        Pump();
        if (video) plat::VideoOverlayClear();
    };
    // Where the video shows, a dark shape is its picture's, not an empty box.
    const Case inVideo = {"an empty dark box where the video shows", cases[0].paint, nullptr};
    for (const Case& c : cases) run(c, false);
    run(inVideo, true);
}

// A caption inside its button must stay on the face it stands on: a round
// button's caption wider than the ring inside its rim crosses the ring (the
// home page's Go button in languages whose word is long), one that fits
// stays clear of it. The check knows a button by its class.
TEST_F(LayoutCheck, FindsACaptionAcrossTheRingOfItsButton) {
    const int radius = 28, ring = 22;
    struct Case {
        const wchar_t* caption;
        bool crosses;
    };
    for (const Case& c : {Case{L"Go", false}, Case{L"Allez-y", true}}) {
        SCOPED_TRACE(plat::ToUtf8(c.caption));
        guitest::TestWindow button;
        button.onMessage = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
            if (message != WM_PAINT) return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            // Ground, a disc with a gentle shade, a lighter ring inside its rim.
            for (int y = 0; y < 2 * radius; ++y)
                for (int x = 0; x < 2 * radius; ++x) {
                    const int dx = x - radius, dy = y - radius;
                    const double d = std::sqrt((double)(dx * dx + dy * dy));
                    COLORREF colour = RGB(30, 40, 50);
                    if (d < radius) colour = RGB(220, 110 + y / 8, 40);
                    if (d >= ring && d < ring + 1.5) colour = RGB(250, 170, 110);
                    SetPixel(dc, x, y, colour);
                }
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(255, 255, 255));
            RECT inside{0, 0, 2 * radius, 2 * radius};
            DrawTextW(dc, c.caption, -1, &inside, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);
            EndPaint(hwnd, &ps);
            *result = 0;
            return true;
        };
        const HWND hwnd =
            button.Create(_page, RECT{100, 100, 100 + 2 * radius, 100 + 2 * radius}, WS_VISIBLE | WS_CHILD);
        Pump();
        plat::LayoutScene scene = plat::CaptureLayoutScene();
        for (plat::SceneWindow& w : scene.windows)
            if (w.hwnd == hwnd) w.kind = "CImageButton";
        std::string findings;
        for (const std::string& f : testsupport::LayoutFindings(scene, plat::CaptureFramebuffer()))
            findings += f + "\n";
        if (c.crosses)
            EXPECT_NE(findings.find("crosses a line of its button's picture"), std::string::npos) << findings;
        else EXPECT_EQ(findings, "");
        DestroyWindow(hwnd);
        Pump();
    }
}

// A zone's name of two lines in a one-line field, in a box of two cells:
// in a Japanese face its Latin letters reach past their cells, onto the
// box's edge, the field's border; in the Latin face they stay inside. Judged
// in a control (a button's caption), not in a page's layout box.
TEST_F(LayoutCheck, FindsTheLinesOfAFieldOnItsBorder) {
    for (const bool japanese : {true, false}) {
        SCOPED_TRACE(japanese ? "in the Japanese face" : "in the Latin face");
        guitest::TestWindow field;
        field.onMessage = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
            if (message != WM_PAINT) return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            const RECT all{0, 0, 300, 100};
            FillRect(dc, &all, (HBRUSH)GetStockObject(GRAY_BRUSH));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(255, 255, 255));
            std::optional<Font> face;
            if (japanese) face.emplace(dc, L"DFGHSGothic-W3", SHIFTJIS_CHARSET);
            RECT box{10, 10, 10 + Width(dc, L"(UTC+01:00)Amsterdam, Berlin,"), 10 + 2 * CellHeight(dc)};
            DrawTextW(dc, L"(UTC+01:00)Amsterdam, Berlin, Bern, Rome", -1, &box, DT_WORDBREAK | DT_NOCLIP);
            EndPaint(hwnd, &ps);
            *result = 0;
            return true;
        };
        const HWND hwnd = field.Create(_page, RECT{10, 10, 310, 110}, WS_VISIBLE | WS_CHILD);
        Pump();
        plat::LayoutScene scene = plat::CaptureLayoutScene();
        for (plat::SceneWindow& w : scene.windows)
            if (w.hwnd == hwnd) w.kind = "CToggleButton";
        std::string findings;
        for (const std::string& f : testsupport::LayoutFindings(scene, plat::CaptureFramebuffer()))
            findings += f + "\n";
        if (japanese) EXPECT_NE(findings.find("pixel rows clear of its box"), std::string::npos) << findings;
        else EXPECT_EQ(findings, "");
        DestroyWindow(hwnd);
        Pump();
    }
}

// A control laid over the end of a field cuts the field's frame: its top
// and bottom run up to the control's side and stop there. Beside the field,
// with the frame whole, it is found nothing; nor where the lines are the
// video's picture.
TEST_F(LayoutCheck, FindsAControlAcrossTheBorderOfAnother) {
    enum Where { Across, Beside, AcrossInTheVideo };
    for (const Where where : {Across, Beside, AcrossInTheVideo}) {
        const bool across = where != Beside;
        SCOPED_TRACE(where == Across   ? "over the field's end"
                     : where == Beside ? "beside the field"
                                       : "over bars of the video's picture");
        guitest::TestWindow page;
        page.onMessage = [](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
            if (message != WM_PAINT) return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            HBRUSH ground = CreateSolidBrush(RGB(20, 30, 40)), frame = CreateSolidBrush(RGB(60, 160, 150));
            const RECT all{0, 0, 400, 300}, field{40, 100, 240, 140};
            FillRect(dc, &all, ground);
            for (const RECT& side : {RECT{field.left, field.top, field.right, field.top + 1},
                                     RECT{field.left, field.bottom - 1, field.right, field.bottom},
                                     RECT{field.left, field.top, field.left + 1, field.bottom},
                                     RECT{field.right - 1, field.top, field.right, field.bottom}})
                FillRect(dc, &side, frame);
            RECT value{50, 100, 200, 140};
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(255, 255, 255));
            DrawTextW(dc, L"Dana", -1, &value, DT_SINGLELINE | DT_VCENTER);
            DeleteObject(ground);
            DeleteObject(frame);
            EndPaint(hwnd, &ps);
            *result = 0;
            return true;
        };
        const HWND pageWnd = page.Create(_page, RECT{0, 0, 400, 300}, WS_VISIBLE | WS_CHILD);
        guitest::TestWindow button(RGB(90, 90, 200));
        const RECT place = across ? RECT{210, 90, 260, 150} : RECT{260, 90, 310, 150};
        const HWND buttonWnd = button.Create(pageWnd, place, WS_VISIBLE | WS_CHILD);
        Pump();
        plat::LayoutScene scene = plat::CaptureLayoutScene();
        for (plat::SceneWindow& w : scene.windows)
            if (w.hwnd == buttonWnd) w.kind = "CImageButton";
        // The same lines as a clip's picture (its frames are no layout).
        if (where == AcrossInTheVideo) scene.video = RECT{0, 0, 400, 300};
        std::string findings;
        for (const std::string& f : testsupport::LayoutFindings(scene, plat::CaptureFramebuffer()))
            findings += f + "\n";
        if (where == Across)
            EXPECT_NE(findings.find("stands across the end of a frame"), std::string::npos) << findings;
        else EXPECT_EQ(findings, "");
        DestroyWindow(pageWnd);
        Pump();
    }
}

// A control inside the video picture stands on its own rectangle when its
// corners hide the video (one colour, or a page's shaded ground, not the
// key); with key-coloured corners the video shows round its shape, and
// corners far apart are a picture of the control's own.
TEST_F(LayoutCheck, FindsAControlOnARectangleOverTheVideo) {
    struct Case {
        const char* name;
        COLORREF top, bottom;  // the ground of the upper and lower corners
        bool found;
    };
    const Case cases[] = {
        {"black corners", RGB(0, 0, 0), RGB(0, 0, 0), true},
        {"a shaded dark ground", RGB(0x0D, 0x1B, 0x25), RGB(0x0B, 0x15, 0x1D), true},
        {"key corners", plat::kVideoColorKey, plat::kVideoColorKey, false},
        {"a picture of its own", RGB(200, 30, 30), RGB(30, 30, 200), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guitest::TestWindow video(plat::kVideoColorKey);
        video.Create(_page, RECT{0, 0, 400, 300}, WS_VISIBLE | WS_CHILD);
        guitest::TestWindow exit;
        exit.onMessage = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
            if (message != WM_PAINT) return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            const RECT upper{0, 0, 60, 30}, lower{0, 30, 60, 60}, round{10, 10, 50, 50};
            HBRUSH top = CreateSolidBrush(c.top), bottom = CreateSolidBrush(c.bottom),
                   face = CreateSolidBrush(RGB(200, 200, 200));
            FillRect(dc, &upper, top);
            FillRect(dc, &lower, bottom);
            FillRect(dc, &round, face);
            RECT mark{20, 20, 40, 40};
            DrawTextW(dc, L"X", -1, &mark, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
            for (HBRUSH brush : {top, bottom, face}) DeleteObject(brush);
            EndPaint(hwnd, &ps);
            *result = 0;
            return true;
        };
        exit.Create(video, RECT{300, 20, 360, 80}, WS_VISIBLE | WS_CHILD);
        const std::string findings = Findings();
        EXPECT_EQ(findings.find("on a rectangle") != std::string::npos, c.found) << findings;
        DestroyWindow(video);
        Pump();
    }
}

// The open-faults list: a listed finding passes whatever its pixels, one not
// listed fails, and a listed line whose finding is gone fails so that it goes.
TEST_F(LayoutCheck, LetsPassOnlyTheOpenFaultsListedForTheScene) {
    const HWND neighbourWnd = CreateFaultyScene();
    Pump();

    const std::string list =
        (std::filesystem::temp_directory_path() / ("layout-open-" + std::to_string(::getpid()) + ".txt")).string();
    const std::string kind = "GuiTestWindow";  // the window class: a test window has no class-library object
    auto holds = [&](const std::string& lines) {
        std::ofstream(list) << "# open faults\n" << lines;
        return testsupport::ScreenLayoutHolds("looks/faulty-400x300-en.png", list);
    };
    const std::string text = "faulty-400x300-en | text \"Heart Rate Target\" in " + kind + " | too long\n";
    const std::string overlap = "faulty-400x300-en | overlap " + kind + " and " + kind + " | meant\n";
    const std::string elsewhere = "other-400x300-en | text \"Speed\" in " + kind + " | another scene's\n";

    EXPECT_TRUE(holds(text + overlap + elsewhere));
    // A '#' in a listed key stands for a digit (a running clock), not for any character.
    EXPECT_FALSE(holds("faulty-400x300-en | text \"Heart Rate Targe#\" in " + kind + " | too long\n" + overlap));
    ::testing::AssertionResult result = holds(text + elsewhere);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("1 layout findings\n  windows overlap in (150, 20, 160, 50)"),
              std::string::npos)
        << result.message();

    // Moved a few pixels, the overlap is still the listed one; moved apart, it is gone.
    SetWindowPos(neighbourWnd, nullptr, 155, 25, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    EXPECT_TRUE(holds(text + overlap));
    SetWindowPos(neighbourWnd, nullptr, 200, 25, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    result = holds(text + overlap);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message())
                  .find("no longer found: remove from " + list + " the line: " + overlap.substr(0, overlap.size() - 1)),
              std::string::npos)
        << result.message();
    EXPECT_TRUE(holds(text));
    std::filesystem::remove(list);
}

// A scene listed as "<name>-*" is the scene in each of the nine languages,
// by the code that ends its name, and no other scene; a language that lacks
// the finding leaves the line standing for the others. A quoted "*" in the
// key stands for the text in whichever language.
TEST_F(LayoutCheck, ListsAFindingOnceForEveryLanguageOfAScene) {
    CreateFaultyScene();
    Pump();

    const std::string list =
        (std::filesystem::temp_directory_path() / ("layout-open-" + std::to_string(::getpid()) + ".txt")).string();
    const std::string kind = "GuiTestWindow";
    // In the order of the list made again.
    const std::string everyLanguage = "faulty-400x300-* | overlap " + kind + " and " + kind + " | meant\n" +
                                      "faulty-400x300-* | text \"Heart Rate Target\" in " + kind + " | too long\n";
    const std::string absent = "faulty-400x300-* | text \"Distance\" in " + kind + " | another language's\n";
    std::ofstream(list) << everyLanguage << absent;
    for (const char* code : {"en", "de", "fr", "it", "es", "nl", "cn", "ja", "tw"})
        EXPECT_TRUE(testsupport::ScreenLayoutHolds(std::string("looks/faulty-400x300-") + code + ".png", list)) << code;
    for (const char* other : {"faulty-400x300-xx", "faulty-400x300-", "faulty-400x300", "faulty-1024x600-en",
                              "xfaulty-400x300-en", "faulty-400x300-en-2"})
        EXPECT_FALSE(testsupport::ScreenLayoutHolds(std::string("looks/") + other + ".png", list)) << other;

    // A quoted "*" in a key is any one text: the same text in each language.
    const std::string overlap = "faulty-400x300-* | overlap " + kind + " and " + kind + " | meant\n";
    auto holdsWith = [&](const std::string& textKey) {
        std::ofstream(list) << overlap << "faulty-400x300-* | " << textKey << " | in its language\n";
        return testsupport::ScreenLayoutHolds("looks/faulty-400x300-ja.png", list);
    };
    EXPECT_TRUE(holdsWith("text \"*\" in " + kind));
    EXPECT_FALSE(holdsWith("text \"*\" in " + kind + "X"));
    EXPECT_FALSE(holdsWith("text \"*\" in CTextElement"));
    EXPECT_FALSE(holdsWith("text \"*\""));
    EXPECT_FALSE(holdsWith("text * in " + kind));
    std::ofstream(list) << everyLanguage << absent;

    // Made again, the list keeps the line for every language as it was written.
    const std::string made = list + ".made";
    ::setenv("VELMORA_LAYOUT_OPEN_WRITE", made.c_str(), 1);
    EXPECT_TRUE(testsupport::ScreenLayoutHolds("looks/faulty-400x300-ja.png", list));
    ::unsetenv("VELMORA_LAYOUT_OPEN_WRITE");
    std::ifstream in(made);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), everyLanguage);
    std::filesystem::remove(made);
    std::filesystem::remove(list);
}

}  // namespace
