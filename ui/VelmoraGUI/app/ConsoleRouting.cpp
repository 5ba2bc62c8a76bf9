// Page switching, the pages' openers and the forwarding handlers.
#include "ConsoleWnd.h"

#include "ConsolePages.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/PageWnd.h"
#include "playback/MediaListEntry.h"
#include "records/ServiceLog.h"
#include "settings/SystemSettings.h"

namespace {

// The user page's entry modes.
constexpr int kEntryPlain = 0;
constexpr int kEntryCloudLogin = 1;
constexpr int kEntryLoginForCustom = 2;
// The return page that brings OnBack to the custom-program page.
constexpr int kReturnToCustomPrograms = 1;

void Repost(HWND target, WPARAM wParam, LPARAM lParam) {
    if (target) PostMessageW(target, CWnd::GetCurrentMessage()->message, wParam, lParam);
}

}  // namespace

void CConsoleWnd::SwitchScreen(CPageWnd* page, int mode, PageShow show) {
    ++_pageSwitches;
    if (_currentPage) _currentPage->Hide();
    _mode = mode;
    _currentPage = page;
    if (show == PageShow::ByCaller) return;
    if (page) page->Show();
    RestartIdleTimer();
    _timers.UpdateStandby();
}

void CConsoleWnd::RestartIdleTimer() {
    KillTimer(TIMER_IDLE_RETURN);
    if ((_mode == kModeMenu || _mode == kModeResult) && _currentPage != _pages[kSettingsPage])
        SetTimer(TIMER_IDLE_RETURN, kIdleReturnMs, nullptr);
}

// The settings and region pages never return home by themselves: no idle
// timer, and the safety notice is off while they show.
void CConsoleWnd::EnterServicePage(ConsolePage page, bool fromServiceKeys) {
    SwitchScreen(_pages[page], kModeMenu, PageShow::ByCaller);
    _safety.ShowNotice(false);
    if (page == kSettingsPage) SettingsScreen()->Open(fromServiceKeys);
    else _currentPage->Show();
    KillTimer(TIMER_IDLE_RETURN);
    _timers.UpdateStandby();
}

LRESULT CConsoleWnd::OnShowSettings(WPARAM, LPARAM) {
    EnterServicePage(kSettingsPage, false);
    return 0;
}

LRESULT CConsoleWnd::OnShowRegionSetup(WPARAM, LPARAM) {
    EnterServicePage(kRegionSetupPage, false);
    return 0;
}

// Sent: the new texts are in place when it returns. The pages that do not
// show take theirs when they show next.
LRESULT CConsoleWnd::OnLanguageChange(WPARAM language, LPARAM) {
    const LanguageFace face = FaceForLanguage((int)language);
    SetupTextStyles(face.face, face.charset);
    SetUILanguage((int)language);
    ReloadAllTexts();
    if (_pages[kHomePage]) _pages[kHomePage]->RedrawButtons();
    return 0;
}

LRESULT CConsoleWnd::OnShowSetupStep(WPARAM step, LPARAM) {
    // A category button opens the page of its set-up step (ConsoleIds.h).
    if (step >= (WPARAM)kPageCount) return 0;
    const ConsolePage page = SetupStepPage((int)step, _systemSettings.GetMachineType() == MACHINE_TREADMILL);
    if (page == kPageCount) return 0;
    SwitchScreen(_pages[page], PageRow(page).mode);
    return 0;
}

LRESULT CConsoleWnd::OnShowUserScreen(WPARAM entry, LPARAM) {
    if (entry == 0) UserScreen()->SetEntryMode(kEntryCloudLogin);
    if (entry == 1) UserScreen()->SetEntryMode(kEntryPlain);
    SwitchScreen(_pages[kUserPage], kModeMenu);
    return 0;
}

LRESULT CConsoleWnd::OnShowCustomForLogin(WPARAM, LPARAM) {
    UserScreen()->SetEntryMode(kEntryLoginForCustom);
    _workout.SetReturnPage(kReturnToCustomPrograms);
    SwitchScreen(_pages[kUserPage], kModeMenu);
    return 0;
}

// The program acts on it only while it runs; its thread drops it otherwise.
LRESULT CConsoleWnd::ForwardToProgram(WPARAM wParam, LPARAM lParam) {
    _workout.ForwardToProgram(GetCurrentMessage()->message, wParam, lParam);
    return 0;
}

LRESULT CConsoleWnd::ForwardToCurrentScreen(WPARAM wParam, LPARAM lParam) {
    Repost(_currentPage ? _currentPage->m_hWnd : nullptr, wParam, lParam);
    return 0;
}

// A list entry is owned by the message that carries it: one that cannot be
// posted on is freed here.
LRESULT CConsoleWnd::ForwardToWorkoutScreen(WPARAM wParam, LPARAM lParam) {
    const HWND page = _pages[kWorkoutPage] ? _pages[kWorkoutPage]->m_hWnd : nullptr;
    if (GetCurrentMessage()->message == WM_MEDIA_LIST_ITEM) ForwardListEntry(page, wParam, lParam);
    else Repost(page, wParam, lParam);
    return 0;
}

LRESULT CConsoleWnd::ForwardToHomeScreen(WPARAM wParam, LPARAM lParam) {
    Repost(_pages[kHomePage] ? _pages[kHomePage]->m_hWnd : nullptr, wParam, lParam);
    return 0;
}

LRESULT CConsoleWnd::ForwardToUserScreen(WPARAM wParam, LPARAM lParam) {
    Repost(_pages[kUserPage] ? _pages[kUserPage]->m_hWnd : nullptr, wParam, lParam);
    return 0;
}

// The region page first, then the first-boot page; neither showing, dropped.
LRESULT CConsoleWnd::ForwardToSetupScreens(WPARAM wParam, LPARAM lParam) {
    for (ConsolePage page : {kRegionSetupPage, kFirstBootPage})
        if (_pages[page] && _pages[page]->IsWindowVisible()) {
            Repost(_pages[page]->m_hWnd, wParam, lParam);
            break;
        }
    return 0;
}

LRESULT CConsoleWnd::OnWorkoutNotice(WPARAM, LPARAM) {
    if (_pages[kWorkoutPage]) WorkoutScreen()->ShowNotice(1);
    return 0;
}

LRESULT CConsoleWnd::OnLogError(WPARAM code, LPARAM) {
    if (code != 0) ErrorLog::LogError((int)code);
    return 0;
}
