// The reconnect step: half a second for the connections, then back to the interrupted step, or
// the end of the lobby with its reason, reported and shown once.
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleReconnect.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Game/Application/GlobalGameValues.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyPair.h"

namespace
{
class LobbyModuleReconnectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_bSkipGameConnection = false;
        room.name = "Arena_Bronze";
        room.gameMode = 2;
        side = std::make_unique<SLobbySide>(1, room, SLobbyRulesInfo());
        side->Open(false);
        side->lobby->hadOpponent = true;
        side->lobby->opponentPresent = false;
        side->lobby->opponentDisconnected = true;
        SLobbyModuleData data;
        data.pPointers = &side->bag;
        data.pLobbyData = side->lobby.get();
        data.pLobbyRules = &side->rules;
        data.pRoom = &side->room;
        data.pNetHandler = side->handler.get();
        step = std::make_unique<CLobbyModule_Reconnect>(CLobbyModule::LOBBY_STATE_RECONNECT,
                                                        CLobbyModule::LOBBY_STATE_MAP, data);
        step->Enter();
    }
    void TearDown() override
    {
        step.reset();
        side.reset();
        g_bSkipGameConnection = false;
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.05f)
        {
            SGameTime time;
            time.fDeltaTime = 0.05f;
            step->Process(time);
        }
    }

    RoomInfo room;
    std::unique_ptr<SLobbySide> side;
    std::unique_ptr<CLobbyModule_Reconnect> step;
};
} // namespace

TEST_F(LobbyModuleReconnectTest, AnOpponentBackWithinTheSlideResumesTheInterruptedStepUnreported)
{
    Run(0.2f);
    side->lobby->opponentPresent = true;
    Run(0.5f);
    EXPECT_EQ(step->GetStatus(), CLobbyModule::STATUS_LEAVING);
    EXPECT_EQ(step->GetNextLobbyState(), CLobbyModule::LOBBY_STATE_MAP) << "the interrupted step runs again";
    EXPECT_TRUE(step->GetReason().empty());
    EXPECT_FALSE(step->HasReported());
    Run(1.0f);
    EXPECT_EQ(step->GetStatus(), CLobbyModule::STATUS_FINISHED);
}

TEST_F(LobbyModuleReconnectTest, TheReasonFollowsWhatWentWrong)
{
    struct SCase
    {
        const char* what;
        int disconnects;
        bool refused;
        bool localUp;
        std::string reason;
    };
    const SCase cases[] = {
        {"an opponent who stays away", 0, false, true, "OpponentDisconnected"},
        {"the third lobby disconnect", 3, false, true, "ReachedDisconnectLimit"},
        {"the limit even with the connection back", 3, false, false, "ReachedDisconnectLimit"},
        {"a refused reconnection", 1, true, true, "ForceDisconnected"},
        {"the local connection lost", 1, false, false, "DisconnectedFromRelay"},
    };
    for (const SCase& row : cases)
    {
        SetUp();
        side->lobby->disconnectCount = row.disconnects;
        side->lobby->reconnectFailed = row.refused;
        side->lobby->connectionExpected = row.localUp;
        Run(0.4f);
        EXPECT_TRUE(step->GetReason().empty()) << row.what << ": nothing is decided during the slide";
        Run(0.3f);
        EXPECT_EQ(step->GetReason(), row.reason) << row.what;
        EXPECT_TRUE(step->HasReported()) << row.what;
        TearDown();
    }
}

TEST_F(LobbyModuleReconnectTest, TheDisconnectAlertShowsOnceUntilItIsClosed)
{
    Run(3.0f);
    EXPECT_EQ(step->GetReason(), "OpponentDisconnected");
    EXPECT_EQ(step->GetAlertsShown(), 1) << "not again on every frame while the opponent stays away";
    CBaseButton ok(nullptr, "AlertOk_DC", false);
    step->HandleButton(&ok);
    EXPECT_NE(step->GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
}

TEST_F(LobbyModuleReconnectTest, WithoutARelayBothPlayersCountAsConnected)
{
    g_bSkipGameConnection = true;
    side->lobby->connectionExpected = false;
    Run(0.7f);
    EXPECT_EQ(step->GetStatus(), CLobbyModule::STATUS_LEAVING);
    EXPECT_TRUE(step->GetReason().empty());
}

TEST_F(LobbyModuleReconnectTest, TheBackKeyWaitsForTheQuitTime)
{
    Run(1.0f);
    EXPECT_FALSE(step->HandleBackButton());
}
