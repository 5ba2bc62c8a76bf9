// ISystemSettings: the cache of `system_config` and its write-through.
#include "records/DatabaseCheck.h"
#include "settings/DebugOut.h"
#include "settings/Sqlite.h"
#include "settings/SystemSettings.h"

#include <cstring>
#include <new>
#include <sqlite3.h>

using vcs::DebugOut;

const wchar_t* const ISystemSettings::kDatabasePath = L"\\nand flash\\data\\velmora_config.db";

namespace {

// Column positions of `system_config`: the load reads them by position.
enum Column { kName = 0, kIntVal = 1, kBigIntVal = 2, kDoubleVal = 3, kStrVal = 4, kBinVal = 5, kColumnCount = 6 };

std::wstring Quoted(const std::wstring& key) { return L"\"" + key + L"\""; }

// Every connection of the store: the first one of the process checks the file
// (and replaces it when it is damaged) before it is used.
bool OpenStore(CSqliteDatabase& db) {
    vcs::CheckConfigDatabaseOnce();
    return db.OpenDevicePath(ISystemSettings::kDatabasePath);
}

}  // namespace

// Names and values are copied under one shared lock on the source, so the two lists still match
// index by index. The new object has locks of its own.
ISystemSettings::ISystemSettings(const ISystemSettings& other) {
    std::shared_lock<std::shared_mutex> lock(other._cacheLock);
    _values = other._values;
    _names = other._names;
}

ISystemSettings& ISystemSettings::operator=(const ISystemSettings& other) {
    if (this == &other) return *this;
    // The source is copied into locals first and swapped in afterwards, so the two cache locks are
    // never held together and two objects assigned to each other at once cannot deadlock. The old
    // lists are freed after the lock is released.
    std::vector<CConfigValue> values;
    std::vector<std::wstring> names;
    {
        std::shared_lock<std::shared_mutex> lock(other._cacheLock);
        values = other._values;
        names = other._names;
    }
    std::unique_lock<std::shared_mutex> lock(_cacheLock);
    _values.swap(values);
    _names.swap(names);
    return *this;
}

// ---- load ----

void ISystemSettings::Init() {
    // Init expects an empty cache: rows are appended without clearing it, and Find takes the first
    // match, so loading again would not change a key already present. On a failure the cache is
    // left as it is and unknown keys read their defaults.
    CSqliteDatabase db;
    if (!OpenStore(db)) {
        DebugOut(L"CSystemSettings: cannot open " + std::wstring(kDatabasePath) + L" (" + db.LastErrorText() +
                 L"); every setting reads its default");
        return;
    }
    CSqliteStatement rows;
    if (!rows.Prepare16(db, L"SELECT * FROM system_config;")) {
        DebugOut(L"CSystemSettings: cannot read system_config (" + db.LastErrorText() +
                 L"); every setting reads its default");
        return;
    }
    // The rows are read by position, so a table with fewer columns cannot be used. Further columns
    // after the sixth do no harm.
    if (rows.ColumnCount() < kColumnCount) {
        DebugOut(L"CSystemSettings: system_config has " + std::to_wstring(rows.ColumnCount()) +
                 L" columns instead of 6; every setting reads its default");
        return;
    }
    int rc;
    while ((rc = rows.Step()) == SQLITE_ROW) LoadRow(rows);
    // Only SQLITE_DONE means that the table was read to its end. After any other code the rows
    // read so far stay in the cache.
    if (rc != SQLITE_DONE)
        DebugOut(L"CSystemSettings: reading system_config stopped (" + rows.LastErrorText() +
                 L"); the settings not read take their defaults");
}

