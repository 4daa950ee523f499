#include "Game/Objects/Maps/Props/PropManager.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Application/GameSystemPointers.h"
#include "tests/Game/Objects/Maps/MapFilesWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
const std::string kFolder = "Assets/JSON/LevelDefinitions/Field/";

// Props over a "props" sheet: parts 7 and 8, and the custom variables the test gives.
struct SPropWorld : CMapFilesWorld
{
    SPropWorld() : loader(nullptr), textures(&loader, fileIO.get()), pointers(IBasePointers())
    {
        textures.AddTexture("props", 64, 64);
        for (const char* frame : {"tree", "rock"})
        {
            auto* record = new SSpriteInfo();
            record->fW = 8.0f;
            record->fH = 8.0f;
            textures.AddSpriteInfoStruct("props", frame, record);
        }
        pointers.m_pTextureManager = &textures;
        pointers.m_pEventManager = &events;
        props.SetGameSystemPointers(&pointers);
    }
    ~SPropWorld()
    {
        pointers.Nullify();
        CRenderQueue::DestroySingleton();
        REZodedudad::DestroyInstance();
    }

    bool Load(const std::string& variables)
    {
        WriteAsset(kFolder + "Field_left.props",
                   R"({"stageOptions": {"StageLength": 4},
                       "SpriteInfo": [{"SpriteInfo": "tree", "Texture": "props"}, {"SpriteInfo": "rock", "Texture": "props"}],
                       "actors": [{"type": 1, "uid": 7, "sprite": "tree", "Position": [0, 0], "Scale": [1, 1], "Alignment": [0, 0], "Alpha": 1},
                                  {"type": 1, "uid": 8, "sprite": "rock", "Position": [9, 0], "Scale": [1, 1], "Alignment": [0, 0], "Alpha": 1}],
                       "timelines": [{"spriteuid": 7, "stage": [{"Time": 0, "Position": [0, 0], "Scale": [1, 1]},
                                                                {"Time": 4, "Position": [40, 0], "Scale": [1, 1]}]}],
                       "customvariables": )" +
                       variables + "}");
        return props.Load(kFolder, "Field_left.props", CVec2(240, 160));
    }

    CTextureLoader loader;
    CTextureManager textures;
    CEventManager events;
    CGameSystemPointers pointers;
    CPropManager props;
};
} // namespace

TEST(PropManager, LayersPutPartsIntoTheirPassesAndEveryOtherPartIntoTheFirstUnderlay)
{
    SPropWorld world;
    ASSERT_TRUE(world.Load(R"([{"Name": "Layers", "Type": 5, "Value": [7, 6, 99, 8]}])"));
    CCompoundSprite* sprite = world.props.GetSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(world.props.GetPartLayerBits(sprite->GetSpriteByID(7)), 6u);
    EXPECT_EQ(world.props.GetPartLayerBits(sprite->GetSpriteByID(8)), 1u);
}

TEST(PropManager, VariablesOfTheWrongKindAreLoggedAndIgnored)
{
    struct SCase
    {
        const char* variables;
        const char* message;
    };
    const SCase cases[] = {
        {R"([{"Name": "Scale", "Type": 6, "Value": [2]}])", "Prop's Scale variable is not an f32 array of length 2"},
        {R"([{"Name": "Scale", "Type": 1, "Value": 2}])", "Prop's Scale variable is not f32 array"},
        {R"([{"Name": "Layers", "Type": 6, "Value": [7, 6]}])", "Prop's layer variable is not uint array"},
        {R"([{"Name": "AnimationRoundSteps", "Type": 5, "Value": [1, 2]}])",
         "Prop's animation round time steps variable is not f32 array"},
        {R"([{"Name": "ScissorArea", "Type": 2, "Value": 3}])", "Prop's scissor animation variable is not f32 array"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.message);
        SPropWorld world;
        CCaptureLog log;
        ASSERT_TRUE(world.Load(c.variables));
        EXPECT_TRUE(log.HasLineEndingWith(c.message));
        EXPECT_FLOAT_EQ(world.props.GetSprite()->GetScale().x, 1.0f);
    }
}

TEST(PropManager, RoundEventsMoveTheMainAnimationToTheirSpans)
{
    SPropWorld world;
    ASSERT_TRUE(world.Load(R"([{"Name": "AnimationRoundSteps", "Type": 6, "Value": [0, 1, 1, 2.5, 9]},
                               {"Name": "AnimationStartRoundSteps", "Type": 6, "Value": [3, 3.5]}])"));
    CAnimationSystem* animation = world.props.GetSprite()->GetAnimationSystem();
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(world.props.GetRoundSteps().size(), 2u);

    // The end of round 3 plays entry 1: from 1 to 2.5.
    world.events.SendEvent(std::make_unique<CRoundEndedEvent>(3));
    EXPECT_FLOAT_EQ(animation->GetTime(), 1.0f);
    // Setting round 1 shows the pose the end of round 1 left: entry 1's end time, not playing on.
    world.events.SendEvent(std::make_unique<CRoundSetEvent>(1));
    EXPECT_FLOAT_EQ(animation->GetTime(), 2.5f);
    world.events.SendEvent(std::make_unique<CRoundStartedEvent>(5));
    EXPECT_FLOAT_EQ(animation->GetTime(), 3.0f);
}

TEST(PropManager, ScissorKeysComeInTriplesAndInterpolate)
{
    SPropWorld world;
    CGlobalVariables::Instance()->screenWidth = 480;
    ASSERT_TRUE(world.Load(R"([{"Name": "ScissorArea", "Type": 6, "Value": [2, -100, 100, 0, -50, 50, 7]}])"));
    ASSERT_EQ(world.props.GetScissorKeys().size(), 2u);
    EXPECT_FLOAT_EQ(world.props.GetScissorKeys()[0].first, 0.0f);

    CAnimationSystem* animation = world.props.GetSprite()->GetAnimationSystem();
    animation->SetTime(1.0f, false);
    // Halfway between the keys at 0 and 2, from the sprite's x of 240.
    EXPECT_EQ(world.props.CalculateScissorArea(), (std::pair<float, float>(165.0f, 315.0f)));
    animation->SetTime(3.0f, false);
    EXPECT_EQ(world.props.CalculateScissorArea(), (std::pair<float, float>(140.0f, 340.0f)));
}

TEST(PropManager, LoadNeedsPointersAndTheLayoutFile)
{
    SPropWorld world;
    CPropManager bare;
    CCaptureLog log;
    EXPECT_FALSE(bare.Load(kFolder, "Field_left.props", CVec2()));
    EXPECT_TRUE(log.HasLineEndingWith("No game system pointers"));
    EXPECT_FALSE(world.props.Load(kFolder, "Missing_left.props", CVec2()));
    EXPECT_EQ(world.props.GetSprite(), nullptr);
    // Nothing to draw: no sprite, and the scissored pass without keys.
    world.props.Draw(CPropManager::Layer_ScissoredUnderlay);
}
