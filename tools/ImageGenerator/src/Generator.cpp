/*
 * Renders each entry of the image table once per screen type into a PNG named by its id, in that
 * library's own folder, and then writes one beep sound.
 */
#include "Generator.h"

#include "Beep.h"
#include "ImageTable.h"
#include "Png.h"

#include <filesystem>

namespace art {

int GenerateAll(const std::string& outputFolder) {
    namespace fs = std::filesystem;
    int written = 0;
    for (Screen screen : {Screen::Large, Screen::TenInch}) {
        const fs::path folder = fs::path(outputFolder) / LibraryName(screen);
        fs::create_directories(folder);
        for (const ImageSpec& desc : ImageTable()) {
            WriteRgbPng((folder / (std::to_string(desc.id) + ".png")).string(), Render(desc, screen));
            ++written;
        }
    }
    const fs::path sounds = fs::path(outputFolder) / "sounds";
    fs::create_directories(sounds);
    WriteBeepWav((sounds / "beep.wav").string());
    // `written` counts the pictures; the 1 is the beep.
    return written + 1;
}

}  // namespace art
