#include "settings/Sqlite.h"

#include "core/Codec.h"
#include "core/Files.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <sqlite3.h>

namespace {

std::atomic<int> g_busyTimeoutMs{1000};

std::wstring ErrorText(sqlite3* db) {
    return db ? plat::FromUtf8(sqlite3_errmsg(db)) : std::wstring(L"no connection");
}

}  // namespace

// ---- CSqliteDatabase ----

CSqliteDatabase::~CSqliteDatabase() { Close(); }

bool CSqliteDatabase::Open(const std::string& hostPath) {
    // SQLITE_OPEN_READWRITE without SQLITE_OPEN_CREATE: a missing file fails
    // instead of turning into an empty database.
    return OpenWith(hostPath, SQLITE_OPEN_READWRITE);
}

bool CSqliteDatabase::OpenReadOnly(const std::string& hostPath) { return OpenWith(hostPath, SQLITE_OPEN_READONLY); }

bool CSqliteDatabase::OpenWith(const std::string& hostPath, int flags) {
    Close();
    _openError.clear();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(hostPath.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        _openError = db ? ErrorText(db) : plat::FromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);  // the open hands back a handle even when it fails
        return false;
    }
    sqlite3_busy_timeout(db, g_busyTimeoutMs.load());
    _db = db;
    return true;
}

bool CSqliteDatabase::OpenDevicePath(const std::wstring& devicePath) {
    std::string host;
    if (!PlatformFile_HostPath(devicePath, host)) {
        Close();
        _openError = L"bad device path " + devicePath;
        return false;
    }
    return Open(host);
}

