// Making USB update packages.
#include "UpdatePackaging.h"

#include "FlashWriter.h"
#include "PackageArchive.h"
#include "core/Codec.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace updpkg {
namespace {

// Fills a folder with an update script and the files it names, ready for a USB drive. MakePackage
// is the way in: it empties the folder, makes the files of the wanted items and writes the script
// last. The names below serve both sides: ScriptText writes them with the device's backslashes,
// and MakePackage puts those with folders through HostName to get the host path. Both sides ask
// Wanted with the same options, so script and files agree unless a Breakage is set. Reasons for a
// failure travel up in the error string.
const char kVersionSection[] = ".velmora_version";
const char kConsolePackage[] = "Velmora.vpk";
const char kFirmwareFile[] = "firmware\\MCB.txt";
const char kSystemImage[] = "os\\NK.bin";
const char kSelfTest[] = "TestSuite\\SelfTest.exe";
// 263144 bytes: more than the 128 KiB the CRC covers, so the image also has bytes the CRC does not
// look at.
constexpr size_t kSystemImageBytes = 256 * 1024 + 1000;

// Returns false so that a caller can set the reason and leave in one statement.
bool Fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

std::string HostName(const std::string& devicePart) {
    std::string host = devicePart;
    std::replace(host.begin(), host.end(), '\\', '/');
    return host;
}

// An error in making the folder is not looked at here: the stream then fails to open, and the
// result is false. Binary mode matters because the system image goes through here too.
bool WriteText(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return (bool)out;
}

// Pseudo-random bytes, the same for the same seed.
struct Bytes {
    // Unsigned arithmetic wraps, so any seed is good; seed 0 starts at state 1.
    explicit Bytes(unsigned seed) : state(seed * 2654435761u + 1) {}
    uint8_t Next() {
        // The byte is taken from bits 16 to 23, since the low bits of such a generator repeat
        // after a short period.
        state = state * 1103515245u + 12345u;
        return (uint8_t)(state >> 16);
    }
    uint32_t state;
};

bool Wanted(const Options& o, const char* item) {
    return o.items.empty() || std::find(o.items.begin(), o.items.end(), item) != o.items.end();
}

// The one database of "data\" that belongs to the software: the named
// programs, which the console only reads. A package brings its newer rows.
const char kProgramsDatabase[] = "data/velmoraprograms.db";

// What of the flash folder the console package leaves out: the user's data
// and the machine's own files stay on the device.
bool KeptOnDevice(const fs::path& relative) {
    // Names are compared in lower case, as the flash folder holds spellings such as
    // "VelmoraPrograms.db".
    auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), ::tolower);
        return text;
    };
    // "data" itself has one part and is not kept back, or the walk would never reach the programs'
    // database in it. "data/users.db" has two parts and another name, so it stays on the device.
    if (lower(relative.begin()->string()) == "data")
        return std::distance(relative.begin(), relative.end()) > 1 &&
               lower(relative.generic_string()) != kProgramsDatabase;
    // The names below count only at the top of the flash folder: "SoftwareMemory.log" stays on the
    // device, "sounds/x.log" would be packed.
    if (std::distance(relative.begin(), relative.end()) != 1) return false;
    const std::string name = lower(relative.string());
    // "qorsa.exe" is left out because the package fills that name with the copy of "renova.exe";
    // taking both would give two entries of one path.
    return name == "regcalibrate.dat" || name == "qorsa.exe" ||
           (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0);
}

// A file shorter than the magic fails the read and counts as no ELF file.
bool IsElf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[SELFMAG];
    return in.read(magic, SELFMAG) && memcmp(magic, ELFMAG, SELFMAG) == 0;
}

