// The map steps: the host pages and confirms, or draws; the guest follows what the host sends.
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/ParticleEmitterObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Particles/FadeWithGrav.h"
#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Game/Data/TrackList.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyPair.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class LobbyModuleMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        room.name = "Arena_Bronze";
        room.index = 0;
        room.gameMode = 2;
    }
    void TearDown() override
    {
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }

    // A side whose track list and rules offer the maps, with its handler open.
    std::unique_ptr<SLobbySide> Side(uint8_t opponentIndex, const std::vector<std::string>& maps)
    {
        nlohmann::json list = nlohmann::json::array();
        for (const std::string& map : maps)
            list.push_back({0, map, map, 0, 0, false});
        world.Write("Assets/JSON/tracklist.json", nlohmann::json{{"Tracks", list}});
        tracks = std::make_unique<CTrackList>();
        EXPECT_TRUE(maps.empty() || tracks->ParseTracklistFile(world.fileIO.get()));
        auto side = std::make_unique<SLobbySide>(opponentIndex, room, SLobbyRulesInfo());
        side->bag.m_pTrackList = tracks.get();
        for (const std::string& map : maps)
            side->rules.SetTrackSelectable(map);
        side->Open(false);
        return side;
    }
    static SLobbyModuleData Data(SLobbySide& side) { return side.ModuleData(); }
    static void Step(CLobbyModule& module, float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        module.Process(time);
    }
    static void Press(CLobbyModule& module, const std::string& name)
    {
        CBaseButton button(nullptr, name, false);
        module.HandleButton(&button);
    }

    RoomInfo room;
    CDefinitionWorld world;
    std::unique_ptr<CTrackList> tracks;
};
} // namespace

TEST_F(LobbyModuleMapTest, PagingWrapsAtBothEnds)
{
    EXPECT_EQ(CLobbyModule_Map::StepMapIndex(2, +1, 3), 0);
    EXPECT_EQ(CLobbyModule_Map::StepMapIndex(0, -1, 3), 2);
    EXPECT_EQ(CLobbyModule_Map::StepMapIndex(1, +1, 3), 2);
    EXPECT_EQ(CLobbyModule_Map::StepMapIndex(0, +1, 0), 0) << "an empty list never divides by zero";
}

