// By clicks in the real window: the deck editor opened on the menu's road and in the card lobby's
// deck step, a deck card swapped for a collection card, and the profile saved with the new deck; in
// the lobby, Ready with an incomplete deck shown is refused once with "INCOMPLETE DECK".
// Setting KESH5_MATCH_SCREENSHOTS to a folder saves the frames there.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardListItem.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

using namespace match_window;

namespace
{
// The game's switch for matches without game traffic, set for one test: a card lobby waits for a
// live opponent, and no test here plays one.
class CScopedSkipGameConnection
{
public:
    CScopedSkipGameConnection() : m_bWas(g_bSkipGameConnection) { g_bSkipGameConnection = true; }
    ~CScopedSkipGameConnection() { g_bSkipGameConnection = m_bWas; }
    CScopedSkipGameConnection(const CScopedSkipGameConnection&) = delete;
    CScopedSkipGameConnection& operator=(const CScopedSkipGameConnection&) = delete;

private:
    bool m_bWas;
};

class DeckEditorWindowTest : public CMatchWindowFixture
{
protected:
    // A left click on the node's world position, in window pixels, a few frames apart.
    void ClickAt(const CBasePositionableObject& node)
    {
        const CVec2 at = node.GetXYConcat();
        const float scale = CGlobalVariables::Instance()->viewScale;
        SDL_Event move = PointerEvent(SDL_MOUSEMOTION, at, false, scale);
        view.HandleEvent(move);
        RunUntil([] { return false; }, 2);
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            SDL_Event click = PointerEvent(type, at, false, scale);
            view.HandleEvent(click);
            RunUntil([] { return false; }, 3);
        }
    }

    // The window's frame after a few more, saved under the name; empty, with a failure, when none
    // is presented.
    std::vector<unsigned char> Shoot(const std::string& name)
    {
        RunForGameSeconds(0.17, 100);
        view.AskForFrame();
        std::vector<unsigned char> frame;
        EXPECT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        SaveScreenshot(frame, name);
        return frame;
    }

    template <class T> T* Find(const std::string& name) { return Screens()->GetScreenRecursive<T>(name); }
    CMainMenuScreen* Menu() { return Find<CMainMenuScreen>("MainMenuScreen"); }
    CBattleCardDeckScreen* Editor() { return Find<CBattleCardDeckScreen>("BattleCardDeckScreen"); }

    bool EditorRestsIn(CBattleCardDeckScreen::eSubState state)
    {
        CBattleCardDeckScreen* editor = Editor();
        return editor != nullptr && editor->GetSubState() == state;
    }

    // The middle half of a card's face, in design points.
    static SDrawnBox CardBox(CBattleCardDisplayItem& card)
    {
        const CVec2 at = card.GetXYConcat();
        const CVec2 size = CBattleCardDisplayItem::CardSize(card.GetDisplaySize()) * card.GetScaleConcat().x;
        return {at.x - size.x * 0.25f, at.x + size.x * 0.25f, at.y - size.y * 0.25f, at.y + size.y * 0.25f};
    }

    // The share of the box's bright enough pixels in the locked hue: the colourize shader's
    // brightness times (128, 2, 167), so next to no green and more blue than red.
    static double LockedHueShare(const std::vector<unsigned char>& frame, const SDrawnBox& box)
    {
        size_t lit = 0;
        size_t hue = 0;
        const auto scale = static_cast<float>(FrameScale(frame));
        for (int y = static_cast<int>(box.top * scale); y < static_cast<int>(box.bottom * scale); ++y)
        {
            for (int x = static_cast<int>(box.left * scale); x < static_cast<int>(box.right * scale); ++x)
            {
                const size_t at = PixelOffset(frame, x, y);
                const int r = frame[at];
                const int g = frame[at + 1];
                const int b = frame[at + 2];
                if (std::max({r, g, b}) < 40)
                    continue;
                ++lit;
                if (b > r && g * 8 < b)
                    ++hue;
            }
        }
        return lit == 0 ? 0.0 : static_cast<double>(hue) / static_cast<double>(lit);
    }