void ISystemSettings::LoadRow(const CSqliteStatement& row) {
    if (row.ColumnType(kName) != SQLITE_TEXT) {
        DebugOut(L"CSystemSettings: a row of system_config without a text name is skipped");
        return;
    }
    // The record is built without the cache lock and appended at the end. A wrong type in one
    // column marks that field alone, so the row's other fields remain usable.
    CConfigValue value;
    std::wstring name = row.ColumnText(kName);

    // A column holding a value of another type than its own: the getters of
    // that type fall back to their defaults.
    struct Check {
        int column;
        Field field;
        const wchar_t* columnName;
        // The second type matters for double_val alone: a whole number such as 5 may be stored as
        // an integer and is still a valid double.
        int allowed1, allowed2;
    };
    static const Check kChecks[] = {
        {kIntVal, kInt, L"int_val", SQLITE_INTEGER, SQLITE_INTEGER},
        {kBigIntVal, kInt64, L"big_int_val", SQLITE_INTEGER, SQLITE_INTEGER},
        {kDoubleVal, kDouble, L"double_val", SQLITE_FLOAT, SQLITE_INTEGER},
        {kStrVal, kText, L"str_val", SQLITE_TEXT, SQLITE_TEXT},
        {kBinVal, kBytes, L"bin_val", SQLITE_BLOB, SQLITE_BLOB},
    };
    for (const Check& check : kChecks) {
        int type = row.ColumnType(check.column);
        // NULL is not marked as bad, so a getter for such a column finds the key and returns the
        // record's field, not the caller's default.
        if (type != SQLITE_NULL && type != check.allowed1 && type != check.allowed2) {
            // The flags are bits of one mask, so several columns of the same row can be marked
            // independently.
            value._badFields |= check.field;
            DebugOut(L"CSystemSettings: " + Quoted(name) + L" holds a value of the wrong type in " +
                     check.columnName + L"; its default applies");
        }
    }

    if (!(value._badFields & kText)) value._text = row.ColumnText(kStrVal);
    // The numbers are read even when their column is marked bad; Read tests the mark first and
    // does not hand them out.
    value._int = row.ColumnInt(kIntVal);
    value._int64 = row.ColumnInt64(kBigIntVal);
    value._double = row.ColumnDouble(kDoubleVal);
    int count = row.ColumnBytes(kBinVal);
    // SQLite gives a null pointer for an empty blob, so both the length and the pointer are tested
    // before the bytes are copied.
    if (count > 0 && !(value._badFields & kBytes) && row.ColumnBlob(kBinVal)) {
        // A blob too large for the memory leaves this one value empty instead of ending the load.
        try {
            const BYTE* blob = static_cast<const BYTE*>(row.ColumnBlob(kBinVal));
            value._bytes.assign(blob, blob + count);
        } catch (const std::bad_alloc&) {
            value._bytes.clear();
        }
    }

    // Both lists grow under the same lock, because an index found in _names is used directly in
    // _values.
    std::unique_lock<std::shared_mutex> lock(_cacheLock);
    _names.push_back(std::move(name));
    _values.push_back(std::move(value));
}

// ---- lookup ----

long ISystemSettings::Find(const std::wstring& key) const {
    // The caller must hold _cacheLock, shared or exclusive, and may use the index only while it
    // holds it. The search is linear and case-sensitive, and the first match wins.
    const size_t n = _names.size();
    for (size_t i = 0; i < n; ++i)
        if (_names[i] == key) return (long)i;
    return -1;
}

template <class T>
T ISystemSettings::Read(const std::wstring& key, T defaultValue, Field field, T CConfigValue::*member) const {
    // The field flag and the member pointer must name the same column, or the wrong bad mark would
    // be tested. The value is returned as a copy made while the shared lock is held, so a later
    // write cannot disturb the caller.
    std::shared_lock<std::shared_mutex> lock(_cacheLock);
    long i = Find(key);
    if (i < 0) return defaultValue;
    const CConfigValue& value = _values[(size_t)i];
    if (value._badFields & field) return defaultValue;
    return value.*member;
}

