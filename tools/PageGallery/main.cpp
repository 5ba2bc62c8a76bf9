// PageGallery --out DIR [--packs DIR]: draws every sheet of the gallery for
// the large screen (1368 x 768) and the 10-inch screen (1024 x 600) with the
// built image packs, into DIR/<screen>-<sheet>.png, and prints each path.
// PageGallery --interactive-keypad ...: a keypad on the display (Sheets.h).
// PageGallery --interactive-entry ...: the keyboard and the date pad (Sheets.h).
#include "gui/internal/Screen.h"
#include "Sheets.h"
#include "core/DeviceRoot.h"
#include "core/Process.h"
#include "foundation/Image.h"
#include "foundation/layout/LayoutMetrics.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct ScreenSize {
    const char* name;
    int width, height;
    const wchar_t* library;
};

constexpr ScreenSize kScreens[] = {{"large", 1368, 768, L"VelmoraImages.dll"},
                                   {"10inch", 1024, 600, L"VelmoraImages10Inch.dll"}};

int Usage() {
    std::fprintf(stderr, "usage: PageGallery --out DIR [--packs DIR]\n"
                         "       PageGallery --interactive [--size WxH] [--language en|de|ja] [--display KIND]\n"
                         "       PageGallery --interactive-keypad [--size WxH] [--language en|de|ja] [--display KIND]\n"
                         "       PageGallery --interactive-entry [--size WxH] [--language en|de|ja] [--display KIND]\n"
                         "       PageGallery --interactive-menu [--device-root DIR] [--size WxH] [--language en|de|ja]"
                         " [--display KIND]\n");
    return 2;
}

// The packs go into the device root `root` (those it holds already stay),
// where the image libraries load from as on the device.
bool CopyPacks(const fs::path& packs, const fs::path& root) {
    std::error_code error;
    fs::create_directories(root / "Nand Flash", error);
    for (const fs::directory_entry& e : fs::directory_iterator(packs, error)) {
        const fs::path target = root / "Nand Flash" / e.path().filename();
        if (e.path().extension() == ".dll" && !fs::exists(target)) fs::copy_file(e.path(), target, error);
    }
    PlatformSetDeviceRoot(root.string());
    return !error;
}

// A device root of the gallery's own holding the packs.
bool PrepareDeviceRoot(const fs::path& packs, fs::path& root) {
    std::string pattern = (fs::temp_directory_path() / "page-gallery-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    root = pattern;
    return CopyPacks(packs, root);
}

// A playground (the popups' or the keypad's) in a device root of its own
// holding the built packs.
int RunWithPacks(int (*playground)(int, char**), int argc, char** argv) {
    fs::path root;
    if (!PrepareDeviceRoot(VELMORA_PACK_DIR, root)) {
        std::fprintf(stderr, "PageGallery: cannot lay out the packs of %s\n", VELMORA_PACK_DIR);
        return 1;
    }
    const int status = playground(argc, argv);
    std::error_code error;
    fs::remove_all(root, error);
    return status;
}

// The menu playground in the device root given (a person's, whose radio
// velmora-sim edits), the packs added when it lacks them, else in one of its
// own.
int RunMenuWithPacks(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--device-root")) continue;
        if (!CopyPacks(VELMORA_PACK_DIR, argv[i + 1])) {
            std::fprintf(stderr, "PageGallery: cannot lay out the packs in %s\n", argv[i + 1]);
            return 1;
        }
        return RunMenuPlayground(argc, argv);
    }
    return RunWithPacks(RunMenuPlayground, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--interactive")) return RunWithPacks(RunInteractive, argc, argv);
        if (!std::strcmp(argv[i], "--interactive-keypad")) return RunWithPacks(RunKeypadPlayground, argc, argv);
        if (!std::strcmp(argv[i], "--interactive-entry")) return RunWithPacks(RunEntryPlayground, argc, argv);
        if (!std::strcmp(argv[i], "--interactive-menu")) return RunMenuWithPacks(argc, argv);
    }
    std::string out, packs = VELMORA_PACK_DIR;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--packs") && i + 1 < argc)
            packs = argv[++i];
        else
            return Usage();
    }
    if (out.empty()) return Usage();
    std::error_code error;
    fs::create_directories(out, error);
    fs::path root;
    if (!PrepareDeviceRoot(packs, root)) {
        std::fprintf(stderr, "PageGallery: cannot lay out the packs of %s\n", packs.c_str());
        return 1;
    }
    std::vector<Sheet> sheets = LayoutSheets();
    for (const Sheet& sheet : WindowBaseSheets()) sheets.push_back(sheet);
    for (const Sheet& sheet : UserWidgetSheets()) sheets.push_back(sheet);
    for (const Sheet& sheet : UserPageSheets()) sheets.push_back(sheet);
    for (const Sheet& sheet : PopupSheets()) sheets.push_back(sheet);
    for (const Sheet& sheet : ValueControlSheets()) sheets.push_back(sheet);
    for (const Sheet& sheet : MediaSheets()) sheets.push_back(sheet);
    for (const Sheet& sheet : WorkoutWidgetSheets()) sheets.push_back(sheet);
    for (const Sheet& sheet : WorkoutPageSheets()) sheets.push_back(sheet);
    for (const Sheet& sheet : MenuSheets()) sheets.push_back(sheet);
    for (const Sheet& sheet : SetupSheets()) sheets.push_back(sheet);
    for (const Sheet& sheet : FirstBootSheets()) sheets.push_back(sheet);
    for (const Sheet& sheet : SettingsSheets()) sheets.push_back(sheet);
    for (const Sheet& sheet : HomeSheets()) sheets.push_back(sheet);
    int failures = 0;
    for (const ScreenSize& screen : kScreens) {
        plat::ConfigureScreen(screen.width, screen.height);
        HMODULE images = LoadLibraryW((std::wstring(L"\\Nand Flash\\") + screen.library).c_str());
        if (!images) {
            std::fprintf(stderr, "PageGallery: no image library for the %s screen\n", screen.name);
            ++failures;
            continue;
        }
        {
            const CLayoutMetrics metrics;
            const SheetContext context{metrics, images, screen.width == 1368};
            for (const Sheet& sheet : sheets) {
                const SIZE size = sheet.size(context);
                SheetCanvas canvas(size.cx, size.cy, images);
                sheet.draw(context, canvas);
                const std::string path = (fs::path(out) / (std::string(screen.name) + "-" + sheet.name + ".png")).string();
                if (canvas.Save(path)) {
                    std::printf("%s\n", path.c_str());
                } else {
                    std::fprintf(stderr, "PageGallery: cannot write %s\n", path.c_str());
                    ++failures;
                }
            }
        }
        // The cache keeps pictures by id only: the next screen loads its own.
        FreeImageCache();
        FreeLibrary(images);
    }
    fs::remove_all(root, error);
    return failures ? 1 : 0;
}
