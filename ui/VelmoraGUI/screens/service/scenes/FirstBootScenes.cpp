// The set-up pages' scenes.
#include "FirstBootScenes.h"

#include "KVTWifiInterface.h"
#include "StandInWifi.h"
#include "foundation/controls/scenes/SceneSupport.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/wifi/WifiNetworks.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "net/Radio.h"
#include "screens/service/FirstBootSetupScreen.h"
#include "screens/service/RegionSetupScreen.h"
#include "settings/SystemSettings.h"

#include "core/Time.h"

#include <iterator>

namespace {

// What the scenes change of the shared status and the settings, put back
// when their windows go.
class SetupKeeper : public scenes::Windows {
public:
    // Reads everything before a scene changes it, so a builder makes its keeper first. A keeper
    // made while another still lives would save that scene's staged values, so keepers must go in
    // the reverse order of their making.
    SetupKeeper()
        : _connected(g_wifiConnected), _connecting(g_wifiConnecting), _state(g_wifiState), _bars(g_wifiBars),
          _network(g_wifiNetwork), _chosen(g_wifiChosenNetwork), _wifi(g_wifiInterface), _frame(g_wifiJoinFrame),
          _type(_systemSettings.GetMachineType()), _model(_systemSettings.GetModel()),
          _zone(_systemSettings.GetTimeZoneNumber()), _format(_systemSettings.GetTimeFormatW()),
          _club(_systemSettings.GetIsInClub()) {
        GetLocalTime(&_time);
        // The clock the pages show, the same in every drawing.
        SYSTEMTIME shown = {2027, 3, 0, 10, 9, 41, 0, 0};
        // 10 March 2027, 9:41. The third field is the day of the week, which SetLocalTime ignores.
        SetLocalTime(&shown);
    }
    ~SetupKeeper() override {
        StageWifiStatus(_connected, _connecting, _state, _bars, _frame, _network);
        SetWifiChosenNetwork(_chosen);
        g_wifiInterface = _wifi;
        if (_systemSettings.GetMachineType() != _type) _systemSettings.SetMachineType(_type);
        if (_systemSettings.GetModel() != _model) _systemSettings.SetModel(_model);
        if (_systemSettings.GetIsInClub() != _club) _systemSettings.SetIsInClub(_club);
        _systemSettings.SetTimeZoneNumber(_zone);
        _systemSettings.SetTimeFormat(_format);
        SetLocalTime(&_time);
    }