// The console package: the flash folder's software, the update manager under
// its hand-over name, the setup library; every program and library stamped
// with the new version.
bool MakeConsolePackage(const Options& o, const fs::path& target, std::string& error) {
    const fs::path flash = fs::path(o.deviceRoot) / "Nand Flash";
    if (!fs::is_directory(flash)) return Fail(error, "no flash folder in " + o.deviceRoot);
    // Stamping changes a file, so it is done on copies here and the device root stays as it was.
    const fs::path stage = fs::path(o.out) / ".package-stage";
    std::error_code ec;
    fs::remove_all(stage, ec);
    // The two lists run in step: files[i] is the host file with the contents of entries[i]. Add to
    // both or to neither.
    std::vector<plat::pkg::Entry> entries;
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(flash); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), flash);
        if (KeptOnDevice(relative)) {
            // Skips the whole folder. Otherwise the files in a top-level folder named like a log
            // would be tested one by one and packed.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        // Folders get no entry of their own, so an empty one leaves no trace in the package.
        if (!it->is_regular_file()) continue;
        std::string name = relative.string();
        std::replace(name.begin(), name.end(), '/', '\\');
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        // Only the name in the package changes; the staged copy keeps its own. The full relative
        // path is compared, so this touches only the file at the top.
        if (lower == "renova.exe") name = "qorsa.exe";  // the running one cannot be replaced
        const fs::path copy = stage / relative;
        fs::create_directories(copy.parent_path(), ec);
        if (!fs::copy_file(it->path(), copy, fs::copy_options::overwrite_existing, ec))
            return Fail(error, "cannot copy " + it->path().string());
        if (IsElf(copy)) {
            // An ELF file without a version record, or with one too small, is packed unstamped;
            // the reason is dropped on purpose.
            std::string ignored;
            StampFileVersion(copy.string(), o.major, o.minor, ignored);
        }
        plat::pkg::Entry e;
        e.path = plat::FromUtf8(name);
        entries.push_back(e);
        files.push_back(copy.string());
    }
    // The setup library comes straight from the build's folder, not through the stage, so it is
    // not stamped.
    plat::pkg::Entry setup;
    setup.path = L"Setup.dll";
    setup.flags = plat::pkg::kSetupLibrary;
    entries.push_back(setup);
    files.push_back((fs::path(o.binFolder) / "Setup.dll").string());
    // The list names the staged copies, so the stage may go only after the package is written.
    const bool ok = plat::pkg::WritePackage(target.string(), entries, files, error);
    fs::remove_all(stage, ec);
    return ok;
}

// The order of the items is fixed here, whatever their order in the options: ui, os, TestSuite,
// FileIO, io.
std::string ScriptText(const Options& o) {
    std::ostringstream x;
    const bool outside = o.breakage == Breakage::PathsOutside;
    x << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<update>\n"
      << "  <title>Velmora Software Update</title>\n"
      << "  <titlesize>40</titlesize>\n"
      << "  <removetext>The update is complete. Please remove the USB drive; the console will restart.</removetext>\n"
      << "  <removetextsize>29</removetextsize>\n"
      << "  <window><width>1024</width><height>600</height><FullScreen>1</FullScreen></window>\n";
    // The version asked for is the one stamped into the programs. With PathsOutside the file name
    // becomes "\Storage Card\Velmora.vpk" in place of "Velmora.vpk".
    if (Wanted(o, "ui"))
        x << "  <ui>\n    <updatetext>Installing the console software " << o.major << "." << o.minor
          << ". Do not switch the machine off.</updatetext>\n"
          << "    <errortext>The console software could not be installed. Please contact technical support.</errortext>\n"
          << "    <updatefilename>" << (outside ? "\\Storage Card\\" : "") << kConsolePackage << "</updatefilename>\n"
          << "    <existingfilename>\\Nand Flash\\RQ773.exe</existingfilename>\n"
          << "    <major>" << o.major << "</major><minor>" << o.minor << "</minor>\n"
          << "    <textsize>29</textsize>\n"
          << "    <extraappname><a0>\\Nand Flash\\Tunara.exe</a0></extraappname>\n  </ui>\n";
    if (Wanted(o, "os"))
        x << "  <os>\n    <updatetext>Writing the system image.</updatetext>\n"
          << "    <errortext>The system image could not be written. Please contact technical support.</errortext>\n"
          << "    <updatefilename>" << (outside ? "..\\" : "") << kSystemImage << "</updatefilename>\n"
          << "    <textsize>29</textsize>\n  </os>\n";
    if (Wanted(o, "testsuite"))
        x << "  <TestSuite>\n    <TestApp app=\"\\hdd\\" << kSelfTest << "\"/>\n  </TestSuite>\n";
    if (Wanted(o, "fileio")) {
        x << "  <FileIO>\n";
        // Deletions are written only for this breakage; a test reads the first DeleteDir as a
        // target to be refused.
        if (outside) {
            x << "    <DeleteDir name=\"\\Nand Flash\"/>\n"
              << "    <DeleteFile name=\"\\windows\\wceload.exe\"/>\n"
              << "    <CopyFile src=\"\\hdd\\notes\\ReadMe.txt\" dest=\"\\hdd\\ReadMe.txt\"/>\n"
              << "    <CopyDir src=\"\\hdd\\Music\" dest=\"\\Music\"/>\n";
        } else {
            x << "    <CopyDir src=\"\\hdd\\Music\" dest=\"\\hdd\\Music\"/>\n"
              << "    <CopyFile src=\"\\hdd\\notes\\ReadMe.txt\" dest=\"\\Storage Card\\ReadMe.txt\"/>\n";
        }
        x << "  </FileIO>\n";
    }
    if (Wanted(o, "io"))
        x << "  <io>\n    <updatetext>Loading the motor board's firmware.</updatetext>\n"
          << "    <errortext>The motor board's firmware could not be loaded. Please contact technical support.</errortext>\n"
          << "    <updatefilename>" << kFirmwareFile << "</updatefilename>\n"
          << "    <port>1</port>\n    <textsize>29</textsize>\n  </io>\n";
    x << "</update>\n";
    std::string text = x.str();
    // Half the text has lost the closing "</update>", so it cannot be well-formed.
    if (o.breakage == Breakage::BadXml) text.resize(text.size() / 2);
    return text;
}

}  // namespace

