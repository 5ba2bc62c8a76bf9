// The parts of the settings page on their own, over a stand-in page that
// records what a part asks of it: each part writes its rows and asks the page
// for the rest (a section shown afresh, a message to the main window, a
// language change, the question closed) and for nothing else.
#include "SettingsTestSupport.h"

#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/layout/StaticTables.h"
#include "screens/service/SettingsAbout.h"
#include "screens/service/SettingsHost.h"
#include "screens/service/SettingsLogs.h"
#include "screens/service/SettingsMachine.h"
#include "screens/service/SettingsRegion.h"
#include "screens/service/SettingsRows.h"
#include "screens/service/SettingsStyles.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

bool Visible(CWnd& window) { return window.m_hWnd && window.IsWindowVisible(); }

// What the page does for a part, recorded.
class StandInPage : public ISettingsPage {
public:
    explicit StandInPage(CBaseWnd* window) {
        rows.CreateChoices(window);
        rows.CaptionChoices();
        rows.CreateTexts();
        const RECT pad = g_layoutMetrics->service.entryPad;
        entryPad.Create(window, pad.left, pad.top, pad.right, pad.bottom);
    }
    CSettingsRows& Rows() override { return rows; }
    CEntryPad& EntryPad() override { return entryPad; }
    int Access() const override { return access; }
    void ShowSection(int section) override { shown.push_back(section); }
    void HideQuestion() override { ++questionsClosed; }
    void Tell(UINT message) override { told.push_back(message); }
    void ChangeLanguage(int language) override {
        languages.push_back(language);
        if (onLanguage) onLanguage(language);
    }
    void Redraw() override { ++redraws; }

    CSettingsRows rows;
    CEntryPad entryPad;
    int access = ACCESS_SERVICE;
    std::vector<int> shown;
    std::vector<UINT> told;
    std::vector<int> languages;
    std::function<void(int)> onLanguage;
    int questionsClosed = 0;
    int redraws = 0;
};

class SettingsParts : public settingstest::SettingsDeviceTest {
protected:
    SettingsParts() {
        _window = std::make_unique<CBaseWnd>();
        _window->Create(Main(), 0, 0, ScreenWidth(), ScreenHeight());
        _window->ShowWindow(SW_SHOW);
        page = std::make_unique<StandInPage>(_window.get());
    }
    ~SettingsParts() override {
        page.reset();
        _window.reset();
    }
    static CPoint WideRow(int row) {
        const POINT at = Centre(g_layoutMetrics->service.wideRowTouch[(size_t)row]);
        return CPoint(at.x, at.y);
    }
    static CPoint ListRow(int row) {
        const POINT at = Centre(g_layoutMetrics->service.listRowTouch[(size_t)row]);
        return CPoint(at.x, at.y);
    }

    std::unique_ptr<StandInPage> page;

private:
    std::unique_ptr<CBaseWnd> _window;
};

// A new model is the machine part's to store, the new limits the main
// window's to apply and the rows the page's to set up afresh: the part asks
// for both and draws nothing itself.
TEST_F(SettingsParts, TheMachinePartAsksThePageForNewLimitsAndTheSectionAfresh) {
    _systemSettings.SetMachineType(MACHINE_BIKE);
    _systemSettings.SetModel(0);
    CSettingsMachine machine(*page);
    machine.Show();
    EXPECT_EQ(machine.RowCount(), 5);
    machine.Touch(WideRow(1));  // the model row offers the bike's models
    EXPECT_EQ(page->rows.Item(), 1);
    ASSERT_TRUE(Visible(page->rows.Choice(2)));
    EXPECT_EQ(page->rows.Choice(2).GetCaption()->GetText(), std::wstring(g_modelNames[2 * kModelsPerMachineType + 2]));
    machine.Choose(2);
    EXPECT_EQ(_systemSettings.GetModel(), 2);
    EXPECT_EQ(page->told, std::vector<UINT>{WM_CONSOLE_APPLY_LIMITS});
    EXPECT_EQ(page->shown, std::vector<int>{SECTION_SETTINGS});
}

