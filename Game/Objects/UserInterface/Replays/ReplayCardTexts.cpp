#include "Game/Objects/UserInterface/Replays/ReplayCardTexts.h"

#include <cmath>

#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Settings/ReplaySettings.h"

namespace ReplayCardTexts
{
std::string ViewsText(uint64_t views)
{
    return "Views: " + StringHelper::CreateDigitGrouping(static_cast<uint32_t>(views), ",");
}

std::string DurationText(uint64_t durationMS)
{
    return StringHelper::Format("%llu:%02llu", static_cast<unsigned long long>(durationMS / 60000),
                                static_cast<unsigned long long>((durationMS / 1000) % 60));
}

std::string LikesText(uint64_t likes)
{
    return StringHelper::CreateDigitGrouping(static_cast<uint32_t>(likes), ",");
}

std::string ExpiryText(uint64_t createdAt, uint64_t nowMS, const std::function<std::string(int)>& describe)
{
    const uint64_t expiry = createdAt + Replays::Settings::uMaxAgeDefaultMS;
    if (expiry <= nowMS)
        return "Expired";
    const uint64_t seconds = (expiry - nowMS) / 1000;
    const int shown = seconds > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(seconds);
    return "Expires in: " + (describe ? describe(shown) : std::to_string(shown));
}

CVec2 ThumbnailScale(const CVec2& spriteSize)
{
    const auto axis = [](float target, float size)
    { return size > 0.0f && std::isfinite(size) ? target / size : 1.0f; };
    return CVec2(axis(c_vec2TargetMapWH.x, spriteSize.x), axis(c_vec2TargetMapWH.y, spriteSize.y));
}
} // namespace ReplayCardTexts
