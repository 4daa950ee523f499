// The card information, promotion and new-card popups: what each shows for its card.
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardInformationPopupScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPromotionPopup.h"
#include "Game/Screens/Generic/Menu/BattleCards/NewCardPopup.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Generic/Menu/Store/ClubJoinPopup.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Screens/Generic/Menu/BattleCards/CardScreenWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
nlohmann::json Week(const std::string& card, uint64_t start, uint64_t end)
{
    return {{"type", CVornixSpecialEvents::BATTLE_CARD_SPOTLIGHT},
            {"start", start},
            {"end", end},
            {"id", card + std::to_string(start)},
            {"rewards", nlohmann::json::array()},
            {"metadata", {{"cardID", card}}}};
}

nlohmann::json WinCard(const std::string& name, int count, int spotlight)
{
    return {{"Name", name},
            {"Visible", true},
            {"Description", "A card of the week."},
            {"UnlockMethod", "Win"},
            {"UnlockWin", {{"Count", count}, {"SpotlightCount", spotlight}, {"Type", "CardBattle"}}},
            {"Quib", {{"Type", "Red"}, {"Cost", 10}}}};
}

class CardPopupsTest : public CardScreenFixture
{
protected:
    void SetUp() override
    {
        CardScreenFixture::SetUp();
        LoadCards(WithStarterDeck({WinCard("last", 20, 0),
                                   WinCard("now", 20, 5),
                                   WinCard("next", 20, 0),
                                   {{"Name", "quibOnly"},
                                    {"Visible", true},
                                    {"Description", "Sends reds."},
                                    {"Quib", {{"Type", "Red"}, {"Cost", 10}}}}}));
    }

    template <class T> T* Shown(T* popup)
    {
        for (int i = 0; i < 8 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(popup, 0.1f);
        return popup;
    }

    std::unique_ptr<CVornixSpecialEvents> weeks = std::make_unique<CVornixSpecialEvents>();
};
} // namespace

TEST_F(CardPopupsTest, AQuibOnlyCardHasNoSectionToNameItButIsShown)
{
    CardInformationPopupScreenData data;
    data.m_card = Cards().GetInfo("quibOnly", false);
    CCaptureLog log;
    auto* popup = Open<CardInformationPopupScreen>("CardInformationPopupScreen", &data);
    EXPECT_TRUE(log.HasLineContaining("Can't find a card section to get a name from"));
    ASSERT_NE(popup->GetDescriptionText(), nullptr);
    EXPECT_EQ(popup->GetDescriptionText()->GetText(), "Sends reds.");
    ASSERT_NE(popup->GetSetText(), nullptr);
    EXPECT_EQ(popup->GetSetText()->GetText(), "BASIC SET CARD");
    EXPECT_EQ(popup->GetHeaderText(), nullptr) << "the header is for power cards only";
}

