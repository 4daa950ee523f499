#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;
class CServiceDatabase;

// Reports of players by players: "/user/report". The reporter is always the session's own user;
// the reported account must exist and be someone else; the texts are capped. One report per
// reporter, reported player and match: a repeat replaces the first. Kept in the database under
// "report" for whoever looks into them; only tests list them (GET /_double/reports, made only with
// the test controls). Any thread.
class CReportService
{
public:
    static constexpr size_t kMaxIdLength = 128;
    static constexpr size_t kMaxMetaDataLength = 1024;

    CReportService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs);
    void Register(CApiServer& server);

    SUserReply Report(const nlohmann::json& request, const std::string& session);
    // Every kept report, in key order.
    nlohmann::json Reports();

private:
    CUserStore& m_users;
    CServiceDatabase& m_database;
    std::function<int64_t()> m_nowMs;
    std::mutex m_mutex; // one report written at a time
};
