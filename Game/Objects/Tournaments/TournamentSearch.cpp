#include "Game/Objects/Tournaments/TournamentSearch.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"
#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Settings/TournamentSettings.h"

namespace
{
constexpr uint64_t kMinuteMS = 60000;

std::string Join(const std::vector<std::string>& parts, const char* separator)
{
    std::string joined;
    for (const std::string& part : parts)
    {
        if (!joined.empty())
            joined += separator;
        joined += part;
    }
    return joined;
}

// The non-empty entries, each made a safe term.
std::vector<std::string> Terms(const std::vector<std::string>& values)
{
    std::vector<std::string> terms;
    for (const std::string& value : values)
    {
        if (!value.empty())
            terms.push_back(CTournamentSearch::EscapeTerm(value));
    }
    return terms;
}

std::string DescribeError(const BRError& error)
{
    return StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", error.m_iCode, error.m_sTypeText.c_str(),
                                error.m_sReason.c_str(), error.m_sFix.c_str());
}
} // namespace

CTournamentSearch::CTournamentSearch()
    : m_pUtility(std::make_unique<BRModuleUtility>()), m_self(std::make_shared<CTournamentSearch*>(this))
{
}

CTournamentSearch::~CTournamentSearch()
{
    *m_self = nullptr;
}

std::string CTournamentSearch::EscapeTerm(const std::string& value)
{
    const bool plain = !value.empty() && std::all_of(value.begin(), value.end(),
                                                     [](unsigned char c)
                                                     {
                                                         return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                                                (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                                                                c == '.';
                                                     });
    if (plain)
        return value;
    std::string quoted = "\"";
    for (const char c : value)
    {
        if (c == '"' || c == '\\')
            quoted.push_back('\\');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string CTournamentSearch::BuildSort(const Tournament::STournamentSearchFilter& filter)
{
    std::vector<std::string> fields;
    for (const auto& sort : filter.sortFields)
    {
        if (!sort.field.empty())
            fields.push_back(StringHelper::Format("%s:%s", sort.field.c_str(), sort.descending ? "desc" : "asc"));
    }
    return Join(fields, ",");
}

std::string CTournamentSearch::BuildQuery(const Tournament::STournamentSearchFilter& filter, uint64_t nowMS)
{
    // 1. The age limit, and the time rounded down to a minute so the text stays the same within it.
    const uint64_t maxAge = filter.maxAgeMS != 0 ? filter.maxAgeMS : Tournament::Settings::uMaxAgeDefaultMS;
    const uint64_t minute = nowMS / kMinuteMS * kMinuteMS;
    const auto minuteText = static_cast<long long>(minute);

    // 3. The two lists of clauses.
    std::vector<std::string> a;
    std::vector<std::string> b;
    a.emplace_back("((NOT _exists_:cancelled) OR cancelled:false)");
    if (!filter.tournamentVersion.empty())
        a.push_back("tournamentVersion:" + EscapeTerm(filter.tournamentVersion));
    if (!filter.matchmakingVersion.empty())
        a.push_back("matchmakingVersion:" + EscapeTerm(filter.matchmakingVersion));
    const std::vector<std::string> required = Terms(filter.requiredFields);
    if (!required.empty())
        a.push_back("_exists_: (" + Join(required, " AND ") + ")");
    if (filter.clubOnly)
        a.emplace_back("isClubOnly:true");
    if (filter.startState == 1)
        a.push_back(StringHelper::Format("(startAt:>0 AND startAt:<%lli)", minuteText));
    else if (filter.startState == 2)
        a.push_back(StringHelper::Format("(startAt:>%lli)", minuteText));
    if (filter.completedState == 1)
        a.emplace_back("completed:true");
    else if (filter.completedState == 2)
        a.emplace_back("(completed:false OR (NOT _exists_:completed))");
    if (!filter.includePrivate)
        a.emplace_back("isPublic:true");
    for (const std::string& id : Terms(filter.excludedIds))
        a.push_back("(NOT id:" + id + ")");

    const uint64_t oldest = minute > maxAge ? minute - maxAge : 0;
    b.push_back(StringHelper::Format("createdAt:>%llu", static_cast<unsigned long long>(oldest)));
    if (!filter.gameMode.empty())
        b.push_back("gameMode:" + EscapeTerm(filter.gameMode));
    const std::string ids = Join(Terms(filter.playerIds), " OR ");
    if (!ids.empty())
        b.push_back("(playerIds: (" + ids + ") OR creator: (" + ids + "))");
    if (!filter.playerName.empty())
    {
        const std::string name = EscapeTerm(filter.playerName);
        b.push_back("(playerNames: (" + name + ") OR creatorName: (" + name + "))");
    }
    if (!filter.includeFull)
        b.emplace_back("(isFull:false OR (NOT _exists_:isFull))");
    if (!filter.includeEmpty)
        b.emplace_back("(playerCount:>0)");
    if (!filter.includeOpens)
        b.emplace_back("(open.openId:\"\")");

    // 4. A's clauses, then B's.
    return Join(a, " AND ") + " AND " + Join(b, " AND ");
}

int CTournamentSearch::NextRequest()
{
    const int number = ++m_requestCounter;
    m_liveRequests.push_back(number);
    return number;
}

void CTournamentSearch::CancelRequests()
{
    m_liveRequests.clear();
}

bool CTournamentSearch::GetRequestIsPending(int number) const
{
    return std::find(m_liveRequests.begin(), m_liveRequests.end(), number) != m_liveRequests.end();
}

std::shared_ptr<Tournament::STournamentPublicData> CTournamentSearch::ParseJSON(const JSONObject& result)
{
    auto summary = std::make_shared<Tournament::STournamentPublicData>();
    nlohmann::json object(nlohmann::json::value_t::object);
    for (const auto& [key, value] : result)
        object[key] = value;
    jsoncpp_archive archive;
    archive.Deserialize(*summary, object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return summary;
}

void CTournamentSearch::SearchTournaments(const Tournament::STournamentSearchFilter& filter,
                                          tTourSearchCallback callback, uint32_t limit, uint32_t offset,
                                          const std::string& hint)
{
    const int number = NextRequest();
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
    BRMessageUtilitySearch message;
    message.index = "tournaments";
    message.hint = hint;
    message.query = BuildQuery(filter, now);
    message.limit = limit;
    message.offset = offset;
    const std::string sort = BuildSort(filter);
    if (!sort.empty())
        message.options["sort"] = sort;
    m_pUtility->Search(message,
                       [self = m_self, number, callback](const BRError* error, BRResponseUtilitySearch response)
                       {
                           if (*self == nullptr || !(*self)->GetRequestIsPending(number))
                               return;
                           std::vector<std::shared_ptr<Tournament::STournamentPublicData>> summaries;
                           if (error != nullptr)
                               LOG_ERROR("Error getting tournaments: %s", DescribeError(*error).c_str());
                           else
                           {
                               for (const JSONObject& result : response.results)
                                   summaries.push_back(ParseJSON(result));
                           }
                           if (callback)
                               callback(std::move(summaries));
                       });
}

void CTournamentSearch::SearchTournamentByID(const std::string& id, tTourSearchByIDCallback callback,
                                             const std::string& hint)
{
    const int number = NextRequest();
    BRMessageUtilitySearch message;
    message.index = "tournaments";
    message.hint = hint;
    message.query = "id:" + EscapeTerm(id);
    message.limit = 1;
    message.offset = 0;
    m_pUtility->Search(message,
                       [self = m_self, number, callback](const BRError* error, BRResponseUtilitySearch response)
                       {
                           if (*self == nullptr || !(*self)->GetRequestIsPending(number))
                               return;
                           std::shared_ptr<Tournament::STournamentPublicData> summary;
                           if (error != nullptr)
                               LOG_ERROR("Error getting tournaments: %s", DescribeError(*error).c_str());
                           else if (!response.results.empty())
                               summary = ParseJSON(response.results.front());
                           if (callback)
                               callback(std::move(summary));
                       });
}
