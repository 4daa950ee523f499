#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;
class CServiceDatabase;

// The search index "tournaments": one public summary per tournament, created by
// "/utility/es/create" and changed key by key by "/utility/es/update". The double names each new
// document. Only its creator makes a document (its "creator" is the caller) and sets its keys;
// each signed-in player likes one once (and may take it back) and counts a view once; no player
// lists one under an open (an "open" with an "openId" or "seasonId"): an open's stage tournaments
// are the services' own, listed by ListAsServices under kServicesCreator. Documents are kept in
// the service database, a bounded number per creator and in all (the services' own never give
// room up). With test controls, GET "/_double/es/tournaments/<id>" answers a document as stored
// and POST "/_double/es/tournaments" lists one as the services would. Ids are drawn at random, so
// that no one can post on the channel of a tournament before its creator has listed it. The keys
// that follow the tournament's channel (players, counts, completion) are the services' own, kept
// by SetServiceKeys. Any thread.
class CTournamentIndex
{
public:
    static constexpr const char* kIndex = "tournaments";
    // A summary is a small object; anything larger is refused unread.
    static constexpr size_t kMaxDocumentBytes = 16 * 1024;
    // The most documents one creator, and all creators, keep listed.
    static constexpr size_t kMaxDocumentsPerCreator = 200;
    // Past the total, the creator listing the most gives up a summary (an ended one first, else
    // its oldest) while it lists more than the caller would.
    static constexpr size_t kMaxDocuments = 20000;
    // The longest creator's name a summary carries, in characters: an account's name.
    static constexpr size_t kMaxCreatorName = CUserStore::kMaxNameLength;
    // The creator of the services' own tournaments: the services' sender, which no account is.
    static constexpr const char* kServicesCreator = "SYSTEM";

    CTournamentIndex(CUserStore& users, CServiceDatabase& database);
    void Register(CApiServer& server);
    // Lowers the most documents listed in all (never raises it; 0 keeps it).
    void SetMaxDocuments(size_t total);
    // Takes the documents from the database.
    void Load();

    SUserReply Create(const nlohmann::json& request, const std::string& caller);
    SUserReply Update(const nlohmann::json& request, const std::string& caller);
    // Lists a summary as the services' own, named and kept as any is; its id, empty when it could
    // not be stored.
    std::string ListAsServices(const nlohmann::json& summary);
    // A copy of every document, for the search.
    std::vector<nlohmann::json> Documents();
    // A copy of the document; null when there is no such document.
    nlohmann::json Document(const std::string& id);
    // The creator a document names; empty when there is no such document.
    std::string CreatorOf(const std::string& id);
    // Sets keys of a stored document as the services keep them; false when there is no such
    // document or the write failed.
    bool SetServiceKeys(const std::string& id, const nlohmann::json& keys);

private:
    // Names and keeps the document; its answer.
    SUserReply StoreLocked(const nlohmann::json& payload);
    // Keeps the document under its id with its look-ups.
    void ListLocked(const std::string& id, nlohmann::json document);
    // Makes room for one more summary of the caller; false when no creator lists more than it would.
    bool FreeRoomLocked(const std::string& caller);
    static std::string CreatorIn(const nlohmann::json& document);
    CUserStore& m_users;
    CServiceDatabase& m_database;
    std::mutex m_mutex;                                // guards the members below
    std::map<std::string, nlohmann::json> m_documents; // by tournament id
    // Each creator's documents in the order listed (since the start), and each document's place.
    std::map<std::string, std::set<std::pair<uint64_t, std::string>>> m_byCreator;
    std::map<std::string, uint64_t> m_listed;
    uint64_t m_serial = 0;
    size_t m_maxDocuments = kMaxDocuments;
    // What one player has counted on one tournament.
    struct SCounted
    {
        bool liked = false;
        bool viewed = false;
    };
    std::map<std::string, SCounted> m_counted; // by "<tournament id>#<account>"
};
