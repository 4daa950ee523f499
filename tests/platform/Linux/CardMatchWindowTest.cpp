// The program itself in its window: a card-battle tutorial match shows the hand of cards under
// the local map and the tutorial plays the first card of it. Setting KESH5_MATCH_SCREENSHOTS to a
// folder saves the frames there as PNG files, to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/CardPlacementDone.h"
#include "Game/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UI/BattleCards/CardHandHolder.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

using namespace match_window;

namespace
{
class CCardPlacementLog : public CObserver<CCardPlacementDone>
{
public:
    void HandleEvent(CCardPlacementDone* event) override { used.push_back(event->m_bUsed); }
    std::vector<bool> used;
};

class CardMatchWindowTest : public CMatchWindowFixture
{
};
} // namespace

TEST_F(CardMatchWindowTest, TheCardTutorialShowsTheHandAndPlaysACard)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    CGameSystemPointers* bag = Game()->GetGamePointers();
    ASSERT_NE(bag, nullptr);
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    CQuibsBaseScreen* transition = GetScreenForParadigm("TransitionScreen", paradigm, bag);
    ASSERT_NE(transition, nullptr);
    SGameScreenPacket packet = TutorialPacket();
    packet.gameModeNames.back() = "Modes/CardBattleTutorial.mode";
    STransitionScreenData data;
    data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
    data.m_pNextScreenData = new SGameScreenPacket(packet);
    Screens()->Load(transition, &data, -20.0f, {});
    ASSERT_TRUE(RunUntil([this] { return Match() != nullptr && Match()->HasStarted(); }, 3000))
        << "the match never started";
    CGameScreen* match = Match();
    auto* hud = Screens()->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
    ASSERT_NE(hud, nullptr);
    CardHandHolder* hand = hud->GetCardHand();
    ASSERT_NE(hand, nullptr) << "a card match shows the hand";
    for (long slot = 0; slot < 5; ++slot)
        EXPECT_NE(hand->GetBattleCardInfo(slot), nullptr) << slot;
    EXPECT_NE(Screens()->GetScreenRecursive("CardBattleTutorialOverlay"), nullptr);

    // A moment for the hand to settle, then the frame with the hand.
    RunUntil([] { return false; }, 30);
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "card_match_hand");

    // The tutorial drags the first card onto the own map.
    CCardPlacementLog placements;
    placements.Subscribe(match->GetSidePointers(0)->m_pEventManager);
    match->SetProcessMultiplier(2.0f);
    bool heldShot = false;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            if (!heldShot && Screens()->GetScreenRecursive("BattleCardPlacementScreen") != nullptr)
            {
                heldShot = true;
                view.AskForFrame();
                std::vector<unsigned char> held;
                if (RunUntil([&] { return view.TakeFrame(held); }, 600))
                    SaveScreenshot(held, "card_match_held");
            }
            if (CGameProfile* profile = match->GetSidePointers(0)->m_pGameProfile)
                profile->m_Money = std::max(profile->m_Money, 2000.0);
            return !placements.used.empty();
        },
        3000))
        << "no card was played";
    EXPECT_TRUE(placements.used.front());
    RunUntil([] { return false; }, 30);
    view.AskForFrame();
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "card_match_played");
    placements.Subscribe(nullptr);
}