    void WaitForTheMenu()
    {
        ASSERT_TRUE(RunUntil(
            [this] { return ReadyForAMatch() && Menu()->GetState() >= CMainMenuScreen::eMM_StartupTasks; }, 3000))
            << "the menu never came up";
    }

    // The idle menu's "Deck" choice, until the editor rests in its editing.
    void OpenTheEditorFromTheMenu()
    {
        ASSERT_NO_FATAL_FAILURE(WaitForTheMenu());
        if (Menu()->GetState() == CMainMenuScreen::eMM_StartupTasks)
            Menu()->ForceState(CMainMenuScreen::eMM_TitleIntro);
        ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 600))
            << "the menu never went idle";
        Game()->GetGamePointers()->m_pEventManager->SendEvent(
            std::make_unique<CSimulateMenuButtonPressEvent>("Deck", ""));
        ASSERT_TRUE(RunUntil([this] { return EditorRestsIn(CBattleCardDeckScreen::eSS_Editing); }, 900))
            << "the deck editor never settled";
    }

    // The first deck card, then the first unlocked collection card outside the deck, by clicks;
    // the deck holds it afterwards and the profile is written with it.
    void SwapTheFirstDeckCard(const std::string& shot, bool collectionFirst = false)
    {
        CBattleCardDeckScreen* editor = Editor();
        CPlayerProfileV1* profile = Game()->GetGamePointers()->m_pPlayerProfile;
        const int deck = editor->GetShownDeck();
        ASSERT_GE(deck, 0);
        const std::string before = profile->GetCard(deck, 0);
        int pick = -1;
        const auto& shown = editor->GetCollection()->GetShownCards();
        for (size_t i = 0; i < shown.size() && pick < 0; ++i)
        {
            if (profile->IsCardUnlocked(*shown[i]) && !profile->IsCardInDeck(deck, shown[i]->m_sName) &&
                editor->GetCollection()->GetItem(static_cast<int>(i))->IsInListArea())
                pick = static_cast<int>(i);
        }
        ASSERT_GE(pick, 0) << "no unlocked card outside the deck on screen";
        const std::string wanted = shown[static_cast<size_t>(pick)]->m_sName;
        const uint64_t saves = profile->GetWrittenSaveCount();

        if (collectionFirst)
        {
            ClickAt(*editor->GetCollection()->GetItem(pick));
            ASSERT_TRUE(RunUntil([&] { return editor->GetSelectedCard() != nullptr; }, 120))
                << "the collection card was not picked";
            RunUntil([&] { return EditorRestsIn(CBattleCardDeckScreen::eSS_CardSelected); }, 120);
            RunForGameSeconds(0.33, 200);
            // Its hint stands inside the screen, wherever the card is.
            ASSERT_NE(editor->GetHintText(), nullptr);
            ASSERT_TRUE(editor->GetHintText()->m_bVisible);
            const SDrawnBox hint = DrawnBox(*editor->GetHintText());
            EXPECT_GE(hint.left, 0.0f) << hint.left << ".." << hint.right;
            EXPECT_LE(hint.right, 512.0f) << hint.left << ".." << hint.right;
            Shoot(shot + "_selected");
            ClickAt(*editor->GetDeckList()->GetItem(0));
        }
        else
        {
            ClickAt(*editor->GetDeckList()->GetItem(0));
            ASSERT_TRUE(RunUntil([&] { return editor->GetSelectedCard() != nullptr; }, 120))
                << "the deck card was not picked";
            Shoot(shot + "_selected");
            ClickAt(*editor->GetCollection()->GetItem(pick));
        }

        ASSERT_TRUE(RunUntil([&] { return profile->GetCard(deck, 0) == wanted; }, 300))
            << "the card never reached the deck; it still holds " << profile->GetCard(deck, 0);
        EXPECT_NE(before, wanted);
        EXPECT_TRUE(RunUntil([&] { return profile->GetWrittenSaveCount() > saves; }, 600))
            << "the profile was not saved";
        ASSERT_TRUE(RunUntil([this] { return EditorRestsIn(CBattleCardDeckScreen::eSS_Editing); }, 600));
        Shoot(shot + "_swapped");
    }
};
} // namespace

