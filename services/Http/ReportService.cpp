#include "Http/ReportService.h"

#include <httplib.h>

#include "Http/ApiServer.h"
#include "Http/ServiceDatabase.h"
#include "Http/ServiceReplies.h"

namespace
{
constexpr const char* kReportKind = "report";
} // namespace

CReportService::CReportService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs)
    : m_users(users), m_database(database), m_nowMs(std::move(nowMs))
{
}

void CReportService::Register(CApiServer& server)
{
    server.AddSessionOperation("/user/report", [this](const nlohmann::json& request, const std::string& session)
                               { return Report(request, session); });
    if (!server.HasTestControls())
        return;
    server.Server().Get("/_double/reports", [this](const httplib::Request&, httplib::Response& response)
                        { response.set_content(Reports().dump(), "application/json"); });
}

SUserReply CReportService::Report(const nlohmann::json& request, const std::string& session)
{
    // 1. The reporter is whoever the session belongs to, never a name in the request.
    const std::string reporter = m_users.SessionUserID(session);
    if (reporter.empty())
        return ServiceReply::NeedsSession();

    // 2. The request's texts, each within its cap.
    std::string reported;
    std::string matchID;
    std::string metaData;
    if (!ServiceReply::ReadText(request, "reportedID", reported) ||
        !ServiceReply::ReadText(request, "matchID", matchID) || !ServiceReply::ReadText(request, "metaData", metaData))
        return ServiceReply::BadRequest("The report needs a reportedID, a matchID and metaData");
    if (reported.empty() || reported.size() > kMaxIdLength || matchID.size() > kMaxIdLength ||
        metaData.size() > kMaxMetaDataLength)
        return ServiceReply::BadRequest("The report's texts are empty or too long");

    // 3. Someone real, and not oneself.
    if (reported == reporter)
        return ServiceReply::BadRequest("Players cannot report themselves");
    if (m_users.FindUser(reported).is_null())
        return ServiceReply::Refuse("ERR_USER_NOT_FOUND", "No such player to report");

    // 4. Kept, one per reporter, reported player and match.
    const nlohmann::json record = {{"reporter", reporter},
                                   {"reported", reported},
                                   {"matchID", matchID},
                                   {"metaData", metaData},
                                   {"timeMs", m_nowMs()}};
    CServiceWrite write;
    write.Put(kReportKind, nlohmann::json::array({reporter, reported, matchID}).dump(), record.dump());
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_database.Commit(write))
        return ServiceReply::Refuse("ERR_INTERNAL", "The report could not be kept", "Try again later");
    return ServiceReply::Ok({{"received", true}});
}

nlohmann::json CReportService::Reports()
{
    nlohmann::json reports = nlohmann::json::array();
    for (const auto& [key, text] : m_database.Records(kReportKind))
    {
        nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
        if (!record.is_discarded())
            reports.push_back(std::move(record));
    }
    return reports;
}
