// The deck editor without a window: the decks it shows and the click rules that change them, the
// bin's questions, the controls, the input it refuses while it animates, the focus card, deck-slot
// purchases and cards unlocked while it is open, and the analytics it sends when it closes.
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Events/DeckPurchased.h"
#include "Game/Events/SKUFieldUpdatedEvent.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardListItem.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "tests/Game/Screens/Generic/Menu/BattleCards/CardScreenWorld.h"

namespace
{
using tDeck = std::vector<std::string>;

nlohmann::json FreeCard(const std::string& name, const char* section, int cost)
{
    nlohmann::json card = {{"Name", name}, {"Visible", true}, {"UnlockMethod", "Unlocked"}};
    if (std::string(section) == "Tower")
        card["Tower"] = {{"Type", "TackTower"}, {"Cost", cost}, {"Upgrades", {0, 0}}};
    else if (std::string(section) == "Quib")
        card["Quib"] = {{"Type", "Red"}, {"Cost", cost}};
    else
        card["Power"] = {{"Cost", cost}};
    return card;
}

class BattleCardDeckScreenTest : public CardScreenFixture
{
protected:
    void SetUp() override
    {
        CardScreenFixture::SetUp();
        LoadCards(definitions);
        store.availability = CStoreInterface::kAvailabilityReadyOnline;
    }

    // The card list built anew from the same definitions, as the server settings do: every
    // record of the old list is freed, and the game announces it.
    void RebuildTheCardList()
    {
        JSONArray array(definitions.begin(), definitions.end());
        Cards().RebuildCache(array, true);
        CSKUFieldUpdatedEvent rebuilt("BattleCards");
        events->SendEvent(rebuilt);
    }

    // The list's own records, to tell a card of the new list from a freed one without reading it.
    std::set<const SBattleCardInfo*> CurrentRecords()
    {
        std::set<const SBattleCardInfo*> records;
        for (size_t i = 0; i < Cards().GetCount(); ++i)
            records.insert(Cards().GetInfo(static_cast<unsigned>(i)));
        return records;
    }

    const nlohmann::json definitions = WithStarterDeck({FreeCard("t50", "Tower", 50),
                                                        FreeCard("q1", "Quib", 10),
                                                        FreeCard("p1", "Power", 5),
                                                        FreeCard("t70", "Tower", 70),
                                                        {{"Name", "won"},
                                                         {"UnlockMethod", "Win"},
                                                         {"UnlockWin", {{"Count", 3}}},
                                                         {"Quib", {{"Type", "Red"}, {"Cost", 1}}}}});

    CBattleCardDeckScreen* OpenEditor(bool lobby = false, bool setCurrent = false)
    {
        data.m_inLobby = lobby;
        data.m_setCurrentDeck = setCurrent;
        data.m_countdownSeconds = 12.3f;
        data.m_returnScreen = lobby ? "LobbyScreen" : "MainMenuScreen";
        editor = Open<CBattleCardDeckScreen>("BattleCardDeckScreen", &data);
        return editor;
    }

    // Frames until the editor rests (or the time runs out).
    void Settle(float seconds = 2.0f)
    {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            Frame(editor, 0.05f);
    }