    // A client that is never started: it finds the adapter, scans the radio
    // and reports the state and network it is told, as a running one would.
    wifitest::StandInWifi client;

private:
    bool _connected, _connecting;
    int _state, _bars;
    std::wstring _network, _chosen;
    // Borrowed: the client that was in place before the scene, put back but never deleted here.
    KVTWifiInterface* _wifi;
    int _frame;
    tagMACHINE_TYPE _type;
    int _model, _zone, _format;
    bool _club;
    SYSTEMTIME _time;
};

// Seven networks around the console, one of them the console's.
void FillRadio(SetupKeeper& keeper, const std::wstring& current, KVTWifiInterface::WIFI_STATE state) {
    // Clearing comes first so that networks of an earlier scene do not stay in the air. Blanks and
    // ampersands inside a name or key are written %20 and %26, because a plain blank separates the
    // fields of a line. Seven networks are one more than kWifiJoinRows, so the first-boot list
    // gets a second page with a single row.
    PlatformNet_RadioControl("clear");
    PlatformNet_RadioControl("adapter on");
    for (const char* line : {"add Gym security=wpa2 pass=tread%26mill42 rssi=-50", "add Caf%C3%A9%20%26%20Bar rssi=-72",
                             "add Studio rssi=-75", "add Office%20%26%20Lab rssi=-65 security=wpa2 pass=office-lab-key",
                             "add Attic rssi=-93 security=wep pass=abcde", "add Garden rssi=-60",
                             "add Velmora-Fitness-Club-Members-5GH rssi=-58 security=wpa2 pass=members-only"})
        PlatformNet_RadioControl(line);
    // The client is told its state before it becomes the shared one, so a page never meets it
    // without a network. It belongs to the keeper, whose destructor takes the shared pointer away
    // again.
    keeper.client.Pretend(current, state);
    g_wifiInterface = &keeper.client;
}

// The keeper owns the page and the returned pointer is only borrowed. Settings and g_wifiInterface
// must be in place before the call, as the page is built and walked through its earlier steps
// here. The loop ends only because each FIRST_BOOT_NEXT click raises GetStep, so a step that
// refuses to go on would hold it for ever.
CFirstBootSetupScreen* FirstBootAt(SetupKeeper& keeper, CWnd* parent, int step) {
    auto* page = keeper.Keep(std::make_unique<CFirstBootSetupScreen>(parent));
    page->Show();
    while (page->GetStep() < step) page->SendMessage(WM_BUTTON_CLICK, 0, FIRST_BOOT_NEXT);
    return page;
}

std::unique_ptr<SceneWindows> BuildFirstBootLanguage(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>();
    // No client at all: the scene then does not depend on the machine's own Wi-Fi, and
    // CWifiJoinList's scan gives an empty list.
    g_wifiInterface = nullptr;
    FirstBootAt(*keeper, parent, FIRST_BOOT_LANGUAGE);
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> BuildFirstBootMachine(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>();
    g_wifiInterface = nullptr;
    // Type 2 is the bike. Type and model are set before the page exists, so it finds them from its
    // first step on.
    _systemSettings.SetMachineType((tagMACHINE_TYPE)2);
    _systemSettings.SetModel(2);
    FirstBootAt(*keeper, parent, FIRST_BOOT_MACHINE);
    pump();
    return keeper;
}

// The console waits for an address from "Studio": its row fills up.
CFirstBootSetupScreen* WifiStep(SetupKeeper& keeper, CWnd* parent, const std::function<void()>& pump) {
    // The radio has to be filled before the page walks to the Wi-Fi step, since entering the list
    // scans it.
    FillRadio(keeper, L"Studio", KVTWifiInterface::WIFI_WAIT_FOR_IP);
    CFirstBootSetupScreen* page = FirstBootAt(keeper, parent, FIRST_BOOT_WIFI);
    // The refresh timer is stopped before the status is staged; a tick could otherwise replace it
    // with what the client reports.
    page->KillTimer(TIMER_REFRESH);
    StageWifiStatus(false, false, KVTWifiInterface::WIFI_WAIT_FOR_IP, 0);
    // A row counts as being joined when its name equals the chosen network and the state is a
    // joining one, so both this name and the state above are needed.
    SetWifiChosenNetwork(L"Studio");
    pump();
    // The same status again with joining frame 2 as the fifth argument; the page is then
    // invalidated so that the row is drawn with the new frame.
    StageWifiStatus(false, false, KVTWifiInterface::WIFI_WAIT_FOR_IP, 0, 2);
    page->Invalidate();
    pump();
    return page;
}

std::unique_ptr<SceneWindows> BuildFirstBootWifi(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>();
    WifiStep(*keeper, parent, pump);
    return keeper;
}

// Builds the whole Wi-Fi step first, then taps the middle of the first row to bring up the
// keyboard that asks for the key.
std::unique_ptr<SceneWindows> BuildFirstBootKey(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>();
    CFirstBootSetupScreen* page = WifiStep(*keeper, parent, pump);
    // The joining row two frames on when the page draws again under the
    // keyboard.
    StageWifiStatus(false, false, KVTWifiInterface::WIFI_WAIT_FOR_IP, 0, 0);
    const RECT& gym = page->NetworkList().GetRowRect(0);
    page->OnLButtonUp(0, CPoint((gym.left + gym.right) / 2, (gym.top + gym.bottom) / 2));
    // The keyboard's text carries every ampersand doubled, so these eleven characters stand for
    // the ten typed ones, tread&mill.
    page->Keyboard().SetText(L"tread&&mill");
    page->Keyboard().RefreshCells();
    page->Keyboard().Invalidate();
    pump();
    return keeper;
}

// A tap on the middle of a line of a page.
template <class Page>
void TapMiddle(Page* page, const RECT& line) {
    // The handler is called directly, so the tap has been dealt with when this returns. The middle
    // is taken in whole numbers: a line from 100 to 301 is tapped at 200.
    page->OnLButtonUp(0, CPoint((line.left + line.right) / 2, (line.top + line.bottom) / 2));
}

std::unique_ptr<SceneWindows> BuildFirstBootClock(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>();
    g_wifiInterface = nullptr;
    // Zone and format go in before the page is made, so that the clock step opens on them; format
    // 0 is the 12-hour clock.
    _systemSettings.SetTimeZoneNumber(7);
    _systemSettings.SetTimeFormat(0);
    CFirstBootSetupScreen* page = FirstBootAt(*keeper, parent, FIRST_BOOT_CLOCK);
    pump();
    // The tap on the first line opens the zone selector, so it needs the page already standing on
    // the clock step.
    TapMiddle(page, page->ClockLine(0));
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> BuildFirstBootSummary(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>();
    FillRadio(*keeper, L"Gym", KVTWifiInterface::WIFI_ONLINE);
    _systemSettings.SetTimeZoneNumber(29);
    _systemSettings.SetTimeFormat(1);
    // Stops one step short of the summary. The status is staged only after the walk has passed the
    // Wi-Fi step, and the last click then enters the summary with it in place.
    CFirstBootSetupScreen* page = FirstBootAt(*keeper, parent, FIRST_BOOT_CLOCK);
    // Connected as a page sees it before its first look at the client's state.
    StageWifiStatus(true, false, KVTWifiInterface::WIFI_CONNECTED, 0, 0, L"Gym");
    page->SendMessage(WM_BUTTON_CLICK, 0, FIRST_BOOT_NEXT);
    // Keeps a later refresh from replacing the staged status before the scene is drawn.
    page->KillTimer(TIMER_REFRESH);
    pump();
    return keeper;
}

// Opens the region page on `tab`; the keeper owns it. The display tab and the club page get no
// click, so the page must come up on them by itself: BuildRegionClub sets the club flag beforehand
// for that reason. Another tab is reached by its button, REGION_FIRST_TAB plus its number.
CRegionSetupScreen* RegionAt(SetupKeeper& keeper, CWnd* parent, int tab) {
    auto* page = keeper.Keep(std::make_unique<CRegionSetupScreen>(parent));
    page->Show();
    if (tab != REGION_CLUB_PAGE && tab != REGION_DISPLAY_TAB)
        page->SendMessage(WM_BUTTON_CLICK, 0, REGION_FIRST_TAB + tab);
    page->KillTimer(TIMER_REFRESH);
    return page;
}

std::unique_ptr<SceneWindows> BuildRegionDisplay(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>();
    g_wifiInterface = nullptr;
    RegionAt(*keeper, parent, REGION_DISPLAY_TAB);
    pump();
    return keeper;
}

// The region tab in zone 48 with a 12-hour clock.
CRegionSetupScreen* RegionTab(SetupKeeper& keeper, CWnd* parent, const std::function<void()>& pump) {
    g_wifiInterface = nullptr;
    _systemSettings.SetTimeZoneNumber(48);
    _systemSettings.SetTimeFormat(0);
    CRegionSetupScreen* page = RegionAt(keeper, parent, REGION_REGION_TAB);
    pump();
    return page;
}

std::unique_ptr<SceneWindows> BuildRegionRegion(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>();
    RegionTab(*keeper, parent, pump);
    return keeper;
}

// The region tab with its language list open: the language line tapped.
std::unique_ptr<SceneWindows> BuildRegionLanguages(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>();
    // The rectangle comes from the shared layout metrics, so those must still be the ones the page
    // was laid out with.
    TapMiddle(RegionTab(*keeper, parent, pump), g_layoutMetrics->menu.regionPage.lines[REGION_LINE_LANGUAGE]);
    pump();
    return keeper;
}

// The region tab with its time-zone popup open: the zone line tapped.
std::unique_ptr<SceneWindows> BuildRegionTimeZones(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>();
    TapMiddle(RegionTab(*keeper, parent, pump), g_layoutMetrics->menu.regionPage.lines[REGION_LINE_TIME_ZONE]);
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> BuildRegionConnection(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>();
    FillRadio(*keeper, L"Gym", KVTWifiInterface::WIFI_ONLINE);
    // Staged before the page is made, unlike in WifiStep, so the connection tab finds the
    // connected state when it is opened.
    StageWifiStatus(true, false, KVTWifiInterface::WIFI_CONNECTED, 0, 0, L"Gym");
    RegionAt(*keeper, parent, REGION_CONNECTION_TAB);
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> BuildRegionClub(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>();
    g_wifiInterface = nullptr;
    // Must be set before RegionAt, which sends no click for the club page. The keeper puts the
    // flag back.
    _systemSettings.SetIsInClub(true);
    RegionAt(*keeper, parent, REGION_CLUB_PAGE);
    pump();
    return keeper;
}

}  // namespace

const std::vector<GalleryScene>& FirstBootScenes() {
    // A new scene needs a builder above and an entry here; the name is what the scene is known by
    // outside. The builders hand their keeper to the caller, so a scene's windows and staged state
    // last as long as that pointer.
    static constexpr GalleryScene kScenes[] = {
        {"first-boot-language", &BuildFirstBootLanguage}, {"first-boot-machine", &BuildFirstBootMachine},
        {"first-boot-wifi", &BuildFirstBootWifi},         {"first-boot-key", &BuildFirstBootKey},
        {"first-boot-clock", &BuildFirstBootClock},       {"first-boot-summary", &BuildFirstBootSummary},
        {"region-display", &BuildRegionDisplay},          {"region-region", &BuildRegionRegion},
        {"region-connection", &BuildRegionConnection},    {"region-club", &BuildRegionClub},
        {"region-languages", &BuildRegionLanguages},      {"region-time-zones", &BuildRegionTimeZones},
    };
    // Built once, on the first call, so the returned reference stays valid for the rest of the
    // run.
    static const std::vector<GalleryScene> scenes(std::begin(kScenes), std::end(kScenes));
    return scenes;
}
