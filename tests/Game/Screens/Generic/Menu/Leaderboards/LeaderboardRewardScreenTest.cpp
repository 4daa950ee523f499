// The weekly reward popup over the shipped sheets: its panel and tiles by what the award holds,
// its texts, and closing it by the button or the back key.
#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardRewardScreen.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardRecords.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
namespace EType = NLeaderboard::EType;

std::unique_ptr<SWeeklyAwardInfo> Award(uint64_t medallions, uint64_t tokens, const std::string& badge)
{
    auto award = std::make_unique<SWeeklyAwardInfo>();
    award->medallions = medallions;
    award->tokens = tokens;
    award->badge = badge;
    award->minRank = 0;
    award->maxRank = 0;
    return award;
}

class LeaderboardRewardScreenTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        bag->m_pPlayerProfile = &player;
    }
    void TearDown() override
    {
        bag->m_pPlayerProfile = nullptr;
        PopupFixture::TearDown();
    }

    // The popup over data the test keeps; the screen takes the award out of it.
    CLeaderboardRewardScreen* OpenReward(EType::Enum type, int64_t rank, std::unique_ptr<SWeeklyAwardInfo> award)
    {
        data.type = type;
        data.entry = NLeaderboard::SEntry("me");
        data.entry.rank = rank;
        data.entry.score = rank >= 0 ? 40 : -1;
        data.award = std::move(award);
        return Open<CLeaderboardRewardScreen>("LeaderboardRewardScreen", &data);
    }

    SLeaderboardRewardScreenData data;
    CPlayerProfileV1 player;
};
} // namespace

TEST_F(LeaderboardRewardScreenTest, ThePanelWidensOnlyForABadgeMedallionsAndTokensTogether)
{
    const struct
    {
        const char* what;
        EType::Enum type;
        uint64_t medallions;
        uint64_t tokens;
        const char* badge;
        float width;
        std::vector<std::string> tiles;
        const char* title;
    } cases[] = {
        {"all three", EType::WORLD, 300, 5, "gold", 344.0f, {"badge", "medallions", "tokens"}, "WORLD LEADERBOARD"},
        {"medallions alone", EType::WORLD, 300, 0, "", 264.0f, {"medallions"}, "WORLD LEADERBOARD"},
        {"a badge and medallions",
         EType::FRIENDS,
         300,
         0,
         "friends_gold",
         264.0f,
         {"badge", "medallions"},
         "FRIENDS LEADERBOARD"},
        // The week kept no country, so the region badge has no flag to wear.
        {"a badge that cannot be drawn has no tile",
         EType::REGION,
         300,
         5,
         "local_gold",
         344.0f,
         {"medallions", "tokens"},
         "REGIONAL LEADERBOARD"},
    };
    for (const auto& c : cases)
    {
        CLeaderboardRewardScreen* screen = OpenReward(c.type, 3, Award(c.medallions, c.tokens, c.badge));
        ASSERT_NE(screen, nullptr) << c.what;
        ASSERT_NE(screen->GetPanel(), nullptr) << c.what;
        EXPECT_FLOAT_EQ(screen->GetPanel()->GetW(), c.width) << c.what;
        EXPECT_EQ(screen->GetTileKinds(), c.tiles) << c.what;
        EXPECT_EQ(screen->GetTitleText()->GetText(), c.title) << c.what;
        EXPECT_EQ(screen->GetButtonText()->GetText(), "COLLECT") << c.what;
        menu->Unload(screen);
    }
}

TEST_F(LeaderboardRewardScreenTest, NothingWonOffersTryAgainAndPaysNothing)
{
    CLeaderboardRewardScreen* screen = OpenReward(EType::WORLD, -1, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetTitleText()->GetText(), "WEEKLY LEADERBOARD\nYou didn't place this week");
    EXPECT_EQ(screen->GetTileKinds(), std::vector<std::string>{"nothing_won"});
    EXPECT_EQ(screen->GetRankText(), nullptr) << "no rank line for an unranked entry";
    EXPECT_EQ(screen->GetEarnedText(), nullptr);
    EXPECT_EQ(screen->GetButtonText()->GetText(), "Try Again!");
    EXPECT_FLOAT_EQ(dynamic_cast<CBasePositionableObject*>(screen->GetButton())->GetY(), 80.0f);

    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_FALSE(player.IsLeaderboardRewardProcessed(EType::WORLD)) << "nothing is marked without an award";
}