TEST_F(DeckEditorWindowTest, TheMenuOpensTheEditorWhereADeckCardIsSwappedAndSaved)
{
    // The menu's "Deck" choice opens the editor.
    ASSERT_NO_FATAL_FAILURE(OpenTheEditorFromTheMenu());
    Shoot("deck_editor");
    SwapTheFirstDeckCard("deck_editor");
}

// The collection's quib sections show their quibs: the Red and Blue avatars are drawn from the
// card quibs' sheet in their own colours, not from whatever sheet happens to be bound.
TEST_F(DeckEditorWindowTest, TheCollectionsQuibSectionsShowTheirQuibsColours)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheEditorFromTheMenu());
    const std::vector<unsigned char> frame = Shoot("deck_editor_quib_sections");
    ASSERT_FALSE(frame.empty());

    // Which channel leads in a quib's body: red for Red, blue for Blue.
    const std::vector<std::pair<std::string, int>> leads = {{"red_quib.json", 0}, {"blue_quib.json", 2}};
    CBattleCardCollectionDisplay* collection = Editor()->GetCollection();
    int looked = 0;
    for (size_t i = 0; i < collection->GetShownCards().size(); ++i)
    {
        auto* item = dynamic_cast<CBattleCardListItem*>(collection->GetItem(static_cast<int>(i)));
        CBattleCardDisplayItem* card = item != nullptr ? item->GetCardItem() : nullptr;
        if (card == nullptr || !item->IsInListArea() || card->GetCard() == nullptr)
            continue;
        const SBattleCardQuibSection* quib = card->GetCard()->GetQuibSection();
        const auto lead =
            std::find_if(leads.begin(), leads.end(),
                         [&](const auto& entry) { return quib != nullptr && quib->m_sAvatarSprite == entry.first; });
        if (lead == leads.end() || card->GetLayer(eBCDL_QuibAvatar).empty())
            continue;
        const CVec2 at = card->GetLayer(eBCDL_QuibAvatar).front()->GetXYConcat();
        if (at.x < 4.0f || at.x > 508.0f || at.y < 4.0f || at.y > 380.0f)
            continue;
        // The middle of the body: most pixels led by the quib's channel.
        size_t all = 0;
        size_t led = 0;
        const auto scale = static_cast<float>(FrameScale(frame));
        for (int y = static_cast<int>((at.y - 2.0f) * scale); y < static_cast<int>((at.y + 2.0f) * scale); ++y)
        {
            for (int x = static_cast<int>((at.x - 2.0f) * scale); x < static_cast<int>((at.x + 2.0f) * scale); ++x)
            {
                const size_t pixel = PixelOffset(frame, x, y);
                const int own = frame[pixel + static_cast<size_t>(lead->second)];
                const int others = frame[pixel] + frame[pixel + 1] + frame[pixel + 2] - own;
                ++all;
                led += own > 80 && own * 2 > others + 60 ? 1 : 0;
            }
        }
        ++looked;
        EXPECT_GT(static_cast<double>(led) / static_cast<double>(std::max<size_t>(all, 1)), 0.6)
            << lead->first << " of card " << i << " at " << at.x << ", " << at.y << " is not drawn in its colour";
    }
    EXPECT_GT(looked, 0) << "no Red or Blue quib section on screen";
}

