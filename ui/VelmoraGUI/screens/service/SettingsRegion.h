// CSettingsRegion: the Region section of the settings page.
//
// Four rows: the date and the time (typed on the page's entry pad, which sets
// the device clock), the language and the units (chosen). It owns the entry's
// target; it writes the language and units settings and the page's rows and
// choices, and asks the page (ISettingsPage) for a language change (the main
// window's fonts and texts), the question closed and a redraw. GUI thread
// only.
#pragma once

#include "SettingsRows.h"
#include "gui/CPoint.h"

class ISettingsPage;

class CSettingsRegion {
public:
    explicit CSettingsRegion(ISettingsPage& page);

    void Show();
    void Touch(CPoint point);
    void Choose(int index);
    // The pad has set the clock: the open row shows the clock's date or time.
    void ApplyEntry();

private:
    void FillRows();
    // The editor of a touched row opened.
    CSettingsRows::Opened OpenRow(int row);

    ISettingsPage& _page;
    int _entryTarget;
};
