// The window bases' sheets: their scenes (a button sheet, a page under the
// safety-key notice) built from real windows on a headless screen of the
// sheet's size, in English, German and Japanese, and the screen copied onto
// the canvas.
#include "Sheets.h"
#include "core/Debug.h"
#include "core/Process.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/scenes/WindowBaseScenes.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

namespace {

struct Language {
    int number;
    const char* code;
};
constexpr Language kLanguages[] = {{0, "en"}, {1, "de"}, {7, "ja"}};

void RunMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

SIZE ScreenSize(const SheetContext&) {
    return SIZE{CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight()};
}

}  // namespace

// What the main window sets up at start-up, the scene, and the screen as it
// shows it.
void DrawGalleryScene(const SheetContext& context, SheetCanvas& canvas, const GalleryScene& scene, int language) {
    const int width = canvas.Width(), height = canvas.Height();
    // The settings have no database here, and say so at every write: the
    // language's, and those of scenes that set a machine or club mode.
    PlatformDebug_BeginCapture();
    _systemSettings.SetLanguage((tagLANGUAGE)language);
    SetUILanguage(language);
    LanguageFace face = FaceForLanguage(language);
    SetupTextStyles(face.face, face.charset);
    g_imageModule = context.images;
    CLayoutMetrics metrics;
    g_layoutMetrics = &metrics;
    CreateBackBuffer(width, height);
    {
        CWnd main;
        main.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
        RunMessages();
        std::unique_ptr<SceneWindows> windows = scene.build(&main, RunMessages);
        RunMessages();
        HDC screen = GetDC(nullptr);
        BitBlt(canvas.Dc(), 0, 0, width, height, screen, 0, 0, SRCCOPY);
        ReleaseDC(nullptr, screen);
        windows.reset();
        main.DestroyWindow();
    }
    FreeBackBuffer();
    g_layoutMetrics = nullptr;
    g_imageModule = nullptr;
    PlatformDebug_EndCapture();
}

std::vector<Sheet> SceneSheets(const std::vector<GalleryScene>& scenes) {
    std::vector<Sheet> sheets;
    for (const GalleryScene& scene : scenes)
        for (const Language& language : kLanguages)
            sheets.push_back(Sheet{std::string(scene.name) + "-" + language.code, &ScreenSize,
                                   [&scene, number = language.number](const SheetContext& c, SheetCanvas& canvas) {
                                       DrawGalleryScene(c, canvas, scene, number);
                                   }});
    return sheets;
}

std::vector<Sheet> WindowBaseSheets() { return SceneSheets(WindowBaseScenes()); }
