#include "MediaListEntry.h"

#include "MediaMessages.h"

BOOL PostListEntry(HWND window, const MediaListEntry& entry, int count) {
    return ForwardListEntry(window, (WPARAM) new MediaListEntry(entry), (LPARAM)count);
}

std::unique_ptr<MediaListEntry> TakeListEntry(WPARAM wParam) {
    return std::unique_ptr<MediaListEntry>((MediaListEntry*)wParam);
}

BOOL ForwardListEntry(HWND window, WPARAM wParam, LPARAM lParam) {
    if (PostMessageW(window, WM_MEDIA_LIST_ITEM, wParam, lParam)) return TRUE;
    TakeListEntry(wParam);
    return FALSE;
}

void DrainListEntries(HWND window) {
    if (!window || !IsWindow(window)) return;
    // A reader gets a quit request whatever it filters for: it is held back
    // until the entries are gone and then put back.
    bool quit = false;
    WPARAM quitCode = 0;
    MSG msg;
    while (PeekMessageW(&msg, window, WM_MEDIA_LIST_ITEM, WM_MEDIA_LIST_ITEM, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            quitCode = msg.wParam;
            continue;
        }
        TakeListEntry(msg.wParam);
    }
    if (quit) PostQuitMessage((int)quitCode);
}
