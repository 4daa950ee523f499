#include "Game/Settings/GiftingSettings.h"

namespace Gifting
{
bool Settings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    return block.Keep(object);
}
} // namespace Gifting
