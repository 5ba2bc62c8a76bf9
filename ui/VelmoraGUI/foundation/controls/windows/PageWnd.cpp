// CPageWnd and the shared page objects.
#include "PageWnd.h"

#include "ConsoleMessages.h"
#include "MemoryOverlay.h"
#include "PageOverlay.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "settings/SystemSettings.h"

// Builds the full-screen pages and keeps the windows they share alive while at least one page
// exists. The page count decides this: the constructor builds the shared set when it finds zero,
// and the destructor deletes it when the count returns to zero. In between, Show carries the popup
// and the memory overlay from page to page, while each page's own overlay stays with it. Media
// calls are passed on through the installed hooks.
PageShared g_pageShared = {};

namespace {

PageMediaHooks s_mediaHooks = {};

}  // namespace

// Keeps a copy, so the caller's structure may go. Hooks installed after the first page miss its
// createWindows call.
void SetPageMediaHooks(const PageMediaHooks& hooks) { s_mediaHooks = hooks; }

BEGIN_MESSAGE_MAP(CPageWnd, CTimerWnd)
ON_MESSAGE(WM_WIFI_STATUS_CHANGED, &CPageWnd::OnWifiStatusChanged)
END_MESSAGE_MAP()

CPageWnd::CPageWnd(CWnd* parent) : _overlay(nullptr) {
    const int width = CSystemSettings::GetScreenWidth(), height = CSystemSettings::GetScreenHeight();
    // Comes first because the steps below use this window's handle or make it the parent.
    Create(parent, 0, 0, width, height);
    // A page mostly shows again as it was left: the window layer then copies
    // its last picture back instead of painting every window on it.
    PlatformGui_KeepWindowPicture(m_hWnd, TRUE);
    // The count rises only at the end of the constructor, so zero marks the first page: of three
    // pages, the later two see 1 and 2.
    if (g_pageShared._pageCount == 0) CreateSharedObjects(parent);
    _overlay = new CPageOverlay;
    _overlay->Create(this, 0, 0, width, height);
    ++g_pageShared._pageCount;
}

CPageWnd::~CPageWnd() {
    if (--g_pageShared._pageCount < 1) DeleteSharedObjects();
    delete _overlay;
}

void CPageWnd::CreateSharedObjects(CWnd* mainWindow) {
    g_pageShared._messagePopup = new CMessagePopup;
    g_pageShared._messagePopup->Create(this);
    CMessagePopup::SetBackWindow(mainWindow);
    g_pageShared._memoryOverlay = new CMemoryOverlay;
    g_pageShared._memoryOverlay->Create(this, kMemoryOverlayRect.left, kMemoryOverlayRect.top, kMemoryOverlayRect.right,
                                        kMemoryOverlayRect.bottom);
    if (s_mediaHooks.createWindows) s_mediaHooks.createWindows(this);
    // The images are not owned: DeleteSharedObjects leaves them alone, and a new first page
    // fetches them again.
    for (int i = 0; i < 5; ++i) g_pageShared._signalImages[i] = GetImage(g_imageModule, kSignalImageIds[i]);
    g_pageShared._pendingImage = GetImage(g_imageModule, kPendingImageId);
}

// Pointers are cleared after deletion because Show tests them. The media windows' pointers are
// left to the hook to clear.
void CPageWnd::DeleteSharedObjects() {
    delete g_pageShared._messagePopup;
    g_pageShared._messagePopup = nullptr;
    delete g_pageShared._memoryOverlay;
    g_pageShared._memoryOverlay = nullptr;
    if (s_mediaHooks.deleteWindows) s_mediaHooks.deleteWindows();
}

void CPageWnd::Show() {
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->SetParent(this);
    if (g_pageShared._memoryOverlay) g_pageShared._memoryOverlay->SetParent(this);
    CBaseWnd::Show();
}

LRESULT CPageWnd::OnWifiStatusChanged(WPARAM, LPARAM) {
    Invalidate(FALSE);
    return 0;
}

void CPageWnd::ShowOverlayMessage(bool show, const std::wstring& title, const std::wstring& message) {
    // Set on every call, since ShowOverlayIds gives the same overlay another message style.
    _overlay->SetTextStyles(TextStyle(5), TextStyle(74));
    if (!show) {
        _overlay->Hide();
        return;
    }
    _overlay->ShowMessage(title, message);
    _overlay->BringWindowToTop();
}

void CPageWnd::ShowOverlayIds(bool show) {
    _overlay->SetTextStyles(TextStyle(5), TextStyle(4));
    _overlay->SetParent(this);
    if (!show) {
        _overlay->Hide();
        return;
    }
    _overlay->ShowMessageIds(kSafetyKeyTitleId, kSafetyKeyMessageId);
    _overlay->BringWindowToTop();
}

void CPageWnd::ShowMediaList(RECT rect, int backgroundImageId) {
    // Needs both the window and the hook; without either the call does nothing. ShowMediaPanel
    // tests the USB window instead, so one can work without the other.
    if (g_pageShared._mediaSourceWindow && s_mediaHooks.showList) s_mediaHooks.showList(this, rect, backgroundImageId);
}

void CPageWnd::ShowMediaPanel(RECT rect, int backgroundImageId) {
    if (g_pageShared._usbMediaWindow && s_mediaHooks.showPanel) s_mediaHooks.showPanel(this, rect, backgroundImageId);
}

void CPageWnd::SetMediaListFlag(bool videoAllowed) {
    // The flag is not stored here, so a call made while there is no window is lost.
    if (g_pageShared._mediaSourceWindow && s_mediaHooks.setListFlag) s_mediaHooks.setListFlag(videoAllowed);
}
