#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

// One change of the ledger: an amount added to (or taken from) one currency of one wallet, the
// balance it left and why it happened. The global wallet has an empty holder.
struct SLedgerEntry
{
    int64_t timeMs = 0;
    std::string holder;
    std::string wallet;
    std::string currency;
    int64_t change = 0;
    int64_t balance = 0;
    std::string reason;
};

// The changes one request makes, written together or not at all.
class CServiceWrite
{
public:
    // Keeps the record's text under its kind and key, replacing what was there.
    void Put(const std::string& kind, const std::string& key, std::string value);
    void Erase(const std::string& kind, const std::string& key);
    void AddLedger(SLedgerEntry entry);
    bool IsEmpty() const { return m_puts.empty() && m_erases.empty() && m_ledger.empty(); }

private:
    friend class CServiceDatabase;
    struct SPut
    {
        std::string kind;
        std::string key;
        std::string value;
    };
    std::vector<SPut> m_puts;
    std::vector<std::pair<std::string, std::string>> m_erases;
    std::vector<SLedgerEntry> m_ledger;
};

// The double's one SQLite database: every service's records as JSON texts by kind and key, the
// bank's ledger, and the nonces seen inside their window. In memory until a file is opened; on a
// file it runs in WAL mode with foreign keys on, and each Commit is one transaction, so a crash
// keeps every committed request whole. Any thread (one connection behind a lock).
class CServiceDatabase
{
public:
    CServiceDatabase();
    ~CServiceDatabase();
    CServiceDatabase(const CServiceDatabase&) = delete;
    CServiceDatabase& operator=(const CServiceDatabase&) = delete;

    // Opens (or makes, mode 0600) the database file in place of the memory one; false, with the
    // reason, when it cannot be opened or set up.
    bool OpenFile(const std::string& path, std::string& error);

    // Writes every change of the request in one transaction; false (nothing written) on failure.
    bool Commit(const CServiceWrite& write);
    // Every record of a kind, ordered by key.
    std::vector<std::pair<std::string, std::string>> Records(const std::string& kind);
    // The records of a kind whose key starts with the prefix, ordered by key.
    std::vector<std::pair<std::string, std::string>> RecordsWithPrefix(const std::string& kind,
                                                                       const std::string& prefix);
    // One record's text; empty when there is none.
    std::string Record(const std::string& kind, const std::string& key);
    // The ledger's entries for a holder, oldest first (the global wallet's with an empty holder).
    std::vector<SLedgerEntry> Ledger(const std::string& holder);

    // Remembers a nonce until `expiresMs`, first dropping those whose time has passed; false when
    // the nonce is already remembered.
    bool RememberNonce(const std::string& nonce, int64_t nowMs, int64_t expiresMs);
    // Forgets the nonces whose window has passed (at start: a restart keeps only live ones).
    void DropExpiredNonces(int64_t nowMs);
    size_t CountNonces();

    // Forgets every record, ledger entry and nonce.
    void Clear();

private:
    bool SetUpLocked(std::string& error);
    bool ExecLocked(const char* sql);

    std::mutex m_mutex; // guards the connection
    sqlite3* m_pDb = nullptr;
};
