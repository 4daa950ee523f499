// The loadout step's own rules: how long it counts down by the lobby's kind, the host's way back
// to the map choice, the players' cards, canned chat, and which powers the rules let the player
// pick.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/PowerLoadoutChanged.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Chat/CannedChatChoices.h"
#include "Game/Objects/Chat/CannedChatMessageDisplay.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "Game/Screens/Generic/Menu/Lobby/PowerSelectPopup.h"
#include "tests/Game/Objects/UserInterface/PowerTreeSupport.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyPair.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyScreenWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
RoomInfo LoadoutArenaRoom()
{
    RoomInfo room;
    room.name = "Arena_Bronze";
    room.index = 0;
    room.gameMode = GM_Arena;
    return room;
}

std::unique_ptr<CLobbyModule_TowerSelect> LoadoutStepOf(SLobbySide& side)
{
    return std::make_unique<CLobbyModule_TowerSelect>(CLobbyModule::LOBBY_STATE_LOADOUT,
                                                      CLobbyModule::LOBBY_STATE_START_GAME, side.ModuleData());
}

SGameTime LoadoutFrame(float seconds)
{
    SGameTime time;
    time.fDeltaTime = seconds;
    return time;
}

bool IsLoadoutTowerStep(CLobbyModule* module)
{
    return dynamic_cast<CLobbyModule_TowerSelect*>(module) != nullptr;
}

bool IsLoadoutMapStep(CLobbyModule* module)
{
    return dynamic_cast<CLobbyModule_MapSelect*>(module) != nullptr;
}

void OpenLoadoutLobby(CLobbyScreenWorld& lobby)
{
    lobby.Open(lobby.Record());
    lobby.Lobby().opponentLobbyLoaded = true;
    lobby.Lobby().opponentPresent = true;
}

// Powers 10 to 50 in three categories, as the factory's own names know them; the test keeps the
// factory, which it makes before the bag's owner so that it outlives the bag.
void DefineLoadoutPowers(CPowerFactory& powers, CGameSystemPointers& bag)
{
    bag.m_pPowerFactory = &powers;
    powers.m_pGameSystemPointers = &bag;
    DefineCategory(powers, 10, "Track");
    DefineCategory(powers, 24, "Quib");
    DefineCategory(powers, 38, "Tower");
}

std::string LoadoutPowerName(CGameSystemPointers& bag, uint64_t power)
{
    return bag.m_pPowerFactory->FlagToString(CPowerFactory::eCategory_PowerType, power);
}
} // namespace

TEST(LobbyLoadoutTest, TheCountdownFollowsTheLobbysKind)
{
    const struct
    {
        const char* lobby;
        int countdown;
        bool isPrivate;
        int32_t gameMode;
        float leftAfterFirstFrame;
        bool readied;
    } rows[] = {
        {"a public arena always counts down", 0, false, GM_Arena, 29.9f, false},
        {"a private lobby may wait", 0, true, GM_Arena, 0.0f, false},
        {"training may wait", 0, false, GM_Training, 0.0f, false},
        {"an ordinary countdown runs", 20, false, GM_Arena, 19.9f, false},
        {"a countdown past a minute is cut short and readies", 90, false, GM_Arena, 29.9f, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.lobby);
        RoomInfo room = LoadoutArenaRoom();
        room.gameMode = row.gameMode;
        SLobbySide side(1, room, SLobbyRulesInfo());
        side.rules.HasLiveOpponent = true;
        side.rules.Countdown = row.countdown;
        side.lobby->isPrivate = row.isPrivate;
        side.Open(false);
        auto loadout = LoadoutStepOf(side);
        EnterStep(*loadout);
        loadout->Process(LoadoutFrame(0.1f));
        EXPECT_NEAR(loadout->GetTimeLeft(), row.leftAfterFirstFrame, 1e-4f);
        EXPECT_EQ(side.lobby->GetPlayerReady(0), row.readied);
        EXPECT_EQ(loadout->GetStatus(), CLobbyModule::STATUS_INTERACTIVE) << "the opponent is not ready yet";
        // A lobby that waits keeps waiting.
        for (int i = 0; i < 10; ++i)
            loadout->Process(LoadoutFrame(0.1f));
        if (row.leftAfterFirstFrame == 0.0f)
        {
            EXPECT_EQ(loadout->GetTimeLeft(), 0.0f);
            EXPECT_FALSE(side.lobby->GetPlayerReady(0));
        }
    }
}

