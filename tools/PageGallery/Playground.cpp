// The playgrounds' options and console set-up.
#include "Playground.h"

#include "foundation/controls/windows/BaseWnd.h"

#include "core/Debug.h"
#include "core/Process.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "gui/internal/Display.h"
#include "gui/internal/Screen.h"
#include "settings/SystemSettings.h"

#include <cstdio>
#include <cstring>

// Fields are written as they are parsed, so a false return can leave some of them changed, and a
// repeated option overrides its earlier value. An option in last place has no value to take and
// falls through to the final else, which refuses it.
bool ParsePlaygroundOptions(int argc, char** argv, const char* mode, const char* extra, PlaygroundOptions* options) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], mode)) continue;
        // Only steps over the flag and its value, which are not stored in the options.
        if (extra && !std::strcmp(argv[i], extra) && i + 1 < argc) {
            ++i;
        } else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &options->width, &options->height) != 2) return false;
        } else if (!std::strcmp(argv[i], "--language") && i + 1 < argc) {
            const std::string code = argv[++i];
            // These are language numbers, not list positions: Japanese is 7, as in kLanguages of
            // WindowBaseSheets.cpp.
            if (code == "en") options->language = 0;
            else if (code == "de") options->language = 1;
            else if (code == "ja") options->language = 7;
            else return false;
        } else {
            return false;
        }
    }
    return true;
}

// Fills globals that pages read, so it must run before a page is opened; TearDownPlaygroundConsole
// releases them.
bool SetUpPlaygroundConsole(const PlaygroundOptions& options) {
    // Width alone decides: 1368 takes the large library, every other width, such as 1024, the
    // 10-inch one.
    g_imageModule = LoadLibraryW(options.width == 1368 ? L"\\Nand Flash\\VelmoraImages.dll"
                                                       : L"\\Nand Flash\\VelmoraImages10Inch.dll");
    if (!g_imageModule) return false;
    PlatformDebug_BeginCapture();  // the settings have no database here, and say so
    _systemSettings.SetLanguage((tagLANGUAGE)options.language);
    PlatformDebug_EndCapture();
    SetUILanguage(options.language);
    // The text styles depend on the language, whose face and character set they are built with.
    LanguageFace face = FaceForLanguage(options.language);
    SetupTextStyles(face.face, face.charset);
    g_layoutMetrics = new CLayoutMetrics;
    CreateBackBuffer(options.width, options.height);
    return true;
}

// The cached pictures go before the library they were loaded from, the same order main.cpp keeps
// between screens.
void TearDownPlaygroundConsole() {
    FreeBackBuffer();
    delete g_layoutMetrics;
    g_layoutMetrics = nullptr;
    FreeImageCache();
    FreeLibrary(g_imageModule);
    g_imageModule = nullptr;
}

// The main window must exist first as the page's parent, and the page gets its background before
// it is shown. The picture comes from g_imageModule, so the console must be set up already.
void OpenPlaygroundPage(const PlaygroundOptions& options, CWnd* main, CBaseWnd* page) {
    constexpr int kMenuBackground = 104;
    main->CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, options.width, options.height, nullptr, nullptr);
    page->Create(main, 0, 0, options.width, options.height);
    page->SetBackgroundImage(GetImage(g_imageModule, kMenuBackground));
    page->Show();
}

int RunPlaygroundProgram(int argc, char** argv, const PlaygroundProgram& program) {
    plat::DisplayOptions display;
    display.title = program.title;
    std::string error;
    PlaygroundOptions options;
    // Only the display's parser fills the error text; when the playground's own options are wrong,
    // the usage line is printed without a reason.
    if (!plat::DisplayParseOptions(argc, argv, &display, &error) ||
        !ParsePlaygroundOptions(argc, argv, program.mode, program.extra, &options)) {
        std::fprintf(stderr, "usage: PageGallery %s %s%s%s\n", program.mode, program.usage, error.empty() ? "" : ": ",
                     error.c_str());
        return 2;
    }
    // The screen takes its size before the console is set up for that same size.
    if (!plat::ConfigureScreen(options.width, options.height) || !SetUpPlaygroundConsole(options)) {
        std::fprintf(stderr, "PageGallery: cannot set up a %dx%d console\n", options.width, options.height);
        return 1;
    }
    if (!plat::DisplayStart(display, &error)) {
        std::fprintf(stderr, "PageGallery: %s\n", error.c_str());
        return 1;
    }
    // Blocks until the playground ends, so the console's globals stay valid for its whole run.
    program.run(options);
    plat::DisplayStop();
    TearDownPlaygroundConsole();
    return 0;
}
