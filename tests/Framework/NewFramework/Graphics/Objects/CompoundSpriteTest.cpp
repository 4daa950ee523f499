// Compound sprites built from layout files written into a resource folder of the test's own:
// parts by id, name and index, both format versions, nested layouts and unresolved actors.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Graphics/Sprites/StageObject.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace
{
const std::string kLayouts = "Assets/JSON/UILayout/";

// Three actors over the "menu" sheet: a button (uid 11), a nested badge layout (uid 12) and a
// title (uid 13); the button's timeline moves it, the title's only hides and shows it.
std::string MenuLayout(int version)
{
    return R"({"stageOptions": {"Version": )" + std::to_string(version) + R"(, "StageLength": 2},
  "SpriteInfo": [{"SpriteInfo": "button", "Texture": "menu"}, {"SpriteInfo": "title", "Texture": "menu"},
                 {"SpriteInfo": "button", "Texture": "other"}],
  "actors": [
    {"type": 1, "uid": 11, "sprite": "art/button", "Position": [-30, 0], "Scale": [2, 1], "Flip": 3,
     "Alignment": [0, 0], "Alpha": 1, "Colour": 4278190335},
    {"type": 2, "uid": 12, "sprite": "Assets/JSON/UILayout/Badges/badge.json", "Position": [50, 0],
     "Scale": [1, 1], "Alignment": [0, 0], "Alpha": 1},
    {"type": 1, "uid": 13, "sprite": "title", "Position": [0, 20], "Scale": [1, 1], "Alignment": [0, 0],
     "Alpha": 0.5}],
  "timelines": [
    {"spriteuid": 11, "stage": [{"Time": 1, "Position": [10, 0], "Scale": [1, 1]},
                               {"Time": 0, "Position": [0, 0], "Scale": [1, 1]},
                               {"Time": 1, "Position": [99, 0], "Scale": [1, 1]}]},
    {"spriteuid": 13, "stage": [{"Time": 0, "Scale": [1, 1]}, {"Time": 1, "Scale": [1, 1], "Shown": false}]},
    {"spriteuid": 7, "stage": [{"Time": 0, "Scale": [1, 1]}]}],
  "events": [{"Time": 0.5, "Key": "TimedEvent", "String": "pop"}],
  "customvariables": [{"VariableName": "speed", "ValueType": 1, "Value": 1.5},
                      {"Name": "spot", "Type": 4, "Value": [3, 4]}],
  "Alignment": [1, 5], "Point": [6, 7]})";
}

class CompoundSpriteTest : public ::testing::Test
{
protected:
    CompoundSpriteTest() : resources("KESH5_RESOURCES", folder.Path().c_str()) {}

    void SetUp() override
    {
        files = std::make_unique<OSXFileIO>();
        loader = std::make_unique<CTextureLoader>(nullptr);
        textures = std::make_unique<CTextureManager>(loader.get(), files.get());
        textures->AddTexture("menu", 64, 64);
        for (const char* frame : {"button", "title", "star"})
        {
            auto* record = new SSpriteInfo();
            record->fW = 10.0f;
            record->fH = 10.0f;
            textures->AddSpriteInfoStruct("menu", frame, record);
        }
        folder.WriteFile(kLayouts + "Badges/badge.json",
                         R"({"SpriteInfo": [{"SpriteInfo": "star", "Texture": "menu"}],
                            "actors": [{"uid": 5, "sprite": "star", "Position": [0, 0], "Scale": [1, 1],
                                        "Alignment": [0, 0], "Alpha": 1}]})");
    }

    void TearDown() override
    {
        textures.reset();
        loader.reset();
        CRenderQueue::DestroySingleton();
        CGlobalVariables::DestroyInstance();
        LegacyFeatures::ResetForTests();
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }

    CTempDir folder;
    CScopedEnv resources;
    std::unique_ptr<OSXFileIO> files;
    std::unique_ptr<CTextureLoader> loader;
    std::unique_ptr<CTextureManager> textures;
};
} // namespace

