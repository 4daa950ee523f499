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
    }
    return info;
}
} // namespace NLeaderboard
