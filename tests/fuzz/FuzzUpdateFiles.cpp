// libFuzzer target: the readers of what an update drive brings. The first
// byte picks the reader: 0 the update script, 1 the console package (its
// table and contents), 2 the motor board's TI-TXT firmware; the rest is the file.
#include "PackageArchive.h"
#include "TiTxt.h"
#include "UpdateScript.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t which = data[0] % 3;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (which == 0) {
        CUpdateScript script;
        script.LoadBytes(bytes);
    } else if (which == 1) {
        const plat::pkg::ReadAt read = plat::pkg::MemoryReader(bytes);
        plat::pkg::Package package;
        std::string error;
        if (plat::pkg::ReadTable(read, bytes.size(), package, error)) plat::pkg::VerifyContents(read, package, error);
    } else {
        plat::bsl::FirmwareImage image;
        std::string error;
        plat::bsl::ParseTiTxt(bytes, image, error);
    }
    return 0;
}
