// What the settings page and its parts share: the sections, access levels,
// button indexes and questions of the page, and ISettingsPage, what a part of
// the page may ask of the page that owns it.
//
// A part (the About text, the machine configuration, the defaults, the region,
// the logs) owns its section's state and writes its rows through the page's
// row table; everything else it needs goes through ISettingsPage: the entry
// pad, the access level, another section shown, the question closed, a
// message to the main window, a redraw. A part never reaches for the page's
// window or its other parts. GUI thread only.
#pragma once

#include "core/Types.h"

// The two timers of the page (241 is the menu pages' refresh timer).
constexpr UINT_PTR TIMER_SETTINGS_INCLINE = 228;
constexpr UINT kSettingsInclinePeriodMs = 2000;

// The factory-reset marker: the console restores the factory databases at its
// next start when it finds it (app/StartupDatabases.h).
constexpr const wchar_t* kSettingsFactoryMarker = L"\\NAND\\RestoreFactory.txt";

enum SettingsSection : int {
    SECTION_ABOUT = 0,
    SECTION_SETTINGS = 1,
    SECTION_DEFAULTS = 2,
    SECTION_REGION = 3,
    SECTION_TEST = 4,
    SECTION_ERROR_LOG = 5,
    SECTION_SERVICE_LOG = 6,
};

enum SettingsAccess : int { ACCESS_SERVICE = 0, ACCESS_SETTINGS = 1 };

// Button indexes of the page's own buttons.
enum SettingsButton : int {
    SETTINGS_FIRST_SIDE = 10,  // the shared side buttons 10 to 16
    SETTINGS_FIRST_CHOICE = 45,
    SETTINGS_RESET_COUNTERS = 56,
    SETTINGS_FACTORY_RESET = 57,
    SETTINGS_INCLINE_MIN = 58,
    SETTINGS_INCLINE_MAX = 59,
    SETTINGS_INCLINE_STOP = 60,
};

// The side button of a section.
constexpr int SideButtonOf(int section) { return (int)SETTINGS_FIRST_SIDE + section; }

// What a yes answer of the question popup does: 0 the counter reset, 1 the
// factory reset, 2 to 11 a replaced part (service events 2 to 11).
enum SettingsQuestion : int { QUESTION_RESET_COUNTERS = 0, QUESTION_FACTORY_RESET = 1, QUESTION_FIRST_PART = 2 };

class CEntryPad;
class CSettingsRows;

class ISettingsPage {
public:
    // The row table and the choices every section writes.
    virtual CSettingsRows& Rows() = 0;
    // The page's pad for numbers, dates and times (WM_ENTRY_DONE).
    virtual CEntryPad& EntryPad() = 0;
    // SettingsAccess.
    virtual int Access() const = 0;
    // Sets a section up afresh (after a change that changes its rows).
    virtual void ShowSection(int section) = 0;
    virtual void HideQuestion() = 0;
    // Posted to the main window.
    virtual void Tell(UINT message) = 0;
    // Sent to the main window: the fonts and texts are the new language's on
    // return, and the page's own buttons are drawn again.
    virtual void ChangeLanguage(int language) = 0;
    virtual void Redraw() = 0;

protected:
    ~ISettingsPage() = default;
};
