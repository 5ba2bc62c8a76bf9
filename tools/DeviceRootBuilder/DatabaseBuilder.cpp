/*
 * Turns SQL text into SQLite files and places them in two folders of the device root.
 * BuildDatabases maps the device paths, makes the folders, then for each table entry reads the
 * SQL, builds the factory file and derives the working copy from it. Both files are written under
 * a temporary name first but placed differently: rename() replaces an old factory copy, while
 * link() gives way to a working database already there. A failing step fills error and ends the
 * run; databases finished before it stay.
 */
#include "DatabaseBuilder.h"

#include "core/internal/KeepAside.h"
#include "core/Codec.h"
#include "core/internal/DevicePath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace devroot {

const FactoryDatabase kFactoryDatabases[kFactoryDatabaseCount] = {
    {"velmora_config.db", "velmora_config.sql", nullptr},
    {"user_data.db", "user_data.sql", nullptr},
    {"VelmoraPrograms.db", "VelmoraPrograms.sql", "ProgramTables.sql"},
    {"CustomPrograms.db", "CustomPrograms.sql", "ProgramTables.sql"},
    {"uiConfig.db", "uiConfig.sql", nullptr},
};

namespace {

// Every SQLite database starts with this text (and its zero byte) in a
// 100-byte header.
const char kDatabaseMagic[] = "SQLite format 3";
constexpr size_t kDatabaseHeaderSize = 100;

bool MapPath(const std::string& devicePath, std::string& host, std::string& error) {
    if (plat::MapDevicePath(plat::FromUtf8(devicePath).c_str(), host)) return true;
    error = "cannot map " + devicePath;
    return false;
}

bool MakeFolders(const std::string& path, std::string& error) {
    // Makes each parent before its child: "/a/b" tries "/a", then "/a/b". Starting at 1 keeps the
    // empty prefix before a leading slash out of mkdir.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            error = "cannot make " + part + ": " + strerror(errno);
            return false;
        }
    }
    return true;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool ReadText(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// Builds beside the final name and renames into place, so a factory copy is
// never seen half built.
bool BuildFactoryCopy(const std::string& sql, const std::string& target, std::string& error) {
    std::string temp = target + ".building";
    // A leftover from an interrupted run would already hold tables, and the script would then run
    // on top of them.
    unlink(temp.c_str());
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // One transaction for the whole script: sqlite3_exec stops at the first error, so COMMIT
        // is not reached and closing rolls the work back.
        std::string script = "BEGIN;\n" + sql + "\nCOMMIT;\n";
        char* message = nullptr;
        rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) error = std::string("SQL of ") + target + ": " + (message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
    } else {
        error = "cannot create " + temp + ": " + sqlite3_errstr(rc);
    }
    // The close comes before the rename, and its own failure is reported only when no earlier
    // error is already held in rc.
    if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) {
        error = "cannot close " + temp;
        rc = SQLITE_ERROR;
    }
    if (rc != SQLITE_OK || rename(temp.c_str(), target.c_str()) != 0) {
        // The message is made before unlink(), which could change errno.
        if (rc == SQLITE_OK) error = "cannot move " + temp + " into place: " + strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool CopyFile(const std::string& from, int toFd, std::string& error) {
    std::string bytes;
    if (!ReadText(from, bytes, error)) return false;
    size_t done = 0;
    // write() may take fewer bytes than asked, so the loop goes on from done; a signal that
    // interrupts it only causes another try.
    while (done < bytes.size()) {
        ssize_t n = write(toFd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("write failed: ") + strerror(errno);
            return false;
        }
        done += (size_t)n;
    }
    // The bytes must be on disk before the caller links the file to its working name, or a power
    // cut could leave that name on an incomplete database.
    if (fsync(toFd) != 0) {
        error = std::string("fsync failed: ") + strerror(errno);
        return false;
    }
    return true;
}

// A file cut to nothing, or one that does not even start with a database
// header, holds nothing a console could use; anything else is the console's
// own to check when it opens it.
bool HoldsNoDatabase(const std::string& path) {
    char header[kDatabaseHeaderSize];
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives false and so is left alone. One shorter than 100 bytes
    // fails the read and gives true. The comparison covers 16 bytes, the zero byte included.
    return in && (!in.read(header, sizeof header) || memcmp(header, kDatabaseMagic, sizeof kDatabaseMagic) != 0);
}

// Copies the factory database to the working name only when no working
// database is there; link() refuses to replace one that appears meanwhile. A
// working copy that holds no database is renamed aside first, never deleted.
bool MakeWorkingCopy(const std::string& factory, const std::string& working, bool& made, std::string& log,
                     std::string& error) {
    made = false;
    if (Exists(working) && HoldsNoDatabase(working)) {
        std::string aside;
        if (!plat::KeepAside(working, aside)) {
            error = "cannot keep " + working + " aside: " + strerror(errno);
            return false;
        }
        log += "kept " + working + " as " + aside + ": it holds no database\n";
    }
    if (Exists(working)) return true;
    // Placed beside the target because link() cannot cross file systems; the process id keeps two
    // runs from sharing a temporary file.
    std::string temp = working + ".new." + std::to_string(getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + temp + ": " + strerror(errno);
        return false;
    }
    bool copied = CopyFile(factory, fd, error);
    close(fd);
    if (copied) {
        // EEXIST counts as success with made left false: another process placed its database
        // first, and that one stays.
        if (link(temp.c_str(), working.c_str()) == 0) {
            made = true;
        } else if (errno != EEXIST) {
            error = "cannot place " + working + ": " + strerror(errno);
            copied = false;
        }
    }
    // After a successful link this removes only the second name; the data lives on under the
    // working name.
    unlink(temp.c_str());
    return copied;
}

}  // namespace

bool BuildDatabases(const std::string& assetsDir, std::string& log, std::string& error) {
    std::string factoryDir, dataDir;
    if (!MapPath("\\nand flash\\factory", factoryDir, error) || !MapPath("\\nand flash\\data", dataDir, error))
        return false;
    if (!MakeFolders(factoryDir, error) || !MakeFolders(dataDir, error)) return false;

    for (const FactoryDatabase& database : kFactoryDatabases) {
        std::string sql, factory, working;
        if (database.schemaSource && !ReadText(assetsDir + "/" + database.schemaSource, sql, error)) return false;
        std::string rows;
        if (!ReadText(assetsDir + "/" + database.sqlSource, rows, error)) return false;
        // The schema goes first because the rows need its tables. The newline keeps a comment on
        // the schema's last line from swallowing the first line of the rows.
        sql += "\n" + rows;
        if (!MapPath(std::string("\\nand flash\\factory\\") + database.file, factory, error) ||
            !MapPath(std::string("\\nand flash\\data\\") + database.file, working, error))
            return false;
        if (!BuildFactoryCopy(sql, factory, error)) return false;
        log += "built " + factory + "\n";
        bool made = false;
        if (!MakeWorkingCopy(factory, working, made, log, error)) return false;
        log += (made ? "made " : "kept ") + working + "\n";
    }
    return true;
}

}  // namespace devroot
