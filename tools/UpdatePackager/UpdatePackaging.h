// Making a USB update package (the format: install/README.md): a folder with
// the update script "update.config" and the files its items name, made from
// a device root laid out by the install step. Used by the UpdatePackager
// program and by the tests.
#pragma once

#include <string>
#include <vector>

namespace updpkg {

// What a made package may be broken by, for the tests of the update manager.
enum class Breakage {
    None,
    BadCrc,        // the system image's CRC does not match its first 128 KiB
    MissingFile,   // the script names a console package that is not there
    CutPackage,    // the console package ends early
    BadXml,        // the script is not well-formed XML
    PathsOutside,  // file names and targets outside the drive and the device's volumes
};

struct Options {
    std::string out;          // the package folder (made; emptied first)
    std::string deviceRoot;   // a device root laid out by the install step
    std::string binFolder;    // the build's programs: Setup.dll, UpdateSelfTest
    int major = 0, minor = 0; // the file version stamped into the programs and libraries
    // Items: "ui", "io", "os", "fileio", "testsuite" (empty: all).
    std::vector<std::string> items;
    Breakage breakage = Breakage::None;
};

bool ParseBreakage(const std::string& name, Breakage& breakage);
bool MakePackage(const Options& options, std::string& error);

// Rewrites the FileVersion and ProductVersion of a program's or library's
// version record (core/Version.h) in place; false when the file has no record
// or the new text does not fit it.
bool StampFileVersion(const std::string& hostPath, int major, int minor, std::string& error);

// A system image of `bytes` bytes (at least 128 KiB) carrying its CRC at byte 16.
std::string MakeSystemImage(size_t bytes, unsigned seed);
// A TI-TXT firmware image of the motor board.
std::string MakeFirmwareText(unsigned seed);

}  // namespace updpkg
