#include "Game/Settings/ReplaySettings.h"

namespace Replays
{
bool Settings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    return block.Keep(object);
}
} // namespace Replays
