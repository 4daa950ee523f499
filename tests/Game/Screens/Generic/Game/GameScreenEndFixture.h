#pragma once

// The end of a match on the in-game screen, as the tests of the match's parts see it: a live
// match over the screen world, the analytics it reports, a stand-in HUD for the popups, and the
// relay's "PD" messages taken from the network queue.

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameFinishedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"
#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Screens/Generic/Game/DisconnectScreen.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Events/PopupEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Screens/Generic/EndGame/EndGameScreen.h"
#include "Game/Screens/Generic/Game/GamePopupQueue.h"
#include "Game/Match/MatchOutcome.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/TrainingScreen.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/AnalyticsRecorder.h"
#include "tests/Support/CaptureLog.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Game/Data/BankData.h"
#include "Game/Events/StopSpectatingEvent.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySession.h"

using LegacyNet::CPlayerDefeatedMessage;

// A stand-in for the HUD the popups are loaded on: the popup queue needs only its name.
class CEndTestHud : public CQuibsBaseScreen
{
public:
    explicit CEndTestHud(CGameSystemPointers* pointers) : CQuibsBaseScreen("GameHudScreen", pointers) {}
};

inline SGameScreenPacket LivePacket()
{
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
    packet.networked = true;
    packet.matchData.matchId = "match-7";
    packet.players[1].stats.BRID = "opponent-id";
    packet.players[1].stats.Name = "Brannock";
    return packet;
}

// The "PD" messages waiting in the queue, taken out of it: how many and the last one read.
struct SQueuedDefeats
{
    size_t count = 0;
    CPlayerDefeatedMessage last;
};
inline SQueuedDefeats TakeDefeats(CLegacyNetworkQueue& queue)
{
    SQueuedDefeats taken;
    const size_t before = queue.PendingSendMessageCount();
    queue.FilterSendQueue(&taken.last);
    taken.count = before - queue.PendingSendMessageCount();
    return taken;
}

class GameScreenEnd : public ::testing::Test
{
protected:
    GameScreenEnd()
    {
        CGameScreen::ResetGameIdCounter();
        world.bag.m_pNetworkQueue = &queue;
    }
    ~GameScreenEnd() override
    {
        delete world.screen;
        world.screen = nullptr;
        world.bag.m_pNetworkQueue = nullptr;
    }

    // Opens the match with the rules given (merged over the packet's modes).
    CGameScreen* Open(SGameScreenPacket packet, const JSONObject& rules = {})
    {
        packet.additionalRules = rules;
        return world.Open(packet);
    }
    CEndTestHud* AddHud()
    {
        auto* hud = new CEndTestHud(&world.bag);
        world.screen->Load(hud, nullptr, -2.0f, {});
        hud->Show();
        return hud;
    }
    void SendLost(int reason, std::string returnScreen = std::string())
    {
        CEventManager::SendEvent(&world.events, std::make_unique<CLostGameEvent>(reason, std::move(returnScreen)));
    }
    // The relay's answer to a "PD", as the frame's network pass hands it to the translator.
    void RelayAnswers(CPlayerDefeatedMessage::eReason reason, bool flag)
    {
        const LegacyNet::CGameNetTickMessage lastTick;
        NetworkMessageTranslator(&world.events, CPlayerDefeatedMessage(reason, flag), lastTick);
    }

    CAnalyticsRecorder analytics{"end-of-match-test"};
    CGameScreenWorld world;
    CLegacyNetworkQueue queue{nullptr, 60.0f, 2.0f, 1446, true, false};
};
