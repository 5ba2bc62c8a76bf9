// A small SQLite access layer for the store's databases.
//
// CSqliteDatabase opens an existing database file read-write and never
// creates one: a missing database is a failure the caller reports, not an
// empty file left behind. Every connection waits for a lock held by another
// connection for the busy time-out before it gives up. CSqliteStatement
// prepares UTF-8 or UTF-16 SQL, binds parameters and reads columns; text
// comes back as std::wstring through the codec. Both close what they hold on
// every path (destructors), so an early return leaks nothing.
//
// Values from outside (keys, names, texts) are bound as parameters, never
// spliced into SQL. Numbers that do go into statement text are written with
// SqlNumber, which ignores the process locale.
//
// Neither class is shared between threads: each operation opens its own
// connection, as every database operation of the store does.
#pragma once

#include "core/Types.h"

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class CSqliteDatabase {
public:
    CSqliteDatabase() = default;
    ~CSqliteDatabase();
    CSqliteDatabase(const CSqliteDatabase&) = delete;
    CSqliteDatabase& operator=(const CSqliteDatabase&) = delete;

    // Opens an existing file (UTF-8 host path) read-write. False when it does
    // not exist or cannot be opened; LastErrorText says why.
    bool Open(const std::string& hostPath);
    // The same for a device path ("\nand flash\data\x.db").
    bool OpenDevicePath(const std::wstring& devicePath);
    // Opens an existing file (UTF-8 host path) for reading only.
    bool OpenReadOnly(const std::string& hostPath);
    void Close();
    bool IsOpen() const { return _db != nullptr; }
    sqlite3* Handle() const { return _db; }

    // Runs SQL without parameters (one or more statements), UTF-8.
    bool Exec(std::string_view sql);
    int64_t LastInsertRowId() const;
    int LastErrorCode() const;
    std::wstring LastErrorText() const;

    // The busy time-out of every connection opened from now on (ms).
    static void SetBusyTimeout(int milliseconds);
    static int BusyTimeout();

private:
    bool OpenWith(const std::string& hostPath, int flags);

    sqlite3* _db = nullptr;
    std::wstring _openError;  // kept when the open itself failed
};

class CSqliteStatement {
public:
    CSqliteStatement() = default;
    ~CSqliteStatement();
    CSqliteStatement(const CSqliteStatement&) = delete;
    CSqliteStatement& operator=(const CSqliteStatement&) = delete;

    bool Prepare(CSqliteDatabase& db, std::string_view utf8Sql);
    bool Prepare16(CSqliteDatabase& db, std::wstring_view sql);
    void Finalize();
    bool IsPrepared() const { return _stmt != nullptr; }

    // Parameters count from 1, as in SQLite.
    bool BindInt(int index, int value);
    bool BindInt64(int index, int64_t value);
    bool BindDouble(int index, double value);
    bool BindText(int index, std::wstring_view text);  // as UTF-16
    bool BindUtf8(int index, std::string_view text);    // text already in UTF-8
    bool BindBlob(int index, const void* bytes, int count);
    bool BindNull(int index);
    // Binds the value of a column of another statement's current row, of
    // whatever type it is.
    bool BindColumnOf(int index, const CSqliteStatement& row, int column);

    // Back to the start with every parameter cleared, ready to bind again.
    bool Reset();

    // One step: SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    bool StepRow() { return Step() == 100; }

    // Columns count from 0. Type is SQLITE_INTEGER ... SQLITE_NULL.
    int ColumnCount() const;
    int ColumnType(int column) const;
    bool ColumnIsNull(int column) const;
    int ColumnInt(int column) const;
    int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    std::wstring ColumnText(int column) const;  // UTF-16 from SQLite, empty for NULL
    int ColumnBytes(int column) const;
    const void* ColumnBlob(int column) const;

    // The error text of the last failed call on this statement's connection.
    std::wstring LastErrorText() const;

private:
    sqlite3_stmt* _stmt = nullptr;
    sqlite3* _db = nullptr;
};

// A number as SQL literal text, independent of the process locale: integers
// whole; doubles with six significant digits in the shorter of plain and
// exponent form (as "%g" in the "C" locale: 12.3456789 -> "12.3457").
// A double that is infinite or not a number is written as 0.
std::string SqlNumber(int value);
std::string SqlNumber(int64_t value);
std::string SqlNumber(double value);
std::wstring SqlNumberW(int value);
std::wstring SqlNumberW(int64_t value);
std::wstring SqlNumberW(double value);
// The double that SQLite reads back from SqlNumber(value)'s text: the same
// value, bound as a number, without formatting and parsing it.
double SqlNumberValue(double value);