// The collection draws a card the player does not own in the locked purple through the colourize
// shader the editor registers: its opaque pixels keep their shapes in one hue (no green, more blue
// than red), while an owned card beside it keeps its own colours. The shipped cards are all free,
// so the locked one comes as the server settings bring cards: one won by wins.
TEST_F(DeckEditorWindowTest, ALockedCardOfTheCollectionIsDrawnInOneLockedHue)
{
    CCaptureLog log;
    WaitForTheMenu();
    if (Menu()->GetState() == CMainMenuScreen::eMM_StartupTasks)
        Menu()->ForceState(CMainMenuScreen::eMM_TitleIntro);
    ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 600));
    const nlohmann::json won = {{"Name", "wonByWins"},
                                {"Description", "Shells from afar."},
                                {"Tower",
                                 {{"Type", "MortarTower"},
                                  {"Upgrades", {0, 0}},
                                  {"Cost", 650},
                                  {"AvatarSprite", "tower_icon_mortar_tower"},
                                  {"BackgroundSprite", "tower"}}},
                                {"Quib",
                                 {{"Type", "Yellow"},
                                  {"NumQuibs", 5},
                                  {"Interval", 0.45},
                                  {"Cost", 130},
                                  {"IncomeChange", 5},
                                  {"UnlockRound", 6},
                                  {"Features", nlohmann::json::array()},
                                  {"BackgroundSprite", "quib"}}},
                                {"CardSet", "Basic"},
                                {"UnlockMethod", "Win"},
                                {"UnlockWin", {{"Count", 10}, {"Type", "CardBattle"}}},
                                {"Visible", true},
                                {"CardSprite", "split"}};
    CGameSystemPointers* bag = Game()->GetGamePointers();
    ASSERT_TRUE(bag->m_pBattleCardDataList->RebuildCacheIncludingFolderData(
        JSONArray{won}, "Assets/JSON/BattleCardDefinitions/", bag, false));
    ASSERT_NE(bag->m_pBattleCardDataList->GetInfo("wonByWins", false), nullptr);
    Game()->GetGamePointers()->m_pEventManager->SendEvent(std::make_unique<CSimulateMenuButtonPressEvent>("Deck", ""));
    ASSERT_TRUE(RunUntil([this] { return EditorRestsIn(CBattleCardDeckScreen::eSS_Editing); }, 900))
        << "the deck editor never settled";

    // A locked and an owned card, each wholly on screen: the sort orders are gone through until
    // one shows both. A loaded machine gives a sort's cards their look some frames late, so each
    // order is looked at for a while.
    CBattleCardCollectionDisplay* collection = Editor()->GetCollection();
    CBattleCardDisplayItem* locked = nullptr;
    CBattleCardDisplayItem* owned = nullptr;
    const auto findBoth = [&]
    {
        locked = nullptr;
        owned = nullptr;
        for (size_t i = 0; i < collection->GetShownCards().size(); ++i)
        {
            auto* item = dynamic_cast<CBattleCardListItem*>(collection->GetItem(static_cast<int>(i)));
            CBattleCardDisplayItem* card = item != nullptr ? item->GetCardItem() : nullptr;
            if (card == nullptr || !item->IsInListArea())
                continue;
            const SDrawnBox box = CardBox(*card);
            if (box.top < 0.0f || box.bottom > 384.0f || box.left < 0.0f || box.right > 512.0f)
                continue;
            if (card->GetCardShader() == COLOURIZE_SHADER_ID && locked == nullptr)
                locked = card;
            else if (card->GetCardShader() == DEFAULT_SHADER_ID && owned == nullptr)
                owned = card;
        }
        return locked != nullptr && owned != nullptr;
    };
    bool found = RunUntil(findBoth, 30);
    for (int sort = 1; sort < 7 && !found; ++sort)
    {
        CBaseButton next(nullptr, "Sort_Right", false);
        Editor()->HandleButton(&next);
        RunForGameSeconds(0.5, 300);
        found = RunUntil(findBoth, 30);
    }
    ASSERT_NE(locked, nullptr) << "no locked card on screen";
    ASSERT_NE(owned, nullptr) << "no owned card on screen";

    RunForGameSeconds(0.17, 100);
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "deck_editor_locked_card");

    EXPECT_GT(LockedHueShare(frame, CardBox(*locked)), 0.9) << "the locked card is not drawn in one hue";
    // The round "Back" button carries its white arrow, not a bare circle.
    ASSERT_NE(Editor()->GetBackButton(), nullptr);
    const CVec2 back = Editor()->GetBackButton()->GetXYConcat();
    EXPECT_GT(ShareNear(frame, back.x - 6.0f, back.x + 6.0f, back.y - 6.0f, back.y + 6.0f, {{255, 255, 255}}), 0.1)
        << "the back button at " << back.x << ", " << back.y << " shows no arrow";
    EXPECT_LT(LockedHueShare(frame, CardBox(*owned)), 0.5) << "the owned card lost its colours";
    EXPECT_FALSE(log.HasLineContaining("Could not find shader"));
    EXPECT_FALSE(log.HasLineContaining("unknown shader id"));
}

