#include "Game/Objects/Invites/PrivateMatchBlueprint.h"

#include <algorithm>
#include <cstdint>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace Invites
{
namespace
{
// One past Sandbox, the last mode: the host's match decides.
constexpr int32_t kNoGameModeChosen = 6;
} // namespace

CMatchmakingBlueprint BuildPrivateMatchmakingBlueprint(CGameSystemPointers* pointers)
{
    CMatchmakingBlueprint blueprint;
    blueprint.roomCRC = 0;
    blueprint.roomIndex = 0;
    blueprint.gameMode = kNoGameModeChosen;
    blueprint.privateMatch = true;
    blueprint.creator = false;
    blueprint.rematch = false;
    if (pointers != nullptr && pointers->m_pApp != nullptr)
        blueprint.networkType = static_cast<int32_t>(pointers->m_pApp->GetNetworkType());
    const CPlayerProfileV1* profile = pointers != nullptr ? pointers->m_pPlayerProfile : nullptr;
    FillBlueprintPlayer(blueprint, profile);
    if (profile != nullptr)
    {
        blueprint.decal = profile->QuibDecal;
        blueprint.profileSkin = profile->ProfileSkin;
        blueprint.projectileSkin = profile->ProjectileSkin;
        blueprint.towerSkins = profile->ActiveTowerSkins;
        blueprint.battleScore = static_cast<uint32_t>(std::min<uint64_t>(profile->BattleScore, UINT32_MAX));
    }
    blueprint.bracketPosition = {};
    blueprint.chosenMap.clear();
    return blueprint;
}
} // namespace Invites
