// The program itself in its window: a card-battle match shows the player's hand of battle cards
// at the bottom of the own half, with legible faces, and a card taken off the hand with the
// pointer and dropped on the opponent's half sends its quibs there. Setting
// KESH5_MATCH_SCREENSHOTS to a folder saves the frames there as PNG files, to look at.
#include <gtest/gtest.h>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Cards/BattleCardRules.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/BattleCards/CardHandHolder.h"
#include "Game/Screens/Generic/Game/BattleCardPlacementScreen.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Support/CaptureLog.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

using namespace match_window;

namespace
{
class CardHandWindowTest : public CMatchWindowFixture
{
protected:
    // A pointer event at a point in design units, as the window reports it.
    void Pointer(Uint32 type, const CVec2& at, bool held)
    {
        const SDL_Event event = PointerEvent(type, at, held, CGlobalVariables::Instance()->viewScale);
        view.HandleEvent(event);
        RunUntil([] { return false; }, 2);
    }

    std::vector<unsigned char> Frame()
    {
        view.AskForFrame();
        std::vector<unsigned char> frame;
        EXPECT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        return frame;
    }

    CardHandHolder* Hand()
    {
        auto* hud = Screens()->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
        return hud != nullptr ? hud->GetCardHand() : nullptr;
    }
};
} // namespace

