// The road of a waiting score to the online leaderboards.
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Game/GameSystemPointers.h"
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

std::string GetLookupID(const SLeaderboardInfo& board, const std::string& boardID)
{
    switch (board.eType)
    {
    case EType::LADDER_RATING:
        return boardID.empty() ? std::string() : "ladder:" + boardID + ":Rating";
    case EType::WORLD:
        return kWeeklyTemplate;
    default:
        return std::string();
    }
}

int SendPendingSubmissions(CGameSystemPointers* pointers)
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    if (!session || session->GetState() != BRSessionStateOpen || !modules || !modules->Leaderboard())
        return 0;
    const CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    const std::string name = profile ? profile->GetName() : std::string();

    std::deque<SScoreSubmission> waiting;
    waiting.swap(PendingSubmissions());
    int sent = 0;
    for (SScoreSubmission& submission : waiting)
    {
        BRMessageLeaderboardSetMulti message;
        // A world board's submission carries the opponent's clan, not a board id.
        for (const SLeaderboardInfo& board : submission.vLeaderboards)
        {
            const std::string key =
                GetLookupID(board, board.eType == EType::LADDER_RATING ? submission.sExtra : std::string());
            if (key.empty())
                continue;
            message.scores.push_back({key, ModifierText(submission.iMode),
                                      static_cast<uint64_t>(static_cast<uint32_t>(submission.iScoreToSubmit)), name,
                                      kExpiresInMs, std::string()});
        }
        if (message.scores.empty())
            continue;
        ++sent;
        modules->Leaderboard()->SetMulti(message,
                                         [submission](const BRError* error, BRResponseLeaderboardSetMulti) mutable
                                         {
                                             if (!error)
                                                 return;
                                             LOG_ERROR("A leaderboard submission failed: %s",
                                                       error->m_sTypeText.c_str());
                                             ++submission.iNumFailures;
                                             PendingSubmissions().push_back(std::move(submission));
                                         });
    }
    return sent;
}
} // namespace NLeaderboard
