// The program itself in its window: a card battle deals the hand, the HUD shows the five card faces
// drawn from the card sheets, and a quib card dragged off the hand onto the opponent's half, in
// window pixels, is sent there and replaced by the next card. Setting KESH5_MATCH_SCREENSHOTS to a
// folder saves the frames there as PNG files, to look at.
#include <gtest/gtest.h>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UI/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UI/BattleCards/CardHandHolder.h"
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
    // A mouse event at a point in design points.
    void Mouse(Uint32 type, const CVec2& at, bool held)
    {
        const float scale = CGlobalVariables::Instance()->viewScale;
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            event.motion.x = static_cast<Sint32>(at.x * scale);
            event.motion.y = static_cast<Sint32>(at.y * scale);
            event.motion.state = held ? SDL_BUTTON_LMASK : 0;
        }
        else
        {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = static_cast<Sint32>(at.x * scale);
            event.button.y = static_cast<Sint32>(at.y * scale);
        }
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
};
} // namespace

TEST_F(CardHandWindowTest, TheHandShowsItsFacesAndADraggedQuibCardIsSent)
{
    CCaptureLog log;
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";

    // A card battle, in which every quib card may be sent from the first round.
    CGameSystemPointers* bag = Game()->GetGamePointers();
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    SGameScreenPacket packet = TutorialPacket();
    packet.gameModeNames.back() = "Modes/CardBattle.mode";
    packet.additionalRules = {{"Rules", {{"QuibUnlockRoundOffset", -10}}}};
    STransitionScreenData data;
    data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
    data.m_pNextScreenData = new SGameScreenPacket(packet);
    Screens()->Load(GetScreenForParadigm("TransitionScreen", paradigm, bag), &data, -20.0f, {});
    ASSERT_TRUE(RunUntil([this] { return MatchTakesInput() && Match()->HasStarted(); }, 3000))
        << "the match never started";
    CGameScreen* match = Match();
    const int local = match->GetLocalSideIndex();
    CGameProfile* player = match->GetSidePointers(local)->m_pGameProfile;

    // The hand, dealt and shown.
    CGameHudScreen* hud = nullptr;
    CardHandHolder* hand = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            hud = Screens()->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
            hand = hud != nullptr ? hud->GetCardHand() : nullptr;
            return hand != nullptr && hand->AreCardsShown() && hand->AreCardsEnabled() &&
                   hand->GetBattleCardInfo(4) != nullptr;
        },
        1200))
        << "the HUD never showed a dealt hand";
    const size_t linesBefore = log.lines.size();
    player->SetMoney(5000.0);
    RunUntil([] { return false; }, 60);

    // Each face is drawn from the card sheets: its frame layout is loaded and has parts.
    for (long slot = 0; slot < 5; ++slot)
    {
        CBattleCardDisplayItem* face = hand->GetCardFace(slot);
        ASSERT_NE(face, nullptr) << slot;
        ASSERT_FALSE(face->GetLayer(eBCDL_Frame).empty()) << slot;
    }
    const std::vector<unsigned char> before = Frame();
    SaveScreenshot(before, "card_hand");
    // The gold of the card frames shows where the hand stands.
    const CVec2 first = hand->GetCardGraphicXYConcat(0);
    const CVec2 last = hand->GetCardGraphicXYConcat(4);
    const double gold =
        ShareNear(before, std::min(first.x, last.x) - 40.0f, std::max(first.x, last.x) + 40.0f,
                  std::min(first.y, last.y) - 60.0f, std::max(first.y, last.y) + 60.0f, {{217, 180, 90}});
    EXPECT_GT(gold, 0.005) << "no card frame drawn where the hand stands";

    // A quib card of the hand, dragged up off the hand onto the opponent's half and let go.
    long slot = -1;
    for (long candidate = 0; candidate < 5 && slot < 0; ++candidate)
    {
        const SBattleCardInfo* card = hand->GetBattleCardInfo(candidate);
        if (card != nullptr && card->GetQuibSection() != nullptr)
            slot = candidate;
    }
    ASSERT_GE(slot, 0) << "no quib card was dealt";
    const SBattleCardInfo* played = hand->GetBattleCardInfo(slot);
    CGame* opponent = match->GetSideGame(1 - local);
    CRoundManager* opponentRounds = opponent->GetGameSystemPointers()->m_pRoundManager;
    const size_t queued = opponentRounds->GetSendQueue().size();
    const RectStruct target = opponent->GetMap()->GetBounds();
    const CVec2 drop((target.minX + target.maxX) * 0.5f, (target.minY + target.maxY) * 0.5f);

    // Hover to fan the hand out and focus the card, then take it.
    CVec2 at = hand->GetCardGraphicXYConcat(slot);
    Mouse(SDL_MOUSEMOTION, at, false);
    RunUntil([] { return false; }, 20);
    at = hand->GetCardGraphicXYConcat(slot);
    Mouse(SDL_MOUSEMOTION, at, false);
    Mouse(SDL_MOUSEBUTTONDOWN, at, true);
    const CVec2 start = at;
    for (int step = 1; step <= 20; ++step)
    {
        const float t = static_cast<float>(step) / 20.0f;
        Mouse(SDL_MOUSEMOTION, start + (drop - start) * t, true);
    }
    EXPECT_NE(Screens()->GetScreenRecursive("BattleCardPlacementScreen"), nullptr) << "the card left the hand";
    RunUntil([] { return false; }, 30);
    const std::vector<unsigned char> held = Frame();
    SaveScreenshot(held, "card_held");
    Mouse(SDL_MOUSEBUTTONUP, drop, false);
    RunUntil([] { return false; }, 30);

    EXPECT_EQ(opponentRounds->GetSendQueue().size(), queued + 1) << "the card's quibs wait in the opponent's queue";
    EXPECT_LT(player->GetMoney(), 5000.0);
    EXPECT_EQ(Screens()->GetScreenRecursive("BattleCardPlacementScreen"), nullptr);
    EXPECT_EQ(player->m_Hand[static_cast<size_t>(slot)], hand->GetBattleCardInfo(slot));
    std::printf("played card %s from slot %ld: opponent's queue %zu -> %zu, money 5000 -> %.0f\n",
                played->m_sName.c_str(), slot, queued, opponentRounds->GetSendQueue().size(), player->GetMoney());
    RunUntil([] { return false; }, 60);
    SaveScreenshot(Frame(), "card_played");

    for (size_t k = linesBefore; k < log.lines.size(); ++k)
        EXPECT_NE(log.lines[k].rfind(">> ", 0), 0u) << log.lines[k];
}
