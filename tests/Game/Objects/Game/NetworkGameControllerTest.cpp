#include "Game/Objects/Game/NetworkGameController.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Events/PowerDisplayEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "tests/Match/MatchHarness.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventRecorder.h"
#include "tests/Support/TempDir.h"

namespace
{
SOpponentPlayedAPower PlayedPower(uint64_t type, int32_t side)
{
    SOpponentPlayedAPower payload;
    payload.powerType = type;
    payload.seed = 0x0A0B0C0D;
    payload.x = 1.5f;
    payload.y = -2.0f;
    payload.targetSide = side;
    return payload;
}

std::vector<uint8_t> Bytes(const SNetworkEventData& payload)
{
    CNetworkEventWriter writer;
    payload.Serialise(writer);
    return writer.GetBytes();
}

CNetworkMessage GameEventMessage(const std::vector<uint8_t>& bytes, const char* tag = "GE")
{
    CNetworkMessage message;
    message.Add(tag);
    message.Add(std::string(bytes.begin(), bytes.end()));
    return message;
}

using CPlayedPowerEvent = CGameNetworkEvent<eNET_OpponentPlayedAPower>;

// A copy of the played power the translator posts: the event only points at it.
SOpponentPlayedAPower PlayedPowerOf(const CPlayedPowerEvent& event)
{
    return *static_cast<const SOpponentPlayedAPower*>(event.m_pPayload);
}
} // namespace

TEST(SOpponentPlayedAPower, WritesKindReservedTypeSeedPositionAndSideLittleEndian)
{
    const std::vector<uint8_t> expected = {51,   0,    0,    0,                            // kind
                                           0,    0,    0,    0,                            // reserved
                                           10,   0,    0,    0,    0,    0,    0,    0,    // power type
                                           0x0D, 0x0C, 0x0B, 0x0A,                         // seed
                                           0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0, // x 1.5, y -2
                                           1,    0,    0,    0};                           // target side
    const std::vector<uint8_t> bytes = Bytes(PlayedPower(10, 1));
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), SOpponentPlayedAPower::kPayloadSize);

    SOpponentPlayedAPower back;
    CNetworkEventReader reader(bytes.data(), bytes.size());
    back.Deserialise(reader);
    EXPECT_EQ(back.type, 51u);
    EXPECT_EQ(back.powerType, 10u);
    EXPECT_EQ(back.seed, 0x0A0B0C0Du);
    EXPECT_EQ(back.x, 1.5f);
    EXPECT_EQ(back.y, -2.0f);
    EXPECT_EQ(back.targetSide, 1);
}

TEST(NetworkMessageTranslator, APlayedPowerIsPostedAsItWasWritten)
{
    CEventManager events;
    CEventRecorder<CPlayedPowerEvent, SOpponentPlayedAPower> recorder{&events, PlayedPowerOf};
    const LegacyNet::CGameNetTickMessage tick;
    EXPECT_TRUE(NetworkMessageTranslator(&events, GameEventMessage(Bytes(PlayedPower(64, 0))), tick));
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].powerType, 64u);
    EXPECT_EQ(recorder.seen[0].seed, 0x0A0B0C0Du);
    EXPECT_EQ(recorder.seen[0].x, 1.5f);
    EXPECT_EQ(recorder.seen[0].targetSide, 0);
}

TEST(NetworkMessageTranslator, ShortOrForeignMessagesAreRefused)
{
    CEventManager events;
    CEventRecorder<CPlayedPowerEvent, SOpponentPlayedAPower> recorder{&events, PlayedPowerOf};
    const LegacyNet::CGameNetTickMessage tick;
    CCaptureLog log;
    std::vector<uint8_t> shortPayload = Bytes(PlayedPower(10, 0));
    shortPayload.pop_back();
    EXPECT_FALSE(NetworkMessageTranslator(&events, GameEventMessage(shortPayload), tick));
    EXPECT_TRUE(log.HasLineContaining("Refused a played power of 31 bytes"));
    EXPECT_FALSE(NetworkMessageTranslator(&events, GameEventMessage({51, 0}), tick));
    EXPECT_FALSE(NetworkMessageTranslator(&events, GameEventMessage(Bytes(PlayedPower(10, 0)), "GX"), tick));
    EXPECT_FALSE(NetworkMessageTranslator(&events, CNetworkMessage(), tick));
    EXPECT_TRUE(recorder.seen.empty());
}

TEST(CNetworkGameController, OnlyPowersOfTheTableAtSideZeroOrOneArePlayable)
{
    struct SCase
    {
        uint64_t type;
        int32_t side;
        bool playable;
    };
    const SCase cases[] = {{0, 0, true},   {10, 1, true},     {76, 0, true},  {77, 0, false},
                           {78, 0, false}, {~0ull, 1, false}, {10, 2, false}, {10, -1, false}};
    for (const SCase& row : cases)
        EXPECT_EQ(CNetworkGameController::IsPlayablePower(PlayedPower(row.type, row.side)), row.playable)
            << row.type << " at " << row.side;
}