// The other order: a collection card first, then the deck slot it is to take.
TEST_F(DeckEditorWindowTest, ACollectionCardClickedBeforeADeckSlotTakesThatSlot)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheEditorFromTheMenu());
    SwapTheFirstDeckCard("deck_editor_collection_first", true);
}

TEST_F(DeckEditorWindowTest, TheCardLobbysDeckStepOpensTheEditorAndWarnsOnceOfAnIncompleteDeck)
{
    WaitForTheMenu();
    // A card lobby waits for its live opponent until the game plays without a connection.
    CScopedSkipGameConnection offline;
    CGameSystemPointers* bag = Game()->GetGamePointers();
    ASSERT_NE(bag->m_pRoomDataList, nullptr);
    const RoomInfo* room = bag->m_pRoomDataList->GetRoomByName("CardTraining");
    ASSERT_NE(room, nullptr) << "no card training room";
    LoadPrivateLobby(*Menu(), *room);

    // Past the map step the deck step loads the editor, resting as the deck strip.
    auto lobby = [this] { return Find<CLobbyScreen>("LobbyScreen"); };
    auto deckStep = [&] { return lobby() ? dynamic_cast<CLobbyModule_EditDeck*>(lobby()->GetModule()) : nullptr; };
    ASSERT_TRUE(RunUntil(
        [&]
        {
            if (lobby() == nullptr || lobby()->GetModule() == nullptr)
                return false;
            if (auto* map = dynamic_cast<CLobbyModule_MapSelect*>(lobby()->GetModule());
                map != nullptr && map->GetStatus() == CLobbyModule::STATUS_INTERACTIVE)
            {
                CBaseButton confirm(nullptr, "Confirm", false);
                lobby()->HandleButton(&confirm);
            }
            return deckStep() != nullptr && deckStep()->GetStatus() == CLobbyModule::STATUS_INTERACTIVE &&
                   EditorRestsIn(CBattleCardDeckScreen::eSS_LobbyStrip);
        },
        1200))
        << "the lobby never rested in its deck step; it is in state "
        << (lobby() && lobby()->GetLobbyData() ? lobby()->GetLobbyData()->lobbyState : -2);
    Shoot("lobby_deck_strip");

    // READY, the way out and the deck and powers buttons are all on screen, inside the window and
    // apart. The host of a lobby with a map choice leaves by BACK, to the map, in place of QUIT.
    const bool back = deckStep()->GetBackButton() != nullptr;
    EXPECT_TRUE(back) << "the private host who chose the map has no BACK to the map step";
    const struct
    {
        const char* name;
        CBasePositionableObject* node;
    } buttons[] = {{"READY", deckStep()->GetReadyButton()},
                   {back ? "BACK" : "QUIT", back ? deckStep()->GetBackButton() : deckStep()->GetQuitButton()},
                   {"EDIT DECK", deckStep()->GetEditButton()},
                   {"POWERS", deckStep()->GetPowersButton()}};
    std::vector<match_window::SDrawnBox> boxes;
    for (const auto& button : buttons)
    {
        ASSERT_NE(button.node, nullptr) << button.name << " is missing";
        EXPECT_TRUE(button.node->GetVisibleConcat()) << button.name;
        const match_window::SDrawnBox box = match_window::DrawnBox(*button.node);
        EXPECT_GT(box.right - box.left, 10.0f) << button.name;
        EXPECT_GE(box.left, 0.0f) << button.name << " is cut by the window's left edge";
        EXPECT_LE(box.right, static_cast<float>(match_window::kDesignWidth)) << button.name << " is cut on the right";
        EXPECT_GE(box.top, 0.0f) << button.name << " is cut at the top";
        EXPECT_LE(box.bottom, static_cast<float>(match_window::kDesignHeight))
            << button.name << " is cut at the bottom";
        for (size_t other = 0; other < boxes.size(); ++other)
        {
            const bool apart = box.right <= boxes[other].left || boxes[other].right <= box.left ||
                               box.bottom <= boxes[other].top || boxes[other].bottom <= box.top;
            EXPECT_TRUE(apart) << button.name << " lies on " << buttons[other].name;
        }
        boxes.push_back(box);
    }

    // "EditDeck" opens the editor out of the strip, where a card is swapped and saved.
    ASSERT_NE(deckStep()->GetEditButton(), nullptr);
    ClickAt(*deckStep()->GetEditButton());
    ASSERT_TRUE(RunUntil([this] { return EditorRestsIn(CBattleCardDeckScreen::eSS_Editing); }, 300))
        << "the editor never opened out of the strip";
    SwapTheFirstDeckCard("lobby_deck_editor");

    // The second deck, empty for a new player, is shown; the current deck stays the first.
    CPlayerProfileV1* profile = bag->m_pPlayerProfile;
    const int current = profile->GetCurrentDeck();
    // The editor is looked up at every frame: the lobby's countdown running out closes it.
    ASSERT_NE(Editor(), nullptr) << "the editor closed after its card was swapped";
    ASSERT_GE(Editor()->GetDeckSlotButtons().size(), 2u);
    ClickAt(*Editor()->GetDeckSlotButtons()[1]);
    ASSERT_TRUE(RunUntil([&] { return Editor() != nullptr && Editor()->GetShownDeck() == 1; }, 300))
        << "the second deck was not shown" << (Editor() == nullptr ? " (the editor closed)" : "");
    ASSERT_EQ(profile->GetCurrentDeck(), current) << "an incomplete deck never becomes current";
    SLobbyData& lobbyData = *lobby()->GetLobbyData();
    const int local = lobbyData.LocalPlayerIndex();
    ASSERT_FALSE(lobbyData.GetPlayerReady(local)) << "the countdown ran out before Ready was pressed";

    // The first Ready is refused with the warning; the second readies the player with the current deck.
    CBaseButton ready(nullptr, "Ready", false);
    lobby()->HandleButton(&ready);
    ASSERT_TRUE(RunUntil([&] { return lobby()->GetScreenRecursive("AlertScreen") != nullptr; }, 120)) << "no warning";
    auto* alert = dynamic_cast<CAlertScreen*>(lobby()->GetScreenRecursive("AlertScreen"));
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alert->GetTitleText(), nullptr);
    EXPECT_EQ(alert->GetTitleText()->GetText(), "INCOMPLETE DECK");
    EXPECT_FALSE(lobbyData.GetPlayerReady(local));
    Shoot("lobby_incomplete_deck");
    // Both ready, the lobby goes on into the match and frees its data: a loaded machine's long
    // frames would get there inside the wait for a second warning, so frames count as short.
    Game()->m_dMaxFrameTime = 1.0 / 60.0;
    lobby()->HandleButton(&ready);
    ASSERT_TRUE(RunForGameSeconds(0.1, 60));
    ASSERT_NE(lobby(), nullptr) << "the lobby left before the second Ready was looked at";
    EXPECT_TRUE(lobbyData.GetPlayerReady(local)) << "the second Ready goes through";
    EXPECT_EQ(profile->GetCurrentDeck(), current);
    // The step that ends closes its popups, the warning among them; none other opens.
    CBaseScreen* shown = lobby()->GetScreenRecursive("AlertScreen");
    EXPECT_TRUE(shown == nullptr || shown == alert) << "no second warning";
}
