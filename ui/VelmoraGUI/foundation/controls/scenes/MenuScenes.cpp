// The menu-screen base's and the Wi-Fi panel's scenes.
#include "MenuScenes.h"

#include "KVTWifiInterface.h"
#include "SceneSupport.h"
#include "StandInWifi.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/wifi/WifiNetworks.h"
#include "foundation/controls/wifi/WifiPanel.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/ImageButton.h"
#include "net/Radio.h"

#include <iterator>

namespace {

// The classic-programs page's tab and program buttons.
constexpr int kSelectedTabStyle = 9;
constexpr UINT kProgramCaptions[7] = {87, 14, 463, 8, 8, 8, 187};
constexpr UINT kProgramHelp[7] = {90, 89, 163, 21, 21, 21, 293};
constexpr UINT kCustomCaption = 8;
// Manual on a treadmill: weight, incline, speed and time in value row 3.
constexpr int kManualRow = 3;
constexpr int kManualKinds[4] = {kFieldWeight, kFieldIncline, kFieldClubSpeed, kFieldWorkoutTime};

// The shared status a scene changes, put back when it goes. The page is a
// treadmill's of the first model, whatever machine the process was set to
// before (its category bar and its fields' ranges are the machine's).
class StatusKeeper : public scenes::Windows {
public:
    StatusKeeper()
        : _connected(g_wifiConnected), _connecting(g_wifiConnecting), _state(g_wifiState), _bars(g_wifiBars),
          _frame(g_wifiJoinFrame), _network(g_wifiNetwork), _chosen(g_wifiChosenNetwork), _wifi(g_wifiInterface),
          _machineType(_systemSettings.GetMachineType()), _model(_systemSettings.GetModel()) {
        if (_machineType != MACHINE_TREADMILL || _model != 0) _systemSettings.SetMachineType(MACHINE_TREADMILL);
    }
    ~StatusKeeper() override {
        StageWifiStatus(_connected, _connecting, _state, _bars, _frame, _network);
        SetWifiChosenNetwork(_chosen);
        g_wifiInterface = _wifi;
        if (_systemSettings.GetMachineType() != _machineType || _systemSettings.GetModel() != _model) {
            _systemSettings.SetMachineType(_machineType);
            _systemSettings.SetModel(_model);
        }
    }

private:
    bool _connected, _connecting;
    int _state, _bars, _frame;
    std::wstring _network, _chosen;
    KVTWifiInterface* _wifi;
    tagMACHINE_TYPE _machineType;
    int _model;
};

// The scene's own menu page, kept by its keeper, and a client that is never
// started: it finds the adapter and says which network it is on, as a
// running one would.
class WifiKeeper : public StatusKeeper {
public:
    wifitest::StandInWifi client;
};

CMenuScreen* ShowMenuPage(scenes::Windows& keeper, CWnd* parent) {
    auto* page = keeper.Keep(std::make_unique<CMenuScreen>(parent));
    page->Show();
    return page;
}

std::unique_ptr<SceneWindows> BuildMenuPage(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<StatusKeeper>();
    StageWifiStatus(true, false, KVTWifiInterface::WIFI_ONLINE, 2);
    struct FieldPage : CMenuScreen {
        using CMenuScreen::CMenuScreen;
        using CMenuScreen::SetValueRow;
    };
    auto* page = keeper->Keep(std::make_unique<FieldPage>(parent));
    page->Show();
    auto* tab = dynamic_cast<CToggleButton*>(g_menuButtons[MENU_FIRST_CATEGORY]);
    tab->SetSelected(true);
    tab->SetCaptionStyle(CMenuScreen::CategoryCaptionStyle(TextStyle(kSelectedTabStyle)));
    for (int i = 0; i < 7; ++i) {
        CImageButton* program = g_menuButtons[(size_t)(MENU_FIRST_PROGRAM + i)];
        if (kProgramCaptions[i] == kCustomCaption)
            program->SetCaption(LoadUIString((int)kCustomCaption) + L" " + std::to_wstring(i - 2));
        else
            program->SetCaptionId(kProgramCaptions[i]);
        program->Show();
        g_menuShared._infoTitleIds[i] = kProgramCaptions[i];
        g_menuShared._infoBodyIds[i] = kProgramHelp[i];
        g_menuButtons[(size_t)(MENU_FIRST_INFO + i)]->Show();
    }
    dynamic_cast<CToggleButton*>(g_menuButtons[MENU_FIRST_PROGRAM])->SetSelected(true);
    page->SetValueRow(kManualRow, 4);
    for (int i = 0; i < 4; ++i) SetFieldRange(g_menuShared._valueRows[kManualRow][i], kManualKinds[i], false);
    page->AttachSharedControls();
    page->Invalidate();
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> BuildWifiPanel(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<WifiKeeper>();
    PlatformNet_RadioControl("clear");
    PlatformNet_RadioControl("adapter on");
    for (const std::string& line : MenuSceneRadio()) PlatformNet_RadioControl(line);
    keeper->client.Pretend(L"Office & Lab", KVTWifiInterface::WIFI_CONNECTED);
    g_wifiInterface = &keeper->client;
    CMenuScreen* page = ShowMenuPage(*keeper, parent);
    pump();
    CWifiPanel& panel = *g_wifiPanel;
    panel.SetParent(page);
    panel.Show();
    panel.BringWindowToTop();
    panel.KillTimer(TIMER_WIFI_PANEL);
    panel.SendMessage(WM_BUTTON_CLICK, 0, WIFI_PANEL_NEXT);
    // Joining one network while another is still in use, as the region
    // page's connection tab shows it.
    SetWifiChosenNetwork(L"Studio");
    StageWifiStatus(true, true, KVTWifiInterface::WIFI_WAIT_FOR_IP, 0, 2, L"Office & Lab");
    panel.Invalidate();
    pump();
    return keeper;
}

}  // namespace

const std::vector<std::string>& MenuSceneRadio() {
    static const std::vector<std::string> lines = {
        "add Home-5G rssi=-50 security=wpa2 pass=home-network-key",
        "add Caf%C3%A9%20%26%20Bar rssi=-72",
        "add Attic rssi=-93 security=wep pass=abcde",
        "add Guest rssi=-88",
        "add Velmora-Fitness-Club-Members-5GH rssi=-58 security=wpa2 pass=members-only",
        "add Office%20%26%20Lab rssi=-65 security=wpa2 pass=office-lab-key",
        "add Studio rssi=-75",
        "add %E3%82%B8%E3%83%A0%E3%81%AEWi-Fi rssi=-80 security=wpa pass=gym-member",
        "add Garden rssi=-60",
    };
    return lines;
}

const std::vector<GalleryScene>& MenuScenes() {
    static constexpr GalleryScene kScenes[] = {
        {"menu-page", &BuildMenuPage},
        {"wifi-panel", &BuildWifiPanel},
    };
    static_assert(std::size(kScenes) == kMenuSceneCount);
    static const std::vector<GalleryScene> scenes(std::begin(kScenes), std::end(kScenes));
    return scenes;
}