void CSqliteDatabase::Close() {
    if (_db) {
        // Every statement is finalised by its owner first; close_v2 would only
        // defer the close, so a leaked statement shows up as a busy close.
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

bool CSqliteDatabase::Exec(std::string_view sql) {
    if (!_db) return false;
    std::string text(sql);
    return sqlite3_exec(_db, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

int64_t CSqliteDatabase::LastInsertRowId() const { return _db ? sqlite3_last_insert_rowid(_db) : 0; }

int CSqliteDatabase::LastErrorCode() const { return _db ? sqlite3_errcode(_db) : SQLITE_CANTOPEN; }

std::wstring CSqliteDatabase::LastErrorText() const { return _db ? ErrorText(_db) : _openError; }

void CSqliteDatabase::SetBusyTimeout(int milliseconds) { g_busyTimeoutMs = milliseconds; }

int CSqliteDatabase::BusyTimeout() { return g_busyTimeoutMs.load(); }

// ---- CSqliteStatement ----

CSqliteStatement::~CSqliteStatement() { Finalize(); }

bool CSqliteStatement::Prepare(CSqliteDatabase& db, std::string_view utf8Sql) {
    Finalize();
    _db = db.Handle();
    if (!_db) return false;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(_db, utf8Sql.data(), (int)utf8Sql.size(), &stmt, nullptr);
    if (rc != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return false;
    }
    _stmt = stmt;
    return true;
}

bool CSqliteStatement::Prepare16(CSqliteDatabase& db, std::wstring_view sql) {
    Finalize();
    _db = db.Handle();
    if (!_db) return false;
    std::u16string utf16 = plat::ToUtf16(sql);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare16_v2(_db, utf16.data(), (int)(utf16.size() * sizeof(char16_t)), &stmt, nullptr);
    if (rc != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return false;
    }
    _stmt = stmt;
    return true;
}

void CSqliteStatement::Finalize() {
    if (_stmt) {
        sqlite3_finalize(_stmt);
        _stmt = nullptr;
    }
}

bool CSqliteStatement::BindInt(int index, int value) {
    return _stmt && sqlite3_bind_int(_stmt, index, value) == SQLITE_OK;
}

bool CSqliteStatement::BindInt64(int index, int64_t value) {
    return _stmt && sqlite3_bind_int64(_stmt, index, (sqlite3_int64)value) == SQLITE_OK;
}

bool CSqliteStatement::BindDouble(int index, double value) {
    return _stmt && sqlite3_bind_double(_stmt, index, value) == SQLITE_OK;
}

bool CSqliteStatement::BindText(int index, std::wstring_view text) {
    if (!_stmt) return false;
    std::u16string utf16 = plat::ToUtf16(text);
    return sqlite3_bind_text16(_stmt, index, utf16.data(), (int)(utf16.size() * sizeof(char16_t)),
                               SQLITE_TRANSIENT) == SQLITE_OK;
}

bool CSqliteStatement::BindUtf8(int index, std::string_view text) {
    return _stmt && sqlite3_bind_text(_stmt, index, text.data(), (int)text.size(), SQLITE_TRANSIENT) == SQLITE_OK;
}

bool CSqliteStatement::BindBlob(int index, const void* bytes, int count) {
    if (!_stmt) return false;
    if (count < 0) count = 0;
    // A zero-length blob is still a blob, not NULL.
    if (count == 0) return sqlite3_bind_zeroblob(_stmt, index, 0) == SQLITE_OK;
    return sqlite3_bind_blob(_stmt, index, bytes, count, SQLITE_TRANSIENT) == SQLITE_OK;
}

bool CSqliteStatement::BindNull(int index) { return _stmt && sqlite3_bind_null(_stmt, index) == SQLITE_OK; }

bool CSqliteStatement::BindColumnOf(int index, const CSqliteStatement& row, int column) {
    if (!_stmt || !row._stmt) return false;
    return sqlite3_bind_value(_stmt, index, sqlite3_column_value(row._stmt, column)) == SQLITE_OK;
}

bool CSqliteStatement::Reset() {
    if (!_stmt) return false;
    sqlite3_reset(_stmt);
    return sqlite3_clear_bindings(_stmt) == SQLITE_OK;
}

int CSqliteStatement::Step() { return _stmt ? sqlite3_step(_stmt) : SQLITE_MISUSE; }

int CSqliteStatement::ColumnCount() const { return _stmt ? sqlite3_column_count(_stmt) : 0; }

int CSqliteStatement::ColumnType(int column) const { return _stmt ? sqlite3_column_type(_stmt, column) : SQLITE_NULL; }

bool CSqliteStatement::ColumnIsNull(int column) const { return ColumnType(column) == SQLITE_NULL; }

int CSqliteStatement::ColumnInt(int column) const { return _stmt ? sqlite3_column_int(_stmt, column) : 0; }

int64_t CSqliteStatement::ColumnInt64(int column) const {
    return _stmt ? (int64_t)sqlite3_column_int64(_stmt, column) : 0;
}

double CSqliteStatement::ColumnDouble(int column) const { return _stmt ? sqlite3_column_double(_stmt, column) : 0.0; }

std::wstring CSqliteStatement::ColumnText(int column) const {
    if (!_stmt) return std::wstring();
    // UTF-16 in the machine's byte order; wchar_t is 32-bit here, so the code
    // units are decoded, never reinterpreted as wide characters.
    const void* text = sqlite3_column_text16(_stmt, column);
    if (!text) return std::wstring();
    int bytes = sqlite3_column_bytes16(_stmt, column);
    return plat::FromUtf16(std::u16string_view(static_cast<const char16_t*>(text), (size_t)bytes / sizeof(char16_t)));
}

int CSqliteStatement::ColumnBytes(int column) const { return _stmt ? sqlite3_column_bytes(_stmt, column) : 0; }

const void* CSqliteStatement::ColumnBlob(int column) const { return _stmt ? sqlite3_column_blob(_stmt, column) : nullptr; }

std::wstring CSqliteStatement::LastErrorText() const { return ErrorText(_db); }

// ---- numbers in statement text ----

std::string SqlNumber(int value) { return std::to_string(value); }

std::string SqlNumber(int64_t value) { return std::to_string(value); }

std::string SqlNumber(double value) {
    if (!std::isfinite(value)) return "0";
    char buf[64];
    // to_chars never looks at the locale; general format with precision 6 is
    // what "%g" gives in the "C" locale.
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    return std::string(buf, result.ptr);
}

namespace {

// 10^0 .. 10^22, every one exact in a double.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double ParseBack(double value) {
    const std::string text = SqlNumber(value);
    double parsed = 0;
    std::from_chars(text.data(), text.data() + text.size(), parsed);
    return parsed;
}

}  // namespace

double SqlNumberValue(double value) {
    if (!std::isfinite(value)) return 0.0;
    // Whole numbers below a million already are their six-digit text.
    if (std::fabs(value) < 1e6 && value == std::trunc(value)) return value;
    // Otherwise the text holds the six significant digits n (an integer
    // below 10^6) and a power of ten; n / 10^k and n * 10^k are correctly
    // rounded divisions and products of exact operands, so they give the
    // double nearest to the text, as parsing it does. Only the scaled value
    // is rounded on its way to n: where it lies too close to a half for that
    // rounding to be trusted, the text is made and parsed after all.
    const double magnitude = std::fabs(value);
    const int exponent = (int)std::floor(std::log10(magnitude));
    const int shift = 5 - exponent;  // digits after the point in the text
    if (shift < -22 || shift > 22) return ParseBack(value);
    const double scaled = shift >= 0 ? magnitude * kPowersOfTen[shift] : magnitude / kPowersOfTen[-shift];
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (scaled < 100000.0 || scaled >= 999999.0 || std::fabs(fraction - 0.5) < 1e-6) return ParseBack(value);
    const double digits = fraction < 0.5 ? whole : whole + 1;
    const double result = shift >= 0 ? digits / kPowersOfTen[shift] : digits * kPowersOfTen[-shift];
    return value < 0 ? -result : result;
}

std::wstring SqlNumberW(int value) { return plat::FromUtf8(SqlNumber(value)); }

std::wstring SqlNumberW(int64_t value) { return plat::FromUtf8(SqlNumber(value)); }

std::wstring SqlNumberW(double value) { return plat::FromUtf8(SqlNumber(value)); }