TEST_F(LobbyModuleMapTest, WithThreeMapsNextFromTheThirdShowsTheFirstAndEachPressSendsOneChange)
{
    auto side = Side(1, {"Glade", "Dunes", "Harbour"});
    CBasePositionableObject bottomPanel;
    SLobbyModuleData data = Data(*side);
    data.pBottomPanel = &bottomPanel;
    CLobbyModule_MapSelect step(CLobbyModule::LOBBY_STATE_MAP, CLobbyModule::LOBBY_STATE_LOADOUT, data);
    EXPECT_EQ(step.GetSpinner(), nullptr) << "the host chooses; only the guest waits";
    step.Enter();
    Step(step, 1.0f);
    ASSERT_EQ(step.GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    const int sentAtStart = side->link.Sent(eNET_ChangeMap);
    Press(step, "NextMap");
    Press(step, "NextMap");
    EXPECT_EQ(side->lobby->mapName, "Harbour");
    Press(step, "NextMap");
    EXPECT_EQ(side->lobby->mapName, "Glade") << "past the last comes the first";
    Press(step, "PrevMap");
    EXPECT_EQ(side->lobby->mapName, "Harbour") << "before the first comes the last";
    EXPECT_EQ(side->link.Sent(eNET_ChangeMap) - sentAtStart, 4);

    // Confirm tells the guest and leaves.
    Press(step, "Confirm");
    EXPECT_EQ(side->link.Sent(eNET_HostConfirmedOptions), 1);
    EXPECT_FALSE(side->lobby->hostOptionsPending);
    EXPECT_EQ(step.GetStatus(), CLobbyModule::STATUS_LEAVING);
    Step(step, 1.0f);
    EXPECT_EQ(step.GetStatus(), CLobbyModule::STATUS_FINISHED);
}

TEST_F(LobbyModuleMapTest, TheGuestFollowsTheHostsMapAndLeavesOnlyAfterTheConfirmation)
{
    auto side = Side(0, {"Glade", "Dunes", "Harbour"});
    CBasePositionableObject bottomPanel;
    SLobbyModuleData data = Data(*side);
    data.pBottomPanel = &bottomPanel;
    CLobbyModule_MapSelect step(CLobbyModule::LOBBY_STATE_MAP, CLobbyModule::LOBBY_STATE_LOADOUT, data);
    ASSERT_NE(step.GetSpinner(), nullptr) << "the guest waits without a spinner";
    EXPECT_EQ(step.GetSpinner()->GetParent(), &bottomPanel);
    EXPECT_FLOAT_EQ(step.GetSpinner()->GetXY().y, 50.0f) << "50 below the message line";
    step.Enter();
    Step(step, 1.0f);
    Press(step, "NextMap");
    EXPECT_TRUE(side->lobby->mapName.empty()) << "the guest has no arrows";
    side->lobby->SetMapName("Dunes");
    Step(step, 0.1f);
    EXPECT_EQ(step.GetMaps()[static_cast<size_t>(step.GetShownMap())], "Dunes");
    EXPECT_EQ(step.GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    EXPECT_NE(step.GetSpinner(), nullptr);
    side->lobby->hostOptionsPending = false;
    Step(step, 0.1f);
    EXPECT_EQ(step.GetStatus(), CLobbyModule::STATUS_LEAVING);
    EXPECT_EQ(step.GetSpinner(), nullptr) << "the spinner outlives the wait";
}

TEST_F(LobbyModuleMapTest, AHostWithFiveMapsMakesFifteenPicksAndEndsASecondAfterTheLast)
{
    CGlobalRandom::Seed(7);
    auto side = Side(1, {"A", "B", "C", "D", "E"});
    CLobbyModule_MapRandomise step(CLobbyModule::LOBBY_STATE_MAP, CLobbyModule::LOBBY_STATE_LOADOUT, Data(*side));
    step.Enter();
    float elapsed = 0.0f;
    const float frame = 0.01f;
    while (step.GetStatus() == CLobbyModule::STATUS_INTERACTIVE && elapsed < 10.0f)
    {
        Step(step, frame);
        elapsed += frame;
    }
    EXPECT_EQ(step.GetPicksShown(), CLobbyModule_MapRandomise::kPicks);
    // 0.35 s to the first pick and 0.1 s to each next; each wait may run into one more frame.
    EXPECT_GE(elapsed, 0.35f + 14 * 0.1f - frame);
    EXPECT_LE(elapsed, 0.35f + 14 * 0.1f + 15 * frame + frame);
    EXPECT_EQ(side->link.Sent(eNET_SkipMapComplete), 1);
    EXPECT_FALSE(side->lobby->mapName.empty());
    EXPECT_EQ(side->lobby->mapName, step.GetMaps()[static_cast<size_t>(step.GetShownMap())]);
    float leaving = 0.0f;
    while (step.GetStatus() == CLobbyModule::STATUS_LEAVING && leaving < 5.0f)
    {
        Step(step, frame);
        leaving += frame;
    }
    EXPECT_NEAR(leaving, CLobbyModule_MapRandomise::kLeaveSeconds, 0.02f);
    EXPECT_EQ(step.GetStatus(), CLobbyModule::STATUS_FINISHED);
}

TEST_F(LobbyModuleMapTest, AfterAMapSkipTheThumbnailSaysSkippingUntilTheNextMapIsDrawn)
{
    for (const bool skipped : {false, true})
    {
        SCOPED_TRACE(skipped);
        auto side = Side(1, {"A", "B", "C"});
        if (skipped)
            side->lobby->AddPlayerMapSkips(1); // the opponent skipped
        // The thumbnail, and what the step puts on it, freed after the step as the lobby frees it.
        struct SPreviewHolder
        {
            SPreviewHolder() { preview->SetParent(&root); }
            ~SPreviewHolder() { root.DeleteChildren(); }
            CBasePositionableObject root;
            CSprite* preview = new CSprite(CVec2(), nullptr, false);
        } holder;
        SLobbyModuleData data = Data(*side);
        data.pMapPreview = holder.preview;
        CLobbyModule_MapRandomise step(CLobbyModule::LOBBY_STATE_MAP, CLobbyModule::LOBBY_STATE_LOADOUT, data);
        if (!skipped)
        {
            EXPECT_EQ(step.GetSkippingText(), nullptr) << "a first draw is no skip";
            continue;
        }
        ASSERT_NE(step.GetSkippingText(), nullptr);
        EXPECT_EQ(step.GetSkippingText()->GetText(), "Skipping...");
        EXPECT_EQ(step.GetSkippingText()->GetParent(), holder.preview);
        EXPECT_FALSE(step.GetSkippingText()->m_bVisible) << "shown before the step begins";
        step.Enter();
        EXPECT_TRUE(step.GetSkippingText()->m_bVisible);
        for (int i = 0; i < 1000 && step.GetStatus() == CLobbyModule::STATUS_INTERACTIVE; ++i)
            Step(step, 0.01f);
        EXPECT_EQ(step.GetStatus(), CLobbyModule::STATUS_LEAVING);
        EXPECT_FALSE(step.GetSkippingText()->m_bVisible) << "still skipping once the map is drawn";
    }
}

TEST_F(LobbyModuleMapTest, BothPlayersSeeOneBurstOfSparklesOnTheThumbnailWhenTheMapIsSettled)
{
    struct SCase
    {
        const char* who;
        uint8_t opponentIndex;
    };
    for (const SCase& row : {SCase{"the host settles its last pick", 1}, SCase{"the guest takes the host's map", 0}})
    {
        SCOPED_TRACE(row.who);
        auto side = Side(row.opponentIndex, {"A", "B", "C"});
        CBasePositionableObject root;
        auto* preview = new CSprite(CVec2(), nullptr, false);
        preview->SetParent(&root);
        SLobbyModuleData data = Data(*side);
        data.pMapPreview = preview;
        // A lobby frame: the screen's tree, then the step.
        auto frame = [&root](CLobbyModule& step)
        {
            SGameTime time;
            time.fDeltaTime = 0.05f;
            root.Process_r(time);
            step.Process(time);
        };
        {
            CLobbyModule_MapRandomise step(CLobbyModule::LOBBY_STATE_MAP, CLobbyModule::LOBBY_STATE_LOADOUT, data);
            const CParticleEmitterObject* sparkles = step.GetSparkles();
            ASSERT_NE(sparkles, nullptr);
            EXPECT_EQ(sparkles->GetParent(), preview) << "the sparkles stand on the map's thumbnail";
            const PARTICLES::CParticleEmitter& emitter = *sparkles->GetEmitter();
            const auto* fade = dynamic_cast<const PARTICLES::CFadeWithGrav*>(sparkles->GetModifier());
            ASSERT_NE(fade, nullptr);
            ASSERT_TRUE(emitter.HasParticleModifier(sparkles->GetModifier()));
            const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
            EXPECT_FLOAT_EQ(fade->m_vGravity.y, height * 0.1f) << "they fall by a tenth of the screen";

            step.Enter();
            for (int i = 0; i < 100 && step.GetStatus() == CLobbyModule::STATUS_INTERACTIVE; ++i)
            {
                EXPECT_FALSE(emitter.HasAliveParticles()) << "sparkles before the map is settled";
                if (row.opponentIndex == 0 && i == 50)
                {
                    side->lobby->SetMapName("B");
                    side->lobby->mapSkipCompleted = true;
                }
                frame(step);
            }
            ASSERT_EQ(step.GetStatus(), CLobbyModule::STATUS_LEAVING);
            ASSERT_EQ(emitter.GetParticles().size(), 40u);
            for (const std::unique_ptr<PARTICLES::CParticle>& spark : emitter.GetParticles())
            {
                EXPECT_FALSE(spark->IsDead());
                EXPECT_GE(spark->m_fLifetime, 0.3f - 1e-4f);
                EXPECT_LE(spark->m_fLifetime, 0.7f + 1e-4f);
                EXPECT_GE(spark->m_vVelocity.Length(), 120.0f - 1e-2f);
                EXPECT_LE(spark->m_vVelocity.Length(), 180.0f + 1e-2f);
            }
            // One burst: the leaving second brings no more, and the first ones live out.
            while (step.GetStatus() == CLobbyModule::STATUS_LEAVING)
                frame(step);
            EXPECT_FALSE(emitter.HasAliveParticles()) << "the burst outlived the step";
            EXPECT_EQ(emitter.GetParticles().size(), 40u);
        }
        for (const CBasePositionableObject& child : preview->GetChildren())
        {
            EXPECT_EQ(dynamic_cast<const CParticleEmitterObject*>(&child), nullptr)
                << "the step left its sparkles on the thumbnail";
        }
        root.DeleteChildren();
    }
}

TEST_F(LobbyModuleMapTest, TheHostNeverDrawsAMapAlreadyPlayedUntilAllWere)
{
    EXPECT_EQ(CLobbyModule_MapRandomise::UnchosenMaps({"A", "B", "C"}, {"A", "C"}), (std::vector<std::string>{"B"}));
    EXPECT_EQ(CLobbyModule_MapRandomise::UnchosenMaps({"A", "B"}, {"A", "B"}), (std::vector<std::string>{"A", "B"}));
}

TEST_F(LobbyModuleMapTest, TheGuestFlicksUntilTheHostsMapArrives)
{
    auto side = Side(0, {"A", "B", "C"});
    CLobbyModule_MapRandomise step(CLobbyModule::LOBBY_STATE_MAP, CLobbyModule::LOBBY_STATE_LOADOUT, Data(*side));
    step.Enter();
    for (int i = 0; i < 300; ++i)
        Step(step, 0.01f);
    EXPECT_GT(step.GetPicksShown(), 15) << "the guest keeps flicking";
    EXPECT_EQ(step.GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    EXPECT_EQ(side->link.Sent(eNET_SkipMapComplete), 0);
    side->lobby->SetMapName("B");
    side->lobby->mapSkipCompleted = true;
    Step(step, 0.01f);
    EXPECT_EQ(step.GetMaps()[static_cast<size_t>(step.GetShownMap())], "B");
    EXPECT_EQ(step.GetStatus(), CLobbyModule::STATUS_LEAVING);
}

TEST_F(LobbyModuleMapTest, ARoomWithoutMapsIsRefusedWithALogInsteadOfDividingByZero)
{
    CCaptureLog log;
    auto side = Side(1, {});
    side->rules.SelectableTrackList.clear();
    CLobbyModule_MapRandomise step(CLobbyModule::LOBBY_STATE_MAP, CLobbyModule::LOBBY_STATE_LOADOUT, Data(*side));
    step.Enter();
    for (int i = 0; i < 100; ++i)
        Step(step, 0.01f);
    EXPECT_TRUE(side->lobby->mapName.empty());
    EXPECT_EQ(step.GetPicksShown(), 0);
}

TEST_F(LobbyModuleMapTest, AMapTheListDoesNotHoldIsReportedAndTheShownMapStays)
{
    CCaptureLog log;
    auto side = Side(0, {"Glade", "Dunes", "Harbour"});
    CLobbyModule_MapSelect step(CLobbyModule::LOBBY_STATE_MAP, CLobbyModule::LOBBY_STATE_LOADOUT, Data(*side));
    step.Enter();
    Step(step, 1.0f);
    side->lobby->SetMapName("Dunes");
    Step(step, 0.1f);
    ASSERT_EQ(step.GetShownMap(), 1);
    side->lobby->SetMapName("Nowhere");
    Step(step, 0.1f);
    EXPECT_EQ(step.GetShownMap(), 1) << "an unknown map changes nothing";
    EXPECT_TRUE(log.HasLineContaining("Map Nowhere not found in map list"));
}

namespace
{
// The map base's own operations, which the two steps reach only with places inside the list.
class CMapBaseProbe : public CLobbyModule_Map
{
public:
    using CLobbyModule_Map::CLobbyModule_Map;
    using CLobbyModule_Map::SetMap;
};
} // namespace

TEST_F(LobbyModuleMapTest, AnUnknownMapKeepsTheNamePlaceholderAndPlacesOffTheListAreRefused)
{
    CCaptureLog log;
    auto side = Side(1, {"Glade", "Dunes", "Harbour"});
    side->lobby->SetMapName("Nowhere");
    CBasePositionableObject root;
    auto* preview = new CSprite(CVec2(), nullptr, false);
    preview->SetParent(&root);
    SLobbyModuleData data = Data(*side);
    data.pMapPreview = preview;
    {
        CMapBaseProbe step(CLobbyModule::LOBBY_STATE_MAP, CLobbyModule::LOBBY_STATE_LOADOUT, data);
        EXPECT_TRUE(log.HasLineContaining("Map Nowhere not found in map list"));
        const CTextObject* name = step.GetData().pMapNameText;
        ASSERT_NE(name, nullptr) << "no name under the thumbnail";
        EXPECT_EQ(name->GetParent(), preview);
        EXPECT_EQ(name->GetText(), "MAP_NAME") << "an unknown map names nothing";
        EXPECT_EQ(step.GetShownMap(), -1);

        step.SetMap(1, false, true);
        ASSERT_EQ(step.GetShownMap(), 1);
        EXPECT_EQ(side->lobby->mapName, "Dunes");
        for (const int outside : {-1, 3})
        {
            SCOPED_TRACE(outside);
            step.SetMap(outside, false, true);
            EXPECT_TRUE(log.HasLineContaining("Map index " + std::to_string(outside) + " out of bounds of map list"));
            EXPECT_EQ(step.GetShownMap(), 1) << "a place off the list changes nothing";
            EXPECT_EQ(side->lobby->mapName, "Dunes");
        }
    }
    preview->DeleteChildren();
    root.DeleteChildren();
}

TEST_F(LobbyModuleMapTest, TheRoomsFrameGoesRoundTheThumbnailOnceAndTakesTheNameOverItsTop)
{
    for (const bool border : {false, true})
    {
        SCOPED_TRACE(border ? "the rules ask for the room's frame" : "no frame");
        auto side = Side(1, {"Glade", "Dunes"});
        side->rules.UseCustomMapBorder = border;
        CBasePositionableObject root;
        auto* preview = new CSprite(CVec2(), nullptr, false);
        preview->SetParent(&root);
        SLobbyModuleData data = Data(*side);
        data.pMapPreview = preview;
        const float underTheThumbnail = preview->GetH() * preview->GetScale().y - 18.0f;
        const float overItsTop = std::round(-0.5f * preview->GetH() * preview->GetScale().y + 4.0f);
        {
            CMapBaseProbe first(CLobbyModule::LOBBY_STATE_MAP, CLobbyModule::LOBBY_STATE_LOADOUT, data);
            data = first.GetData();
        }
        ASSERT_NE(data.pMapNameText, nullptr);
        EXPECT_FLOAT_EQ(data.pMapNameText->GetY(), border ? overItsTop : underTheThumbnail);
        if (!border)
        {
            EXPECT_EQ(data.pMapBorder, nullptr);
        }
        else
        {
            ASSERT_NE(data.pMapBorder, nullptr);
            EXPECT_EQ(data.pMapBorder->GetParent(), preview) << "the frame is not on the thumbnail";
            EXPECT_FLOAT_EQ(data.pMapBorder->GetY(), 17.0f);
            // The name is drawn after the frame, so it shows on the banner.
            const CBasePositionableObject* last = nullptr;
            for (const CBasePositionableObject& child : preview->GetChildren())
                last = &child;
            EXPECT_EQ(last, data.pMapNameText) << "the frame hides the map's name";
        }
        // A later map step of the same lobby keeps the one frame.
        {
            CMapBaseProbe second(CLobbyModule::LOBBY_STATE_MAP, CLobbyModule::LOBBY_STATE_LOADOUT, data);
            EXPECT_EQ(second.GetData().pMapBorder, data.pMapBorder);
        }
        int frames = 0;
        for (const CBasePositionableObject& child : preview->GetChildren())
            frames += dynamic_cast<const CCompoundSprite*>(&child) != nullptr ? 1 : 0;
        EXPECT_EQ(frames, border ? 1 : 0);
        root.DeleteChildren();
    }
}

TEST_F(LobbyModuleMapTest, TheDrawingStepLeavesTheLobbyWhenTheLostConnectionsAlertIsAnswered)
{
    auto side = Side(1, {"A", "B", "C"});
    CLobbyModule_MapRandomise step(CLobbyModule::LOBBY_STATE_MAP, CLobbyModule::LOBBY_STATE_LOADOUT, Data(*side));
    step.Enter();
    ASSERT_EQ(step.GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    Press(step, "AlertOk_DC");
    EXPECT_EQ(step.GetStatus(), CLobbyModule::STATUS_LEAVING);
    EXPECT_EQ(step.GetNextLobbyState(), CLobbyModule::LOBBY_STATE_LEAVE);
}