    void OpenInLobbyAndEdit(bool setCurrent)
    {
        OpenEditor(true, setCurrent);
        Settle();
        ASSERT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_LobbyStrip);
        editor->ChangeState(CBattleCardDeckScreen::eSS_OpenEditor);
        Settle();
        ASSERT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_Editing);
    }

    // A click on the list's item, with the pointer on it.
    void Click(CUIList* list, int index)
    {
        ASSERT_NE(list, nullptr);
        CUIListItem* item = list->GetItem(index);
        ASSERT_NE(item, nullptr);
        item->UpdateTransform_r();
        const CVec2 at = item->GetXYConcat();
        input.SetFirstTouch(0, at.x, at.y, &touchHandle, POINTER_MOUSE, 1.0f);
        editor->UIListClick(list, index);
        input.SetReleasedTouch(0, at.x, at.y, &touchHandle, POINTER_MOUSE);
        input.EndOfFrame();
    }

    int CollectionIndexOf(const std::string& name) const
    {
        const auto& shown = editor->GetCollection()->GetShownCards();
        for (size_t i = 0; i < shown.size(); ++i)
        {
            if (shown[i]->m_sName == name)
                return static_cast<int>(i);
        }
        return -1;
    }

    void Press(const std::string& name)
    {
        CSpriteButton button(&input, name, CVec2(), nullptr, false);
        editor->HandleButton(&button);
    }

    // Unloads the editor as the screen tree does: a screen asked to unload hides in its next
    // processing pass once its assets have arrived, and only a hidden screen is uninitialised and
    // deleted by the clean-up.
    void CloseEditor()
    {
        menu->Unload(editor);
        FinishAssetLoads(editor);
        SGameTime time;
        editor->_Process(time);
        ASSERT_EQ(editor->GetState(), SCREEN_HIDDEN);
        menu->_Cleanup();
        editor = nullptr;
    }

    // The player's way out: "Back" slides everything away, then the editor unloads itself.
    void LeaveThroughBack()
    {
        EXPECT_FALSE(editor->HandleBackButton()) << "outside the lobby back closes the editor";
        ASSERT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_Closing);
        Settle(2.0f);
        ASSERT_EQ(editor->GetState(), SCREEN_UNLOAD_REQUESTED);
        CloseEditor();
    }

    SBattleCardDeckScreenData data;
    CBattleCardDeckScreen* editor = nullptr;
    int touchHandle = 0;
};
} // namespace

TEST_F(BattleCardDeckScreenTest, ANewPlayerSeesTheDefaultDeckAndTwoEmptyDecks)
{
    OpenEditor();
    EXPECT_EQ(editor->GetShownDeck(), 0);
    for (int slot = 0; slot < 15; ++slot)
        EXPECT_NE(editor->GetDeckSlot(slot)->GetCard(), nullptr) << slot;
    EXPECT_EQ(editor->GetAverageCostText()->GetText(), "AVERAGE TOWER COST: $100");
    Settle();
    for (int deck : {1, 2})
    {
        editor->ChangeToDeck(deck);
        Settle(0.8f);
        for (int slot = 0; slot < 15; ++slot)
            EXPECT_EQ(editor->GetDeckSlot(slot)->GetCard(), nullptr) << deck << "/" << slot;
        EXPECT_EQ(editor->GetAverageCostText()->GetText(), "AVERAGE TOWER COST: $0");
    }
}

TEST_F(BattleCardDeckScreenTest, TheAverageTowerCostCountsOnlyTowerSections)
{
    struct SCase
    {
        tDeck deck;
        int average;
    } const cases[] = {
        {{"q1", "p1"}, 0}, {{"t50", "t70", "q1", ""}, 60}, {{"t50", "s0"}, 75}, {{}, 0}, {{"unknown"}, 0},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(CBattleCardDeckScreen::AverageTowerCost(row.deck, &Cards()), row.average);
}

// In the lobby the collection's clipping rectangle follows the editor up when it opens; the
// collection itself stays where it stands outside the lobby. The node moved once and
// the rectangle stayed below the screen, so the open editor showed no collection at all.
TEST_F(BattleCardDeckScreenTest, InTheLobbyTheCollectionsClipRisesWithTheEditorAndTheCollectionStays)
{
    OpenEditor(true);
    Settle();
    ASSERT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_LobbyStrip);
    CScissorObject* clip = editor->GetCollectionClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->m_vClipPosition.y, 100.0f) << "the strip keeps the collection clipped below it";
    const CVec2 node = clip->GetXY();

    editor->ChangeState(CBattleCardDeckScreen::eSS_OpenEditor);
    Settle();
    ASSERT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_Editing);
    EXPECT_NEAR(clip->m_vClipPosition.y, 0.0f, 0.01f) << "the open editor shows the whole collection";
    EXPECT_EQ(clip->GetXY(), node) << "the collection does not move with the rectangle";
}

TEST_F(BattleCardDeckScreenTest, InTheLobbyOnlyACompleteDeckBecomesCurrent)
{
    for (int i = 0; i < 14; ++i)
        profile.AddCardToDeck(1, "s" + std::to_string(i), i);
    OpenInLobbyAndEdit(true);
    editor->ChangeToDeck(1);
    Settle(0.8f);
    EXPECT_EQ(profile.GetCurrentDeck(), 0) << "fourteen cards are not a deck";

    // The fifteenth card: a collection card, then the empty slot.
    Click(editor->GetCollection(), CollectionIndexOf("t50"));
    ASSERT_NE(editor->GetSelectedCard(), nullptr);
    Click(editor->GetDeckList(), 14);
    EXPECT_EQ(profile.GetCard(1, 14), "t50");
    EXPECT_EQ(profile.GetCurrentDeck(), 1) << "complete at once";
}

