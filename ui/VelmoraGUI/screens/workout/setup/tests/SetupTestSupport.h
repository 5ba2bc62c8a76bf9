// What the set-up page tests share: a headless screen with the console's
// packs, a device root with the factory databases and settings of the
// test's machine type and units, the five user slots loaded, and a page
// made on the test's main window, which stands for the main window: the
// page's reports are read from what the pump dispatched to it.
#pragma once

#include "DatabaseBuilder.h"
#include "GuiTestHooks.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/tests/ControlsTestSupport.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/ImageButton.h"
#include "records/User.h"
#include "settings/SystemSettings.h"
#include "settings/WorkoutSettings.h"
#include "testsupport/SettingsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace setuptest {

constexpr const char* kCustomDb = "Nand Flash/data/CustomPrograms.db";
constexpr const char* kProgramsDb = "Nand Flash/data/VelmoraPrograms.db";
constexpr const char* kUserDb = "Nand Flash/data/user_data.db";

struct Machine {
    int type;   // tagMACHINE_TYPE
    int units;  // 1 miles and pounds, 0 kilometres and kilograms
};

class SetupPageTest : public controlstest::WindowTest {
protected:
    explicit SetupPageTest(int width = kDefaultWidth, int height = kDefaultHeight, int language = 0)
        : WindowTest(width, height) {
        UseConsoleDisplay(language);
        std::string log, error;
        EXPECT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
        _systemSettings = CSystemSettings();
        _systemSettings.Init();
        _systemSettings.SetLanguage((tagLANGUAGE)language);
        SetCurrentUserSlot(0);
        g_machineInterface = nullptr;
    }
    ~SetupPageTest() override {
        _page.reset();
        g_users.clear();
        SetCurrentUserSlot(0);
    }

    // Settings of the machine, then the user slots as the console loads them.
    void UseMachine(Machine m) {
        _systemSettings.SetMachineType((tagMACHINE_TYPE)m.type);
        _systemSettings.SetUnits(UnitsFromStored(m.units));
        g_users.clear();
        CUsers::LoadUsers(&g_users);
    }

    template <class Page>
    Page* MakePage() {
        _page.reset();
        auto page = std::make_unique<Page>(Main());
        Page* raw = page.get();
        _page = std::move(page);
        return raw;
    }
    template <class Page>
    Page* ShowPage(Machine m) {
        UseMachine(m);
        Page* page = MakePage<Page>();
        page->Show();
        Pump();
        ClearLog();
        return page;
    }

    // ---- what the page reported to its parent ----
    int Count(UINT message) const { return WindowTest::Count(message, MainHwnd()); }
    // The settings of the last WM_WORKOUT_BEGIN (they live in the page).
    WorkoutSettings Begun() const {
        const auto begun = LogOf(WM_WORKOUT_BEGIN);
        EXPECT_FALSE(begun.empty());
        return begun.empty() ? WorkoutSettings() : *reinterpret_cast<const WorkoutSettings*>(begun.back().wParam);
    }

    // ---- the shared controls ----
    static CNumericKeypad* RowField(int row, int i) { return g_menuShared._valueRows[row][i]; }
    static CImageButton* Button(int index) { return g_menuButtons.at((size_t)index); }
    static CToggleButton* Toggle(int index) { return dynamic_cast<CToggleButton*>(Button(index)); }
    static bool Visible(CWnd* w) { return w && w->m_hWnd && w->IsWindowVisible(); }
    // The button's click as its parent receives it.
    void Click(CImageButton* button) {
        ::SendMessageW(::GetParent(button->m_hWnd), WM_BUTTON_CLICK, (WPARAM)button, button->GetIndex());
        Pump();
    }
    void Click(int menuButton) { Click(Button(menuButton)); }
    void ConsoleKey(CWnd* page, int key) {
        page->SendMessage(WM_CONSOLE_KEY, (WPARAM)key, 0);
        Pump();
    }

    // ---- the databases ----
    std::string Db(const char* relative) const { return DeviceRoot().HostPath(relative); }
    std::string Query(const char* relative, const std::string& sql) const {
        return settingstest::QueryText(Db(relative), sql);
    }
    // A column of interval `index` of a custom program's level, as text.
    std::string CustomInterval(const char* name, int level, int index, const char* column) const {
        return Query(kCustomDb, std::string("SELECT ") + column +
                                    " FROM interval JOIN workout ON workout.id = interval.workout_id WHERE "
                                    "workout_name = '" +
                                    name + "' AND workout_level = " + std::to_string(level) +
                                    " ORDER BY interval.id LIMIT 1 OFFSET " + std::to_string(index));
    }
    int CustomCount(const char* name, int level) const {
        return std::stoi(Query(kCustomDb, std::string("SELECT count(*) FROM interval JOIN workout ON workout.id = "
                                                      "interval.workout_id WHERE workout_name = '") +
                                              name + "' AND workout_level = " + std::to_string(level)));
    }

private:
    std::unique_ptr<CWnd> _page;
};

}  // namespace setuptest
