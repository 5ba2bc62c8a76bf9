/*
 * Builds, shows and deletes the two shared media windows on behalf of the pages, through a table
 * of function pointers. Both windows live in g_pageShared, and the show and flag hooks use those
 * pointers without a null test, so creation must come first and deletion last.
 */
#include "MediaScreenHooks.h"

#include "MediaSourceWnd.h"
#include "UsbMediaScreen.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

namespace {

void CreateWindows(CPageWnd* firstPage) {
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    auto* ipod = new CMediaSourceWnd;
    ipod->CreatePanel(firstPage, m.mediaWindowRect.left, m.mediaWindowRect.top, m.mediaWindowRect.right,
                      m.mediaWindowRect.bottom);
    g_pageShared._mediaSourceWindow = ipod;
    // This is the same large-screen test as in UsbMediaPlaces, so the window's rectangle and the
    // places inside it come from the same set.
    const RECT& at = CSystemSettings::IsLargeScreen() ? m.usbMediaWindowRect : m.mediaWindowRect;
    auto* usb = new CUsbMediaScreen;
    usb->CreatePanel(firstPage, at.left, at.top, at.right, at.bottom);
    g_pageShared._usbMediaWindow = usb;
}

void DeleteWindows() {
    delete g_pageShared._mediaSourceWindow;
    g_pageShared._mediaSourceWindow = nullptr;
    delete g_pageShared._usbMediaWindow;
    g_pageShared._usbMediaWindow = nullptr;
}

// The window re-parented into the page, moved there, unlocked and shown.
void ShowIn(CMediaWindow* window, CPageWnd* page, RECT rect, int backgroundImageId) {
    // The parent changes first because a child's position is relative to its parent. ResetButtons
    // then clears a lock left from an earlier showing.
    window->SetParent(page);
    window->SetWindowRect(&rect, TRUE);
    window->ResetButtons();
    window->ShowAt(rect.left, rect.top, rect.right, rect.bottom, backgroundImageId);
}

void ShowList(CPageWnd* page, RECT rect, int backgroundImageId) {
    ShowIn(g_pageShared._mediaSourceWindow, page, rect, backgroundImageId);
}

void ShowPanel(CPageWnd* page, RECT rect, int backgroundImageId) {
    ShowIn(g_pageShared._usbMediaWindow, page, rect, backgroundImageId);
}

void SetListFlag(bool videoAllowed) { g_pageShared._mediaSourceWindow->GetPane().SetVideoAllowed(videoAllowed); }

}  // namespace

// The order must match the members of PageMediaHooks: ShowList and ShowPanel have the same
// signature, so swapping them would still compile.
PageMediaHooks MediaScreenHooks() { return PageMediaHooks{&CreateWindows, &DeleteWindows, &ShowList, &ShowPanel, &SetListFlag}; }