TEST_F(BattleCardDeckScreenTest, OutsideTheLobbyEditingNeverChangesTheCurrentDeck)
{
    for (int i = 0; i < 14; ++i)
        profile.AddCardToDeck(1, "s" + std::to_string(i), i);
    OpenEditor();
    Settle();
    editor->ChangeToDeck(1);
    Settle(0.8f);
    Click(editor->GetCollection(), CollectionIndexOf("t50"));
    Click(editor->GetDeckList(), 14);
    EXPECT_EQ(profile.GetNumCardsInDeck(1), 15);
    EXPECT_EQ(profile.GetCurrentDeck(), 0);
}

TEST_F(BattleCardDeckScreenTest, AClickRefusedDeselectsAndACardNeverStandsTwiceInADeck)
{
    OpenEditor();
    Settle();
    // A collection card already in the deck, then a deck slot: it is only shown, then deselected.
    Click(editor->GetCollection(), CollectionIndexOf("s3"));
    ASSERT_NE(editor->GetSelectedCard(), nullptr);
    Click(editor->GetDeckList(), 0);
    EXPECT_EQ(profile.GetCard(0, 0), "s0") << "no card moved";
    EXPECT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_Deselect);
    Settle(1.0f);
    EXPECT_EQ(editor->GetSelectedCard(), nullptr);

    // A deck card, then a collection card outside the deck: replaced.
    Click(editor->GetDeckList(), 2);
    Click(editor->GetCollection(), CollectionIndexOf("t70"));
    EXPECT_EQ(profile.GetCard(0, 2), "t70");
    EXPECT_EQ(profile.GetDeck(0).size(), 15u);
}

TEST_F(BattleCardDeckScreenTest, TheBinAsksToResetTheFirstDeckAndToClearTheOthers)
{
    OpenEditor();
    Settle();
    Press("Bin");
    ASSERT_NE(editor->GetLastQuestion(), nullptr);
    EXPECT_EQ(editor->GetLastQuestion()->title, "RESET DECK?");
    EXPECT_EQ(editor->GetLastQuestion()->message, "Deck 1 will reset to the default starter deck.\n\nAre you sure?");
    EXPECT_EQ(editor->GetLastQuestion()->buttonNameSuffix, "_Bin");

    // Deck 2 complete and current, then cleared: deck 1 is current again.
    profile.ReplaceDeck(1, profile.GetDeck(0));
    profile.SetCurrentDeck(1);
    editor->ChangeToDeck(1);
    Settle(0.8f);
    Press("Bin");
    EXPECT_EQ(editor->GetLastQuestion()->title, "CLEAR DECK?");
    EXPECT_EQ(editor->GetLastQuestion()->message, "Are you sure you want to clear your deck?");
    Press("ConfirmYes_Bin");
    EXPECT_EQ(profile.GetNumCardsInDeck(1), 0);
    EXPECT_EQ(profile.GetCurrentDeck(), 0);

    // Reset of the first deck brings back the default deck.
    profile.AddCardToDeck(0, "t50", 0);
    editor->ChangeToDeck(0);
    Settle(0.8f);
    Press("ConfirmYes_Bin");
    EXPECT_EQ(profile.GetDeck(0), Cards().GetDefaultDeck());
}

TEST_F(BattleCardDeckScreenTest, ClosingSendsOneDeckChangePerChangedDeckOnly)
{
    OpenEditor();
    Settle();
    LeaveThroughBack();
    EXPECT_TRUE(analytics.Named("cardDeckChanged").empty()) << "nothing moved";

    // Reordering alone counts as no change; a card put into the deck does.
    OpenEditor();
    Settle();
    tDeck reordered = profile.GetDeck(0);
    std::reverse(reordered.begin(), reordered.end());
    profile.ReplaceDeck(0, reordered);
    Click(editor->GetDeckList(), 4);
    Click(editor->GetCollection(), CollectionIndexOf("t50"));
    ASSERT_TRUE(profile.IsCardInDeck(0, "t50"));
    Settle(1.0f);
    LeaveThroughBack();
    const auto changes = analytics.Named("cardDeckChanged");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].pairs.at("deck_slot"), "0");
}

