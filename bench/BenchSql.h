// The bare SQLite query a benchmark of a page's database work is set
// against.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <string>

namespace benchsql {

// One select on the database `file` opened read-only: open, prepare (with
// `id` bound to its first parameter unless it is negative), every row
// stepped through, close. Its seconds, or 0 when it did not bring `rows`
// rows back (a missing database, another record), or none when `rows` is
// negative: a query that found nothing timed nothing.
inline double BareSelectSeconds(const std::string& file, const char* sql, int id, int rows) {
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
    if (id >= 0) sqlite3_bind_int(query, 1, id);
    int found = 0;
    while (sqlite3_step(query) == SQLITE_ROW) ++found;
    benchmark::DoNotOptimize(found);
    sqlite3_finalize(query);
    sqlite3_close(db);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return (rows < 0 ? found > 0 : found == rows) ? seconds : 0;
}

}  // namespace benchsql
