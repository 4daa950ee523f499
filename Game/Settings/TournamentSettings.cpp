#include "Game/Settings/TournamentSettings.h"

namespace Tournament
{
bool Settings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    return block.Keep(object);
}
} // namespace Tournament