TEST_F(BattleCardDeckScreenTest, ADeckSlotBoughtMeanwhileCountsAsChangedWhenItHoldsCards)
{
    OpenEditor();
    Settle();
    // The new deck arrives with a card in it (a gift, say): index 3 is beyond the decks at opening.
    profile.AddDeck();
    profile.AddCardToDeck(3, "t50", 0);
    CloseEditor();
    const auto changes = analytics.Named("cardDeckChanged");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].pairs.at("deck_slot"), "3");
}

TEST_F(BattleCardDeckScreenTest, ADeckSlotBoughtAndLeftEmptySendsNoDeckChange)
{
    OpenEditor();
    Settle();
    // The editor hands the new deck on as changed; a deck without a card has no bits to report.
    profile.AddDeck();
    ASSERT_EQ(profile.BattleCardDecksNew.size(), 4u);
    CloseEditor();
    EXPECT_TRUE(analytics.Named("cardDeckChanged").empty());
}

TEST_F(BattleCardDeckScreenTest, TheDeckSlotButtonsFollowTheDecksOwned)
{
    OpenEditor();
    ASSERT_EQ(editor->GetDeckSlotButtons().size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        CSpriteButton* button = editor->GetDeckSlotButtons()[static_cast<size_t>(i)];
        EXPECT_EQ(button->IsDisabled(), i >= 3) << i;
        EXPECT_EQ(button->m_bVisible, i < 3) << i;
    }
    ASSERT_NE(editor->GetAddDeckButton(), nullptr);
    CloseEditor();

    profile.AddDeck();
    profile.AddDeck();
    OpenEditor();
    EXPECT_EQ(editor->GetAddDeckButton(), nullptr) << "five decks: nothing to buy";
}

TEST_F(BattleCardDeckScreenTest, TheSortArrowsWrapAroundTheSevenOrders)
{
    OpenEditor();
    Settle();
    EXPECT_EQ(editor->GetCollection()->GetCurrentSortingMethod(), eBattleCardSortingMethod_TowerType);
    Press("Sort_Left");
    EXPECT_EQ(editor->GetCollection()->GetCurrentSortingMethod(), eBattleCardSortingMethod_PowerType);
    EXPECT_EQ(editor->GetSortLabel()->GetText(), "POWER TYPE");
    Press("Sort_Right");
    EXPECT_EQ(editor->GetCollection()->GetCurrentSortingMethod(), eBattleCardSortingMethod_TowerType);
    EXPECT_EQ(editor->GetSortLabel()->GetText(), "TOWER TYPE");
    EXPECT_FLOAT_EQ(editor->GetInputBlock(), 0.21f);
}

// The arrows' hit areas reach toward the label and above the arrow, and stop 7 points above the
// frame's lower edge: a click on the middle of the arrow drawn must still land in them.
TEST_F(BattleCardDeckScreenTest, AClickOnTheMiddleOfASortArrowSorts)
{
    OpenEditor();
    Settle();
    ASSERT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_Editing);
    const struct
    {
        const char* arrow;
        eBattleCardSortingMethod sorted;
    } rows[] = {{"Sort_Left", eBattleCardSortingMethod_PowerType}, {"Sort_Right", eBattleCardSortingMethod_TowerType}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.arrow);
        CBaseButton* arrow = nullptr;
        for (CBaseButton* button : editor->GetButtons())
            if (button->GetName() == row.arrow)
                arrow = button;
        ASSERT_NE(arrow, nullptr);
        Tap(editor, arrow);
        EXPECT_EQ(editor->GetCollection()->GetCurrentSortingMethod(), row.sorted);
        Settle(0.5f);
    }
}

TEST_F(BattleCardDeckScreenTest, AFilterPressedTwiceRestoresTheCollection)
{
    OpenEditor();
    Settle();
    const size_t all = editor->GetCollection()->GetShownCards().size();
    Press("Filter_PopLead");
    EXPECT_LT(editor->GetCollection()->GetShownCards().size(), all);
    Press("Filter_PopLead");
    EXPECT_EQ(editor->GetCollection()->GetShownCards().size(), all);
    EXPECT_EQ(editor->GetCollection()->GetCurrentFilter(), 0u);
}

