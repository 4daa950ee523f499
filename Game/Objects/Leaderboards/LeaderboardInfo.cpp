#include "Game/Objects/Leaderboards/LeaderboardInfo.h"

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace NLeaderboard
{
CCurrentLeaderboardIDEvent GetLeaderboardInfo(CGameSystemPointers* pointers)
{
    const CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    CCurrentLeaderboardIDEvent info =
        profile ? profile->CurrentLeaderboard : CCurrentLeaderboardIDEvent(false, 0, "UNKNOWN ERROR", "");
    if (!info.m_bSuccess || !BRManager::IsServerTimeAvailable())
    {
        info.m_bSuccess = false;
        info.m_sMessage = "Server Time Invalid";
        return info;
    }
    // The week's clock runs on from the answer.
    const int64_t now = BRManager::GetTimeMS();
    const uint64_t passed =
        now > static_cast<int64_t>(info.m_uUpdatedAtMS) ? static_cast<uint64_t>(now) - info.m_uUpdatedAtMS : 0u;
    info.m_uRemainingMS = info.m_uRemainingAtUpdateMS > passed ? info.m_uRemainingAtUpdateMS - passed : 0u;
    info.m_bExpired = info.m_uRemainingMS == 0;
    return info;
}
} // namespace NLeaderboard
