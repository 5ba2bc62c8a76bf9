// The set-up pages' scenes.
#include "SetupScenes.h"

#include "PngSamples.h"
#include "Scenara.h"
#include "core/Files.h"
#include "device/Corvix.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/scenes/SceneSupport.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "screens/workout/setup/CustomProgramScreen.h"
#include "screens/workout/setup/LevelScreen.h"
#include "screens/workout/setup/ProgramSetupScreen.h"
#include "screens/workout/setup/ScenaraCourseScreen.h"
#include "screens/workout/setup/SetupMessages.h"
#include "screens/workout/setup/TargetHeartRateScreen.h"
#include "screens/workout/setup/TreadmillUserDataScreen.h"
#include "screens/workout/setup/UserDataScreen.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

// Kept in pounds whatever units a scene asks for, as the users' weights are.
constexpr double kGuestPounds = 150.0;
constexpr wchar_t kCourseFolder[] = L"\\Nand\\Qv";

// A machine interface that estimates a steady 5.2 mph and 120 W.
class SceneMachine : public IMachineInterface {
public:
    // Both estimates ignore their arguments, so whatever a page works out from them is the same on
    // each run.
    SceneMachine() : IMachineInterface(nullptr) {}
    double EstimateMPH(int, int) override { return 5.2; }
    double EstimateWatts(int, double) override { return 120.0; }
};

// The settings and globals a scene changes, put back when it goes.
class SetupKeeper : public scenes::Windows {
public:
    // The initialisers read the settings and globals before the body changes them. Keepers that
    // overlap must go in the reverse order of their making, since each puts back what it found.
    SetupKeeper(int machine, int units)
        : _machine(_systemSettings.GetMachineType()), _units(_systemSettings.UnitsInUse()),
          _club(_systemSettings.GetIsInClub()), _users(g_users), _slot(g_currentUserSlot),
          _interface(g_machineInterface), _courseName(g_courseName) {
        _systemSettings.SetMachineType((tagMACHINE_TYPE)machine);
        // The stored figure 1 stands for miles and pounds, which all the scenes here use.
        _systemSettings.SetUnits(UnitsFromStored(units));
        _systemSettings.SetIsInClub(false);
        // Five new users with id equal to slot, so nothing from the real user list reaches a page.
        // Only the guest in slot 0 is given a weight.
        g_users.assign(5, CUser());
        for (int i = 0; i < 5; ++i) g_users[(size_t)i]._id = i;
        g_users[0]._weight = kGuestPounds;
        // Comes after the list is replaced, so that the slot is chosen among the scene's users.
        SetCurrentUserSlot(0);
        g_machineInterface = &_sceneMachine;
    }
    // This body runs before the members are destroyed, so g_machineInterface no longer points at
    // _sceneMachine when that goes. The user list is put back before the slot that indexes it.
    ~SetupKeeper() override {
        _systemSettings.SetMachineType(_machine);
        _systemSettings.SetUnits(_units);
        _systemSettings.SetIsInClub(_club);
        g_users = _users;
        SetCurrentUserSlot(_slot);
        g_machineInterface = _interface;
        SetCourseName(_courseName);
    }

private:
    tagMACHINE_TYPE _machine;
    Units _units;
    bool _club;
    std::vector<CUser> _users;
    int _slot;
    IMachineInterface* _interface;
    std::wstring _courseName;
    SceneMachine _sceneMachine;
};

// The keeper holds the page, so the returned pointer is good only as long as the keeper lives.
// Pumping before the return lets the messages posted by Show be handled before the caller acts on
// the page.
template <class Page>
Page* ShowPage(SetupKeeper& keeper, CWnd* parent, const std::function<void()>& pump) {
    Page* page = keeper.Keep(std::make_unique<Page>(parent));
    page->Show();
    pump();
    return page;
}

// Sends the page the click message directly, with the button in wParam and its index in lParam. An
// index past the end of the list still sends the message, with a null button.
void Click(CWnd* page, int index, const std::function<void()>& pump) {
    CImageButton* button = index < (int)g_menuButtons.size() ? g_menuButtons[(size_t)index] : nullptr;
    page->SendMessage(WM_BUTTON_CLICK, (WPARAM)button, index);
    pump();
}