// The match is exact, case included. For an unknown name the breakage is left untouched.
bool ParseBreakage(const std::string& name, Breakage& breakage) {
    static const std::pair<const char*, Breakage> kNames[] = {
        {"none", Breakage::None},         {"bad-crc", Breakage::BadCrc},       {"missing-file", Breakage::MissingFile},
        {"cut-package", Breakage::CutPackage}, {"bad-xml", Breakage::BadXml}, {"paths-outside", Breakage::PathsOutside}};
    for (const auto& [text, value] : kNames)
        if (name == text) {
            breakage = value;
            return true;
        }
    return false;
}

// Finds the record by its section name, changes its text in memory and writes it back at the same
// offset and size, so nothing else in the file moves.
bool StampFileVersion(const std::string& hostPath, int major, int minor, std::string& error) {
    int fd = open(hostPath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot open " + hostPath);
    // A short read counts as a failure, so a cut file ends the search instead of giving
    // half-filled headers.
    auto readAt = [&](uint64_t offset, void* to, size_t count) {
        return pread(fd, to, count, (off_t)offset) == (ssize_t)count;
    };
    Elf64_Ehdr eh;
    // The read comes first, as the later tests use its fields. Only 64-bit ELF files pass, with
    // section headers of the size the loop below steps by.
    bool ok = readAt(0, &eh, sizeof eh) && memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
              eh.e_ident[EI_CLASS] == ELFCLASS64 && eh.e_shentsize == sizeof(Elf64_Shdr) && eh.e_shoff != 0;
    Elf64_Shdr names{};
    // With SHN_XINDEX the index of the name table lies elsewhere; such a file is taken as having
    // no record.
    ok = ok && eh.e_shstrndx != SHN_XINDEX && readAt(eh.e_shoff + eh.e_shstrndx * sizeof names, &names, sizeof names);
    std::string found;
    // After the loop this still holds the matching section, whose offset the write needs.
    Elf64_Shdr section{};
    for (unsigned i = 0; ok && found.empty() && i < eh.e_shnum; ++i) {
        if (!readAt(eh.e_shoff + i * sizeof section, &section, sizeof section)) break;
        // The size includes the closing zero, so a longer name with the same beginning does not
        // match.
        char name[sizeof kVersionSection] = {};
        if (section.sh_name + sizeof name > names.sh_size ||
            !readAt(names.sh_offset + section.sh_name, name, sizeof name) || memcmp(name, kVersionSection, sizeof name))
            continue;
        found.resize(section.sh_size);
        if (section.sh_size > 4096 || !readAt(section.sh_offset, found.data(), found.size())) found.clear();
    }
    if (found.empty()) {
        close(fd);
        return Fail(error, hostPath + " has no version record");
    }
    const std::string version = std::to_string(major) + "," + std::to_string(minor) + ",0,0";
    // The text ends at the first zero byte; the rest of the record is padding.
    std::istringstream lines(found.substr(0, found.find('\0')));
    std::string line, text;
    while (std::getline(lines, line)) {
        if (line.rfind("FileVersion=", 0) == 0) line = "FileVersion=" + version;
        if (line.rfind("ProductVersion=", 0) == 0) line = "ProductVersion=" + version;
        text += line + "\n";
    }
    // Equal size is refused too, so that a closing zero always remains: a record of 64 bytes takes
    // at most 63 bytes of text.
    if (text.size() >= found.size()) {
        close(fd);
        return Fail(error, "the version does not fit the record of " + hostPath);
    }
    // The zeros also wipe what a longer old text would leave behind.
    text.resize(found.size(), '\0');
    ok = pwrite(fd, text.data(), text.size(), (off_t)section.sh_offset) == (ssize_t)text.size();
    close(fd);
    return ok || Fail(error, "cannot write " + hostPath);
}

std::string MakeSystemImage(size_t bytes, unsigned seed) {
    Bytes random(seed);
    std::string image(std::max<size_t>(bytes, kImageCrcBytes), '\0');
    for (char& c : image) c = (char)random.Next();
    // Taken while random bytes still lie in the CRC's place. The check must give the same number
    // once the CRC is stored, so the result may not depend on those four bytes.
    const uint32_t crc = ImageHeaderCrc((const uint8_t*)image.data());
    // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) image[kImageCrcOffset + i] = (char)(crc >> (8 * i));
    return image;
}

std::string MakeFirmwareText(unsigned seed) {
    Bytes random(seed);
    std::ostringstream x;
    auto block = [&](unsigned address, int count) {
        char line[16];
        snprintf(line, sizeof line, "@%04X\n", address);
        x << line;
        for (int i = 0; i < count; ++i) {
            // Sixteen bytes to a line; the last byte of a block ends its line even when that is
            // short.
            snprintf(line, sizeof line, "%02X%c", random.Next(), (i % 16 == 15 || i == count - 1) ? '\n' : ' ');
            x << line;
        }
    };
    block(0xC000, 2048);  // the program
    // 0xFFE0 plus 32 is 0x10000, so this block ends at the top of the 16-bit address space.
    block(0xFFE0, 32);    // the interrupt vectors
    x << "q\n";
    return x.str();
}

bool MakePackage(const Options& o, std::string& error) {
    const fs::path out(o.out);
    std::error_code ec;
    fs::remove_all(out, ec);
    // A folder that already exists also gives false here, so a failed removal above is caught as
    // well.
    if (!fs::create_directories(out, ec)) return Fail(error, "cannot make " + o.out);
    // For MissingFile only the file is left out; the script still names it.
    if (Wanted(o, "ui") && o.breakage != Breakage::MissingFile) {
        const fs::path package = out / kConsolePackage;
        if (!MakeConsolePackage(o, package, error)) return false;
        if (o.breakage == Breakage::CutPackage) fs::resize_file(package, fs::file_size(package) - 4096, ec);
    }
    if (Wanted(o, "os")) {
        std::string image = MakeSystemImage(kSystemImageBytes, 7);
        // Byte 1000 lies within the CRC's range and outside the stored CRC, so the two no longer
        // agree.
        if (o.breakage == Breakage::BadCrc) image[1000] ^= 0x5A;
        if (!WriteText(out / HostName(kSystemImage), image)) return Fail(error, "cannot write the system image");
    }
    if (Wanted(o, "io") && !WriteText(out / HostName(kFirmwareFile), MakeFirmwareText(3)))
        return Fail(error, "cannot write the firmware");
    if (Wanted(o, "fileio")) {
        WriteText(out / "Music" / "Warm-up" / "playlist.m3u", "#EXTM3U\nwarm-up-01.mp3\nwarm-up-02.mp3\n");
        WriteText(out / "Music" / "Cool-down" / "playlist.m3u", "#EXTM3U\ncool-down-01.mp3\n");
        WriteText(out / "notes" / "ReadMe.txt",
                  "Velmora console software " + std::to_string(o.major) + "." + std::to_string(o.minor) + "\n");
    }
    if (Wanted(o, "testsuite")) {
        // copy_file makes no folders, so this one must be there first.
        fs::create_directories(out / "TestSuite", ec);
        if (!fs::copy_file(fs::path(o.binFolder) / "UpdateSelfTest", out / HostName(kSelfTest),
                           fs::copy_options::overwrite_existing, ec))
            return Fail(error, "no UpdateSelfTest in " + o.binFolder);
    }
    // BadXml and PathsOutside change only this text; the files beside it are the usual ones.
    if (!WriteText(out / "update.config", ScriptText(o))) return Fail(error, "cannot write update.config");
    return true;
}

}  // namespace updpkg
