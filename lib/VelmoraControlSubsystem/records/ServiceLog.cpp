/*
 * Appends service events and counts error codes in the configuration database, and reads both back
 * as lists. Writers date their rows through NowLiteral, in the form that SQLTimeToSysTime parses
 * when the lists are loaded. An event is one plain INSERT, while an error is a look-up followed by
 * an INSERT or an UPDATE inside one transaction. The loaders empty the caller's list first and
 * then add one entry per row.
 */
#include "records/ServiceLog.h"

#include "records/TimeHelpers.h"
#include "records/Databases.h"

#include "core/Time.h"
#include "settings/Sqlite.h"

#include <sqlite3.h>

#include <string>

namespace {

// The quotes are part of the result, so it is spliced into a statement as it stands; the text
// between them holds just digits, dashes, colons and one space and cannot end the literal early.
std::string NowLiteral() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return "'" + SysTimeToSQLTime(now) + "'";
}

}  // namespace

void ServiceLog::LogServiceEvent(int id, double value1, double value2) {
    CSqliteDatabase database;
    if (!vcs::OpenConfigDatabase(database, L"ServiceLog::LogServiceEvent")) return;
    vcs::RunStatement(database,
                      "INSERT INTO system_log (log_date, log_id, log_value1, log_value2) VALUES (" + NowLiteral() + "," +
                          SqlNumber(id) + "," + SqlNumber(value1) + "," + SqlNumber(value2) + ");",
                      L"ServiceLog::LogServiceEvent");
}

void ServiceLog::LoadEvents(std::vector<ServiceEvent>* events) {
    if (!events) return;
    events->clear();
    CSqliteDatabase database;
    if (!vcs::OpenConfigDatabase(database, L"ServiceLog::LoadEvents")) return;
    CSqliteStatement rows;
    // Rows are read by position, so the table's column order matters: date 1, id 2, values 3 and
    // 4. Sorting the date text sorts by time because its fields are zero-filled.
    if (!rows.Prepare(database, "SELECT * FROM system_log ORDER BY log_date DESC;")) return;
    while (rows.Step() == SQLITE_ROW) {
        ServiceEvent event;
        event._date = SQLTimeToSysTime(rows.ColumnText(1));
        event._id = rows.ColumnInt(2);
        event._value1 = rows.ColumnDouble(3);
        event._value2 = rows.ColumnDouble(4);
        events->push_back(event);
    }
}

void ErrorLog::LogError(int code) {
    const wchar_t* who = L"ErrorLog::LogError";
    CSqliteDatabase database;
    if (!vcs::OpenConfigDatabase(database, who)) return;
    // The look-up and the write together, so that two writers never both
    // insert a first occurrence.
    vcs::CTransaction transaction(database, who);
    if (!transaction.Began()) return;
    CSqliteStatement existing;
    // Returning here without Commit leaves the transaction's destructor to roll back.
    if (!existing.Prepare(database, "SELECT * FROM error_log WHERE code=" + SqlNumber(code) + ";")) return;
    const bool found = existing.Step() == SQLITE_ROW;
    const int count = found ? existing.ColumnInt(4) : 0;
    // The count is already copied out, so the query is ended before the same connection writes and
    // commits.
    existing.Finalize();
    const std::string now = NowLiteral();
    // A code without a row is inserted with count 1 and both times equal; one whose row holds 3
    // gets 4 and a new last_occurance, and keeps its first_occurance.
    const std::string sql =
        found ? "UPDATE error_log SET last_occurance=" + now + ", count=" + SqlNumber(count + 1) +
                    " WHERE code=" + SqlNumber(code) + ";"
              : "INSERT INTO error_log (first_occurance, last_occurance, code, count) VALUES (" + now + "," + now +
                    "," + SqlNumber(code) + ",1);";
    if (vcs::RunStatement(database, sql, who)) transaction.Commit();
}

void ErrorLog::LoadErrors(std::vector<ErrorEvent>* errors) {
    if (!errors) return;
    errors->clear();
    CSqliteDatabase database;
    if (!vcs::OpenConfigDatabase(database, L"ErrorLog::LoadErrors")) return;
    CSqliteStatement rows;
    if (!rows.Prepare(database, "SELECT * FROM error_log ORDER BY last_occurance DESC;")) return;
    while (rows.Step() == SQLITE_ROW)
        errors->push_back(ErrorEvent(rows.ColumnInt(3), SQLTimeToSysTime(rows.ColumnText(1)),
                                     SQLTimeToSysTime(rows.ColumnText(2)), rows.ColumnInt(4)));
}
