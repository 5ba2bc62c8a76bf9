// The factory databases of the console and their working copies.
//
// Each of the five databases is built from its SQL file (schema and rows; the
// two program databases share one schema file) in
// the assets folder into "\nand flash\factory\", replacing the factory copy
// there; then, for each database that has no working copy in
// "\nand flash\data\" yet, the factory copy is copied there. A working
// database is never overwritten: the settings and records of a console
// survive a new install. A working copy that is empty or does not start with
// a database header counts as missing, after it is renamed aside
// ("<name>.damaged-<local time>"); a damaged database is left to the console,
// which checks it when it first opens it. Paths are device paths, so an
// existing "Nand Flash" folder is used whatever its case.
#pragma once

#include <string>

namespace devroot {

struct FactoryDatabase {
    const char* file;       // database file name
    const char* sqlSource;     // SQL file in the assets folder
    const char* schemaSource;  // SQL file run before it (tables shared by several databases), or null
};
constexpr int kFactoryDatabaseCount = 5;
extern const FactoryDatabase kFactoryDatabases[kFactoryDatabaseCount];

// Builds into the current device root (PlatformGetDeviceRoot). False on the
// first failure, with the reason in `error`; `log` gets one line per step.
bool BuildDatabases(const std::string& assetsDir, std::string& log, std::string& error);

}  // namespace devroot
