#pragma once

// One lobby screen over a room of the test's choosing, with a player profile, an event bus and the
// analytics events it reports; the lobby's link is an in-memory one whose peer the test may play.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Game/Data/TrackList.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyPair.h"
#include "tests/Support/AnalyticsRecorder.h"

class CLobbyScreenWorld
{
public:
    // One room: entry cost and payout as given, the rest free.
    explicit CLobbyScreenWorld(uint32_t entryCost = 0, uint32_t payout = 0, int32_t gameMode = 2,
                               const std::string& roomName = "Arena_Bronze")
    {
        g_bSkipGameConnection = false;
        const char* modes[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
        rooms.RebuildCache(nlohmann::json::array({{{"name", roomName},
                                                   {"gameMode", modes[gameMode]},
                                                   {"entryCost", entryCost},
                                                   {"payout", payout},
                                                   {"enabled", true},
                                                   {"hidden", false},
                                                   {"RuleSet", "Default"},
                                                   {"ImageIndex", 0}}})
                               .get<JSONArray>(),
                           true);
        world.Write(
            "Assets/JSON/tracklist.json",
            nlohmann::json::parse(R"({"Tracks":[[0,"Glade","The Glade",0,0,false],[0,"Dunes","Dunes",0,0,false]]})"));
        tracks.ParseTracklistFile(world.fileIO.get());
        bag.m_pEventManager = &events;
        bag.m_pRoomDataList = &rooms;
        bag.m_pTrackList = &tracks;
        bag.m_pPlayerProfile = &profile;
        link.peer = &peer;
        peer.peer = &link;
    }
    ~CLobbyScreenWorld()
    {
        screen.Uninit();
        bag.Nullify();
        bag.m_pEventManager = nullptr;
        bag.m_pRoomDataList = nullptr;
        bag.m_pTrackList = nullptr;
        bag.m_pPlayerProfile = nullptr;
        CLogging::DestroySingleton();
    }
    CLobbyScreenWorld(const CLobbyScreenWorld&) = delete;
    CLobbyScreenWorld& operator=(const CLobbyScreenWorld&) = delete;

    // Opens the lobby with the record (the screen owns it); the local player hosts by default.
    void Open(SLobbyScreenData* data)
    {
        screen.SetConnectionForTests(&link);
        screen.Init(data);
    }
    SLobbyScreenData* Record(uint8_t opponentIndex = 1) const
    {
        auto* data = new SLobbyScreenData();
        data->opponentIndex = opponentIndex;
        data->opponentConnected = true;
        data->matchData.matchId = "match-1";
        data->players[0].stats.BRID = "host-account";
        data->players[1].stats.BRID = "guest-account";
        data->players[opponentIndex].stats.MedallionsCurrent = 100;
        return data;
    }
    void Frame(float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        screen.Process(time);
    }
    // Runs the lobby until a step the test wants is interactive; the host confirms a map choice
    // on the way. Null when none came.
    CLobbyModule* RunUntil(const std::function<bool(CLobbyModule*)>& wanted)
    {
        for (int i = 0; i < 600; ++i)
        {
            CLobbyModule* module = screen.GetModule();
            if (module && module->GetStatus() == CLobbyModule::STATUS_INTERACTIVE)
            {
                if (wanted(module))
                    return module;
                if (dynamic_cast<CLobbyModule_MapSelect*>(module) != nullptr)
                    Press("Confirm");
            }
            Frame(0.05f);
        }
        return nullptr;
    }
    // A press of the named button, as the screen hands it to the step.
    void Press(const char* name)
    {
        CBaseButton button(nullptr, name, false);
        screen.HandleButton(&button);
    }
    SLobbyData& Lobby() { return *screen.GetLobbyData(); }
    CLobbyRules& Rules() { return *screen.GetLobbyRules(); }

    CAnalyticsRecorder analytics{"lobby-test"};
    CDefinitionWorld world;
    CPlayerProfileV1 profile;
    CEventManager events;
    CRoomDataList rooms;
    CTrackList tracks;
    CGameSystemPointers bag{IBasePointers()};
    CInMemoryLobbyLink link;
    CInMemoryLobbyLink peer;
    CLobbyScreen screen{&bag};
};