// The type of the default picks the overload and with it the column: a default of 5 reads int_val,
// a default of 5.0 reads double_val.
int ISystemSettings::GetConfig(std::wstring key, int defaultValue) const {
    return Read(key, defaultValue, kInt, &CConfigValue::_int);
}

LONGLONG ISystemSettings::GetConfig(std::wstring key, LONGLONG defaultValue) const {
    return Read(key, defaultValue, kInt64, &CConfigValue::_int64);
}

double ISystemSettings::GetConfig(std::wstring key, double defaultValue) const {
    return Read(key, defaultValue, kDouble, &CConfigValue::_double);
}

std::wstring ISystemSettings::GetConfig(std::wstring key, std::wstring defaultValue) const {
    return Read(key, std::move(defaultValue), kText, &CConfigValue::_text);
}

void ISystemSettings::GetConfig(std::wstring key, BYTE* buffer, int& size) {
    {
        std::shared_lock<std::shared_mutex> lock(_cacheLock);
        long i = Find(key);
        if (i >= 0) {
            const std::vector<BYTE>& bytes = _values[(size_t)i]._bytes;
            // The value is copied whole or not at all: 16 stored bytes and a size of 8 leave the
            // buffer untouched. The comparison is signed, so a negative size is refused too, and
            // size itself is not changed.
            if (!bytes.empty() && buffer && (long long)bytes.size() <= (long long)size)
                memcpy(buffer, bytes.data(), bytes.size());
            return;
        }
    }
    // An unknown key joins the cache with an empty record; nothing is written.
    std::unique_lock<std::shared_mutex> lock(_cacheLock);
    // Another thread may have added the key after the shared lock was released, so it is looked up
    // again to keep each name single.
    if (Find(key) >= 0) return;
    _names.push_back(std::move(key));
    _values.emplace_back();
}

// ---- write-through ----

bool ISystemSettings::ExecSQL(const std::wstring& sql, std::initializer_list<SqlParam> params) const {
    CSqliteDatabase db;
    if (!OpenStore(db)) {
        DebugOut(L"CSystemSettings: cannot open " + std::wstring(kDatabasePath) + L" (" + db.LastErrorText() + L")");
        return false;
    }
    // Declared after the connection, the statement is destroyed before it, as SQLite needs for a
    // clean close.
    CSqliteStatement statement;
    if (!statement.Prepare16(db, sql)) {
        DebugOut(L"CSystemSettings: cannot prepare \"" + sql + L"\" (" + db.LastErrorText() + L")");
        return false;
    }
    // SQLite numbers its parameters from 1, so the list must be in the order of the question
    // marks.
    int index = 1;
    for (const SqlParam& param : params) {
        // The variant's own type selects the bind call; what is not an int, a LONGLONG or a double
        // is bound as text.
        bool bound = std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, int>) return statement.BindInt(index, v);
                else if constexpr (std::is_same_v<V, LONGLONG>) return statement.BindInt64(index, v);
                else if constexpr (std::is_same_v<V, double>) return statement.BindDouble(index, v);
                else return statement.BindText(index, v);
            },
            param);
        if (!bound) {
            DebugOut(L"CSystemSettings: cannot bind parameter " + std::to_wstring(index) + L" of \"" + sql + L"\"");
            return false;
        }
        ++index;
    }
    // These statements return no rows, so anything but SQLITE_DONE counts as a failure.
    if (statement.Step() != SQLITE_DONE) {
        DebugOut(L"CSystemSettings: \"" + sql + L"\" failed (" + statement.LastErrorText() + L")");
        return false;
    }
    return true;
}

