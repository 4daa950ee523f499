#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;
class CServiceDatabase;

// The search index "tournaments": one public summary per player-made tournament, created by
// "/utility/es/create" and changed key by key by "/utility/es/update". The double names each new
// document. Only its creator makes a document (its "creator" is the caller) and sets its keys;
// anyone counts a like or a view. Documents are kept in the service database. With test controls,
// GET "/_double/es/tournaments/<id>" answers a document as stored. Any thread.
class CTournamentIndex
{
public:
    static constexpr const char* kIndex = "tournaments";
    // A summary is a small object; anything larger is refused unread.
    static constexpr size_t kMaxDocumentBytes = 16 * 1024;

    CTournamentIndex(CUserStore& users, CServiceDatabase& database);
    void Register(CApiServer& server);
    // Takes the documents from the database.
    void Load();

    SUserReply Create(const nlohmann::json& request, const std::string& caller);
    SUserReply Update(const nlohmann::json& request, const std::string& caller);
    // A copy of every document, for the search.
    std::vector<nlohmann::json> Documents();

private:
    CUserStore& m_users;
    CServiceDatabase& m_database;
    std::mutex m_mutex;                                // guards the members below
    std::map<std::string, nlohmann::json> m_documents; // by tournament id
    uint64_t m_counter = 0;
};
