#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Framework/NewFramework/Math/Types/Vec2.h"

// What a replay card writes and how it scales its thumbnail, apart from its scene tree.
namespace ReplayCardTexts
{
// The size the map thumbnail is shown at.
inline const CVec2 c_vec2TargetMapWH(108.0f, 80.0f);

// "Views: 1,234": the count's low 32 bits, grouped by thousands.
std::string ViewsText(uint64_t views);
// "12:05" for 725,000 ms: whole minutes, then seconds.
std::string DurationText(uint64_t durationMS);
// The like count, grouped as the views.
std::string LikesText(uint64_t likes);
// A running match's centre text.
inline constexpr const char* kLiveText = "[LIVE]";
// "Expired" at or after the expiry moment (creation plus the default maximum age), else
// "Expires in: " and the remaining whole seconds as `describe` writes a duration.
std::string ExpiryText(uint64_t createdAt, uint64_t nowMS, const std::function<std::string(int)>& describe);
// The per-axis scale that shows a sprite of this size at the thumbnail's size; an axis of no
// size is left unscaled rather than divided by zero.
CVec2 ThumbnailScale(const CVec2& spriteSize);
} // namespace ReplayCardTexts