// The step arrives by a half-second slide: its Quit comes in from a screen width to the left, and
// only once it is there does the step take input and its countdown run.
TEST(LobbyLoadoutTest, TheStepArrivesByAHalfSecondSlideBeforeItTakesInput)
{
    CLobbyScreenWorld lobby;
    OpenLoadoutLobby(lobby);
    lobby.Rules().Countdown = 20;
    lobby.Lobby().isPrivate = true; // the rules' countdown stands
    CLobbyModule_TowerSelect* loadout = nullptr;
    for (int i = 0; i < 600 && loadout == nullptr; ++i)
    {
        CLobbyModule* module = lobby.screen.GetModule();
        if (module != nullptr && module->GetStatus() == CLobbyModule::STATUS_INTERACTIVE &&
            dynamic_cast<CLobbyModule_MapSelect*>(module) != nullptr)
            lobby.Press("Confirm");
        lobby.Frame(0.05f);
        loadout = dynamic_cast<CLobbyModule_TowerSelect*>(lobby.screen.GetModule());
    }
    ASSERT_NE(loadout, nullptr) << "the lobby never reached its loadout";
    ASSERT_EQ(loadout->GetStatus(), CLobbyModule::STATUS_ENTERING) << "the step took input on arrival";
    ASSERT_NE(loadout->GetQuitButton(), nullptr);
    CBasePositionableObject* quit = loadout->GetQuitButton()->GetParent();
    ASSERT_NE(quit, nullptr);
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float first = loadout->GetCurrentTransitionVal();
    EXPECT_GT(first, 0.9f) << "the Quit starts beyond the screen's left edge";
    EXPECT_NEAR(quit->GetX(), -width * first, 1e-3f);

    // On the way: the Quit part way in, the countdown not yet running.
    lobby.Frame(0.2f);
    ASSERT_EQ(loadout->GetStatus(), CLobbyModule::STATUS_ENTERING);
    const float halfway = loadout->GetCurrentTransitionVal();
    EXPECT_LT(halfway, first);
    EXPECT_GT(halfway, 0.0f);
    EXPECT_NEAR(quit->GetX(), -width * halfway, 1e-3f);
    EXPECT_EQ(loadout->GetTimeLeft(), 20.0f) << "the countdown runs while the step slides in";

    // Arrived within the half second: in place, and the countdown runs.
    for (int i = 0; i < 10 && loadout->GetStatus() == CLobbyModule::STATUS_ENTERING; ++i)
        lobby.Frame(0.05f);
    ASSERT_EQ(loadout->GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    EXPECT_NEAR(quit->GetX(), 0.0f, 1e-3f);
    EXPECT_EQ(loadout->GetCurrentTransitionVal(), 0.0f);
    lobby.Frame(0.1f);
    EXPECT_LT(loadout->GetTimeLeft(), 20.0f);
}

TEST(LobbyLoadoutTest, TheHostWhoChoseTheMapGoesBackToItUntilReadyAndThenOnlyQuits)
{
    CLobbyScreenWorld lobby;
    OpenLoadoutLobby(lobby);
    lobby.Rules().CanChooseMap = true;
    auto* loadout = dynamic_cast<CLobbyModule_Loadout*>(lobby.RunUntil(IsLoadoutTowerStep));
    ASSERT_NE(loadout, nullptr) << "the lobby never reached its loadout";

    // BACK stands where QUIT would.
    ASSERT_NE(loadout->GetBackButton(), nullptr);
    EXPECT_TRUE(loadout->GetBackButton()->m_bVisible);
    ASSERT_NE(loadout->GetQuitButton(), nullptr);
    EXPECT_FALSE(loadout->GetQuitButton()->m_bVisible);

    // Back: no question, the guest is told, and the lobby returns to the map choice.
    lobby.screen.HandleButton(loadout->GetBackButton());
    EXPECT_EQ(lobby.screen.GetQuitConfirmsShown(), 0);
    EXPECT_EQ(lobby.link.Sent(eNET_HostCancelledOptions), 1);
    EXPECT_TRUE(lobby.Lobby().hostOptionsPending);
    EXPECT_EQ(loadout->GetNextLobbyState(), CLobbyModule::LOBBY_STATE_MAP);
    ASSERT_NE(lobby.RunUntil(IsLoadoutMapStep), nullptr) << "the lobby did not go back to the map choice";

    // Confirmed again, then ready: the choice stands, and the back key only asks.
    auto* again = dynamic_cast<CLobbyModule_Loadout*>(lobby.RunUntil(IsLoadoutTowerStep));
    ASSERT_NE(again, nullptr);
    again->SetReady(again->GetData().pLobbyData->LocalPlayerIndex(), true);
    ASSERT_NE(again->GetBackButton(), nullptr);
    EXPECT_FALSE(again->GetBackButton()->m_bVisible);
    EXPECT_TRUE(again->GetQuitButton()->m_bVisible);
    EXPECT_TRUE(lobby.screen.HandleBackButton());
    EXPECT_EQ(lobby.screen.GetQuitConfirmsShown(), 1);
    EXPECT_EQ(lobby.link.Sent(eNET_HostCancelledOptions), 1);
}

TEST(LobbyLoadoutTest, TheGuestFollowsTheHostBackToTheMapAndCannotGoBackItself)
{
    SLobbyPair pair(LoadoutArenaRoom());
    for (SLobbySide* side : {&pair.host, &pair.guest})
    {
        side->rules.CanChooseMap = true;
        side->rules.HasLiveOpponent = true;
        side->rules.Countdown = 30;
        side->lobby->hostOptionsPending = false; // the host confirmed the map
        side->Open(false);
    }
    auto guest = LoadoutStepOf(pair.guest);
    EnterStep(*guest);
    guest->Process(LoadoutFrame(0.1f));
    EXPECT_TRUE(guest->HandleBackButton());
    EXPECT_EQ(pair.guest.link.Sent(eNET_HostCancelledOptions), 0) << "only the host goes back";
    EXPECT_EQ(guest->GetNextLobbyState(), CLobbyModule::LOBBY_STATE_START_GAME);

    auto host = LoadoutStepOf(pair.host);
    EnterStep(*host);
    host->Process(LoadoutFrame(0.1f));
    EXPECT_TRUE(host->HandleBackButton());
    pair.Pump();
    guest->Process(LoadoutFrame(0.1f));
    EXPECT_EQ(guest->GetNextLobbyState(), CLobbyModule::LOBBY_STATE_MAP);
    EXPECT_EQ(guest->GetStatus(), CLobbyModule::STATUS_LEAVING);
    for (int i = 0; i < 5; ++i)
        guest->Process(LoadoutFrame(0.1f));
    EXPECT_EQ(guest->GetStatus(), CLobbyModule::STATUS_FINISHED);
}

TEST(LobbyLoadoutTest, APlayersCardOpensThatPlayersStatisticsInTheMapAndLoadoutSteps)
{
    const struct
    {
        const char* step;
        bool (*reached)(CLobbyModule*);
    } steps[] = {{"map choice", IsLoadoutMapStep}, {"tower choice", IsLoadoutTowerStep}};
    for (const auto& step : steps)
    {
        CLobbyScreenWorld lobby;
        OpenLoadoutLobby(lobby);
        lobby.Rules().CanChooseMap = true;
        ASSERT_NE(lobby.RunUntil(step.reached), nullptr) << step.step;
        for (const char* card : {"Card_0", "Card_1"})
        {
            const int before = lobby.screen.GetPopupsAsked();
            lobby.Press(card);
            EXPECT_EQ(lobby.screen.GetPopupsAsked(), before + 1) << step.step << ": " << card;
            EXPECT_EQ(lobby.screen.GetLastPopupName(), "PlayerStatsScreen") << step.step << ": " << card;
        }
    }
}

TEST(LobbyLoadoutTest, ChatIsOfferedWithAnOpponentAndShowsWhatEitherPlayerSaid)
{
    CLobbyScreenWorld lobby;
    OpenLoadoutLobby(lobby);
    lobby.Rules().HasLiveOpponent = true;
    lobby.Rules().Countdown = 30;
    auto* loadout = dynamic_cast<CLobbyModule_Loadout*>(lobby.RunUntil(IsLoadoutTowerStep));
    ASSERT_NE(loadout, nullptr);
    lobby.Frame(0.05f);
    const CLobbyChat* chat = loadout->GetChat();
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(chat->GetChoices(), nullptr);
    EXPECT_TRUE(chat->GetChoices()->IsEnabled());
    ASSERT_NE(chat->GetDisplay(1), nullptr);
    EXPECT_EQ(chat->GetDisplay(2), nullptr);

    lobby.Lobby().SetPendingPlayerCannedChatMessage(1, 0, 2);
    lobby.Frame(0.05f);
    EXPECT_FALSE(lobby.Lobby().GetHasPendingPlayerCannedChatMessage(1)) << "a phrase is shown once";

    // The step over (the screen replaces it at its next frame), nobody chats in it.
    loadout->Exit();
    EXPECT_FALSE(chat->GetChoices()->IsEnabled());
}

TEST(LobbyLoadoutTest, TheLoadoutPopupIsToldTheRulesForcedAndBannedPowers)
{
    CPowerFactory powers;
    CLobbyScreenWorld lobby;
    DefineLoadoutPowers(powers, lobby.bag);
    lobby.Open(lobby.Record());
    lobby.Rules().ForcedPowers = {LoadoutPowerName(lobby.bag, 11)};
    lobby.Rules().BannedPowers = {LoadoutPowerName(lobby.bag, 25), "NoSuchPower"};
    CCaptureLog log;
    const SPowerSelectPopupData data = lobby.screen.BuildPowerSelectData(10);
    EXPECT_EQ(data.category, 10u);
    EXPECT_EQ(data.forced, (std::vector<uint32_t>{11}));
    EXPECT_EQ(data.banned, (std::vector<uint64_t>{25}));
    EXPECT_TRUE(log.HasLineContaining("NoSuchPower"));

    // Powers drawn alike for both players are all kept where they are.
    lobby.Rules().ForcedPowers.clear();
    lobby.Rules().ForceRandomisePowersSame = true;
    const int local = lobby.Lobby().LocalPlayerIndex();
    lobby.Lobby().SetPlayerPower(local, 0, 12);
    lobby.Lobby().SetPlayerPower(local, 1, 26);
    lobby.Lobby().SetPlayerPower(local, 2, 40);
    EXPECT_EQ(lobby.screen.BuildPowerSelectData(10).forced, (std::vector<uint32_t>{12, 26, 40}));
}

TEST(LobbyLoadoutTest, ANewLoadoutKeepsTheForcedPowerAndRefusesTheBannedOne)
{
    CPowerFactory powers;
    SLobbySide side(1, LoadoutArenaRoom(), SLobbyRulesInfo());
    DefineLoadoutPowers(powers, side.bag);
    side.rules.ForcedPowers = {LoadoutPowerName(side.bag, 10)};
    side.rules.BannedPowers = {LoadoutPowerName(side.bag, 25)};
    side.lobby->SetPlayerPower(0, 0, 10);
    side.lobby->SetPlayerPower(0, 1, 38);
    side.lobby->SetPlayerPower(0, 2, 24);
    side.Open(false);
    auto loadout = LoadoutStepOf(side);
    EnterStep(*loadout);
    CCaptureLog log;
    PowerLoadoutChanged changed({11, 25, 39});
    loadout->HandleEvent(&changed);
    EXPECT_EQ(side.lobby->GetPlayerPower(0, 0), 10u) << "the forced power stays";
    EXPECT_EQ(side.lobby->GetPlayerPower(0, 1), 38u) << "the banned power does not come in";
    EXPECT_EQ(side.lobby->GetPlayerPower(0, 2), 39u) << "an allowed change goes through";
    EXPECT_TRUE(log.HasLineContaining("banned"));
}

TEST(LobbyLoadoutTest, AStepThatEndsClosesItsPopupsButTheRuleSetAndTheDeckEditor)
{
    const struct
    {
        const char* step;
        bool (*reached)(CLobbyModule*);
    } rows[] = {
        {"the map choice", IsLoadoutMapStep},
        {"the loadout", IsLoadoutTowerStep},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.step);
        CLobbyScreenWorld lobby;
        OpenLoadoutLobby(lobby);
        lobby.Rules().CanChooseMap = true;
        CLobbyModule* module = lobby.RunUntil(row.reached);
        ASSERT_NE(module, nullptr);
        std::map<std::string, CBaseScreen*> popups;
        for (const char* name : {"PlayerStatsScreen", "AlertScreen", "RuleSetPopup", "BattleCardDeckScreen"})
        {
            popups[name] = new CBaseScreen(name); // the lobby owns its children
            lobby.screen.Load(popups[name], nullptr, -5.0f, {});
        }
        module->Exit();
        EXPECT_EQ(popups["PlayerStatsScreen"]->GetState(), SCREEN_UNLOAD_REQUESTED);
        EXPECT_EQ(popups["AlertScreen"]->GetState(), SCREEN_UNLOAD_REQUESTED);
        EXPECT_NE(popups["RuleSetPopup"]->GetState(), SCREEN_UNLOAD_REQUESTED);
        EXPECT_NE(popups["BattleCardDeckScreen"]->GetState(), SCREEN_UNLOAD_REQUESTED);
    }
}