TEST_F(CompoundSpriteTest, LayoutOfEitherVersionGivesPartsById_Name_AndIndex)
{
    for (const int version : {0, 1})
    {
        SCOPED_TRACE(version);
        const std::string file = "menu" + std::to_string(version) + ".json";
        folder.WriteFile(kLayouts + file, MenuLayout(version));
        SCompoundSprite* definition = textures->LoadCompound(kLayouts, file, false);
        ASSERT_NE(definition, nullptr);
        ASSERT_EQ(definition->actors.size(), 3u);
        EXPECT_EQ(definition->alignmentX, SPRITE_ALIGNMENT_LEFT);
        EXPECT_EQ(definition->customOffset, CVec2(6.0f, 7.0f));

        // Version 0 ignores "Colour"; the alpha byte comes from "Alpha" in both.
        const CStageObject& button = *definition->actors[0];
        EXPECT_EQ(button.colour, version == 1 ? CRGBA(255, 0, 0, 255) : CRGBA(255, 255, 255, 255));
        EXPECT_EQ(definition->actors[2]->colour.A(), 127);
        EXPECT_EQ(button.scale, CVec2(-2.0f, -1.0f)) << "Flip 3 negates both axes";

        CCompoundSprite sprite(CVec2(), definition, nullptr);
        CSprite* byIndex = sprite.GetSpriteByIndex(0);
        ASSERT_NE(byIndex, nullptr);
        EXPECT_EQ(sprite.GetSpriteByID(11), byIndex);
        EXPECT_EQ(sprite.GetSpriteByName("button"), byIndex);
        EXPECT_EQ(sprite.GetSpriteByID(13), sprite.GetSpriteByIndex(2));
        EXPECT_EQ(sprite.GetSpriteByName("title"), sprite.GetSpriteByIndex(2));
        EXPECT_EQ(sprite.GetSpriteByIndex(3), nullptr);
        EXPECT_EQ(sprite.GetSpriteByID(99), nullptr);
        EXPECT_EQ(sprite.GetSpriteByName(kLayouts + "nothing"), nullptr);
        EXPECT_EQ(sprite.GetSpriteByName(definition->name), &sprite);

        // The nested layout came from the folder in its path, and its frame is found through it.
        CSprite* badge = sprite.GetSpriteByID(12);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->GetSpriteKind(), CSprite::kCompoundSprite);
        EXPECT_EQ(static_cast<CCompoundSprite*>(badge)->GetDefinition()->folder, kLayouts + "Badges/");
        EXPECT_NE(sprite.GetSpriteByName("star"), nullptr);

        // Equal times keep the first listed; the ids are renumbered without gaps.
        CAnimationSystem& animation = *sprite.GetAnimationSystem();
        const tKeyframeVector& moves = *animation.GetTimelines().at(0);
        ASSERT_EQ(moves.size(), 2u);
        EXPECT_EQ(moves[1]->pose.position.x, 10.0f);
        EXPECT_EQ(moves[1]->id, 1u);
        EXPECT_EQ(animation.GetTimelineChangeFlags(0), KEYFRAME_CHANGE_POSITION);
        EXPECT_EQ(animation.GetTimelineChangeFlags(2), KEYFRAME_CHANGE_SHOWN);
        EXPECT_EQ(animation.GetTimelines().count(7), 1u) << "an unknown uid is taken as the index";
        EXPECT_FALSE(byIndex->IsStatic()) << "its timeline moves it";
        EXPECT_TRUE(sprite.GetSpriteByIndex(2)->IsStatic()) << "its timeline only shows and hides it";

        ASSERT_NE(animation.GetCustomVariable("speed"), nullptr);
        EXPECT_FLOAT_EQ(animation.GetCustomVariable("speed")->fValue, 1.5f);
        ASSERT_NE(animation.GetCustomVariable("spot"), nullptr);
        EXPECT_EQ(animation.GetCustomVariable("spot")->point, CVec2(3.0f, 4.0f));

        // The timeline drives the part through the instance's own clock.
        animation.SetTime(0.5f, false);
        EXPECT_NEAR(byIndex->GetX(), 5.0f, 1e-4f);
    }
}

