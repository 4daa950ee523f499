#include "Game/Settings/GiftingSettings.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"

namespace Gifting
{
bool Settings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    block.Keep(object);
    bool allow = bAllowInvalidGifts;
    if (object.is_object())
    {
        const auto found = object.find("allow_invalid");
        if (found != object.end())
        {
            if (!found->is_boolean())
            {
                LOG_ERROR("Error reading property \"allow_invalid\": not a boolean");
                return false;
            }
            allow = found->get<bool>();
        }
    }
    const bool changed = allow != bAllowInvalidGifts;
    bAllowInvalidGifts = allow;
    bSettingsInitialised = true;
    return changed;
}

void Settings::ResetToDefaults()
{
    block.Clear();
    bAllowInvalidGifts = false;
    bSettingsInitialised = false;
}
} // namespace Gifting
