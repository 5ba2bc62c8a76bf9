// What tools/UpdatePackager puts into a package.
#include "UpdatePackaging.h"

#include "FlashWriter.h"
#include "PackageArchive.h"
#include "TiTxt.h"
#include "UpdateHelpers.h"
#include "UpdateScript.h"

#include "TestSupport.h"
#include "core/Codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Makes packages from a small device root and reads them back with the update manager's own
// parsers, so that writer and reader are held to the same format. The fixture lays out files that
// belong in the package and files that must stay behind, with the test program itself standing in
// for the console's programs. ReadAll fetches a file's raw bytes for the parsers and comparisons;
// a file that cannot be opened gives an empty string, which the checks then turn down.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class Packager : public ::testing::Test {
protected:
    Packager() {
        root.WriteHostFile("Nand Flash/sounds/beep.wav", "beep");
        root.WriteHostFile("Nand Flash/data/users.db", "users");
        root.WriteHostFile("Nand Flash/data/VelmoraPrograms.db", "programs");
        root.WriteHostFile("Nand Flash/RegCalibrate.dat", "calibration");
        root.WriteHostFile("Nand Flash/SoftwareMemory.log", "log");
        // The running test is an ELF file at hand; the stamping tests need it to carry a version
        // record.
        fs::copy_file("/proc/self/exe", root.HostPath("Nand Flash/RQ773.exe"));
        fs::copy_file("/proc/self/exe", root.HostPath("Nand Flash/renova.exe"));
        // Beside "Nand Flash", not in it, so the package's own files are not met when the flash
        // folder is walked.
        options.out = root.HostPath("usb");
        options.deviceRoot = root.Path();
        // Must hold UpdateSelfTest and Setup.dll, which MakePackage takes from there.
        options.binFolder = PACKAGER_BIN_FOLDER;
        options.major = 3;
        options.minor = 12;
    }
    // The options take their paths from this root, so it is filled before they are set.
    testsupport::TempDeviceRoot root;
    updpkg::Options options;
};

TEST_F(Packager, MakesAScriptAndEveryFileItNames) {
    std::string error;
    ASSERT_TRUE(updpkg::MakePackage(options, error)) << error;
    CUpdateScript script;
    ASSERT_TRUE(script.LoadBytes(ReadAll(options.out + "/update.config")));
    EXPECT_EQ(script._ui._major, 3);
    EXPECT_EQ(script._ui._minor, 12);
    EXPECT_EQ(script._fullScreen, 1);
    for (const std::wstring* name : {&script._ui._updateFileName, &script._io._updateFileName, &script._os._updateFileName}) {
        // The name is checked as the script has it, then turned into a host path to see that the
        // file is there.
        EXPECT_TRUE(IsDriveRelativeName(*name));
        std::string host = plat::ToUtf8(*name);
        std::replace(host.begin(), host.end(), '\\', '/');
        EXPECT_TRUE(fs::is_regular_file(options.out + "/" + host)) << host;
    }
    const std::string image = ReadAll(options.out + "/os/NK.bin");
    // An assertion, since the CRC below reads that many bytes of the image.
    ASSERT_GE(image.size(), kImageCrcBytes);
    uint32_t stored;
    // Copied as four raw bytes, which reads the lowest-first CRC correctly on a little-endian
    // host.
    memcpy(&stored, image.data() + kImageCrcOffset, 4);
    EXPECT_EQ(ImageHeaderCrc((const uint8_t*)image.data()), stored);
    plat::bsl::FirmwareImage firmware;
    EXPECT_TRUE(plat::bsl::ParseTiTxt(ReadAll(options.out + "/firmware/MCB.txt"), firmware, error)) << error;
    EXPECT_TRUE(fs::is_regular_file(options.out + "/TestSuite/SelfTest.exe"));
}