void SetField(CNumericKeypad* field, double value) {
    if (field) field->SetValue(value, true);
}

// ---- the classic programs ----

StoredProgram::Interval Stage(double mph, double incline, int seconds) {
    StoredProgram::Interval i;
    i.speed = mph;
    i.incline = incline;
    i.resistance = 1.0;
    i.change_time = seconds;
    i.change_distance = -1.0;
    return i;
}

CCustomProgramScreen* ShowCustom(SetupKeeper& keeper, CWnd* parent, const std::function<void()>& pump) {
    auto* page = ShowPage<CCustomProgramScreen>(keeper, parent, pump);
    // Entry 0 is the warm-up, so these six entries make five stages. The list belongs to level 1,
    // the guest's, and has to be in place before the click that opens Custom 1 and shows it.
    page->GetCustomProgram(0).Level(1) = {Stage(3.0, 1.0, 300), Stage(3.5, 3.0, 300), Stage(4.0, 5.0, 240),
                                          Stage(5.5, 4.0, 150), Stage(4.2, 2.0, 300), Stage(3.5, 1.0, 300)};
    Click(page, 13, pump);
    return page;
}

std::unique_ptr<SceneWindows> BuildManual(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>(MACHINE_TREADMILL, 1);
    auto* page = ShowPage<CCustomProgramScreen>(*keeper, parent, pump);
    // On the Manual page field 1 is the incline and field 2 the speed, so this is 2 percent at 3.5
    // mph.
    SetField(page->Field(1), 2.0);
    SetField(page->Field(2), 3.5);
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> BuildCustomStage(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>(MACHINE_TREADMILL, 1);
    auto* page = ShowCustom(*keeper, parent, pump);
    // Stage buttons count from 0 without the warm-up, so 2 is the third stage and list entry 3:
    // 5.5 mph at 4 percent for 150 seconds.
    page->GetStageBar().SendMessage(WM_BUTTON_CLICK, 0, 2);
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> BuildCoolDown(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>(MACHINE_TREADMILL, 1);
    auto* page = ShowCustom(*keeper, parent, pump);
    page->GetStageBar().SendMessage(WM_BUTTON_CLICK, 0, STAGE_BAR_COOL_DOWN);
    pump();
    return keeper;
}

// ---- the sprint levels ----

std::unique_ptr<SceneWindows> BuildLevel(int machine, int group, int cell, CWnd* parent,
                                         const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>(machine, 1);
    auto* page = ShowPage<CLevelScreen>(*keeper, parent, pump);
    // The group is chosen first, because it decides which levels the cells stand for. Both scenes
    // fit group * 5 + cell + 1: group 3, cell 2 is level 18, and group 1, cell 1 is level 7.
    Click(page, MENU_FIRST_PROGRAM + group, pump);
    const LevelPageMetrics& l = g_layoutMetrics->menu.levelPage;
    // The middle of the wanted cell: cell 2 lies two steps below the first, and half the cell's
    // size is added each way to keep clear of its edges.
    const CPoint at(l.firstCell.x + l.cell.cx / 2, l.firstCell.y + cell * l.cellStep + l.cell.cy / 2);
    page->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> BuildLevelTreadmill(CWnd* parent, const std::function<void()>& pump) {
    return BuildLevel(MACHINE_TREADMILL, 3, 2, parent, pump);
}

std::unique_ptr<SceneWindows> BuildLevelBike(CWnd* parent, const std::function<void()>& pump) {
    return BuildLevel(MACHINE_BIKE, 1, 1, parent, pump);
}

// ---- fitness test, constant watts, goals, heart rate ----

std::unique_ptr<SceneWindows> BuildFitnessTest(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>(MACHINE_TREADMILL, 1);
    ShowPage<CTreadmillUserDataScreen>(*keeper, parent, pump);
    return keeper;
}

std::unique_ptr<SceneWindows> BuildConstantWatts(CWnd* parent, const std::function<void()>& pump) {
    // A bike, since this page belongs to the machines other than the treadmill.
    auto keeper = std::make_unique<SetupKeeper>(MACHINE_BIKE, 1);
    ShowPage<CUserDataScreen>(*keeper, parent, pump);
    return keeper;
}

std::unique_ptr<SceneWindows> BuildGoalRace(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>(MACHINE_TREADMILL, 1);
    auto* page = ShowPage<CProgramSetupScreen>(*keeper, parent, pump);
    SetField(page->Field(1), 6.0);
    // The page is told of the new speed by a message that names the changed field, sent by hand
    // here after the value is set.
    page->SendMessage(WM_VALUE_CHANGED, (WPARAM)page->Field(1), 0);
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> BuildCalorieGoal(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>(MACHINE_VERTAN, 1);
    auto* page = ShowPage<CProgramSetupScreen>(*keeper, parent, pump);
    // The calorie goal is the third program, and it is chosen before its figure goes into field 0.
    Click(page, MENU_FIRST_PROGRAM + 2, pump);
    SetField(page->Field(0), 400);
    page->SendMessage(WM_VALUE_CHANGED, (WPARAM)page->Field(0), 0);
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> BuildHeartRate(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<SetupKeeper>(MACHINE_TREADMILL, 1);
    auto* page = ShowPage<CTargetHeartRateScreen>(*keeper, parent, pump);
    // Field 1 takes the age and field 2 the percentage. The age goes in before the program is
    // chosen, the percentage after it, and the change message names field 2.
    SetField(page->Field(1), 30);
    Click(page, MENU_FIRST_PROGRAM + 1, pump);
    SetField(page->Field(2), 85);
    page->SendMessage(WM_VALUE_CHANGED, (WPARAM)page->Field(2), 0);
    pump();
    return keeper;
}

// ---- courses ----

// A landscape still: sky, far hills, a lake; `variant` moves the hills.
std::string Still(int variant) {
    constexpr int kWidth = 320, kHeight = 180;
    std::vector<uint32_t> pixels;
    pixels.reserve(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The two waves add up to at most 31, so the hill line stays between rows 59 and 121,
            // above the lake's fixed shore at row 128. For variant 0 at x = 0 it is exactly 90:
            // sky in rows 0 to 89, hill to 127, then water.
            const double hill = 90 + 22 * std::sin(x * 0.021 + variant * 1.7) + 9 * std::sin(x * 0.07 + variant);
            COLORREF c;
            if (y < hill) c = RGB(70 + y / 3, 130 + y / 3, 200 + y / 8);
            else if (y < 128) c = RGB(40 + variant * 20, 100 + (y - (int)hill) / 2, 60);
            else c = RGB(30, 90 + variant * 10, 150 + (y - 128));
            pixels.push_back(c);
        }
    return pngtest::MakeRgbPng(kWidth, kHeight, pixels);
}

void WriteDeviceFile(const std::wstring& devicePath, const std::string& bytes) {
    std::string host;
    // A path with no place on the host is passed over without a word, and nothing is written.
    if (!PlatformFile_HostPath(devicePath, host)) return;
    // Binary mode keeps the PNG bytes unchanged. The temporary stream closes at the end of the
    // statement, so the file is complete when the function returns.
    std::ofstream(host, std::ios::binary) << bytes;
}

// The course folder with these courses (none: the folder is not a package).
void WriteCourses(const std::vector<std::string>& names) {
    // The parent comes first, as CreateDirectoryW makes one level only. The results are ignored
    // because the folders may already exist from an earlier scene.
    CreateDirectoryW(L"\\Nand", nullptr);
    CreateDirectoryW(kCourseFolder, nullptr);
    const std::wstring folder = std::wstring(kCourseFolder) + L"\\";
    std::string host;
    if (PlatformFile_HostPath(folder + L"INFO", host)) std::remove(host.c_str());
    // Only c0 to c2 are cleared, so a scene may write at most three courses; a fourth playlist
    // would outlive it. The stills may stay, as no playlist names them then.
    for (size_t i = 0; i < 3; ++i)
        if (PlatformFile_HostPath(folder + L"c" + std::to_wstring(i) + L".ply", host)) std::remove(host.c_str());
    if (!names.empty()) WriteDeviceFile(folder + L"INFO", "<package/>");
    for (size_t i = 0; i < names.size(); ++i) {
        const std::wstring n = std::to_wstring(i);
        WriteDeviceFile(folder + L"c" + n + L".png", Still((int)i));
        // The playlist names its still by bare file name. The course name goes in unescaped, so it
        // must not hold characters with a meaning in XML, such as & or <.
        WriteDeviceFile(folder + L"c" + n + L".ply", "<playlist><name>" + names[i] + "</name><still>c" +
                                                         std::to_string(i) + ".png</still></playlist>");
    }
    // Loaded last, once the files are all there. With an empty list this also drops the courses
    // loaded before.
    QV_LoadQVContent(kCourseFolder);
}

// Empties the course folder again when the scene goes.
class CourseKeeper : public SetupKeeper {
public:
    CourseKeeper() : SetupKeeper(MACHINE_TREADMILL, 1) {}
    // Runs before the base destructor, so the emptied folder is loaded while the scene's settings
    // still hold; the kept course name is put back after that.
    ~CourseKeeper() override { WriteCourses({}); }
};

CScenaraCourseScreen* ShowCourses(CourseKeeper& keeper, CWnd* parent, const std::vector<std::string>& names,
                                  const std::function<void()>& pump) {
    WriteCourses(names);
    // Cleared before the page is made, so that a course chosen earlier does not decide which one
    // shows first.
    g_courseName.clear();
    auto* page = ShowPage<CScenaraCourseScreen>(keeper, parent, pump);
    return page;
}

const std::vector<std::string> kCourseNames = {"Lake Shore", "Ridge Run", "Harbour Lights"};

std::unique_ptr<SceneWindows> BuildCourseList(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<CourseKeeper>();
    auto* page = ShowCourses(*keeper, parent, kCourseNames, pump);
    // One step on from the first course, which puts the second on show.
    page->SendMessage(WM_COURSE_STEP, 0, 0);
    pump();
    return keeper;
}

// The first course on show: no course before it.
std::unique_ptr<SceneWindows> BuildCourseFirst(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<CourseKeeper>();
    ShowCourses(*keeper, parent, kCourseNames, pump);
    return keeper;
}

std::unique_ptr<SceneWindows> BuildCourseDetail(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<CourseKeeper>();
    auto* page = ShowCourses(*keeper, parent, kCourseNames, pump);
    page->SendMessage(WM_COURSE_STEP, 0, 0);
    pump();
    const RECT& frame = g_layoutMetrics->menu.courseList.frame;
    // A point halfway across the frame and 40 pixels below its top edge. The release alone chooses
    // the course, so no button-down is sent, unlike on the level page.
    const LPARAM at = MAKELPARAM((frame.left + frame.right) / 2, frame.top + 40);
    page->SendMessage(WM_LBUTTONUP, 0, at);
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> BuildCourseEmpty(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<CourseKeeper>();
    ShowCourses(*keeper, parent, {}, pump);
    return keeper;
}

}  // namespace

const std::vector<GalleryScene>& SetupScenes() {
    static constexpr GalleryScene kScenes[] = {
        {"setup-manual", &BuildManual},
        {"setup-custom-stage", &BuildCustomStage},
        {"setup-cool-down", &BuildCoolDown},
        {"setup-level-treadmill", &BuildLevelTreadmill},
        {"setup-level-bike", &BuildLevelBike},
        {"setup-fitness-test", &BuildFitnessTest},
        {"setup-constant-watts", &BuildConstantWatts},
        {"setup-goal-race", &BuildGoalRace},
        {"setup-calorie-goal", &BuildCalorieGoal},
        {"setup-heart-rate", &BuildHeartRate},
        {"setup-course-list", &BuildCourseList},
        {"setup-course-detail", &BuildCourseDetail},
        {"setup-course-empty", &BuildCourseEmpty},
        {"setup-course-first", &BuildCourseFirst},
    };
    // A new scene needs both its row above and a higher count in the header, or the build stops
    // here.
    static_assert(std::size(kScenes) == kSetupSceneCount);
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<GalleryScene> scenes(std::begin(kScenes), std::end(kScenes));
    return scenes;
}