TEST_F(BattleCardDeckScreenTest, AFilterToggleTakesTouchesOverTwiceItsDrawnSize)
{
    OpenEditor();
    Settle();
    CSpriteButton* lead = editor->GetFilterButton("PopLead");
    ASSERT_NE(lead, nullptr);
    lead->UpdateTransform_r();
    const CVec2 centre = lead->GetXYConcat();
    const float half = lead->GetH() * std::abs(lead->GetScaleConcat().y) * 0.5f;
    ASSERT_GT(half, 0.0f);
    struct SCase
    {
        float below; // in half heights of the drawn icon
        bool filters;
    } const cases[] = {{0.5f, true}, {1.6f, true}, {2.4f, false}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.below);
        const CVec2 at(centre.x, centre.y + row.below * half);
        const uint64_t before = editor->GetCollection()->GetCurrentFilter();
        input.SetFirstTouch(0, at.x, at.y, &touchHandle, POINTER_MOUSE, 1.0f);
        Frame(editor, 0.05f);
        input.SetReleasedTouch(0, at.x, at.y, &touchHandle, POINTER_MOUSE);
        Frame(editor, 0.05f);
        EXPECT_EQ(editor->GetCollection()->GetCurrentFilter() != before, row.filters);
        Settle(0.5f);
    }
}

TEST_F(BattleCardDeckScreenTest, ANegativeCountdownKeepsTheLastNumber)
{
    OpenEditor(true);
    ASSERT_NE(editor->GetCountdownText(), nullptr);
    EXPECT_EQ(editor->GetCountdownText()->GetText(), "13") << "rounded up";
    editor->SetCountdownTime(5);
    editor->SetCountdownTime(-1);
    EXPECT_EQ(editor->GetCountdownText()->GetText(), "5");
}

TEST_F(BattleCardDeckScreenTest, NoClickCountsBeforeTheIntroAndItsInputBlockAreOver)
{
    OpenEditor();
    EXPECT_GE(editor->GetInputBlock(), 0.4f);
    Click(editor->GetCollection(), CollectionIndexOf("t50"));
    EXPECT_EQ(editor->GetSelectedCard(), nullptr) << "during the intro";
    for (int i = 0; i < 6; ++i)
        Frame(editor, 0.05f);
    Click(editor->GetCollection(), CollectionIndexOf("t50"));
    EXPECT_EQ(editor->GetSelectedCard(), nullptr) << "0.3 s in";
    Settle(1.0f);
    Click(editor->GetCollection(), CollectionIndexOf("t50"));
    EXPECT_NE(editor->GetSelectedCard(), nullptr);
}

// The deck slot's place on screen.
CVec2 SlotPosition(CUIList* deck, int slot)
{
    CUIListItem* item = deck->GetItem(slot);
    item->UpdateTransform_r();
    return item->GetXYConcat();
}

TEST_F(BattleCardDeckScreenTest, AHoldOnADeckCardShowsItsFocusCard)
{
    OpenEditor();
    Settle();
    // A finger goes down on the fourth slot and stays; the deck list's own click controller
    // reports the touch once a frame.
    const CVec2 at = SlotPosition(editor->GetDeckList(), 3);
    input.SetFirstTouch(0, at.x, at.y, &touchHandle, POINTER_NONE, 1.0f);
    for (int i = 0; i < 8; ++i)
        Frame(editor, 0.05f);
    EXPECT_EQ(editor->GetFocusMini(), nullptr) << "0.4 s is not enough";
    EXPECT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_Editing);
    for (int i = 0; i < 4; ++i)
        Frame(editor, 0.05f);
    ASSERT_NE(editor->GetFocusMini(), nullptr) << "0.6 s shows it";
    EXPECT_EQ(editor->GetFocusMini()->GetCard(), editor->GetDeckSlot(3)->GetCardItem()->GetCard());
    EXPECT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_FocusCard);
    // The highlighted mini copy is drawn: it stands in a layer, over the slot it copies.
    ASSERT_NE(editor->GetFocusMini()->GetParent(), nullptr) << "a mini copy outside the scene is never drawn";
    editor->GetFocusMini()->UpdateTransform_r();
    editor->GetDeckList()->GetItem(3)->UpdateTransform_r();
    EXPECT_NEAR(editor->GetFocusMini()->GetXYConcat().x, editor->GetDeckList()->GetItem(3)->GetXYConcat().x, 0.5f);
    EXPECT_NEAR(editor->GetFocusMini()->GetXYConcat().y, editor->GetDeckList()->GetItem(3)->GetXYConcat().y, 0.5f);

    // Lifting the finger hides it.
    input.SetReleasedTouch(0, at.x, at.y, &touchHandle, POINTER_NONE);
    Frame(editor, 0.05f);
    EXPECT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_CloseFocus);
    Settle(1.0f);
    EXPECT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_Editing);
    EXPECT_EQ(editor->GetFocusMini(), nullptr);
}