TEST_F(Packager, TheConsolePackageCarriesTheSoftwareStampedButNotTheMachinesData) {
    std::string error;
    ASSERT_TRUE(updpkg::MakePackage(options, error)) << error;
    const std::string bytes = ReadAll(options.out + "/Velmora.vpk");
    const plat::pkg::ReadAt read = plat::pkg::MemoryReader(bytes);
    plat::pkg::Package package;
    // ReadTable fills the package that VerifyContents then goes through, so their order is fixed.
    ASSERT_TRUE(plat::pkg::ReadTable(read, bytes.size(), package, error)) << error;
    ASSERT_TRUE(plat::pkg::VerifyContents(read, package, error)) << error;
    // A set, because a directory walk gives its files in no set order.
    std::set<std::wstring> paths;
    for (const auto& e : package.entries) paths.insert(e.path);
    // Of the data, only the named programs: they are the software's.
    EXPECT_EQ(paths, (std::set<std::wstring>{L"RQ773.exe", L"qorsa.exe", L"sounds\\beep.wav",
                                             L"data\\VelmoraPrograms.db", L"Setup.dll"}));
    EXPECT_EQ(package.Setup().path, L"Setup.dll");
    for (const auto& e : package.entries)
        if (e.path == L"RQ773.exe") {
            // The entry's bytes are cut straight out of the package and searched for the stamped
            // text.
            const std::string program = bytes.substr(e.offset, e.size);
            EXPECT_NE(program.find("FileVersion=3,12,0,0"), std::string::npos);
        }
    EXPECT_EQ(ReadAll(root.HostPath("Nand Flash/RQ773.exe")), ReadAll("/proc/self/exe"));  // the source stays as it was
}

TEST_F(Packager, StampsOnlyWhatFitsTheVersionRecord) {
    const std::string copy = root.HostPath("stamped");
    fs::copy_file("/proc/self/exe", copy);
    std::string error;
    // This stamps the same file that the next call tries, so the record must still be found after
    // a rewrite.
    EXPECT_TRUE(updpkg::StampFileVersion(copy, 2, 0, error)) << error;
    // "1234567890,1234567890,0,0" has 25 characters against 7 for "2,0,0,0", and it goes in twice,
    // which is more than the record holds.
    EXPECT_FALSE(updpkg::StampFileVersion(copy, 1234567890, 1234567890, error));
    root.WriteHostFile("not-elf", "text");
    // Four bytes are less than an ELF header, so the first read already falls short.
    EXPECT_FALSE(updpkg::StampFileVersion(root.HostPath("not-elf"), 2, 0, error));
}

TEST_F(Packager, BreaksAPackageOnRequest) {
    // Each case pairs a breakage with a check that returns true when the finished folder is broken
    // in just that way.
    struct Case {
        updpkg::Breakage breakage;
        std::function<bool(const std::string& out)> broken;
    } cases[] = {
        {updpkg::Breakage::BadCrc,
         [](const std::string& out) {
             const std::string image = ReadAll(out + "/os/NK.bin");
             uint32_t stored;
             memcpy(&stored, image.data() + kImageCrcOffset, 4);
             return ImageHeaderCrc((const uint8_t*)image.data()) != stored;
         }},
        {updpkg::Breakage::MissingFile, [](const std::string& out) { return !fs::exists(out + "/Velmora.vpk"); }},
        {updpkg::Breakage::CutPackage,
         [](const std::string& out) {
             const std::string bytes = ReadAll(out + "/Velmora.vpk");
             std::string error;
             plat::pkg::Package package;
             // The cut must already show in reading the table; the contents are not verified here.
             return !plat::pkg::ReadTable(plat::pkg::MemoryReader(bytes), bytes.size(), package, error);
         }},
        {updpkg::Breakage::BadXml,
         [](const std::string& out) {
             CUpdateScript script;
             return !script.LoadBytes(ReadAll(out + "/update.config"));
         }},
        {updpkg::Breakage::PathsOutside,
         [](const std::string& out) {
             CUpdateScript script;
             // The script must still load: the fault lies in its paths, not in its XML. Both a
             // file name and a deletion target are tested.
             return script.LoadBytes(ReadAll(out + "/update.config")) && !IsDriveRelativeName(script._ui._updateFileName) &&
                    !IsFileIOTarget(script._deleteDirs.at(0));
         }},
    };
    for (const Case& c : cases) {
        // All cases share one output folder; MakePackage empties it first, so no breakage carries
        // over to the next.
        options.breakage = c.breakage;
        std::string error;
        // Making a broken package is itself a success, so an error here means the packager failed.
        ASSERT_TRUE(updpkg::MakePackage(options, error)) << error;
        EXPECT_TRUE(c.broken(options.out)) << (int)c.breakage;
    }
}

}  // namespace
