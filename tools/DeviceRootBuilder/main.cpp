// DeviceRootBuilder [--device-root DIR] [--assets DIR]
//
// Builds the five factory databases into "<root>/nand flash/factory/" and
// makes their working copies in "nand flash/data/" where none exists. Run by
// the install step; safe to run again at any time.
#include "DatabaseBuilder.h"

#include "core/DeviceRoot.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    PlatformParseDeviceRootOption(argc, argv);
    std::string assets = VELMORA_DATABASE_ASSETS;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--assets") == 0 && i + 1 < argc) {
            assets = argv[++i];
        } else {
            fprintf(stderr, "usage: DeviceRootBuilder [--device-root DIR] [--assets DIR]\n");
            return 2;
        }
    }
    std::string log, error;
    bool ok = devroot::BuildDatabases(assets, log, error);
    fputs(log.c_str(), stdout);
    if (!ok) {
        fprintf(stderr, "DeviceRootBuilder: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