TEST_F(CardHandWindowTest, TheHandShowsItsCardsAndACardDraggedOntoTheOpponentSendsItsQuibs)
{
    CCaptureLog log;
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";

    // A card battle with the default deck dealt in deck order.
    CGameSystemPointers* bag = Game()->GetGamePointers();
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    SGameScreenPacket packet = TutorialPacket();
    packet.gameModeNames = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/CardBattle.mode"};
    packet.additionalRules = {
        {"Rules", {{"UseCustomDeck", false}, {"UseDefaultDeck", true}, {"ForceStartingHand", true}}}};
    STransitionScreenData data;
    data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
    data.m_pNextScreenData = new SGameScreenPacket(packet);
    Screens()->Load(GetScreenForParadigm("TransitionScreen", paradigm, bag), &data, -20.0f, {});
    ASSERT_TRUE(RunUntil([this] { return MatchTakesInput() && Match()->HasStarted() && Hand() != nullptr; }, 3000))
        << "the card match never started with a hand";
    CGameScreen* match = Match();
    CardHandHolder* hand = Hand();
    const int local = match->GetLocalSideIndex();
    CGameSystemPointers* own = match->GetSidePointers(local);
    CGame* opponent = match->GetSideGame(1 - local);
    CRoundManager* opponentRounds = opponent->GetGameSystemPointers()->m_pRoundManager;
    RunForGameSeconds(0.33, 200);
    const size_t linesBefore = log.lines.size();

    // The hand lies within the window, on the own half's bottom edge, every card with its face.
    const float width = static_cast<float>(kDesignWidth);
    const float height = static_cast<float>(kDesignHeight);
    long playable = -1;
    for (long slot = 0; slot < static_cast<long>(CardHandHolder::kSlots); ++slot)
    {
        SCOPED_TRACE(slot);
        CBattleCardDisplayItem* face = hand->GetCardFace(slot);
        ASSERT_NE(face, nullptr);
        const SDrawnBox box = DrawnBox(*face);
        EXPECT_GE(box.left, 0.0f);
        EXPECT_LE(box.right, width);
        EXPECT_GE(box.top, height * 0.5f) << "the hand sits low";
        EXPECT_LE(box.bottom, height) << "the card reaches below the window";
        EXPECT_GE(box.bottom - box.top, 30.0f) << "too small to read";
        const SBattleCardInfo* card = hand->GetBattleCardInfo(slot);
        ASSERT_NE(card, nullptr);
        if (playable < 0 && card->GetQuibSection() != nullptr &&
            battle_cards::can_use_quib_card(*card, *own->m_pRoundManager, *opponentRounds, *own->m_pGameProfile,
                                            *own->m_pGameRules))
            playable = slot;
    }
    ASSERT_GE(playable, 0) << "no card of the hand can send its quibs";

    std::vector<unsigned char> frame = Frame();
    SaveScreenshot(frame, "card_hand");
    // The faces draw their frames (the gold edges of the card layouts), not only their avatars.
    for (long slot = 0; slot < static_cast<long>(CardHandHolder::kSlots); ++slot)
    {
        const SDrawnBox box = DrawnBox(*hand->GetCardFace(slot));
        const double edge = ShareNear(frame, box.left, box.right, box.top, box.bottom, {{0xd9, 0xb4, 0x5a}});
        EXPECT_GT(edge, 0.03) << "slot " << slot << " shows no frame";
        // The hand sits on the HUD's bottom panel and is drawn over it, bottom edge included.
        const double bottom =
            ShareNear(frame, box.left, box.right, box.bottom - 5.0f, box.bottom, {{0xd9, 0xb4, 0x5a}});
        EXPECT_GT(bottom, 0.1) << "slot " << slot << " is covered at its bottom";
    }

    // The player points at the card, which fans the hand out and lifts it; presses it; and drags
    // it up and over to the middle of the opponent's half, where it is let go.
    const SBattleCardInfo* played = hand->GetBattleCardInfo(playable);
    const size_t queued = opponentRounds->GetSendQueue().size();
    CVec2 at = hand->GetCardGraphicXYConcat(playable);
    Pointer(SDL_MOUSEMOTION, at, false);
    ASSERT_TRUE(
        RunUntil([&] { return hand->IsFanned() && hand->GetFocusedCard() == hand->GetCardButton(playable); }, 60))
        << "pointing at the card neither fanned the hand nor focused the card";
    RunForGameSeconds(0.17, 100);
    frame = Frame();
    SaveScreenshot(frame, "card_hand_fanned");
    at = hand->GetCardGraphicXYConcat(playable);
    Pointer(SDL_MOUSEMOTION, at, false);
    Pointer(SDL_MOUSEBUTTONDOWN, at, true);
    BattleCardPlacementScreen* placement = nullptr;
    for (int step = 1; step <= 12 && placement == nullptr; ++step)
    {
        Pointer(SDL_MOUSEMOTION, at + CVec2(0.0f, -8.0f * static_cast<float>(step)), true);
        placement = Screens()->GetScreenRecursive<BattleCardPlacementScreen>("BattleCardPlacementScreen");
    }
    ASSERT_NE(placement, nullptr) << "dragging the card up never took it off the hand";
    const RectStruct target = opponent->GetMap()->GetBounds();
    const CVec2 drop((target.minX + target.maxX) * 0.5f, (target.minY + target.maxY) * 0.5f);
    const CVec2 from = at + CVec2(0.0f, -96.0f);
    for (int step = 1; step <= 10; ++step)
        Pointer(SDL_MOUSEMOTION, from + (drop - from) * (static_cast<float>(step) / 10.0f), true);
    RunForGameSeconds(0.33, 200);
    EXPECT_EQ(placement->GetPlacementType(), BattleCardPlacementType::Quib);
    frame = Frame();
    SaveScreenshot(frame, "card_hand_dragged");
    // The money is read at the drop: the match's income comes on game time, and on a busy machine
    // the frames of the drag carry more of it than the card costs.
    const double money = own->m_pGameProfile->GetMoney();
    Pointer(SDL_MOUSEBUTTONUP, drop, false);
    RunUntil([this] { return Screens()->GetScreenRecursive("BattleCardPlacementScreen") == nullptr; }, 120);

    // The quibs wait in the opponent's queue, the card's price is paid and the slot holds the
    // next card.
    EXPECT_EQ(Screens()->GetScreenRecursive("BattleCardPlacementScreen"), nullptr);
    EXPECT_EQ(opponentRounds->GetSendQueue().size(), queued + 1);
    EXPECT_LT(own->m_pGameProfile->GetMoney(), money);
    EXPECT_NE(hand->GetBattleCardInfo(playable), played);
    std::printf("played card %s from slot %ld: opponent's queue %zu -> %zu, money %.0f -> %.0f\n",
                played->m_sName.c_str(), playable, queued, opponentRounds->GetSendQueue().size(), money,
                own->m_pGameProfile->GetMoney());
    RunForGameSeconds(0.5, 300);
    SaveScreenshot(Frame(), "card_hand_after");

    for (size_t k = linesBefore; k < log.lines.size(); ++k)
        EXPECT_FALSE(IsErrorLine(log.lines[k])) << log.lines[k];
}