TEST_F(CardPopupsTest, TheBackKeyWaitsForTheCloseButtonsFlash)
{
    CardInformationPopupScreenData data;
    data.m_card = Cards().GetInfo("s0", false);
    auto* popup = Shown(Open<CardInformationPopupScreen>("CardInformationPopupScreen", &data));
    EXPECT_TRUE(popup->HandleBackButton());
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(CardPopupsTest, TheWeekSlotsStand120ApartAroundTheCurrentCard)
{
    struct SCase
    {
        int cards;
        bool mystery;
        std::vector<float> xs;
    } const cases[] = {
        {3, false, {-120.0f, 0.0f, 120.0f}},
        {2, true, {-120.0f, 0.0f, 120.0f}},
        {1, true, {-60.0f, 60.0f}},
        {1, false, {0.0f}},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(CardPromotionPopup::SlotPositions(row.cards, row.mystery), row.xs)
            << row.cards << (row.mystery ? " with a mystery" : "");
}

TEST_F(CardPopupsTest, ThePromotionShowsUnlockedEarlyAccessAndTheSpotlightCount)
{
    weeks->LoadSpecialEventList(
        nlohmann::json::array({Week("last", 100, 200), Week("now", 300, 9000), Week("next", 9500, 20000)}));
    SetServerTime(5000);
    profile.UnlockCard("last");
    profile.CardUnlockProgressNew["now"] = 3;
    profile.SetClubRoomMembership(true);
    auto* popup = Shown(Open<CardPromotionPopup>("CardPromotionPopup", nullptr));
    ASSERT_EQ(popup->GetCards()[0], Cards().GetInfo("last", false));
    ASSERT_EQ(popup->GetCards()[1], Cards().GetInfo("now", false));
    ASSERT_EQ(popup->GetCards()[2], Cards().GetInfo("next", false));
    EXPECT_FLOAT_EQ(popup->GetElements(0).x, -120.0f);
    EXPECT_FLOAT_EQ(popup->GetElements(1).x, 0.0f);
    EXPECT_FLOAT_EQ(popup->GetElements(2).x, 120.0f);

    ASSERT_NE(popup->GetElements(0).infoText, nullptr);
    EXPECT_EQ(popup->GetElements(0).infoText->GetText(), "Unlocked!\n\nFind in your\ncollection!");
    EXPECT_EQ(popup->GetElements(0).buyPopper, nullptr) << "no store button for an unlocked card";
    // This week's card counts its spotlight wins, with no club head start.
    ASSERT_NE(popup->GetElements(1).fractionText, nullptr);
    EXPECT_EQ(popup->GetElements(1).fractionText->GetText(), "3/5");
    ASSERT_NE(popup->GetElements(2).infoText, nullptr);
    EXPECT_EQ(popup->GetElements(2).infoText->GetText(), "Early access\nGet it now!");
    EXPECT_NE(popup->GetViewAllButton(), nullptr) << "not opened from the deck editor";
}

TEST_F(CardPopupsTest, TheNewCardPopupReadsTheRequiredWinsTwice)
{
    SNewCardPopupData data;
    data.cardName = "last";
    auto* popup = Shown(Open<CNewCardPopup>("NewCardPopup", &data));
    ASSERT_NE(popup->GetWinsText(), nullptr);
    EXPECT_EQ(popup->GetWinsText()->GetText(), "Card Battle Wins\n20/20");
    EXPECT_EQ(popup->GetClubMarker(), nullptr) << "not a club member";
}

TEST_F(CardPopupsTest, TheNewCardPopupFindsItsCardByNameAfterTheListIsBuiltAnew)
{
    // The popup is asked for while the old list stands; the list is built anew before it opens.
    SNewCardPopupData data;
    data.cardName = "last";
    const nlohmann::json again = WithStarterDeck({WinCard("now", 20, 5), WinCard("last", 12, 0)});
    JSONArray array(again.begin(), again.end());
    Cards().RebuildCache(array, true);
    ASSERT_NE(Cards().GetInfo("last", false), nullptr);

    auto* popup = Shown(Open<CNewCardPopup>("NewCardPopup", &data));
    ASSERT_NE(popup->GetCard(), nullptr);
    EXPECT_EQ(popup->GetCard(), Cards().GetInfo("last", false)) << "the record of the new list";
    ASSERT_NE(popup->GetWinsText(), nullptr);
    EXPECT_EQ(popup->GetWinsText()->GetText(), "Card Battle Wins\n12/12") << "read from the new definition";
}

TEST_F(CardPopupsTest, ThePromotionFollowsItsCardsByNameThroughAListBuiltAnew)
{
    weeks->LoadSpecialEventList(
        nlohmann::json::array({Week("last", 100, 200), Week("now", 300, 9000), Week("next", 9500, 20000)}));
    SetServerTime(5000);
    auto* popup = Shown(Open<CardPromotionPopup>("CardPromotionPopup", nullptr));
    ASSERT_NE(popup->GetCards()[1], nullptr);
    EXPECT_FALSE(popup->GetElements(1).isUnlocked);

    // The list is built anew and this week's card is won: the popup celebrates the new record.
    const nlohmann::json again =
        WithStarterDeck({WinCard("last", 20, 0), WinCard("now", 20, 5), WinCard("next", 20, 0)});
    JSONArray array(again.begin(), again.end());
    Cards().RebuildCache(array, true);
    profile.UnlockCard("now");
    Frame(popup, 0.1f);
    EXPECT_EQ(popup->GetCards()[1], Cards().GetInfo("now", false));
    EXPECT_TRUE(popup->GetElements(1).isUnlocked);
    EXPECT_FALSE(popup->GetElements(2).isUnlocked);
}

TEST_F(CardPopupsTest, ThePromotionsClubButtonOffersTheClubAsAHeadStartOnCardUnlocks)
{
    weeks->LoadSpecialEventList(nlohmann::json::array({Week("last", 100, 200), Week("now", 300, 9000)}));
    SetServerTime(5000);
    auto* popup = Shown(Open<CardPromotionPopup>("CardPromotionPopup", nullptr));
    CBaseButton club(nullptr, "Club", false);
    popup->HandleButton(club);
    auto* offer = popup->GetScreenRecursive<CClubJoinPopup>("ClubJoinPopup");
    ASSERT_NE(offer, nullptr) << "the club offer did not open";
    EXPECT_EQ(offer->GetHeadline(), "HEAD START ON CARD UNLOCKS");
}
