// A replay card filled from a match record: its info line, players, towers and thumbnail.
#include "Game/Objects/UI/Replays/ReplayCardListItem.h"

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/Spectate/Replay.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class ReplayCardListItemTest : public PopupFixture
{
protected:
    std::unique_ptr<CReplayCardListItem> Card(const std::string& state, bool expiry = false)
    {
        auto replay = std::make_shared<Replays::CReplay>();
        replay->matchID = "ABCDEFG";
        replay->state = state;
        replay->matchMetadata.map = map;
        replay->matchMetadata.views = 1234;
        replay->matchMetadata.likes = 56789;
        replay->matchMetadata.duration = 725000;
        replay->matchMetadata.players[0].name = "Ann";
        replay->matchMetadata.players[1].name = "Bob";
        auto card = std::make_unique<CReplayCardListItem>(CVec2(236.0f, 110.0f), bag.get(), expiry, true);
        card->SetReplay(replay);
        return card;
    }
    std::string map = "park";
};
} // namespace

TEST_F(ReplayCardListItemTest, AFinishedMatchShowsViewsAndDurationAndALiveOneOnlyItsMark)
{
    struct SCase
    {
        const char* state;
        bool leftShown;
        const char* left;
        const char* centre;
    };
    const SCase cases[] = {{"finished", true, "Views: 1,234", "12:05"}, {"running", false, "", "[LIVE]"}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.state);
        std::unique_ptr<CReplayCardListItem> card = Card(row.state);
        EXPECT_EQ(card->GetLeftText()->m_bVisible, row.leftShown);
        if (row.leftShown)
        {
            EXPECT_EQ(card->GetLeftText()->GetText(), row.left);
        }
        EXPECT_EQ(card->GetCentreText()->GetText(), row.centre);
        EXPECT_EQ(card->GetRightText()->GetText(), "56,789");
        ASSERT_NE(card->GetPlayerName(0), nullptr);
        EXPECT_EQ(card->GetPlayerName(0)->GetText(), "Ann");
        EXPECT_EQ(card->GetPlayerName(1)->GetText(), "Bob");
        EXPECT_TRUE(card->GetThumbnail()->m_bVisible);
        EXPECT_FALSE(card->GetTournamentIcon()->m_bVisible);
        EXPECT_EQ(card->GetExpiryText(), nullptr);
    }
}

TEST_F(ReplayCardListItemTest, TheThumbnailIsShownAtItsTargetSizeWithAFallbackForUnknownMaps)
{
    for (const char* name : {"park", "NoSuchMap"})
    {
        SCOPED_TRACE(name);
        map = name;
        std::unique_ptr<CReplayCardListItem> card = Card("finished");
        CSprite* thumb = card->GetThumbnail();
        ASSERT_GT(thumb->GetW(), 0.0f);
        // A size is its frame's times its scale.
        EXPECT_NEAR(thumb->GetW(), 108.0f, 0.01f);
        EXPECT_NEAR(thumb->GetH(), 80.0f, 0.01f);
    }
}

TEST_F(ReplayCardListItemTest, OnlyCardsMadeForExpiryHaveTheLine)
{
    std::unique_ptr<CReplayCardListItem> card = Card("finished", true);
    ASSERT_NE(card->GetExpiryText(), nullptr);
    // Created at 0, the server's time far later: long expired.
    card->UpdateExpiryDisplay();
    EXPECT_EQ(card->GetExpiryText()->GetText(), "Expired");
}

TEST_F(ReplayCardListItemTest, TheTestTowersAreLeftOutOfALoadoutButUnknownNamesStay)
{
    CTowerFactory towers;
    struct SCase
    {
        std::vector<std::string> loadout;
        std::vector<std::string> shown;
    };
    const SCase cases[] = {
        {{"TestTower", "RodoDiridi", "ZizaVurori"}, {"RodoDiridi"}},
        {{"NoSuchTower", "TackTower"}, {"NoSuchTower", "TackTower"}},
        {{}, {}},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(CReplayCardListItem::FilterLoadout(row.loadout, &towers), row.shown);
    // Without a factory nothing is known, so nothing is left out.
    EXPECT_EQ(CReplayCardListItem::FilterLoadout({"TestTower", "RodoDiridi"}, nullptr).size(), 2u);
}