namespace
{
// A two-side match on the shipped park map whose opponent's copy (side 1) is driven by the
// network controller, with one power definition of the test's own.
class OpponentPowers : public ::testing::Test
{
protected:
    OpponentPowers()
    {
        const nlohmann::json power = {{"TypeName", "OrbitalStrike"},
                                      {"Icon", "icon"},
                                      {"TargetingSide", "Self"},
                                      {"TargetingMode", "First"},
                                      {"Weapon", "TrackPower_RedHotSpikes.weapon"}};
        m_folder.WriteFile("Assets/JSON/PowerDefinitions/OrbitalStrike.power", power.dump());
        // Found by the tower's type and its own "Type".
        const nlohmann::json weapon = {
            {"Type", "TrackPower_RedHotSpikes"},
            {"TargetRange", 80},
            {"CooldownTime", 1.0},
            {"FireDelayTime", 0.0},
            {"Tasks", {{{"Type", "AddCashMult"}, {"DurationTime", 2.0}, {"Multiplier", 2}}}}};
        m_folder.WriteFile("Assets/JSON/WeaponDefinitions/Power/TrackPower_RedHotSpikes.weapon", weapon.dump());
        script.sides = 2;
        script.income = true;
        script.assets = m_folder.Path().string();
    }
    ~OpponentPowers() override
    {
        CGlobalVariables::DestroyInstance();
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }

    static size_t HiddenTowers(CMatchHarness& match, int side)
    {
        size_t count = 0;
        for (const CBaseTower* tower : match.GetBag(side).m_pTowerManager->GetTowers())
            count += tower->m_bHidden ? 1 : 0;
        return count;
    }

    CTempDir m_folder;
    SMatchScript script;
};

} // namespace

TEST_F(OpponentPowers, TheOpponentsPowerFiresWithItsSeedAtItsPlaceOnOurMap)
{
    CMatchHarness match(script);
    CEventRecorder<CPowerDisplayEvent> shown{match.GetBag(0).m_pEventManager};
    SOpponentPlayedAPower payload = PlayedPower(1, 0);
    payload.seed = 48271;
    ASSERT_TRUE(match.ReceivePlayedPower(1, payload));

    ASSERT_EQ(HiddenTowers(match, 0), 1u);
    const CBaseTower* tower = match.GetBag(0).m_pTowerManager->GetTowers().back();
    EXPECT_EQ(tower->m_RandomSeed, 48271u);
    // The sender's offset from its map's centre, put back around the receiving side's centre.
    const auto area = match.GetSide(1).GetMapArea();
    EXPECT_FLOAT_EQ(tower->GetXY().x, 1.5f + (area.first.first + area.first.second) * 0.5f);
    EXPECT_FLOAT_EQ(tower->GetXY().y, -2.0f + (area.second.first + area.second.second) * 0.5f);
    ASSERT_EQ(shown.seen.size(), 1u);
    EXPECT_EQ(shown.seen[0].m_FiringSide, 1);
    EXPECT_EQ(shown.seen[0].m_TargetSide, 0);
    // Nothing is announced back to its sender.
    for (const SSentNetworkEvent& sent : match.GetSentEvents())
        EXPECT_NE(sent.type, static_cast<uint32_t>(eNET_OpponentPlayedAPower));
}

TEST_F(OpponentPowers, AMalformedPowerIsRefusedBeforeAnythingFires)
{
    struct SCase
    {
        uint64_t type;
        int32_t side;
    };
    const SCase cases[] = {{78, 0}, {kPowerType_Blank, 0}, {1, 2}, {1, -1}};
    for (const SCase& row : cases)
    {
        CMatchHarness match(script);
        CEventRecorder<CPowerDisplayEvent> shown{match.GetBag(0).m_pEventManager};
        CCaptureLog log;
        EXPECT_TRUE(match.ReceivePlayedPower(1, PlayedPower(row.type, row.side)));
        EXPECT_TRUE(log.HasLineContaining("Refused the opponent's power")) << row.type << " at " << row.side;
        EXPECT_EQ(HiddenTowers(match, 0) + HiddenTowers(match, 1), 0u) << row.type << " at " << row.side;
        EXPECT_TRUE(shown.seen.empty());
        EXPECT_TRUE(match.GetBag(1).m_pPowerFactory->GetFiredPowers().empty());
    }
}

TEST_F(OpponentPowers, ARemovalOfATowerThisCopyNeverSawIsIgnoredQuietly)
{
    // A placement the opponent cancelled before its drop is told with id 0; a stale id is the same.
    for (uint32_t id : {0u, 9999u})
    {
        CMatchHarness match(script);
        CGameSystemPointers& opponent = match.GetBag(1);
        const size_t towers = opponent.m_pTowerManager->GetTowers().size();
        const double money = match.GetSide(1).GetGameProfile()->GetMoney();
        CCaptureLog log;

        SOpponentSoldATower payload;
        payload.towerId = id;
        CNetworkEventWriter writer;
        payload.Serialise(writer);
        CNetworkMessage message;
        message.Add("GE");
        message.Add(std::string(writer.GetBytes().begin(), writer.GetBytes().end()));
        const LegacyNet::CGameNetTickMessage tick;
        ASSERT_TRUE(NetworkMessageTranslator(opponent.m_pEventManager, message, tick)) << id;
        match.Step();

        EXPECT_EQ(opponent.m_pTowerManager->GetTowers().size(), towers) << id;
        EXPECT_DOUBLE_EQ(match.GetSide(1).GetGameProfile()->GetMoney(), money) << id;
        EXPECT_FALSE(log.HasLineContaining("Refused the opponent's network event")) << id;
    }
}
