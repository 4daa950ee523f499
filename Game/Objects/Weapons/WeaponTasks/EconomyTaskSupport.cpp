#include "Game/Objects/Weapons/WeaponTasks/EconomyTaskSupport.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"

namespace EconomyTasks
{
float DrawFromRange(CBaseTower* tower, const CVec2& range)
{
    const float t = tower != nullptr ? tower->NextRandom() : 0.0f;
    return MATHS::lerp(range.x, range.y, t);
}

int32_t CurrentRound(const CGameSystemPointers* side)
{
    if (side == nullptr || side->m_pRoundManager == nullptr)
        return 0;
    return side->m_pRoundManager->GetCurrentRound();
}

int SideIndex(const CGameSystemPointers* side)
{
    if (side == nullptr || side->m_pGameProfile == nullptr)
        return 0;
    return side->m_pGameProfile->m_PlayerIndex;
}

bool FindSides(CGameSystemPointers* side, const char* taskName, SMatchView& out)
{
    if (side == nullptr || side->m_pMatchSides == nullptr)
    {
        LOG_WARNING("%s: the side plays alone; nothing is done", taskName);
        return false;
    }
    const IMatchSides& match = *side->m_pMatchSides;
    out.side = SideIndex(side);
    out.localSide = match.GetLocalSideIndex();
    out.own = match.GetSidePointers(out.side);
    out.other = match.GetSidePointers(IMatchSides::OtherSide(out.side));
    if (out.own == nullptr || out.other == nullptr)
    {
        LOG_WARNING("%s: the match has no side %d or no opponent; nothing is done", taskName, out.side);
        return false;
    }
    return true;
}
} // namespace EconomyTasks
