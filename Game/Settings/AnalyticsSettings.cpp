#include "Game/Settings/AnalyticsSettings.h"

namespace Analytics
{
bool Settings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    return block.Keep(object);
}
} // namespace Analytics
