// CScenaraCourseScreen: the virtual-course set-up page (menu 5). In list
// mode it shows one course of the course engine at a time, its picture and
// its name on the strip CCourseListItem with previous and next arrows; a
// touch on the picture or the start key chooses it (detail mode), and the
// page asks for time, level, weight and on treadmills speed, and starts the
// virtual-course program (19) on the course chosen in the engine.
//
// A start chooses the course in the engine again: a course that cannot be
// chosen any more (the content changed, a course plays) returns the page to
// list mode and posts nothing. BuildCourseList, called again by the main
// window after a rescan, keeps the current index inside the new list and
// takes a shown page back to list mode at the first course.
//
// A still on a removable drive is looked at, read and decoded on the page's
// still reader (CFileImageReader), never in its paint: its frame stays empty
// until the picture came, and the page answers whatever the drive does.
// Other stills are read when first painted, as any picture of the cache.
//
// Posts WM_CONSOLE_ACTIVITY, WM_CONSOLE_BACK and WM_WORKOUT_BEGIN to the main
// window. Made once by the main window; GUI thread.
#pragma once

#include "SetupScreen.h"
#include "foundation/FileImageReader.h"
#include "foundation/Image.h"
#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <memory>
#include <string>
#include <vector>

struct CourseEntry {
    CFileImage* picture = nullptr;  // the image cache's (GetFileImage)
    std::wstring name;
    bool fileLooked = false;  // the picture's file looked at (or asked to be) since the page showed
    bool onADrive = false;    // its file on a removable drive: read on the still reader
};

// The name of the course shown: the page's paint writes it, the strip reads it.
extern std::wstring g_courseName;
void SetCourseName(const std::wstring& name);

// The strip under the picture: the course name between the arrows. Posts
// WM_COURSE_STEP to its parent for the arrows (lParam 0 next, 1 previous).
class CCourseListItem : public CTimerWnd {
public:
    CCourseListItem();
    ~CCourseListItem() override;

    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    void Show() override;
    void DrawContent(HDC dc) override;
    afx_msg LRESULT OnButton(WPARAM button, LPARAM index);

    CImageButton& NextButton() { return _next; }
    CImageButton& PreviousButton() { return _previous; }
    const CTextElement& Name() const { return _name; }

    DECLARE_MESSAGE_MAP()

private:
    CImageButton _next;
    CImageButton _previous;
    CTextElement _name;
};

class CScenaraCourseScreen : public CSetupScreen {
public:
    explicit CScenaraCourseScreen(CWnd* parent);
    ~CScenaraCourseScreen() override;

    void BuildCourseList();

    void Show() override;
    void Hide() override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void PrepareWorkoutSettings() override;
    void PreparePaint() override;
    void PaintPage(HDC dc) override;
    LRESULT OnButton(WPARAM button, LPARAM index) override;
    LRESULT OnConsoleKey(WPARAM key, LPARAM lParam) override;
    afx_msg LRESULT OnCourseStep(WPARAM, LPARAM direction);
    afx_msg LRESULT OnStillRead(WPARAM, LPARAM);

    bool IsDetailMode() const { return _detail; }
    int GetCurrentIndex() const { return _currentIndex; }
    const std::vector<CourseEntry>& Courses() const { return _courses; }
    CCourseListItem& ListItem() { return _listItem; }

    DECLARE_MESSAGE_MAP()

private:
    void UpdateArrows();
    void EnterDetail();
    void BackToList();
    // Chooses the current course in the engine again; back to list mode
    // when it cannot be chosen.
    bool SelectAgain();
    // Asks the still reader for a drive course's still: once a showing, and
    // again when the image cache gave its picture back.
    void AskForTheStill(CourseEntry& entry);
    static int DetailRow();
    static int DetailCount();

    std::vector<CourseEntry> _courses;
    bool _detail;
    int _currentIndex;
    CCourseListItem _listItem;
    std::unique_ptr<CFileImageReader> _stills;  // made with the first drive still asked for
};
