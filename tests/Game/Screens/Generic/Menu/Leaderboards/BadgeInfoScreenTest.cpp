// The award bands of a board as a deck of cards: what each card says, which list it is built
// from, and the back key while the deck slides in.
#include "Game/Screens/Generic/Menu/Leaderboards/BadgeInfoScreen.h"

#include <string>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Objects/UserInterface/Deck.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"

namespace
{
namespace EType = NLeaderboard::EType;

class BadgeInfoScreenTest : public TournamentScreenFixture
{
protected:
    void SetUp() override
    {
        TournamentScreenFixture::SetUp();
        ASSERT_TRUE(sharedWorld.LoadFromAwardString(R"([{"banding":0,"medallions":1200,"badge":"gold"}])"));
        bag->m_pWeeklyAwards[EType::WORLD] = &sharedWorld;
    }
    void TearDown() override
    {
        bag->m_pWeeklyAwards[EType::WORLD] = nullptr;
        TournamentScreenFixture::TearDown();
    }

    CBadgeInfoScreen* OpenInfo(EType::Enum type)
    {
        data.type = type;
        return Open<CBadgeInfoScreen>("BadgeInfoScreen", &data);
    }

    SBadgeInfoScreenData data;
    CWeeklyAwardsDataList sharedWorld;
};
} // namespace

TEST_F(BadgeInfoScreenTest, CardsNameTheBadgeAndItsRanksFromOne)
{
    profile.CurrentWeeklyRewards[EType::WORLD] =
        R"([{"banding":0,"medallions":1200,"badge":"gold"},{"banding":9,"medallions":300},)"
        R"({"banding":24,"medallions":0,"badge":"silver_prestige"},{"banding":99,"tokens":5}])";
    CBadgeInfoScreen* screen = OpenInfo(EType::WORLD);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetAwardList(), nullptr);
    EXPECT_EQ(screen->GetAwardList()->GetCount(), 4u) << "the profile's copy of this week, not the game's list";
    EXPECT_EQ(screen->GetDeck()->GetItemCount(), 4);

    const CBadgeInfoScreen::SCardTexts first = screen->CardTexts(0);
    EXPECT_EQ(first.ranks, loc->GetText("LOC_RANKINFO_1")) << "ranks 0 to 0 are the first place";
    EXPECT_FALSE(first.ranks.empty());
    EXPECT_EQ(first.name, loc->GetText("LOC_BADGE_DISPLAYNAME_gold"));
    EXPECT_EQ(first.position, loc->GetText("LOC_BADGE_POSITIONINFO_gold")) << "the world board tells the position";
    EXPECT_FLOAT_EQ(first.rankY, 35.0f);

    // Ranks 10 to 24, counted from 0, read 11 and 25; the prestige suffix does not reach the name.
    const CBadgeInfoScreen::SCardTexts third = screen->CardTexts(2);
    EXPECT_EQ(third.ranks, StringHelper::Format(loc->GetText("LOC_RANKINFO_n"), 11, 25));
    EXPECT_NE(third.ranks.find("25"), std::string::npos);
    EXPECT_EQ(third.name, loc->GetText("LOC_BADGE_DISPLAYNAME_silver"));
    EXPECT_FALSE(third.name.empty());
    EXPECT_FLOAT_EQ(third.rankY, 60.0f) << "a band paying nothing moves its ranks down";

    const CBadgeInfoScreen::SCardTexts second = screen->CardTexts(1);
    EXPECT_EQ(second.name, loc->GetText("LOC_BADGE_DISPLAYNAME_NONE"));
}

TEST_F(BadgeInfoScreenTest, AnUnreadableProfileListFallsBackAndOnlyTheWorldTellsPositions)
{
    profile.CurrentWeeklyRewards[EType::WORLD] = "not a list";
    CBadgeInfoScreen* world = OpenInfo(EType::WORLD);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetAwardList(), &sharedWorld);
    menu->Unload(world);
    Tick(0.1f);

    profile.CurrentWeeklyRewards[EType::FRIENDS] = R"([{"banding":0,"medallions":10,"badge":"friends_gold"}])";
    CBadgeInfoScreen* friends = OpenInfo(EType::FRIENDS);
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->CardTexts(0).position, "");
    EXPECT_EQ(friends->CardTexts(0).name, loc->GetText("LOC_BADGE_DISPLAYNAME_friends_gold"));
}

TEST_F(BadgeInfoScreenTest, TheBackKeyIsIgnoredWhileSlidingInAndClosesOnceShown)
{
    CBadgeInfoScreen* screen = OpenInfo(EType::WORLD);
    ASSERT_NE(screen, nullptr);
    Tick(0.05f);
    ASSERT_EQ(screen->GetState(), CBadgeInfoScreen::State_Opening);
    EXPECT_FALSE(screen->HandleBackButton()) << "not handled while sliding in";
    EXPECT_EQ(screen->GetState(), CBadgeInfoScreen::State_Opening);

    Run(0.5f);
    ASSERT_EQ(screen->GetState(), CBadgeInfoScreen::State_Shown);
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetState(), CBadgeInfoScreen::State_Closing);
    Run(0.5f);
    EXPECT_EQ(menu->GetScreen("BadgeInfoScreen") == nullptr ||
                  menu->GetScreen("BadgeInfoScreen")->GetState() == SCREEN_UNLOAD_REQUESTED,
              true)
        << "the slide-out unloads it";
}
