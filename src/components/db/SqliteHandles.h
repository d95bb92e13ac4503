/*
 * Ties SQLite connections and prepared statements to C++ scope, so that each is released by its
 * destructor. A statement is prepared in its constructor from a connection's raw handle; the
 * caller checks that it is usable, binds values, steps and reads columns, then resets it to run
 * again. Neither class throws on an SQLite error: failures show up as status codes, and the
 * connection holds the message text. Copying is disabled because two owners would release the same
 * handle twice.
 */
#pragma once
// Owning handles for SQLite connections and prepared statements.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

class CSqliteDb {
public:
    CSqliteDb() = default;
    ~CSqliteDb() { Close(); }
    CSqliteDb(const CSqliteDb&) = delete;
    CSqliteDb& operator=(const CSqliteDb&) = delete;

    // A private in-memory connection. Only the calling thread uses it, so it
    // needs no mutex on every column read.
    int OpenMemory() {
        return sqlite3_open_v2(":memory:", &m_db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                               nullptr);
    }
    // sqlite3_close_v2 lets a connection close while statements on it still exist; SQLite frees it
    // once the last one is finalized. Clearing the pointer makes a second call harmless.
    void Close() {
        if (m_db != nullptr) {
            sqlite3_close_v2(m_db);
            m_db = nullptr;
        }
    }
    sqlite3* Get() const { return m_db; }
    int Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    std::string Error() const { return m_db ? sqlite3_errmsg(m_db) : "out of memory"; }

private:
    sqlite3* m_db = nullptr;
};

class CSqliteStatement {
public:
    CSqliteStatement(sqlite3* db, const char* sql) {
        m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~CSqliteStatement() { sqlite3_finalize(m_stmt); }
    CSqliteStatement(const CSqliteStatement&) = delete;
    CSqliteStatement& operator=(const CSqliteStatement&) = delete;

    // Text holding no SQL, such as a lone comment, prepares with SQLITE_OK but yields no
    // statement, so both conditions are needed.
    bool Ok() const { return m_rc == SQLITE_OK && m_stmt != nullptr; }
    int PrepareStatus() const { return m_rc; }
    int Step() { return sqlite3_step(m_stmt); }
    // Bound values survive a reset, so a repeated run needs to bind only what changed.
    void Reset() { sqlite3_reset(m_stmt); }

    void Bind(int i, std::int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
    void Bind(int i, int v) { sqlite3_bind_int(m_stmt, i, v); }
    void Bind(int i, bool v) { sqlite3_bind_int(m_stmt, i, v ? 1 : 0); }
    void Bind(int i, double v) { sqlite3_bind_double(m_stmt, i, v); }
    // Parameters count from 1, while the columns read below count from 0. SQLITE_STATIC makes
    // SQLite keep the pointer without copying, so the characters must stay alive and unchanged
    // until the statement has run or the parameter is bound again.
    void Bind(int i, std::string_view v) {
        sqlite3_bind_text(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }

    std::int64_t Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
    double Real(int col) const { return sqlite3_column_double(m_stmt, col); }
    // The column's bytes, valid until the next Step or Reset.
    std::string_view TextView(int col) const {
        // The text is fetched before its length because sqlite3_column_text may convert the value,
        // and sqlite3_column_bytes then gives the size of the converted form. A NULL column reads
        // as an empty view.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, col)))
                 : std::string_view();
    }
    int ColumnCount() const { return sqlite3_column_count(m_stmt); }
    std::string Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, col)))
                 : std::string();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_ERROR;
};
