// CHomeAttract: the video lists, the demo panel, the turn of the demos and
// the two timers of the home page's attract mode.
#include "HomeAttract.h"

#include "core/Files.h"
#include "playback/DemoPlayer.h"
#include "settings/SystemSettings.h"

#include <cstdlib>
#include <cwctype>
#include <deque>

namespace {

// Only the last three characters are compared, in lower case, so "A.MP4" passes as "mp4". Shorter
// names are turned away first, because size() - 3 would wrap below zero.
bool IsVideoName(const std::wstring& name) {
    if (name.size() < 3) return false;
    std::wstring tail = name.substr(name.size() - 3);
    for (wchar_t& c : tail) c = (wchar_t)std::towlower(c);
    return tail == L"mp4" || tail == L"mov";
}

// The quiet time before the demos: the quarter hour, or less where
// VELMORA_ATTRACT_WAIT_MS says so (a soak run of the demo loop, which has no
// quarter hour to wait each time the device starts).
UINT AttractWaitMs() {
    // Worked out once, at the first call; a later change of the environment variable has no
    // effect.
    static const UINT wait = [] {
        const char* text = std::getenv("VELMORA_ATTRACT_WAIT_MS");
        if (!text || !*text) return kAttractMs;
        char* end = nullptr;
        const unsigned long ms = std::strtoul(text, &end, 10);
        // The number must reach the end of the text and lie in 1 to kAttractMs: "5000" waits five
        // seconds, while "5s", "0" and "1000000" fall back to the full 900000.
        return *end == '\0' && ms > 0 && ms <= kAttractMs ? (UINT)ms : kAttractMs;
    }();
    return wait;
}

}  // namespace

void ScanVideoFolder(const std::wstring& root, std::vector<std::wstring>& list) {
    std::deque<std::wstring> folders{root};
    while (!folders.empty()) {
        const std::wstring folder = folders.front();
        folders.pop_front();
        WIN32_FIND_DATAW entry;
        HANDLE find = FindFirstFileW((folder + L"\\*.*").c_str(), &entry);
        // A folder that cannot be listed is skipped, and the folders still queued are read all the
        // same.
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            const std::wstring name = entry.cFileName;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // Queuing "." or ".." would bring the same folders round again and the loop would
                // not end.
                if (name != L"." && name != L"..") folders.push_back(folder + L"\\" + name);
            } else if (IsVideoName(name)) {
                list.push_back(folder + L"\\" + name);
            }
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
}

CHomeAttract::CHomeAttract() {
    for (const wchar_t* root : {L"\\Nand\\Demo", L"\\Storage Card\\Demo"}) ScanVideoFolder(root, _demoList);
    for (const wchar_t* root : {L"\\Nand\\Qv", L"\\Storage Card\\Qv"}) ScanVideoFolder(root, _courseVideoList);
}

CHomeAttract::~CHomeAttract() {
    if (_panel.IsShown()) DemoPlayer::Stop();
}

void CHomeAttract::Create(CBaseWnd& page) {
    _page = &page;
    _panel.Create(&page, 0, 0, page.GetWidth(), page.GetHeight());
    _panel.Hide();
}

bool CHomeAttract::Allowed() const { return !_systemSettings.GetEUP() && !_systemSettings.GetOutOfOrder(); }

void CHomeAttract::RestartTimer() {
    // Killed before the check, so that a page where the demos are not allowed keeps no wait
    // running.
    _page->KillTimer(TIMER_ATTRACT);
    if (Allowed()) _page->SetTimer(TIMER_ATTRACT, AttractWaitMs(), nullptr);
}

void CHomeAttract::Start() {
    if (!Allowed()) return;
    _demoIndex = 0;
    // With nothing to play, this returns before the timers and the panel are touched.
    if (!PlayAt(0)) return;
    _page->KillTimer(TIMER_ATTRACT);
    _page->SetTimer(TIMER_DEMO_NEXT, kDemoPollMs, nullptr);
    _panel.Show();
    _panel.BringWindowToTop();
}

const std::vector<std::wstring>& CHomeAttract::Playlist() const {
    return _demoList.empty() ? _courseVideoList : _demoList;
}

bool CHomeAttract::PlayAt(int index) {
    const std::vector<std::wstring>& list = Playlist();
    if (list.empty()) return false;
    DemoPlayer::PlayVideoFile(_page->m_hWnd, list[(size_t)index % list.size()]);
    return true;
}

void CHomeAttract::Next() {
    // A tick already queued when Stop killed the timer finds the panel hidden and starts nothing.
    if (!_panel.IsShown() || DemoPlayer::IsVideoPlaying()) return;
    const size_t count = Playlist().size();
    if (count == 0) return;
    // Wraps at the end: with three files, index 2 goes to 0; a single file plays again.
    _demoIndex = (_demoIndex + 1) % (int)count;
    PlayAt(_demoIndex);
}

void CHomeAttract::Stop() {
    _page->KillTimer(TIMER_DEMO_NEXT);
    DemoPlayer::Stop();
    _panel.Hide();
    // Start killed the quiet timer, so it is armed again here.
    RestartTimer();
}