TEST(LobbyLoadoutTest, TheStepLeavesByAHalfSecondSlideWithTheCountdownsPlateAsTheRulesHaveIt)
{
    const struct
    {
        const char* lobby;
        int countdown;
        bool versusShown;
    } rows[] = {
        {"without a countdown the players face each other", 0, true},
        {"with a countdown the spinner waits for the match", 20, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.lobby);
        CLobbyScreenWorld lobby;
        OpenLoadoutLobby(lobby);
        lobby.Rules().Countdown = row.countdown;
        lobby.Lobby().isPrivate = true; // the rules' countdown stands
        auto* loadout = dynamic_cast<CLobbyModule_TowerSelect*>(lobby.RunUntil(IsLoadoutTowerStep));
        ASSERT_NE(loadout, nullptr);
        const SLobbyModuleData& data = loadout->GetData();
        ASSERT_NE(data.pCountdownText, nullptr);
        ASSERT_NE(data.pSpinner, nullptr);
        EXPECT_FALSE(data.pSpinner->m_bVisible) << "the seconds stand alone while the step runs";
        ASSERT_NE(loadout->GetQuitButton(), nullptr);
        CBasePositionableObject* quit = loadout->GetQuitButton()->GetParent();
        ASSERT_NE(loadout->GetPanelRoot(), nullptr);

        loadout->Exit();
        EXPECT_EQ(loadout->GetStatus(), CLobbyModule::STATUS_LEAVING);
        EXPECT_EQ(data.pCountdownText->m_bVisible, row.versusShown);
        EXPECT_EQ(data.pSpinner->m_bVisible, !row.versusShown);
        if (row.versusShown)
        {
            EXPECT_EQ(data.pCountdownText->GetText(), "VS");
        }
        loadout->Exit(); // a second exit changes nothing
        EXPECT_EQ(loadout->GetStatus(), CLobbyModule::STATUS_LEAVING);

        lobby.Frame(0.25f);
        EXPECT_EQ(lobby.screen.GetModule(), loadout) << "the step still slides";
        EXPECT_NEAR(loadout->GetCurrentTransitionVal(), 0.5f, 1e-4f);
        const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
        const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
        EXPECT_NEAR(quit->GetX(), -width * 0.5f, 1e-3f);
        EXPECT_NEAR(loadout->GetPanelRoot()->GetY(), height * 0.5f, 1e-3f);
        lobby.Frame(0.25f);
        EXPECT_NE(lobby.screen.GetModule(), loadout) << "the next step follows the slide";
    }
}