// The calibration rows open the page's entry pad in service access only.
TEST_F(SettingsParts, TheMachinePartOpensTheCalibrationPadOnlyInServiceAccess) {
    _systemSettings.SetMachineType(MACHINE_TREADMILL);
    _systemSettings.SetModel(0);
    CSettingsMachine machine(*page);
    for (const int access : {ACCESS_SETTINGS, ACCESS_SERVICE}) {
        page->access = access;
        machine.Show();
        machine.Touch(WideRow(3));  // the lowest incline count
        EXPECT_EQ(Visible(page->entryPad), access == ACCESS_SERVICE) << access;
        page->entryPad.Hide();
    }
}

// A language choice is stored, then the page changes the texts, then the
// part writes its labels: they are the new language's.
TEST_F(SettingsParts, TheRegionPartWritesItsLabelsAfterThePageChangedTheLanguage) {
    page->onLanguage = [this](int language) { UseConsolePacks(language); };
    CSettingsRegion region(*page);
    region.Show();
    const std::wstring english = page->rows.Label(0).GetText();
    region.Touch(ListRow(2));  // the language row
    EXPECT_EQ(page->questionsClosed, 1);
    region.Choose(LANGUAGE_GERMAN);
    EXPECT_EQ(page->languages, std::vector<int>{LANGUAGE_GERMAN});
    EXPECT_EQ(_systemSettings.GetLanguage(), LANGUAGE_GERMAN);
    EXPECT_EQ(page->rows.Label(0).GetText(), LoadUIString(217) + L":");
    EXPECT_NE(page->rows.Label(0).GetText(), english);
}

// Choice 7 cycles the cloud environment; the network lines stay empty until
// the Wi-Fi client answers for the new one.
TEST_F(SettingsParts, TheAboutPartCyclesTheEnvironmentAndBlanksTheNetworkLines) {
    _systemSettings.SetZentaBox(3);
    CSettingsAbout about(page->rows);
    about.Build();
    CToggleButton& choice = page->rows.Choice(kEnvironmentChoice);
    ASSERT_TRUE(Visible(choice));
    EXPECT_EQ(choice.GetCaption()->GetText(), L"PRODUCTION");
    choice.SetSelected(true);
    about.CycleEnvironment();
    EXPECT_EQ(_systemSettings.GetZentaBox(), 1);
    EXPECT_EQ(choice.GetCaption()->GetText(), L"QA");
    EXPECT_FALSE(choice.IsSelected());
    EXPECT_EQ(about.InfoText().GetText(),
              about.VersionText() + L"\n\nWifi\n\t\tMAC: \n\t\tIP: \n\t\tUUID: \n\t\tKORA: \n");
    _systemSettings.SetZentaBox(0);  // no environment: no choice
    about.Build();
    EXPECT_FALSE(Visible(choice));
}

// Only the replaced parts' events come from a part question.
TEST_F(SettingsParts, TheLogsPartLogsOnlyAReplacedPart) {
    CSettingsLogs logs(page->rows);
    std::vector<ServiceEvent> before;
    ServiceLog::LoadEvents(&before);
    EXPECT_FALSE(logs.LogReplacedPart(QUESTION_FACTORY_RESET));
    EXPECT_FALSE(logs.LogReplacedPart(12));
    EXPECT_TRUE(logs.LogReplacedPart(QUESTION_FIRST_PART + 9));
    std::vector<ServiceEvent> after;
    ServiceLog::LoadEvents(&after);
    ASSERT_EQ(after.size(), before.size() + 1);
    bool found = false;
    for (const ServiceEvent& event : after) found = found || event._id == QUESTION_FIRST_PART + 9;
    EXPECT_TRUE(found);
}

}  // namespace
