// The home page's attract mode: after 15 minutes without a touch (or at once
// while a treadmill's safety-key notice shows) the demo videos play one
// after another behind the demo panel, until a touch on the panel, a console
// key or the end of the notice. The demo player reports no end: the page
// polls it each second and moves on to the next file, so a file that does
// not play is passed over at the next poll. EUP and out of order never play.
#include "HomeScreen.h"

#include "core/Files.h"
#include "playback/DemoPlayer.h"
#include "settings/SystemSettings.h"

#include <cwctype>
#include <deque>

namespace {

bool IsVideoName(const std::wstring& name) {
    if (name.size() < 3) return false;
    std::wstring tail = name.substr(name.size() - 3);
    for (wchar_t& c : tail) c = (wchar_t)std::towlower(c);
    return tail == L"mp4" || tail == L"mov";
}

}  // namespace

void ScanVideoFolder(const std::wstring& root, std::vector<std::wstring>& list) {
    std::deque<std::wstring> folders{root};
    while (!folders.empty()) {
        const std::wstring folder = folders.front();
        folders.pop_front();
        WIN32_FIND_DATAW entry;
        HANDLE find = FindFirstFileW((folder + L"\\*.*").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            const std::wstring name = entry.cFileName;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (name != L"." && name != L"..") folders.push_back(folder + L"\\" + name);
            } else if (IsVideoName(name)) {
                list.push_back(folder + L"\\" + name);
            }
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
}

bool CHomeScreen::AttractAllowed() const { return !_systemSettings.GetEUP() && !_systemSettings.GetOutOfOrder(); }

void CHomeScreen::RestartAttractTimer() {
    KillTimer(TIMER_ATTRACT);
    if (AttractAllowed()) SetTimer(TIMER_ATTRACT, kAttractMs, nullptr);
}

void CHomeScreen::StartDemo() {
    if (!AttractAllowed()) return;
    _demoIndex = 0;
    if (!PlayDemoAt(0)) return;
    KillTimer(TIMER_ATTRACT);
    SetTimer(TIMER_DEMO_NEXT, kDemoPollMs, nullptr);
    _demoPanel.Show();
    _demoPanel.BringWindowToTop();
}

// The demo list, or the course videos when there is no demo.
bool CHomeScreen::PlayDemoAt(int index) {
    const std::vector<std::wstring>& list = _demoList.empty() ? _courseVideoList : _demoList;
    if (list.empty()) return false;
    DemoPlayer::PlayVideoFile(m_hWnd, list[(size_t)index % list.size()]);
    return true;
}

void CHomeScreen::NextDemo() {
    if (!_demoPanel.IsShown() || DemoPlayer::IsVideoPlaying()) return;
    const size_t count = (_demoList.empty() ? _courseVideoList : _demoList).size();
    if (count == 0) return;
    _demoIndex = (_demoIndex + 1) % (int)count;
    PlayDemoAt(_demoIndex);
}

void CHomeScreen::StopDemo() {
    KillTimer(TIMER_DEMO_NEXT);
    DemoPlayer::Stop();
    _demoPanel.Hide();
    RestartAttractTimer();
}

LRESULT CHomeScreen::OnConsoleKey(WPARAM, LPARAM) {
    if (_demoPanel.IsShown()) StopDemo();
    return 0;
}

LRESULT CHomeScreen::OnDemoPanelTouched(WPARAM, LPARAM) {
    StopDemo();
    return 0;
}

// The safety-key notice starts the demo on a visible page and its end stops it.
void CHomeScreen::ShowOverlayIds(bool show) {
    if (_systemSettings.ScreenIsLocked()) Unlock();
    CPageWnd::ShowOverlayIds(show);
    if (show && IsWindowVisible() && !_systemSettings.GetEUP()) StartDemo();
    else if (!show && _demoPanel.IsShown()) StopDemo();
}

void CHomeScreen::ShowOverlayMessage(bool show, const std::wstring& title, const std::wstring& message) {
    if (_systemSettings.ScreenIsLocked()) Unlock();
    CPageWnd::ShowOverlayMessage(show, title, message);
}