TEST_F(LeaderboardRewardScreenTest, ARankedEntryShowsItsFinalRankGroupedFromOne)
{
    CLeaderboardRewardScreen* ladder = OpenReward(EType::LADDER_RATING, 1233, nullptr);
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->GetTitleText()->GetText(), "PRESTIGE LEADERBOARD\nYou didn't place this time");
    ASSERT_NE(ladder->GetRankText(), nullptr);
    EXPECT_EQ(ladder->GetRankText()->GetText(), "Final Rank : 1,234");
    ASSERT_NE(ladder->GetEarnedText(), nullptr);
    EXPECT_EQ(ladder->GetEarnedText()->GetText(), "") << "a ranked entry without an award earns nothing";
    menu->Unload(ladder);

    CLeaderboardRewardScreen* won = OpenReward(EType::REGION, 0, Award(100, 0, ""));
    ASSERT_NE(won->GetEarnedText(), nullptr);
    EXPECT_EQ(won->GetEarnedText()->GetText(), "You Earned");
    EXPECT_EQ(won->GetRankText()->GetText(), "Final Rank : 1");
    EXPECT_FLOAT_EQ(dynamic_cast<CBasePositionableObject*>(won->GetButton())->GetY(), 87.0f);
}

TEST_F(LeaderboardRewardScreenTest, TheBackKeyCollectsAsTheButtonDoesAndOnlyOnce)
{
    CLeaderboardRewardScreen* screen = OpenReward(EType::FRIENDS, 0, Award(100, 0, ""));
    ASSERT_NE(screen, nullptr);
    CCaptureLog log;
    const auto collections = [&log]
    {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [](const std::string& line)
                             { return line.find("no services to collect the FRIENDS reward") != std::string::npos; });
    };
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(collections(), 1) << "the back key asks the services to collect";
    EXPECT_FALSE(player.IsLeaderboardRewardProcessed(EType::FRIENDS)) << "without their answer nothing is marked";
    // A second press while it hides asks nothing more.
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(collections(), 1);
}

TEST_F(LeaderboardRewardScreenTest, TheOrnamentsFlankThePanelAndComeInOneAfterAnotherOnceShown)
{
    const struct
    {
        const char* what;
        uint64_t tokens;
        const char* badge;
        float panel;
        float spread;
    } cases[] = {
        {"a wide panel spreads them", 5, "gold", 344.0f, 36.0f},
        {"a narrow one keeps them at its middle", 0, "", 264.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        CLeaderboardRewardScreen* screen = OpenReward(EType::WORLD, 3, Award(300, c.tokens, c.badge));
        ASSERT_NE(screen, nullptr) << c.what;
        CCompoundSprite* left = screen->GetOrnament(0);
        CCompoundSprite* right = screen->GetOrnament(1);
        CCompoundSprite* red = screen->GetColouredOrnament(0);
        CCompoundSprite* blue = screen->GetColouredOrnament(1);
        ASSERT_TRUE(left && right && red && blue) << c.what << ": the round-up layouts ship";
        EXPECT_FLOAT_EQ(left->GetX(), -c.spread) << c.what;
        EXPECT_FLOAT_EQ(right->GetX(), c.spread) << c.what;
        EXPECT_FLOAT_EQ(left->GetScale().x, 1.0f) << c.what;
        EXPECT_FLOAT_EQ(right->GetScale().x, -1.0f) << c.what << ": the second is mirrored";
        EXPECT_FLOAT_EQ(red->GetX(), -(c.panel / 2.0f + 14.0f)) << c.what;
        EXPECT_FLOAT_EQ(blue->GetX(), c.panel / 2.0f + 14.0f) << c.what;
        EXPECT_FLOAT_EQ(red->GetY(), 77.0f) << c.what;
        EXPECT_FLOAT_EQ(blue->GetY(), 77.0f) << c.what;
        EXPECT_GE(screen->GetOrnamentGroup(), 0) << c.what;

        // Shown: the two round-up ornaments at once, the red one at 0.38 s, the blue at 0.42 s.
        const std::array<CCompoundSprite*, 4> ornaments = {left, right, red, blue};
        std::array<float, 4> shownAt = {-1.0f, -1.0f, -1.0f, -1.0f};
        EXPECT_FALSE(red->m_bVisible || blue->m_bVisible) << c.what << ": hidden until they start";
        for (int frame = 1; frame <= 60; ++frame)
        {
            Frame(screen, 0.01f);
            for (size_t i = 0; i < ornaments.size(); ++i)
            {
                if (shownAt[i] < 0.0f && ornaments[i]->m_bVisible)
                    shownAt[i] = 0.01f * static_cast<float>(frame);
            }
        }
        EXPECT_GT(shownAt[0], 0.0f) << c.what;
        EXPECT_LT(shownAt[0], 0.05f) << c.what;
        EXPECT_FLOAT_EQ(shownAt[1], shownAt[0]) << c.what;
        EXPECT_GE(shownAt[2], 0.38f) << c.what;
        EXPECT_LT(shownAt[2], 0.42f) << c.what;
        EXPECT_GE(shownAt[3], 0.42f) << c.what;
        EXPECT_LT(shownAt[3], 0.46f) << c.what;
        menu->Unload(screen);
    }
}
