#include "Http/ServiceDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <sqlite3.h>

namespace
{
// A prepared statement, finalised when it goes out of scope.
class CStatement
{
public:
    CStatement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_pStatement, nullptr) != SQLITE_OK)
        {
            std::fprintf(stderr, "kesh5-services: database: %s\n", sqlite3_errmsg(db));
            m_pStatement = nullptr;
        }
    }
    ~CStatement() { sqlite3_finalize(m_pStatement); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    bool IsValid() const { return m_pStatement != nullptr; }
    void Bind(int index, const std::string& text)
    {
        sqlite3_bind_text(m_pStatement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int index, int64_t value) { sqlite3_bind_int64(m_pStatement, index, value); }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step() { return m_pStatement ? sqlite3_step(m_pStatement) : SQLITE_ERROR; }
    std::string Text(int column) const
    {
        const unsigned char* text = sqlite3_column_text(m_pStatement, column);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<size_t>(sqlite3_column_bytes(m_pStatement, column)))
                    : std::string();
    }
    int64_t Integer(int column) const { return sqlite3_column_int64(m_pStatement, column); }

private:
    sqlite3_stmt* m_pStatement = nullptr;
};

const char kSchema[] = "CREATE TABLE IF NOT EXISTS records("
                       " kind TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
                       " PRIMARY KEY(kind, key)) WITHOUT ROWID;"
                       "CREATE TABLE IF NOT EXISTS ledger("
                       " id INTEGER PRIMARY KEY, time INTEGER NOT NULL, holder TEXT NOT NULL,"
                       " wallet TEXT NOT NULL, currency TEXT NOT NULL, change INTEGER NOT NULL,"
                       " balance INTEGER NOT NULL CHECK(balance >= 0), reason TEXT NOT NULL CHECK(reason <> ''));"
                       "CREATE INDEX IF NOT EXISTS ledger_holder ON ledger(holder);"
                       "CREATE TABLE IF NOT EXISTS nonces("
                       " nonce TEXT PRIMARY KEY, expires INTEGER NOT NULL) WITHOUT ROWID;"
                       "CREATE INDEX IF NOT EXISTS nonces_expires ON nonces(expires);";
} // namespace

void CServiceWrite::Put(const std::string& kind, const std::string& key, std::string value)
{
    m_puts.push_back(SPut{kind, key, std::move(value)});
}

void CServiceWrite::Erase(const std::string& kind, const std::string& key)
{
    m_erases.emplace_back(kind, key);
}

void CServiceWrite::AddLedger(SLedgerEntry entry)
{
    m_ledger.push_back(std::move(entry));
}

CServiceDatabase::CServiceDatabase()
{
    std::string error;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (sqlite3_open(":memory:", &m_pDb) != SQLITE_OK || !SetUpLocked(error))
        std::fprintf(stderr, "kesh5-services: cannot make the memory database: %s\n", error.c_str());
}

CServiceDatabase::~CServiceDatabase()
{
    sqlite3_close(m_pDb);
}

bool CServiceDatabase::OpenFile(const std::string& path, std::string& error)
{
    // Made readable by the owner only before SQLite opens it: it holds session tokens.
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
    {
        error = "cannot open " + path;
        return false;
    }
    fchmod(descriptor, S_IRUSR | S_IWUSR);
    close(descriptor);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
    {
        error = db ? sqlite3_errmsg(db) : "cannot open " + path;
        sqlite3_close(db);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    sqlite3* memory = m_pDb;
    m_pDb = db;
    if (!SetUpLocked(error))
    {
        sqlite3_close(m_pDb);
        m_pDb = memory;
        return false;
    }
    sqlite3_close(memory);
    return true;
}

bool CServiceDatabase::SetUpLocked(std::string& error)
{
    sqlite3_busy_timeout(m_pDb, 5000);
    // WAL keeps readers going while a request commits; FULL makes each commit reach the disk.
    // A new database gives freed pages back (an older one keeps reusing them).
    ExecLocked("PRAGMA auto_vacuum=INCREMENTAL;");
    if (!ExecLocked("PRAGMA journal_mode=WAL;") || !ExecLocked("PRAGMA synchronous=FULL;") ||
        !ExecLocked("PRAGMA foreign_keys=ON;") || !ExecLocked(kSchema))
    {
        error = sqlite3_errmsg(m_pDb);
        return false;
    }
    return true;
}

bool CServiceDatabase::ExecLocked(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_pDb, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "kesh5-services: database: %s\n", message ? message : "failed");
    sqlite3_free(message);
    return false;
}

