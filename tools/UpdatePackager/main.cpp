// UpdatePackager: makes a USB update package from a laid-out device root.
//
//   UpdatePackager --out DIR [--device-root DIR] [--bin DIR] [--version MAJOR.MINOR]
//                  [--items ui,io,os,fileio,testsuite] [--break KIND]
//
// --device-root  a device root laid out by the install step (default ./device)
// --bin          the build's program folder (default: this program's)
// --version      the file version stamped into the package's programs and
//                libraries, and the version the script asks for (default:
//                the build's, minor + 1)
// --items        the script's items (default: all)
// --break        bad-crc, missing-file, cut-package, bad-xml or paths-outside:
//                a package that the update manager must refuse in that way
// The format is described in install/README.md.
#include "UpdatePackaging.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

int Usage() {
    fprintf(stderr,
            "usage: UpdatePackager --out DIR [--device-root DIR] [--bin DIR] [--version MAJOR.MINOR]\n"
            "                      [--items ui,io,os,fileio,testsuite] [--break bad-crc|missing-file|cut-package|"
            "bad-xml|paths-outside]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    updpkg::Options o;
    o.deviceRoot = "./device";
    o.binFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    o.major = VELMORA_VERSION_MAJOR;
    o.minor = VELMORA_VERSION_MINOR + 1;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (option == "--out") {
            o.out = value;
        } else if (option == "--device-root") {
            o.deviceRoot = value;
        } else if (option == "--bin") {
            o.binFolder = value;
        } else if (option == "--version") {
            if (sscanf(value.c_str(), "%d.%d", &o.major, &o.minor) != 2 || o.major < 0 || o.minor < 0) return Usage();
        } else if (option == "--items") {
            std::istringstream items(value);
            for (std::string item; std::getline(items, item, ',');) o.items.push_back(item);
        } else if (option == "--break") {
            if (!updpkg::ParseBreakage(value, o.breakage)) return Usage();
        } else {
            return Usage();
        }
    }
    if (o.out.empty()) return Usage();
    std::string error;
    if (!updpkg::MakePackage(o, error)) {
        fprintf(stderr, "UpdatePackager: %s\n", error.c_str());
        return 1;
    }
    printf("UpdatePackager: package %d.%d written to %s\n", o.major, o.minor, o.out.c_str());
    return 0;
}
