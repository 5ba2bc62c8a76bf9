// The settings page's scenes.
#include "SettingsScenes.h"

#include "ConsoleMessages.h"
#include "SceneSupport.h"
#include "SettingsScreen.h"
#include "records/ServiceLog.h"
#include "settings/SystemSettings.h"

namespace {

// The page, opened in service access in About on a machine with some use.
CSettingsScreen* OpenPage(scenes::Windows& keeper, CWnd* parent) {
    _systemSettings.SetAccumulatedDistance(1234.5);
    _systemSettings.SetAccumulatedTime(7200);
    auto* page = keeper.Keep(std::make_unique<CSettingsScreen>(parent));
    page->Open(ACCESS_SERVICE);
    return page;
}

void Press(CSettingsScreen* page, int index) { page->SendMessage(WM_BUTTON_CLICK, 0, (LPARAM)index); }

void Touch(CSettingsScreen* page, POINT at) { page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y)); }

POINT RowCentre(int row) {
    const RECT& r = g_layoutMetrics->service.listRowTouch[(size_t)row];
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::unique_ptr<SceneWindows> About(CWnd* parent, const std::function<void()>&) {
    auto keeper = std::make_unique<scenes::Windows>();
    OpenPage(*keeper, parent);
    return keeper;
}

std::unique_ptr<SceneWindows> DefaultsPad(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<scenes::Windows>();
    CSettingsScreen* page = OpenPage(*keeper, parent);
    Press(page, SideButtonOf(SECTION_DEFAULTS));
    pump();
    Touch(page, RowCentre(1));
    return keeper;
}

std::unique_ptr<SceneWindows> RegionLanguages(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<scenes::Windows>();
    CSettingsScreen* page = OpenPage(*keeper, parent);
    Press(page, SideButtonOf(SECTION_REGION));
    pump();
    Touch(page, RowCentre(2));
    return keeper;
}

std::unique_ptr<SceneWindows> ServiceLogList(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<scenes::Windows>();
    CSettingsScreen* page = OpenPage(*keeper, parent);
    std::vector<ServiceEvent> events;
    ServiceLog::LoadEvents(&events);
    if (events.empty()) {
        ServiceLog::LogServiceEvent(1, 0, 0);
        ServiceLog::LogServiceEvent(0, 1234.5, 2.0);
        ServiceLog::LogServiceEvent(2, 0, 0);
        ServiceLog::LogServiceEvent(10, 0, 0);
    }
    Press(page, SideButtonOf(SECTION_SERVICE_LOG));
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> ErrorLogList(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<scenes::Windows>();
    CSettingsScreen* page = OpenPage(*keeper, parent);
    std::vector<ErrorEvent> errors;
    ErrorLog::LoadErrors(&errors);
    if (errors.empty()) {
        ErrorLog::LogError(26);
        ErrorLog::LogError(26);
        ErrorLog::LogError(0x41);
    }
    Press(page, SideButtonOf(SECTION_ERROR_LOG));
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> FactoryQuestion(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<scenes::Windows>();
    CSettingsScreen* page = OpenPage(*keeper, parent);
    Press(page, SideButtonOf(SECTION_DEFAULTS));
    pump();
    Press(page, SETTINGS_FACTORY_RESET);
    return keeper;
}

}  // namespace

const std::vector<GalleryScene>& SettingsScenes() {
    static const std::vector<GalleryScene> scenes = {
        {"settings-about", &About},
        {"settings-defaults-pad", &DefaultsPad},
        {"settings-region-languages", &RegionLanguages},
        {"settings-service-log", &ServiceLogList},
        {"settings-error-log", &ErrorLogList},
        {"settings-factory-question", &FactoryQuestion},
    };
    return scenes;
}
