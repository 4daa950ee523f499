// What a replay card writes of its record, and how its thumbnail is scaled.
#include "Game/Objects/UserInterface/Replays/ReplayCardTexts.h"

#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Settings/ReplaySettings.h"

TEST(ReplayCardTexts, AFinishedMatchShowsGroupedViewsAndMinutesAndSeconds)
{
    EXPECT_EQ(ReplayCardTexts::ViewsText(1234), "Views: 1,234");
    EXPECT_EQ(ReplayCardTexts::ViewsText(0), "Views: 0");
    EXPECT_EQ(ReplayCardTexts::ViewsText((1ull << 32) + 5), "Views: 5") << "the low 32 bits";
    EXPECT_EQ(ReplayCardTexts::DurationText(725000), "12:05");
    EXPECT_EQ(ReplayCardTexts::DurationText(75 * 60000 + 3000), "75:03");
    EXPECT_EQ(ReplayCardTexts::DurationText(999), "0:00");
    EXPECT_EQ(ReplayCardTexts::LikesText(1000000), "1,000,000");
    EXPECT_STREQ(ReplayCardTexts::kLiveText, "[LIVE]");
}

TEST(ReplayCardTexts, ACardExpiresAtItsCreationPlusTheDefaultAge)
{
    Replays::Settings::ResetToDefaults();
    const uint64_t created = 1'000'000;
    const uint64_t expiry = created + 2'419'200'000ull;
    const auto seconds = [](int s) { return std::to_string(s) + "s"; };
    EXPECT_EQ(ReplayCardTexts::ExpiryText(created, expiry, seconds), "Expired");
    EXPECT_EQ(ReplayCardTexts::ExpiryText(created, expiry + 1, seconds), "Expired");
    EXPECT_EQ(ReplayCardTexts::ExpiryText(created, expiry - 999, seconds), "Expires in: 0s");
    EXPECT_EQ(ReplayCardTexts::ExpiryText(created, expiry - 61'000, seconds), "Expires in: 61s");
    Replays::Settings::uMaxAgeDefaultMS = 1000;
    EXPECT_EQ(ReplayCardTexts::ExpiryText(created, created + 1000, seconds), "Expired");
    Replays::Settings::ResetToDefaults();
}

TEST(ReplayCardTexts, TheThumbnailScalesPerAxisAndNeverByAZeroSize)
{
    struct SCase
    {
        CVec2 size;
        CVec2 scale;
    };
    const SCase cases[] = {
        {CVec2(216.0f, 160.0f), CVec2(0.5f, 0.5f)}, {CVec2(108.0f, 40.0f), CVec2(1.0f, 2.0f)},
        {CVec2(0.0f, 160.0f), CVec2(1.0f, 0.5f)},   {CVec2(216.0f, 0.0f), CVec2(0.5f, 1.0f)},
        {CVec2(0.0f, 0.0f), CVec2(1.0f, 1.0f)},
    };
    for (const SCase& row : cases)
    {
        const CVec2 scale = ReplayCardTexts::ThumbnailScale(row.size);
        EXPECT_FLOAT_EQ(scale.x, row.scale.x) << row.size.x << " x " << row.size.y;
        EXPECT_FLOAT_EQ(scale.y, row.scale.y) << row.size.x << " x " << row.size.y;
    }
}