template <class T>
void ISystemSettings::WriteThrough(const std::wstring& key, const T& value, Field field, const wchar_t* column,
                                   T CConfigValue::*member) {
    // The write lock spans both the store and the cache update, so two writers of one key leave
    // the same last value in both. Readers wait only for the short cache part below.
    std::lock_guard<std::mutex> writing(_writeLock);
    // The column name goes into the SQL text and must be one of the fixed literals the callers
    // pass; key and value are bound. On a name conflict REPLACE swaps the whole row, so columns
    // not named here do not keep their old contents.
    std::wstring sql = L"INSERT OR REPLACE INTO system_config (name, " + std::wstring(column) + L") VALUES (?, ?);";
    if (!ExecSQL(sql, {key, value}))
        DebugOut(L"CSystemSettings: " + Quoted(key) + L" was not stored; the new value holds until the next start");

    // The cache takes the value whatever the write's outcome.
    std::unique_lock<std::shared_mutex> lock(_cacheLock);
    long i = Find(key);
    if (i >= 0) {
        CConfigValue& record = _values[(size_t)i];
        record.*member = value;
        // The new value is of the right type, so its mark is cleared and the getter stops falling
        // back; marks of other fields stay.
        record._badFields &= ~(unsigned)field;
    } else {
        CConfigValue record;
        record.*member = value;
        _names.push_back(key);
        _values.push_back(std::move(record));
    }
}

// The result is the value passed in, whether or not it was stored; a failed write shows only on
// the debug output.
int ISystemSettings::UpdateConfig(std::wstring key, int value) {
    WriteThrough(key, value, kInt, L"int_val", &CConfigValue::_int);
    return value;
}

LONGLONG ISystemSettings::UpdateConfig(std::wstring key, LONGLONG value) {
    WriteThrough(key, value, kInt64, L"big_int_val", &CConfigValue::_int64);
    return value;
}

double ISystemSettings::UpdateConfig(std::wstring key, double value) {
    WriteThrough(key, value, kDouble, L"double_val", &CConfigValue::_double);
    return value;
}

std::wstring ISystemSettings::UpdateConfig(std::wstring key, std::wstring value) {
    WriteThrough(key, value, kText, L"str_val", &CConfigValue::_text);
    return value;
}

void ISystemSettings::UpdateConfig(std::wstring key, const BYTE* bytes, int& size) {
    // A null pointer or a size of zero or less stores an empty value instead of being refused.
    const int count = (bytes && size > 0) ? size : 0;
    std::lock_guard<std::mutex> writing(_writeLock);
    {
        // The inner block closes the statement and the connection before the cache is locked, so
        // readers do not wait for the disk.
        CSqliteDatabase db;
        if (!OpenStore(db)) {
            DebugOut(L"CSystemSettings: cannot open " + std::wstring(kDatabasePath) + L" (" + db.LastErrorText() +
                     L"); " + Quoted(key) + L" is left as it was");
            // Unlike WriteThrough, a failure to open or prepare returns before the cache is
            // touched, so the old bytes stay in force. A failed step is only reported, and the
            // cache still takes the new bytes.
            return;
        }
        static const wchar_t kSql[] = L"INSERT OR REPLACE INTO system_config (name, bin_val) VALUES (?, ?);";
        CSqliteStatement statement;
        if (!statement.Prepare16(db, kSql)) {
            DebugOut(std::wstring(L"Error with SQL statement ") + kSql);
            return;
        }
        statement.BindText(1, key);
        statement.BindBlob(2, bytes, count);
        if (statement.Step() != SQLITE_DONE)
            DebugOut(L"CSystemSettings: " + Quoted(key) + L" was not stored (" + statement.LastErrorText() +
                     L"); the new value holds until the next start");
    }

    std::unique_lock<std::shared_mutex> lock(_cacheLock);
    long i = Find(key);
    // The pointer leads into _values and stays valid only because nothing is appended after it is
    // set and the exclusive lock keeps other writers out.
    CConfigValue* record;
    if (i >= 0) {
        record = &_values[(size_t)i];
    } else {
        _names.push_back(key);
        record = &_values.emplace_back();
    }
    try {
        record->_bytes.assign(bytes, bytes + count);
    } catch (const std::bad_alloc&) {
        record->_bytes.clear();
    }
    record->_badFields &= ~(unsigned)kBytes;
}
