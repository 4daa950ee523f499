// The road of a waiting score to the online leaderboards.
#include <algorithm>
#include <utility>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace NLeaderboard
{
namespace
{
// The weekly world board, its week left for the service to fill.
const char kWeeklyTemplate[] = "WeeklyMedallions:{{EPOCH_WEEK}}";
// Two competitions of a week each.
constexpr uint64_t kExpiresInMs = 1209600000ull;

const char* ModifierText(int32_t modifier)
{
    static constexpr const char* kNames[] = {"NONE", "NO_DECREASE", "INCREMENT", "DECREMENT"};
    return modifier >= 0 && modifier < 4 ? kNames[modifier] : "NONE";
}
} // namespace

std::string GetLookupID(const SLeaderboardInfo& board, const std::string& boardID, const std::string& extraID)
{
    // A board of one country or one clan needs that country or clan.
    const std::string suffix = ":" + extraID;
    switch (board.eType)
    {
    case EType::LADDER_RATING:
        return boardID.empty() ? std::string() : "ladder:" + boardID + ":Rating";
    case EType::WORLD:
        return kWeeklyTemplate;
    case EType::REGION:
        return extraID.empty() ? std::string() : kWeeklyTemplate + suffix;
    case EType::GUILD_WARCHEST_IAP_SPEND:
        return extraID.empty() ? std::string()
                               : std::string("guild:agg:raw:") + kWeeklyTemplate + ":WarChest:Spend" + suffix;
    case EType::GUILD_OVERALL:
        return extraID.empty() ? std::string() : std::string("guild:agg:raw:") + kWeeklyTemplate + suffix;
    case EType::GUILD_STANDARD:
        return extraID.empty() ? std::string() : std::string("guild:agg:raw:") + kWeeklyTemplate + ":Standard" + suffix;
    case EType::GUILD_CARD:
        return extraID.empty() ? std::string() : std::string("guild:agg:raw:") + kWeeklyTemplate + ":Card" + suffix;
    case EType::GUILD_CLUB:
        return extraID.empty() ? std::string() : std::string("guild:agg:raw:") + kWeeklyTemplate + ":Club" + suffix;
    default:
        return std::string();
    }
}

uint32_t GetBoardScore(EType::Enum type, uint32_t score)
{
    if (type != EType::GUILD_OVERALL && type != EType::GUILD_STANDARD && type != EType::GUILD_CARD &&
        type != EType::GUILD_CLUB)
        return score;
    // The clan boards count keys; the submitted score is medallions, a key's worth at least one.
    const uint64_t perKey = std::max<uint64_t>(NGuild::SSettings::uiMedallionsPerKey, 1);
    return score < perKey ? 1 : static_cast<uint32_t>(score / perKey);
}

namespace
{
bool IsSignedIn(BRModules*& modules)
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    modules = manager ? manager->GetModules() : nullptr;
    return session && session->GetState() == BRSessionStateOpen && modules && modules->Leaderboard();
}

// Keeps a failed submission for a later retry, unless it failed too often or too many wait.
void KeepFailed(SScoreSubmission submission)
{
    if (submission.iNumFailures >= kMaxSubmissionFailures)
    {
        LOG_ERROR("A leaderboard submission of %d failed %d times and is dropped",
                  static_cast<int>(submission.iScoreToSubmit), static_cast<int>(submission.iNumFailures));
        return;
    }
    std::deque<SScoreSubmission>& pending = PendingSubmissions();
    while (pending.size() >= kMaxPendingSubmissions)
    {
        LOG_ERROR("Too many leaderboard submissions wait; the oldest, of %d, is dropped",
                  static_cast<int>(pending.front().iScoreToSubmit));
        pending.pop_front();
    }
    pending.push_back(std::move(submission));
}

// Sends one submission; false when none of its boards can be named (nothing is sent).
bool Send(BRModules& modules, const std::string& name, const CPlayerProfileV1* profile, SScoreSubmission submission)
{
    const std::string country = profile ? profile->LeaderboardCountryCode : std::string();
    const std::string clan = profile ? profile->GetActiveGuildID() : std::string();
    BRMessageLeaderboardSetMulti message;
    for (const SLeaderboardInfo& board : submission.vLeaderboards)
    {
        // A world board's submission carries the opponent's clan, not a board id.
        const std::string& boardID = board.eType == EType::LADDER_RATING ? submission.sExtra : std::string();
        const std::string& extraID = board.eType == EType::REGION ? country : clan;
        const std::string key = GetLookupID(board, boardID, extraID);
        if (key.empty())
            continue;
        const uint32_t score = GetBoardScore(board.eType, static_cast<uint32_t>(submission.iScoreToSubmit));
        message.scores.push_back(
            {key, ModifierText(submission.iMode), static_cast<uint64_t>(score), name, kExpiresInMs, std::string()});
    }
    if (message.scores.empty())
        return false;
    modules.Leaderboard()->SetMulti(message,
                                    [submission](const BRError* error, BRResponseLeaderboardSetMulti) mutable
                                    {
                                        if (!error)
                                            return;
                                        LOG_ERROR("A leaderboard submission failed: %s", error->m_sTypeText.c_str());
                                        ++submission.iNumFailures;
                                        KeepFailed(std::move(submission));
                                    });
    return true;
}

std::string PlayerName(const CPlayerProfileV1* profile)
{
    return profile ? profile->GetName() : std::string();
}
} // namespace

int SendPendingSubmissions(CGameSystemPointers* pointers)
{
    BRModules* modules = nullptr;
    if (!IsSignedIn(modules))
        return 0;
    const CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    const std::string name = PlayerName(profile);

    std::deque<SScoreSubmission> waiting;
    waiting.swap(PendingSubmissions());
    int sent = 0;
    for (SScoreSubmission& submission : waiting)
        sent += Send(*modules, name, profile, std::move(submission)) ? 1 : 0;
    return sent;
}

bool RetryScoreSubmission(CGameSystemPointers* pointers, SScoreSubmission& submission)
{
    // One at a time, the oldest first, and only when no leaderboard request is still out.
    BRModules* modules = nullptr;
    if (PendingSubmissions().empty() || !IsSignedIn(modules) || modules->Leaderboard()->GetActiveRequestCount() != 0)
        return false;
    const CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    std::deque<SScoreSubmission>& pending = PendingSubmissions();
    while (!pending.empty())
    {
        SScoreSubmission next = std::move(pending.front());
        pending.pop_front();
        submission = next;
        if (Send(*modules, PlayerName(profile), profile, std::move(next)))
            return true;
    }
    return false;
}
} // namespace NLeaderboard
