#include "Http/LeaderboardService.h"

#include "Http/ApiServer.h"
#include "Http/ServiceReplies.h"

namespace
{
constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr int64_t kWeekMs = 7 * kDayMs;
} // namespace

CLeaderboardService::CLeaderboardService(CUserStore& users, std::function<int64_t()> nowMs)
    : m_users(users), m_nowMs(std::move(nowMs))
{
}

void CLeaderboardService::Register(CApiServer& server)
{
    server.AddSessionOperation("/leaderboard/epoch", [this](const nlohmann::json& request, const std::string& session)
                               { return Epoch(request, session); });
}

bool CLeaderboardService::IsWellFormedTemplate(const std::string& id)
{
    if (id.empty() || id.size() > 64)
        return false;
    for (const char c : id)
    {
        const bool word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!word)
            return false;
    }
    return true;
}

SUserReply CLeaderboardService::Epoch(const nlohmann::json& request, const std::string& /*session*/)
{
    // Which board is current is no secret: a signed request without an account may ask, so a
    // player who has not signed in still gets past the menu's start-up.
    std::string templateID;
    if (!ServiceReply::ReadText(request, "templateID", templateID) || !IsWellFormedTemplate(templateID))
        return ServiceReply::BadRequest("The request needs a templateID of letters, digits, '_' or '-' (1 to 64)");
    int64_t offset = 0;
    if (request.contains("offset") &&
        (!ServiceReply::ReadInteger(request, "offset", offset) || offset < 0 || offset > kMaxOffset))
        return ServiceReply::BadRequest("The offset must be a whole number from 0 to 520");

    const int64_t now = m_nowMs();
    const int64_t week = now / kWeekMs - offset;
    const int64_t day = now / kDayMs - offset;
    const auto times = [](int64_t dayValue, int64_t weekValue) {
        return nlohmann::json{{"EPOCH_DAY", dayValue}, {"EPOCH_WEEK", weekValue}};
    };
    const int64_t weekStart = week * kWeekMs;
    const int64_t dayStart = day * kDayMs;
    return ServiceReply::Ok({
        {"leaderboardID", templateID + "_w" + std::to_string(week)},
        {"timeConsumed", times(now - dayStart, now - weekStart)},
        {"startedAtMS", times(dayStart, weekStart)},
        {"timeLeft", times(dayStart + kDayMs - now, weekStart + kWeekMs - now)},
        {"endsAtMS", times(dayStart + kDayMs, weekStart + kWeekMs)},
    });
}