TEST_F(CompoundSpriteTest, UnresolvedActorsBecomeBlankPartsSoTimelinesStayOnTheirParts)
{
    folder.WriteFile(kLayouts + "gaps.json", R"({"stageOptions": {"Version": 1},
      "SpriteInfo": [{"SpriteInfo": "title", "Texture": "menu"}],
      "actors": [
        {"uid": 1, "sprite": "missing_frame", "Position": [0, 0], "Scale": [1, 1], "Alignment": [0, 0], "Alpha": 1},
        {"type": 9, "uid": 2, "sprite": "title", "Position": [0, 0], "Scale": [1, 1], "Alignment": [0, 0]},
        {"type": 2, "uid": 3, "sprite": "absent.json", "Position": [0, 0], "Scale": [1, 1], "Alignment": [0, 0]},
        {"uid": 4, "sprite": "title", "Position": [0, 0], "Scale": [1, 1], "Alignment": [0, 0], "Alpha": 1}],
      "timelines": [
        {"spriteuid": 4, "stage": [{"Time": 0, "Position": [0, 0], "Scale": [1, 1]},
                                  {"Time": 1, "Position": [8, 0], "Scale": [1, 1]}]}]})");
    CCaptureLog log;
    SCompoundSprite* definition = textures->LoadCompound(kLayouts, "gaps.json", false);
    ASSERT_NE(definition, nullptr);
    ASSERT_EQ(definition->actors.size(), 4u);
    EXPECT_FALSE(definition->actors[0]->IsDataValid());
    EXPECT_FALSE(definition->actors[1]->IsDataValid());
    EXPECT_TRUE(log.HasLineEndingWith(
        "actor 1 (type 9, 'title') in 'gaps.json' could not be resolved; a blank part stands in for it"));

    CCompoundSprite sprite(CVec2(), definition, nullptr);
    ASSERT_EQ(sprite.GetParts().size(), 4u);
    CSprite* title = sprite.GetSpriteByIndex(3);
    EXPECT_EQ(sprite.GetSpriteByID(4), title);
    EXPECT_EQ(sprite.GetSpriteByName("title"), title);
    sprite.GetAnimationSystem()->SetTime(0.5f, false);
    EXPECT_NEAR(title->GetX(), 4.0f, 1e-4f) << "the timeline moved the fourth part, not another";
    EXPECT_FLOAT_EQ(sprite.GetSpriteByIndex(2)->GetX(), 0.0f);
}

TEST_F(CompoundSpriteTest, LayoutThatNamesItselfStopsNesting)
{
    folder.WriteFile(kLayouts + "loop.json", R"({"actors": [{"type": 2, "sprite": "loop.json", "Position": [0, 0],
                                                             "Scale": [1, 1], "Alignment": [0, 0]}]})");
    CCaptureLog log;
    EXPECT_NE(textures->LoadCompound(kLayouts, "loop.json", false), nullptr);
}

TEST_F(CompoundSpriteTest, LeftAlignmentPutsThePartsLeftEdgeOnThePosition)
{
    folder.WriteFile(kLayouts + "wide.json", R"({"SpriteInfo": [{"SpriteInfo": "star", "Texture": "menu"}],
      "actors": [{"sprite": "star", "Position": [-25, 0], "Scale": [1, 1], "Alignment": [0, 0], "Alpha": 1},
                 {"sprite": "star", "Position": [45, 0], "Scale": [1, 1], "Alignment": [0, 0], "Alpha": 1}],
      "Alignment": [1, 0]})");
    CCompoundSprite sprite(CVec2(), textures->LoadCompound(kLayouts, "wide.json", false), nullptr);
    EXPECT_FLOAT_EQ(sprite.GetMinX(), -30.0f);
    EXPECT_FLOAT_EQ(sprite.GetMaxX(), 50.0f);
    sprite.Draw(false);
    EXPECT_FLOAT_EQ(sprite.GetRoot()->GetX(), 30.0f);
}