TEST_F(BattleCardDeckScreenTest, AMouseRestingOnTheDeckShowsTheFocusAndFollowsItAcross)
{
    OpenEditor();
    Settle();
    CUIList* deck = editor->GetDeckList();
    const CVec2 third = SlotPosition(deck, 2);
    input.SetContinuedTouch(0, third.x, third.y, &touchHandle, POINTER_MOUSE, 0.0f);
    for (int i = 0; i < 8; ++i)
        Frame(editor, 0.05f);
    EXPECT_EQ(editor->GetFocusMini(), nullptr) << "0.4 s of rest is not enough";
    for (int i = 0; i < 4; ++i)
        Frame(editor, 0.05f);
    ASSERT_NE(editor->GetFocusMini(), nullptr);
    EXPECT_EQ(editor->GetFocusMini()->GetCard(), editor->GetDeckSlot(2)->GetCardItem()->GetCard());

    // The next deck card takes the focus in the next frame.
    const CVec2 fourth = SlotPosition(deck, 3);
    input.SetContinuedTouch(0, fourth.x, fourth.y, &touchHandle, POINTER_MOUSE, 0.0f);
    Frame(editor, 0.05f);
    ASSERT_NE(editor->GetFocusMini(), nullptr);
    EXPECT_EQ(editor->GetFocusMini()->GetCard(), editor->GetDeckSlot(3)->GetCardItem()->GetCard());
    EXPECT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_FocusCard);
    // The highlighted mini copy is drawn: it stands in a layer, over the slot it copies.
    ASSERT_NE(editor->GetFocusMini()->GetParent(), nullptr) << "a mini copy outside the scene is never drawn";
    editor->GetFocusMini()->UpdateTransform_r();
    editor->GetDeckList()->GetItem(3)->UpdateTransform_r();
    EXPECT_NEAR(editor->GetFocusMini()->GetXYConcat().x, editor->GetDeckList()->GetItem(3)->GetXYConcat().x, 0.5f);
    EXPECT_NEAR(editor->GetFocusMini()->GetXYConcat().y, editor->GetDeckList()->GetItem(3)->GetXYConcat().y, 0.5f);

    // Off the deck, over the collection: the focus goes.
    input.SetContinuedTouch(0, fourth.x, fourth.y + 150.0f, &touchHandle, POINTER_MOUSE, 0.0f);
    Frame(editor, 0.05f);
    EXPECT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_CloseFocus);
}

TEST_F(BattleCardDeckScreenTest, BackWithACardSelectedCancelsTheSelection)
{
    OpenEditor();
    Settle();
    Click(editor->GetCollection(), CollectionIndexOf("t50"));
    ASSERT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_CardSelected);
    Settle(0.3f);
    EXPECT_TRUE(editor->HandleBackButton());
    Settle(1.0f);
    EXPECT_EQ(editor->GetSelectedCard(), nullptr);
    EXPECT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_Editing) << "the editor stays open";
}

