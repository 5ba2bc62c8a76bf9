// ImageGenerator: draws every picture of the console's two image libraries
// and the key beep.
//
//   ImageGenerator <output folder>
//
// writes <out>/VelmoraImages/<id>.png (1368 x 768 screen),
// <out>/VelmoraImages10Inch/<id>.png (1024 x 600 screen) and
// <out>/sounds/beep.wav. The resource-pack builder reads those folders.
#include "Generator.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const int written = art::GenerateAll(argv[1]);
        std::printf("ImageGenerator: %d files in %s\n", written, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ImageGenerator: %s\n", e.what());
        return 1;
    }
    return 0;
}
