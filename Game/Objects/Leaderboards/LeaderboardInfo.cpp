#include "Game/Objects/Leaderboards/LeaderboardInfo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <algorithm>

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace NLeaderboard
{
namespace
{
constexpr char kInfoWeekPlaceholder[] = "{{EPOCH_WEEK}}";

// The text after the first ":"; the whole text without one.
std::string InfoAfterFirstColon(const std::string& id)
{
    const size_t colon = id.find(':');
    return colon == std::string::npos ? id : id.substr(colon + 1);
}

// A signed 32-bit number at the start of the text, as the C library reads one; 0 for none and
// for one out of range.
int32_t InfoParseWeek(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return 0;
    return static_cast<int32_t>(value);
}

std::string InfoReplaceFirst(std::string text, const std::string& what, const std::string& with)
{
    const size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

// The client's own id of a known week.
std::string InfoClientWeekID(int32_t week)
{
    return InfoReplaceFirst(SSettings::sTemplateIDClient, "%i", std::to_string(week));
}

std::string InfoSignedInUserID()
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    return session && session->GetState() == BRSessionStateOpen ? session->GetUserDetails().brapiID : std::string();
}

// An outage text from the server, used as a format only with exactly one "%s".
std::string InfoCheckedFormat(const std::string& format, const char* fallback)
{
    return IsSingleStringFormat(format) ? format : fallback;
}
} // namespace

CCurrentLeaderboardIDEvent AdvanceLeaderboardClock(const CCurrentLeaderboardIDEvent& stored, uint64_t now)
{
    CCurrentLeaderboardIDEvent info = stored;
    // 3. The week runs on from the answer; a clock behind the answer counts as no time passed.
    const uint64_t passed = now > info.m_uUpdatedAtMS ? now - info.m_uUpdatedAtMS : 0;
    info.m_uElapsedMS += passed;
    info.m_bExpired = info.m_uRemainingMS < passed;
    info.m_uRemainingMS = info.m_bExpired ? 0 : info.m_uRemainingMS - passed;

    // 4. The start delay.
    const uint64_t delay = SSettings::uiCompetitionStartDelay;
    info.m_bDelayed = info.m_uElapsedMS < delay;
    info.m_uActiveMS = info.m_bDelayed ? 0 : info.m_uElapsedMS - delay;
    info.m_uUntilStartMS = info.m_bDelayed ? delay - info.m_uElapsedMS : delay + info.m_uRemainingMS;

    // 5. Past the week's end the next week's delay applies.
    if (info.m_bExpired && SSettings::uiCompetitionDuration > 0)
    {
        const uint64_t phase = info.m_uElapsedMS % SSettings::uiCompetitionDuration;
        info.m_bDelayed = phase < delay;
        info.m_uUntilStartMS = info.m_bDelayed ? delay - phase : 0;
    }

    // 6. An outage event pauses the boards.
    const CSpecialEvents* events = CSpecialEvents::Get();
    const auto* outage = events ? dynamic_cast<const CVornixSpecialEvents::LeaderboardOutageEvent*>(
                                      events->FindActiveSpecialEvent(CVornixSpecialEvents::LEADERBOARD_OUTAGE, now))
                                : nullptr;
    if (outage)
    {
        info.m_bOutageActive = true;
        info.m_sDisplayFormat = InfoCheckedFormat(outage->buttonDisplayString, "Resumes in %s");
        info.m_sDisplayFormatShort = info.m_sDisplayFormat;
        info.m_sDisplayFormatScreen = InfoCheckedFormat(outage->screenDisplayString, "Leaderboard resumes in %s");
        info.m_uOutageStartMS = outage->start;
        info.m_uOutageEndMS = outage->end;
        info.m_uOutageRemainingMS = outage->end > now ? outage->end - now : 0;
    }

    // 7. The countdown and its formats.
    if (info.m_bDelayed)
    {
        info.m_sDisplayFormat = SSettings::sDisplayFormatDelayed;
        info.m_sDisplayFormatShort = SSettings::sDisplayFormatDelayedShort;
        info.m_sDisplayFormatScreen = SSettings::sDisplayFormatDelayedScreen;
        info.m_uCountdownMS = std::max(info.m_uUntilStartMS, info.m_uOutageRemainingMS);
    }
    else if (info.m_bOutageActive)
    {
        info.m_uCountdownMS = info.m_uOutageRemainingMS;
    }
    else
    {
        info.m_sDisplayFormat = SSettings::sDisplayFormatDefault;
        info.m_sDisplayFormatShort = SSettings::sDisplayFormatDefaultShort;
        info.m_uCountdownMS = info.m_uRemainingMS;
    }
    return info;
}

CCurrentLeaderboardIDEvent GetLeaderboardInfo(CGameSystemPointers* pointers)
{
    const CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    CCurrentLeaderboardIDEvent info =
        profile ? profile->CurrentLeaderboard : CCurrentLeaderboardIDEvent(false, 0, "UNKNOWN ERROR", "");
    if (!info.m_bSuccess || !BRManager::IsServerTimeAvailable())
    {
        info.m_bSuccess = false;
        info.m_iError = EError::NO_CONNECTION;
        info.m_sMessage = "Server Time Invalid";
        return info;
    }
    // A server time before the epoch counts as the epoch.
    const int64_t now = BRManager::GetTimeMS();
    return AdvanceLeaderboardClock(info, now > 0 ? static_cast<uint64_t>(now) : 0);
}

std::string GetGlobalIDForSession(const CCurrentLeaderboardIDEvent& current, ESession session,
                                  const std::string& boardID)
{
    switch (session)
    {
    case CURRENT:
        return SSettings::sTemplateID;
    case PREVIOUS:
    case NEXT:
    {
        if (!current.m_bSuccess)
            return boardID;
        const std::string& id = current.GetBoardID();
        int32_t week = id.find(':') == std::string::npos ? 0 : InfoParseWeek(InfoAfterFirstColon(id));
        if (week > 0)
            week = session == PREVIOUS ? week - 1 : (week == INT32_MAX ? week : week + 1);
        return InfoClientWeekID(week);
    }
    default:
        return boardID;
    }
}

std::string GetLookupID(const std::string& id, EType::Enum type, const std::string& extraID, bool compiled)
{
    const std::string prefix = compiled ? "compiled" : "agg:raw";
    const std::string suffix = compiled ? std::string() : ":" + extraID;
    switch (type)
    {
    case EType::FRIENDS:
    case EType::WORLD:
        return id;
    case EType::REGION:
        return id + suffix;
    case EType::LADDER_RATING:
        return "ladder:" + id + ":Rating";
    case EType::GUILD_WARCHEST_IAP_SPEND:
        return "guild:" + prefix + ":" + id + ":WarChest:Spend" + suffix;
    case EType::GUILD_OVERALL:
        return "guild:" + prefix + ":" + id + suffix;
    case EType::GUILD_STANDARD:
        return "guild:" + prefix + ":" + id + ":Standard" + suffix;
    case EType::GUILD_CARD:
        return "guild:" + prefix + ":" + id + ":Card" + suffix;
    case EType::GUILD_CLUB:
        return "guild:" + prefix + ":" + id + ":Club" + suffix;
    case EType::OPEN_STAGE:
        return "season:" + id + ":open:" + extraID + ":Points";
    default:
        return std::string();
    }
}

std::string GetLookupID(CGameSystemPointers* pointers, const SLeaderboardInfo& info)
{
    return GetLookupID(GetGlobalIDForSession(GetLeaderboardInfo(pointers), info.session, info.boardID), info.type,
                       info.extraID, info.compiled);
}

std::string GetAbsoluteLookupID(CGameSystemPointers* pointers, const SLeaderboardInfo& info,
                                const CCurrentLeaderboardIDEvent& current)
{
    return InfoReplaceFirst(GetLookupID(pointers, info), kInfoWeekPlaceholder,
                            InfoAfterFirstColon(current.GetBoardID()));
}

int32_t GetWeeklyTimestamp(const std::string& leaderboardID)
{
    return leaderboardID.find(':') == std::string::npos ? 0 : InfoParseWeek(InfoAfterFirstColon(leaderboardID));
}

bool SortByScoreDescending(const SEntry& a, const SEntry& b, const std::string& playerID)
{
    if (a.score != b.score)
        return a.score > b.score;
    if (a.userID == b.userID)
        return false;
    if (!playerID.empty() && a.userID == playerID)
        return true;
    if (!playerID.empty() && b.userID == playerID)
        return false;
    return a.displayName < b.displayName;
}

bool SortByScoreDescending(const SEntry& a, const SEntry& b)
{
    return SortByScoreDescending(a, b, InfoSignedInUserID());
}
} // namespace NLeaderboard
