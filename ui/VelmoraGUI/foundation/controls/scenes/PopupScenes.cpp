// The popups' scenes and the popup playground.
#include "PopupScenes.h"

#include "SceneSupport.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/popups/QuestionPopup.h"
#include "foundation/controls/popups/ZoomPopup.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/PageWnd.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"

#include <iterator>

namespace {

using scenes::At;
using scenes::Windows;

constexpr int kHomeBackground = 102, kMenuBackground = 104, kWorkoutBackground = 579;
constexpr int kInfoImage = 483;
constexpr int kTileCaptionStyle = 3;
// The home page's program tiles (buttons 1-6) and their information buttons
// (8-13); the zoom chart's button stands where the home page has its user
// settings information (15).
constexpr int kFirstTile = 1, kFirstInfo = 8, kZoomButton = 15, kTileCount = 6;
// Each row holds the two images CImageButton::Create takes for one tile, in the order of the
// program categories: row i belongs to button 1 + i and to information button 8 + i.
constexpr int kTileImages[kTileCount][2] = {{482, 506}, {481, 503}, {480, 493}, {479, 496}, {478, 504}, {477, 505}};
// The same programs as the menu pages' category tabs.
constexpr int kTabImages[kTileCount] = {529, 528, 527, 526, 525, 524};

// The result is in screen coordinates, which the popups take as their starting point and which Tap
// turns back into client coordinates.
POINT Centre(CWnd& window) {
    RECT rect;
    window.GetWindowRect(&rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The home page's programs: each tile with its caption below and its
// information button, which opens the shared message popup out of itself
// with the program's help and the action button; the zoom button opens the
// zoom popup the page is given.
class HomePage : public scenes::CaptionedPage<CPageWnd> {
public:
    explicit HomePage(CWnd* parent) : CaptionedPage(parent) {}

    // Must run once, after the layout metrics are set. The number of a button is both its index
    // into the home layout's places and the index it reports when clicked, so changing one of the
    // constants moves the button as well.
    void Build(Windows& windows) {
        SetBackgroundImage(GetImage(g_imageModule, kHomeBackground));
        const HomeScreenMetrics& home = g_layoutMetrics->home;
        // The machine type chooses the captions here and the help texts in OnButtonClick, so it
        // has to be set before the page is built and stay the same while the page is used.
        const int machineType = _systemSettings.GetMachineType();
        for (int i = 0; i < kTileCount; ++i) {
            auto* tile = windows.Keep(std::make_unique<CImageButton>());
            const POINT at = home.buttons[kFirstTile + i];
            tile->Create(this, g_imageModule, kTileImages[i][0], kTileImages[i][1], at.x, at.y, kFirstTile + i);
            tile->CreateCaption((UINT)ProgramCategoryPair(i, machineType).titleId, TextStyle(kTileCaptionStyle),
                                kCaptionBelow, 0, 0);
            Add(tile);
            // Pushed in tile order, so Info(i) is the information button of tile i.
            _info.push_back(AddInfoButton(windows, kFirstInfo + i));
        }
        _zoomButton = AddInfoButton(windows, kZoomButton);
    }
    void SetZoomPopup(CZoomPopup* zoom) { _zoom = zoom; }
    CImageButton* Info(int i) const { return _info[i]; }
    CImageButton* ZoomButton() const { return _zoomButton; }

    DECLARE_MESSAGE_MAP()
    afx_msg LRESULT OnButtonClick(WPARAM button, LPARAM index) {
        // The click message carries the button's own address in WPARAM, and the popup grows out of
        // that button's centre.
        const POINT from = Centre(*reinterpret_cast<CImageButton*>(button));
        if (index == kZoomButton) {
            // A page that was given no zoom popup ignores this button.
            if (_zoom) _zoom->Open(from.x, from.y);
        } else if (index >= kFirstInfo && index < kFirstInfo + kTileCount) {
            // Information button 10 gives category 2, the same number Build used for the caption
            // of tile 3. Clicks on the tiles themselves (1 to 6) match neither branch and do
            // nothing.
            const ProgramCategoryText help = ProgramCategoryPair((int)index - kFirstInfo, _systemSettings.GetMachineType());
            g_pageShared._messagePopup->Show((UINT)help.titleId, (UINT)help.descriptionId, from.x, from.y, true, false);
        }
        return 0;
    }

private:
    CImageButton* AddInfoButton(Windows& windows, int index) {
        auto* info = windows.Keep(std::make_unique<CImageButton>());
        const POINT at = g_layoutMetrics->home.buttons[index];
        info->Create(this, g_imageModule, kInfoImage, 0, at.x, at.y, index);
        Add(info);
        return info;
    }
    void Add(CImageButton* button) {
        AddButton(button);
        button->Show();
    }

    std::vector<CImageButton*> _info;
    CImageButton* _zoomButton = nullptr;
    CZoomPopup* _zoom = nullptr;
};

BEGIN_MESSAGE_MAP(HomePage, scenes::CaptionedPage<CPageWnd>)
ON_MESSAGE(WM_BUTTON_CLICK, &HomePage::OnButtonClick)
END_MESSAGE_MAP()

// The settings a scene stands on (in a club or not, the machine), set for
// it whatever a test before left, and put back when its windows go.
class MachineWindows : public Windows {
public:
    // The old values are read in the initializer list, before the body changes a setting. The
    // setters are called only where the wanted value differs.
    MachineWindows(bool club, tagMACHINE_TYPE machineType)
        : _club(_systemSettings.GetIsInClub()), _machineType(_systemSettings.GetMachineType()),
          _model(_systemSettings.GetModel()) {
        if (club != _club) _systemSettings.SetIsInClub(club);
        if (machineType != _machineType) _systemSettings.SetMachineType(machineType);
    }
    // This body runs before the base destructor destroys the windows, so the settings are already
    // back while the windows go.
    ~MachineWindows() override {
        if (_systemSettings.GetIsInClub() != _club) _systemSettings.SetIsInClub(_club);
        // The constructor does not set a model itself, so the model is written back only together
        // with a changed machine type, and after it.
        if (_systemSettings.GetMachineType() != _machineType) {
            _systemSettings.SetMachineType(_machineType);
            _systemSettings.SetModel(_model);
        }
    }

private:
    bool _club;
    tagMACHINE_TYPE _machineType;
    int _model;
};

HomePage* BuildHomePage(Windows& windows, CWnd* parent) {
    // The page is kept first. Windows destroys the newest first, so the tiles, the information
    // buttons and the zoom popup go before the page that is their parent.
    auto* page = windows.Keep(std::make_unique<HomePage>(parent));
    page->Build(windows);
    auto* zoom = windows.Keep(std::make_unique<CZoomPopup>());
    zoom->Create(page);
    page->SetZoomPopup(zoom);
    page->Show();
    return page;
}

// A tap: down and up at the point, as a finger gives them.
void Tap(CWnd& window, POINT at) {
    // The mouse messages carry client coordinates, so the screen point is converted for this
    // window. Both are sent, not posted: the button has handled the whole tap when this returns,
    // and what it posted waits for the next pump.
    POINT client = at;
    window.ScreenToClient(&client);
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    window.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
}

std::unique_ptr<SceneWindows> BuildMessagePopup(CWnd* parent, const std::function<void()>& pump) {
    auto windows = std::make_unique<MachineWindows>(false, MACHINE_TREADMILL);
    HomePage* page = BuildHomePage(*windows, parent);
    // The page is pumped before the tap so that it is on the screen when the popup opens over it;
    // the second pump handles what the tap posted.
    pump();
    Tap(*page->Info(0), Centre(*page->Info(0)));
    pump();
    return windows;
}

std::unique_ptr<SceneWindows> BuildZoomPopup(CWnd* parent, const std::function<void()>& pump) {
    auto windows = std::make_unique<MachineWindows>(false, MACHINE_TREADMILL);
    HomePage* page = BuildHomePage(*windows, parent);
    pump();
    // The tap reaches CZoomPopup::Open through the page's click handler. Open only posts
    // WM_POPUP_OPEN, so the box grows during the pump that follows.
    Tap(*page->ZoomButton(), Centre(*page->ZoomButton()));
    pump();
    return windows;
}

struct QuestionScene {
    UINT titleId, bodyId;
    QuestionMode mode;
    bool club;
    tagMACHINE_TYPE machineType;
};

// A menu page with the program-category tabs along its foot (or the
// workout page for the heart-rate notice) under the question popup.
std::unique_ptr<SceneWindows> BuildQuestion(CWnd* parent, const std::function<void()>& pump, const QuestionScene& scene) {
    auto windows = std::make_unique<MachineWindows>(scene.club, scene.machineType);
    // The notice mode differs in three ways: another background, no tabs, and a popup moved to its
    // own rectangle.
    const bool notice = scene.mode == QuestionMode::kHeartRateNotice;
    auto* page = windows->Keep(std::make_unique<scenes::CaptionedPage<CPageWnd>>(parent));
    page->SetBackgroundImage(GetImage(g_imageModule, notice ? kWorkoutBackground : kMenuBackground));
    if (!notice) {
        for (int i = 0; i < kTileCount; ++i) {
            auto* tab = windows->Keep(std::make_unique<CToggleButton>());
            // The tabs stand 120 apart on the large screen, from x = 330 to x = 930, and At scales
            // them to the screen in use.
            const POINT at = At(330 + 120 * i, 640);
            tab->Create(page, g_imageModule, kTabImages[i], 0, at.x, at.y, 2 + i);
            page->AddButton(tab);
            tab->Show();
        }
    }
    page->Show();
    const WorkoutScreenMetrics& workout = g_layoutMetrics->workout;
    auto* popup = windows->Keep(std::make_unique<CQuestionPopup>());
    const RECT& created = workout.questionPopupRect;
    popup->Create(page, created.left, created.top, created.right, created.bottom);
    // The popup is created in the ordinary question rectangle first and moved before it opens.
    if (notice) popup->SetWindowRect(&workout.heartRateNoticeRect, TRUE);
    pump();
    popup->Open(scene.titleId, scene.bodyId, scene.mode);
    pump();
    return windows;
}

template <int Index>
std::unique_ptr<SceneWindows> BuildQuestionScene(CWnd* parent, const std::function<void()>& pump) {
    // Paused: tap to continue; choose a program (plain and in a club);
    // the goal programs on a bike; end the workout for a new program?; the
    // heart-rate notice.
    static constexpr QuestionScene kScenes[] = {
        {106, 415, QuestionMode::kResume, false, MACHINE_TREADMILL},
        {159, 0, QuestionMode::kProgramChoice, false, MACHINE_TREADMILL},
        {159, 0, QuestionMode::kProgramChoice, true, MACHINE_TREADMILL},
        {7, 0, QuestionMode::kGoalChoice, false, MACHINE_BIKE},
        {5, 160, QuestionMode::kYesNo, false, MACHINE_TREADMILL},
        {6, 279, QuestionMode::kHeartRateNotice, false, MACHINE_TREADMILL},
    };
    // The table of scenes takes functions with only a parent and a pump, so the scene number is a
    // template argument and each number makes a function of its own. The numbers must follow the
    // rows above: 3 is the goal choice on a bike.
    return BuildQuestion(parent, pump, kScenes[Index]);
}

// Owns the windows it was built from, so the buttons and popups last as long as the caller keeps
// the playground. The points are copies taken when it was built and do not follow a button that
// moves later.
class Playground : public PopupPlayground {
public:
    const std::vector<POINT>& MessageButtons() const override { return _messageButtons; }
    POINT ZoomButton() const override { return _zoomButton; }

    Windows _windows;
    std::vector<POINT> _messageButtons;
    POINT _zoomButton{};
};

}  // namespace

const std::vector<GalleryScene>& PopupScenes() {
    static constexpr GalleryScene kScenes[] = {
        {"message-popup", &BuildMessagePopup},
        {"zoom-popup", &BuildZoomPopup},
        {"question-resume", &BuildQuestionScene<0>},
        {"question-programs", &BuildQuestionScene<1>},
        {"question-programs-club", &BuildQuestionScene<2>},
        {"question-goals-bike", &BuildQuestionScene<3>},
        {"question-yes-no", &BuildQuestionScene<4>},
        {"question-heart-rate", &BuildQuestionScene<5>},
    };
    // Adding a scene without raising kPopupSceneCount in the header stops the build here.
    static_assert(std::size(kScenes) == kPopupSceneCount);
    static const std::vector<GalleryScene> scenes(std::begin(kScenes), std::end(kScenes));
    return scenes;
}

std::unique_ptr<PopupPlayground> BuildPopupPlayground(CWnd* parent, const std::function<void()>& pump) {
    auto playground = std::make_unique<Playground>();
    // Unlike the scenes, this uses plain Windows: the page takes the machine type and club setting
    // in force and changes neither.
    HomePage* page = BuildHomePage(playground->_windows, parent);
    for (int i = 0; i < kTileCount; ++i) playground->_messageButtons.push_back(Centre(*page->Info(i)));
    playground->_zoomButton = Centre(*page->ZoomButton());
    pump();
    return playground;
}