TEST_F(CompoundSpriteTest, AlphaReachesNestedPartsOnlyInItsFloatForm)
{
    folder.WriteFile(kLayouts + "pair.json", R"({"SpriteInfo": [{"SpriteInfo": "star", "Texture": "menu"}],
      "actors": [{"sprite": "star", "Position": [0, 0], "Scale": [1, 1], "Alignment": [0, 0], "Alpha": 1},
                 {"type": 2, "sprite": "Assets/JSON/UILayout/Badges/badge.json", "Position": [0, 0], "Scale": [1, 1],
                  "Alignment": [0, 0], "Alpha": 1}]})");
    CCompoundSprite sprite(CVec2(), textures->LoadCompound(kLayouts, "pair.json", false), nullptr);
    auto* nested = static_cast<CCompoundSprite*>(sprite.GetSpriteByIndex(1));
    ASSERT_EQ(nested->GetSpriteKind(), CSprite::kCompoundSprite);
    CSprite* inner = nested->GetSpriteByIndex(0);
    ASSERT_NE(inner, nullptr);

    sprite.SetAlpha(128, SPRITE_CORNER_ALL);
    EXPECT_NEAR(sprite.GetSpriteByIndex(0)->m_vColourMultiplier.w, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(inner->m_vColourMultiplier.w, 1.0f);

    sprite.SetAlphaf(0.5f, SPRITE_CORNER_ALL);
    EXPECT_NEAR(inner->m_vColourMultiplier.w, 127.0f / 255.0f, 1e-6f);
}

TEST_F(CompoundSpriteTest, TimedEventsOfNestedCompoundsSendNothing)
{
    CEventManager events;
    bool sent = false;
    struct CTimedLog : CObserver<CAnimationTimedEvent>
    {
        bool* sent = nullptr;
        void HandleEvent(CAnimationTimedEvent* /*event*/) override { *sent = true; }
    } log;
    log.sent = &sent;
    log.Subscribe(&events);
    SAnimEvent timed{"TimedEvent", "pop"};
    SAnimEvent other{"Other", "pop"};

    CCompoundSprite nested(CVec2(), nullptr, nullptr);
    nested.EventFired(0.5f, &timed);
    EXPECT_FALSE(sent);
    CCompoundSprite top(CVec2(), nullptr, &events);
    top.EventFired(0.5f, &other);
    EXPECT_FALSE(sent) << "only the key TimedEvent is sent";
    top.EventFired(0.5f, &timed);
    EXPECT_TRUE(sent);
}

namespace
{
class CClickCounter : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton* /*button*/, SButtonCB& /*cb*/) override { ++clicks; }
    int clicks = 0;
};
} // namespace

TEST_F(CompoundSpriteTest, CompoundButtonIsHitOnlyWithinItsPartsAndShrinksWhilePressed)
{
    // One 10 × 10 part centred 20 points right of the button: the hit box is x 15 to 25, y -5 to 5.
    folder.WriteFile(kLayouts + "offset.json",
                     R"({"SpriteInfo": [{"SpriteInfo": "star", "Texture": "menu"}],
                        "actors": [{"uid": 1, "sprite": "star", "Position": [20, 0], "Scale": [1, 1],
                                    "Alignment": [0, 0], "Alpha": 1}]})");
    SCompoundSprite* definition = textures->LoadCompound(kLayouts, "offset.json", false);
    ASSERT_NE(definition, nullptr);
    CInput input;
    CCompoundSpriteButton button(&input, "play", CVec2(100.0f, 100.0f), definition, true);
    EXPECT_EQ(button.GetLocalMinXY(), CVec2(15.0f, -5.0f));
    EXPECT_EQ(button.GetLocalMaxXY(), CVec2(25.0f, 5.0f));
    EXPECT_FLOAT_EQ(button.GetMinX(), 115.0f) << "the queries answer in the parent's frame";

    CClickCounter counter;
    SButtonListener listener;
    listener.pDelegate = &counter;
    button.RegisterListener(listener);
    SGameTime time;

    struct SCase
    {
        float x;
        int clicks;
    };
    // The node's own centre holds no part; its part at 120 does.
    for (const SCase& c : {SCase{100.0f, 0}, SCase{120.0f, 1}})
    {
        SCOPED_TRACE(c.x);
        counter.clicks = 0;
        CVec2 point(c.x, 100.0f);
        button.FirstTouch(0, point);
        button.Input(time);
        EXPECT_FLOAT_EQ(button.GetScale().x, c.clicks ? 0.9f : 1.0f);
        button.TouchReleased(0, point);
        button.Input(time);
        EXPECT_EQ(counter.clicks, c.clicks);
        EXPECT_FLOAT_EQ(button.GetScale().x, 1.0f);
        EXPECT_FLOAT_EQ(button.GetHitScale().x, 1.0f);
    }
}
