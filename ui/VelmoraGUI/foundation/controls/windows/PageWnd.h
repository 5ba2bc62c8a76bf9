// CPageWnd: the full-screen page, and the objects that all pages share.
//
// Every page of the console is a CPageWnd, a hidden child of the main window
// made in its constructor, of which one is shown at a time. The first page
// made builds the shared objects of g_pageShared, the last one to go deletes
// them; each shared window is the child of the page that last took it (a
// page takes the message popup and the memory overlay when it shows itself,
// and the workout page the media windows). The message popup sends its back
// requests to the first page's parent, the main window. Each page owns a
// CPageOverlay for the safety-key notice and for messages that block the page.
//
// The two media windows are the media screens' classes, which build on this
// library: the media screens give the page base what it does with them
// through PageMediaHooks, which the main window installs before it makes the
// pages. Without hooks the two pointers stay null and the media calls do
// nothing. GUI thread only; the block has no lock.
#pragma once

#include "BaseWnd.h"

#include <string>

class CImage;
class CMediaSourceWnd;
class CMemoryOverlay;
class CMessagePopup;
class CPageOverlay;
class CPageWnd;
class CUsbMediaScreen;

// The memory overlay's place on the first page.
constexpr RECT kMemoryOverlayRect = {850, 20, 1000, 110};
// Images the shared block holds (not owned): the menu pages' connecting
// animation and their status icon while connected but not online.
constexpr int kSignalImageIds[5] = {665, 668, 667, 666, 665};
constexpr int kPendingImageId = 721;
// The safety-key notice of ShowOverlayIds.
constexpr int kSafetyKeyTitleId = 282;
constexpr int kSafetyKeyMessageId = 283;

struct PageShared {
    CUsbMediaScreen* _usbMediaWindow;  // owned
    CMemoryOverlay* _memoryOverlay;    // owned
    CImage* _pendingImage;
    CMessagePopup* _messagePopup;  // owned
    CImage* _signalImages[5];
    CMediaSourceWnd* _mediaSourceWindow;  // the iPod and AV window, owned
    int _pageCount;                       // live pages
};
extern PageShared g_pageShared;

struct PageMediaHooks {
    // Both windows made on the first page and stored in g_pageShared.
    void (*createWindows)(CPageWnd* firstPage);
    // Both windows deleted and their pointers cleared, as the last page goes.
    void (*deleteWindows)();
    // The iPod window (ShowMediaList) or the USB window (ShowMediaPanel)
    // re-parented into `page`, moved to `rect`, its buttons reset and shown
    // there with that background image.
    void (*showList)(CPageWnd* page, RECT rect, int backgroundImageId);
    void (*showPanel)(CPageWnd* page, RECT rect, int backgroundImageId);
    // The iPod window's video-allowed flag.
    void (*setListFlag)(bool videoAllowed);
};
// Installed once, before the first page is made.
void SetPageMediaHooks(const PageMediaHooks& hooks);

class CPageWnd : public CTimerWnd {
public:
    // The hidden page window over the whole screen, on `parent` (the main
    // window); the first page also builds the shared objects.
    explicit CPageWnd(CWnd* parent);
    // The last page deletes the shared windows; every page its overlay.
    ~CPageWnd() override;

    // Takes the message popup and the memory overlay into this page, then
    // shows it.
    void Show() override;
    // The overlay over this page with a title (style 5) and a message
    // (style 74), brought to the top; hidden when `show` is false.
    virtual void ShowOverlayMessage(bool show, const std::wstring& title, const std::wstring& message);
    // The safety-key notice (styles 5 and 4), the overlay taken back into
    // this page first; hidden when `show` is false.
    virtual void ShowOverlayIds(bool show);

    void ShowMediaList(RECT rect, int backgroundImageId);
    void ShowMediaPanel(RECT rect, int backgroundImageId);
    void SetMediaListFlag(bool videoAllowed);

    CPageOverlay* GetOverlay() const { return _overlay; }

    // Whether the page joins a network as it shows now, so that the Wi-Fi
    // status runs its joining animation while the client waits for an
    // address (WifiStatus.h); none by default.
    virtual bool ShowsWifiJoin() const { return false; }
    // The main window's WM_WIFI_STATUS_CHANGED: what a status icon shows
    // changed. The page repaints.
    afx_msg virtual LRESULT OnWifiStatusChanged(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    void CreateSharedObjects(CWnd* mainWindow);
    static void DeleteSharedObjects();

    CPageOverlay* _overlay;
};