TEST_F(BattleCardDeckScreenTest, DeckSlotsAreOfferedAndBoughtThroughTheStore)
{
    const std::string slot4 = Kesh5ProductList[eKesh5InAppProduct_DeckSlot4].platformId;
    const std::string slot5 = Kesh5ProductList[eKesh5InAppProduct_DeckSlot5].platformId;
    store.AddProduct(slot4, false);
    store.products[slot4].m_sPrice = "$0.99";
    OpenEditor();
    Settle();
    const float addX = editor->GetAddDeckButton()->GetX();

    // Three decks: the fourth is offered at its price; a failed purchase changes nothing.
    Press("AddDeck");
    EXPECT_EQ(editor->GetLastQuestion()->yesText, "$0.99");
    EXPECT_EQ(editor->GetLastQuestion()->noText, "LATER");
    Press("ConfirmYes_AddDeck");
    ASSERT_EQ(store.purchases.size(), 1u);
    EXPECT_EQ(store.purchases[0], (CFakeStore::SPurchase{slot4, "BattleCardDeckScreen", slot4}));
    EXPECT_TRUE(editor->GetPurchaseOverlay()->m_bVisible);
    STransactionFailure declined;
    declined.m_sProductId = slot4;
    declined.m_sMessage = "declined";
    editor->TransactionFailed(declined);
    EXPECT_FALSE(editor->GetPurchaseOverlay()->m_bVisible);
    EXPECT_EQ(profile.BattleCardDecksNew.size(), 3u);

    // Granted: the new button, the offer moves along, the new deck shows.
    profile.AddDeck();
    CDeckPurchased granted;
    events->SendEvent(granted);
    EXPECT_TRUE(editor->GetDeckSlotButtons()[3]->m_bVisible);
    EXPECT_FALSE(editor->GetDeckSlotButtons()[3]->IsDisabled());
    EXPECT_FLOAT_EQ(editor->GetAddDeckButton()->GetX(), addX + 22.0f);
    EXPECT_EQ(editor->GetShownDeck(), 3);

    // Four decks: the fifth is priced ("BUY" without store data); after it no offer is left.
    Settle(0.8f);
    Press("AddDeck");
    EXPECT_EQ(editor->GetLastQuestion()->yesText, "BUY");
    Press("ConfirmYes_AddDeck");
    EXPECT_EQ(store.purchases.back().product, slot5);
    profile.AddDeck();
    events->SendEvent(granted);
    EXPECT_FALSE(editor->GetAddDeckButton()->m_bVisible);
    EXPECT_TRUE(editor->GetAddDeckButton()->IsDisabled());

    // Offline nothing is bought.
    store.availability = CStoreInterface::kAvailabilityReadyOffline;
    const size_t before = store.purchases.size();
    Press("ConfirmYes_AddDeck");
    EXPECT_EQ(store.purchases.size(), before);
}

TEST_F(BattleCardDeckScreenTest, ACardUnlockedWhileOpenJoinsTheCollectionInOrder)
{
    OpenEditor();
    Settle();
    EXPECT_FALSE(editor->GetCollection()->HasCard("won"));
    const std::string before = editor->GetCollectionText()->GetText();
    editor->GetCollection()->SetSortingMethodAndApply(eBattleCardSortingMethod_CardOwned);
    profile.UnlockCard("won");
    ASSERT_TRUE(editor->GetCollection()->HasCard("won"));
    const auto& shown = editor->GetCollection()->GetShownCards();
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(),
                               [this](const SBattleCardInfo* a, const SBattleCardInfo* b) {
                                   return CBattleCardCollectionDisplay::Compare(eBattleCardSortingMethod_CardOwned, *a,
                                                                                *b, &profile);
                               }));
    EXPECT_NE(editor->GetCollectionText()->GetText(), before);
}

TEST_F(BattleCardDeckScreenTest, ACardListBuiltAnewWhileEditingLeavesNoCardOfTheOldList)
{
    OpenEditor();
    Settle();
    // A deck card is picked when the definitions arrive again.
    Click(editor->GetDeckList(), 2);
    ASSERT_NE(editor->GetSelectedCard(), nullptr);
    RebuildTheCardList();
    EXPECT_EQ(editor->GetSelectedCard(), nullptr) << "the pick is dropped";
    EXPECT_EQ(editor->GetSubState(), CBattleCardDeckScreen::eSS_Editing);

    const std::set<const SBattleCardInfo*> records = CurrentRecords();
    for (const SBattleCardInfo* card : editor->GetCollection()->GetShownCards())
        EXPECT_EQ(records.count(card), 1u) << "a collection card of the old list";
    for (int slot = 0; slot < 15; ++slot)
    {
        const CBattleCardDisplayItem* item = editor->GetDeckSlot(slot)->GetCardItem();
        ASSERT_NE(item, nullptr) << slot;
        EXPECT_EQ(records.count(item->GetCard()), 1u) << "slot " << slot << " shows a card of the old list";
    }
    for (int i = 0; i < static_cast<int>(editor->GetCollection()->GetItems().size()); ++i)
    {
        const CBattleCardDisplayItem* item = editor->GetCollection()->GetCardItem(i)->GetCardItem();
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(records.count(item->GetCard()), 1u) << "cell " << i << " shows a card of the old list";
    }

    // Editing goes on with the new cards: a drawn frame, then a card placed and saved by name.
    Settle(0.5f);
    editor->Draw();
    Click(editor->GetDeckList(), 2);
    Click(editor->GetCollection(), CollectionIndexOf("t70"));
    EXPECT_EQ(profile.GetCard(0, 2), "t70");
    Settle(1.0f);
    editor->Draw();
}

