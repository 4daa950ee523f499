#include "Game/Objects/Profile/Ladder/LadderSettings.h"

namespace NLadder
{
bool SSettings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    return block.Keep(object);
}

bool SSettings::ProcessEvents(CGameSystemPointers* /*pointers*/)
{
    return false;
}
const SSeasonData* GetActiveSeason()
{
    return SSettings::activeSeason ? &*SSettings::activeSeason : nullptr;
}
} // namespace NLadder