bool CServiceDatabase::Commit(const CServiceWrite& write)
{
    if (write.IsEmpty())
        return true;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ExecLocked("BEGIN IMMEDIATE;"))
        return false;
    bool ok = true;
    {
        for (size_t i = 0; ok && i < write.m_puts.size(); ++i)
        {
            CStatement put(m_pDb, "INSERT OR REPLACE INTO records(kind, key, value) VALUES(?1, ?2, ?3)");
            put.Bind(1, write.m_puts[i].kind);
            put.Bind(2, write.m_puts[i].key);
            put.Bind(3, write.m_puts[i].value);
            ok = put.Step() == SQLITE_DONE;
        }
        for (size_t i = 0; ok && i < write.m_erases.size(); ++i)
        {
            CStatement erase(m_pDb, "DELETE FROM records WHERE kind = ?1 AND key = ?2");
            erase.Bind(1, write.m_erases[i].first);
            erase.Bind(2, write.m_erases[i].second);
            ok = erase.Step() == SQLITE_DONE;
        }
        for (size_t i = 0; ok && i < write.m_ledger.size(); ++i)
        {
            const SLedgerEntry& entry = write.m_ledger[i];
            CStatement add(m_pDb, "INSERT INTO ledger(time, holder, wallet, currency, change, balance, reason)"
                                  " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
            add.Bind(1, entry.timeMs);
            add.Bind(2, entry.holder);
            add.Bind(3, entry.wallet);
            add.Bind(4, entry.currency);
            add.Bind(5, entry.change);
            add.Bind(6, entry.balance);
            add.Bind(7, entry.reason);
            ok = add.Step() == SQLITE_DONE;
        }
    }
    if (!ok)
    {
        std::fprintf(stderr, "kesh5-services: database: %s\n", sqlite3_errmsg(m_pDb));
        ExecLocked("ROLLBACK;");
        return false;
    }
    if (!ExecLocked("COMMIT;"))
    {
        ExecLocked("ROLLBACK;");
        return false;
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> CServiceDatabase::Records(const std::string& kind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::pair<std::string, std::string>> records;
    CStatement select(m_pDb, "SELECT key, value FROM records WHERE kind = ?1 ORDER BY key");
    select.Bind(1, kind);
    while (select.Step() == SQLITE_ROW)
        records.emplace_back(select.Text(0), select.Text(1));
    return records;
}

std::vector<std::pair<std::string, std::string>> CServiceDatabase::RecordsWithPrefix(const std::string& kind,
                                                                                     const std::string& prefix)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::pair<std::string, std::string>> records;
    // Keys compare byte by byte: those with the prefix lie from it up to its end past every byte.
    CStatement select(m_pDb, "SELECT key, value FROM records WHERE kind = ?1 AND key >= ?2 ORDER BY key");
    select.Bind(1, kind);
    select.Bind(2, prefix);
    while (select.Step() == SQLITE_ROW)
    {
        std::string key = select.Text(0);
        if (key.compare(0, prefix.size(), prefix) != 0)
            break;
        records.emplace_back(std::move(key), select.Text(1));
    }
    return records;
}

std::string CServiceDatabase::Record(const std::string& kind, const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CStatement select(m_pDb, "SELECT value FROM records WHERE kind = ?1 AND key = ?2");
    select.Bind(1, kind);
    select.Bind(2, key);
    return select.Step() == SQLITE_ROW ? select.Text(0) : std::string();
}

std::vector<SLedgerEntry> CServiceDatabase::Ledger(const std::string& holder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SLedgerEntry> entries;
    CStatement select(m_pDb, "SELECT time, holder, wallet, currency, change, balance, reason FROM ledger"
                             " WHERE holder = ?1 ORDER BY id");
    select.Bind(1, holder);
    while (select.Step() == SQLITE_ROW)
        entries.push_back(SLedgerEntry{select.Integer(0), select.Text(1), select.Text(2), select.Text(3),
                                       select.Integer(4), select.Integer(5), select.Text(6)});
    return entries;
}

bool CServiceDatabase::RememberNonce(const std::string& nonce, int64_t nowMs, int64_t expiresMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CStatement prune(m_pDb, "DELETE FROM nonces WHERE expires <= ?1");
    prune.Bind(1, nowMs);
    prune.Step();
    CStatement insert(m_pDb, "INSERT INTO nonces(nonce, expires) VALUES(?1, ?2)");
    insert.Bind(1, nonce);
    insert.Bind(2, expiresMs);
    return insert.Step() == SQLITE_DONE;
}

void CServiceDatabase::DropExpiredNonces(int64_t nowMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CStatement prune(m_pDb, "DELETE FROM nonces WHERE expires <= ?1");
    prune.Bind(1, nowMs);
    prune.Step();
    // The pages they took go back to the file system where the database allows it.
    ExecLocked("PRAGMA incremental_vacuum;");
}

size_t CServiceDatabase::CountNonces()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CStatement count(m_pDb, "SELECT COUNT(*) FROM nonces");
    return count.Step() == SQLITE_ROW ? static_cast<size_t>(count.Integer(0)) : 0;
}

void CServiceDatabase::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ExecLocked("DELETE FROM records; DELETE FROM ledger; DELETE FROM nonces;");
}