TEST_F(BattleCardDeckScreenTest, TheStripsTextsStandApartAndAllItsTogglesOnScreenForEveryOrder)
{
    OpenEditor();
    Settle();
    CTextObject* count = editor->GetCollectionText();
    ASSERT_NE(count, nullptr);
    ASSERT_NE(count->GetParent(), nullptr);
    CTextObject* sortBy = nullptr;
    CTextObject* targets = nullptr;
    for (const CBasePositionableObject& child : count->GetParent()->GetChildren())
    {
        auto* text = dynamic_cast<CTextObject*>(const_cast<CBasePositionableObject*>(&child));
        if (text != nullptr && text->GetText() == "SORT BY:")
            sortBy = text;
        else if (text != nullptr && text->GetText() == "TARGETS:")
            targets = text;
    }
    ASSERT_NE(sortBy, nullptr);
    ASSERT_NE(targets, nullptr);
    CSpriteButton* arrows[2] = {nullptr, nullptr};
    for (CBaseButton* button : editor->GetButtons())
    {
        if (button->GetName() == "Sort_Left")
            arrows[0] = dynamic_cast<CSpriteButton*>(button);
        else if (button->GetName() == "Sort_Right")
            arrows[1] = dynamic_cast<CSpriteButton*>(button);
    }
    ASSERT_NE(arrows[0], nullptr);
    ASSERT_NE(arrows[1], nullptr);

    // A node's extent across the screen, from where it is anchored.
    struct SSpan
    {
        float left, right;
    };
    // (A child's offset is scaled by its parents, as the drawing does.)
    const auto span = [](CBasePositionableObject& node, SPRITE_ALIGNMENT align)
    {
        if (auto* text = dynamic_cast<CTextObject*>(&node))
            text->RefreshVertices();
        float x = node.GetX();
        for (const CBasePositionableObject* parent = node.GetParent(); parent != nullptr; parent = parent->GetParent())
            x = parent->GetX() + x * parent->GetScale().x;
        const float w = std::abs(node.GetW() * node.GetScaleConcat().x);
        EXPECT_GT(w, 0.0f) << "a node without width proves nothing";
        if (align == SPRITE_ALIGNMENT_LEFT)
            return SSpan{x, x + w};
        if (align == SPRITE_ALIGNMENT_RIGHT)
            return SSpan{x - w, x};
        return SSpan{x - w * 0.5f, x + w * 0.5f};
    };
    const float screenW = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float fullW = static_cast<float>(CGlobalVariables::Instance()->fullWidth.load());
    for (int order = 0; order < 7; ++order)
    {
        SCOPED_TRACE(editor->GetSortLabel()->GetText());
        const SSpan row[] = {
            span(*count, SPRITE_ALIGNMENT_LEFT),       span(*sortBy, SPRITE_ALIGNMENT_LEFT),
            span(*arrows[0], SPRITE_ALIGNMENT_CENTRE), span(*editor->GetSortLabel(), SPRITE_ALIGNMENT_CENTRE),
            span(*arrows[1], SPRITE_ALIGNMENT_CENTRE), span(*targets, SPRITE_ALIGNMENT_RIGHT)};
        for (size_t i = 1; i < std::size(row); ++i)
            EXPECT_LE(row[i - 1].right, row[i].left) << "piece " << i - 1 << " runs into piece " << i;
        for (const char* filter : {"PopLead", "PopCamo", "PopRegen", "PopBlack", "PopDIVU"})
        {
            CSpriteButton* toggle = editor->GetFilterButton(filter);
            ASSERT_NE(toggle, nullptr) << filter;
            const SSpan at = span(*toggle, SPRITE_ALIGNMENT_CENTRE);
            EXPECT_GE(at.left, row[std::size(row) - 1].right) << filter << " overlaps \"TARGETS:\"";
            EXPECT_GE(at.left, (screenW - fullW) * 0.5f) << filter;
            EXPECT_LE(at.right, (screenW + fullW) * 0.5f) << filter << " stands past the screen's edge";
        }
        Press("Sort_Right");
    }
}
