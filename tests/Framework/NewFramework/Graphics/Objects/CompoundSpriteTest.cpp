// Compound sprites built from layout files written into a resource folder of the test's own:
// parts by id, name and index, both format versions, nested layouts and unresolved actors.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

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
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Graphics/Sprites/StageObject.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/SameSpriteParts.h"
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
        CRenderManager::DestroySingleton();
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

// A compound made from a loaded one takes copies of its parts: each must be what loading the
// layout again gives (moving and static parts, a nested layout, blank parts, alignments), even
// after the loaded one was scaled, and the copies must move on their own clock.
TEST_F(CompoundSpriteTest, LoadLikeGivesThePartsThatLoadingAgainGives)
{
    folder.WriteFile(kLayouts + "menu.json", MenuLayout(1));
    folder.WriteFile(kLayouts + "gaps.json", R"({"stageOptions": {"Version": 1},
      "SpriteInfo": [{"SpriteInfo": "title", "Texture": "menu"}],
      "actors": [
        {"uid": 1, "sprite": "missing_frame", "Position": [0, 0], "Scale": [1, 1], "Alignment": [0, 0], "Alpha": 1},
        {"uid": 4, "sprite": "title", "Position": [3, 4], "Scale": [1, 2], "Alignment": [1, 4], "Alpha": 1,
         "Angle": 30},
        {"uid": 6, "sprite": "title", "Position": [-3, 0], "Scale": [1, 1], "Alignment": [5, 5], "Point": [2, 1],
         "Alpha": 0.5}],
      "Alignment": [2, 3]})");
    CCaptureLog log;
    for (const char* file : {"menu.json", "gaps.json"})
    {
        SCOPED_TRACE(file);
        SCompoundSprite* definition = textures->LoadCompound(kLayouts, file, false);
        ASSERT_NE(definition, nullptr);
        for (const float scale : {1.0f, 2.0f})
        {
            SCOPED_TRACE(scale);
            CCompoundSprite built(CVec2(), definition, nullptr);
            built.SetScale(CVec2(scale, scale));
            CCompoundSprite loaded(CVec2(), nullptr, nullptr);
            loaded.Load(definition, true, true);
            CCompoundSprite copied(CVec2(), nullptr, nullptr);
            copied.LoadLike(built);
            ExpectSameParts(loaded, copied, file);
            loaded.SetScale(CVec2(scale, scale));
            copied.SetScale(CVec2(scale, scale));
            ExpectSameParts(loaded, copied, file);

            // The copies move with the copy's clock, not the built one's.
            if (std::string(file) == "menu.json")
            {
                ASSERT_NE(copied.GetAnimationSystem(), nullptr);
                ASSERT_NE(copied.GetAnimationSystem(), built.GetAnimationSystem());
                copied.GetAnimationSystem()->SetTime(0.5f, false);
                loaded.GetAnimationSystem()->SetTime(0.5f, false);
                ExpectSameParts(loaded, copied, file);
                EXPECT_NEAR(copied.GetSpriteByIndex(0)->GetX(), 5.0f, 1e-4f);
                EXPECT_FLOAT_EQ(built.GetSpriteByIndex(0)->GetX(), -30.0f);
            }
        }
    }

    // Without a definition nothing is loaded.
    CCompoundSprite empty(CVec2(), nullptr, nullptr);
    CCompoundSprite copied(CVec2(), nullptr, nullptr);
    copied.LoadLike(empty);
    EXPECT_TRUE(copied.GetParts().empty());
    EXPECT_EQ(copied.GetDefinition(), nullptr);
}

namespace
{
// Four actors over frames with vertices: a still gem (baked static), a gem its timeline moves, a
// turned and tinted gem aligned by its own point (also still, so baked turned), and the nested
// badge. A timeline of one key changes nothing, which is what lets a part be baked.
std::string GemLayout()
{
    return R"({"stageOptions": {"Version": 1, "StageLength": 2},
      "SpriteInfo": [{"SpriteInfo": "gem", "Texture": "menu"}],
      "actors": [
        {"type": 1, "uid": 1, "sprite": "gem", "Position": [-8, 2], "Scale": [1, 1], "Alignment": [1, 3], "Alpha": 1},
        {"type": 1, "uid": 2, "sprite": "gem", "Position": [6, -4], "Scale": [2, 1], "Alignment": [0, 0], "Alpha": 1},
        {"type": 1, "uid": 3, "sprite": "gem", "Position": [0, 9], "Scale": [1, 1], "Alignment": [5, 5], "Point": [2, 1],
         "Alpha": 0.5, "Angle": 45, "Colour": 4278190335},
        {"type": 2, "uid": 4, "sprite": "Assets/JSON/UILayout/Badges/badge.json", "Position": [20, 0],
         "Scale": [1, 1], "Alignment": [0, 0], "Alpha": 1}],
      "timelines": [{"spriteuid": 1, "stage": [{"Time": 0, "Position": [-8, 2], "Scale": [1, 1]}]},
                    {"spriteuid": 2, "stage": [{"Time": 0, "Position": [6, -4], "Scale": [2, 1]},
                                              {"Time": 1, "Position": [16, 4], "Scale": [1, 1]}]},
                    {"spriteuid": 3, "stage": [{"Time": 0, "Position": [0, 9], "Scale": [1, 1], "Angle": 45}]},
                    {"spriteuid": 4, "stage": [{"Time": 0, "Position": [20, 0], "Scale": [1, 1]}]}],
      "Alignment": [2, 3]})";
}

// A gem of w × h texels from the menu sheet's corner, with its six vertices.
SSpriteInfo* GemFrame(float w, float h)
{
    return new SSpriteInfo(
        SpriteInformation::GetSpriteInfo(0.0f, 0.0f, w, h, 64, 64, CVec2(1.0f, 1.0f), CVec2(), CVec2()));
}

// The vertices the render manager's open batch holds.
std::vector<STexturedVertex> DrawnVertices(CCompoundSprite& sprite)
{
    CRenderManager::DestroySingleton();
    CRenderQueue::DestroySingleton();
    sprite.Draw(true);
    IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetOpenBatch();
    if (batch == nullptr)
        return {};
    const auto* vertices = static_cast<const STexturedVertex*>(batch->m_pVertexData);
    return std::vector<STexturedVertex>(vertices, vertices + batch->m_uVertexCount);
}
} // namespace

// Copied parts must go on as loaded ones do whatever is done to the compound later, the prototype
// being left as it was.
TEST_F(CompoundSpriteTest, CopiedPartsGoOnAsLoadedOnesThroughLaterChanges)
{
    ASSERT_NE(textures->AddSpriteInfoStruct("menu", "gem", GemFrame(8.0f, 6.0f)), nullptr);
    folder.WriteFile(kLayouts + "gems.json", GemLayout());
    SCompoundSprite* definition = textures->LoadCompound(kLayouts, "gems.json", false);
    ASSERT_NE(definition, nullptr);
    CCompoundSprite built(CVec2(), definition, nullptr);
    built.SetScale(CVec2(1.5f, 1.5f));
    ASSERT_EQ(built.GetParts().size(), 4u);
    ASSERT_EQ(built.GetParts()[0]->GetVertexCount(), 6u);
    ASSERT_TRUE(built.GetParts()[0]->IsStatic());
    ASSERT_FALSE(built.GetParts()[1]->IsStatic());
    ASSERT_TRUE(built.GetParts()[2]->IsStatic());

    SGameTime tick;
    tick.fDeltaTime = 0.25f;
    const struct
    {
        const char* name;
        void (*change)(CCompoundSprite& sprite, const SGameTime& tick);
    } changes[] = {
        {"moved, turned and scaled",
         [](CCompoundSprite& sprite, const SGameTime&)
         {
             sprite.SetXY(12.0f, -7.0f);
             sprite.SetAngle(30.0f);
             sprite.SetScale(CVec2(0.5f, 2.0f));
         }},
        {"recoloured",
         [](CCompoundSprite& sprite, const SGameTime&)
         {
             sprite.SetColour(CRGBA(10, 20, 30, 40), SPRITE_CORNER_ALL);
             sprite.SetAlphaf_r(0.25f, SPRITE_CORNER_ALL);
             sprite.SetSecondaryColourMultiply_r(CVec4(0.5f, 1.0f, 1.0f, 0.5f));
         }},
        {"animated", [](CCompoundSprite& sprite, const SGameTime& tick) { sprite.Process_r(tick); }},
        {"played from a time", [](CCompoundSprite& sprite, const SGameTime&) { sprite.PlayLoopingRecursive(0.75f); }},
        {"always dirty", [](CCompoundSprite& sprite, const SGameTime&) { sprite.SetDefaultDirtyState(true); }},
        {"parts deleted", [](CCompoundSprite& sprite, const SGameTime&) { sprite.DeleteChildren(); }},
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE(c.name);
        CCompoundSprite loaded(CVec2(), nullptr, nullptr);
        loaded.Load(definition, true, true);
        loaded.SetScale(CVec2(1.5f, 1.5f));
        CCompoundSprite copied(CVec2(), nullptr, nullptr);
        copied.LoadLike(built);
        copied.SetScale(CVec2(1.5f, 1.5f));

        c.change(loaded, tick);
        c.change(copied, tick);
        if (loaded.GetRoot() == nullptr)
        {
            EXPECT_EQ(copied.GetRoot(), nullptr);
            EXPECT_TRUE(copied.GetParts().empty());
            continue;
        }
        ExpectSameParts(loaded, copied, c.name);
        const std::vector<STexturedVertex> drawn = DrawnVertices(loaded);
        const std::vector<STexturedVertex> copiedDrawn = DrawnVertices(copied);
        EXPECT_FALSE(drawn.empty());
        ASSERT_EQ(copiedDrawn.size(), drawn.size());
        EXPECT_TRUE(SameBits(copiedDrawn.data(), drawn.data(), sizeof(STexturedVertex) * drawn.size()));
        ExpectSameParts(loaded, copied, std::string(c.name) + ", drawn");
    }

    // The prototype is as a compound loaded and scaled so.
    CCompoundSprite again(CVec2(), nullptr, nullptr);
    again.Load(definition, true, true);
    again.SetScale(CVec2(1.5f, 1.5f));
    ExpectSameParts(again, built, "prototype");

    // A compound copying itself loads anew.
    CCompoundSprite self(CVec2(), definition, nullptr);
    self.LoadLike(self);
    CCompoundSprite fresh(CVec2(), definition, nullptr);
    ExpectSameParts(fresh, self, "itself");
}

// A compound of plain parts loaded and left as it was, whatever is done to the compound itself,
// has parts to copy; one whose parts were changed since has not, nor has one with a nested layout
// (its part holds a root of its own). LoadLike given the answer gives what loading gives either way.
TEST_F(CompoundSpriteTest, OnlyPlainPartsLeftAsLoadedAreThePartsToCopy)
{
    ASSERT_NE(textures->AddSpriteInfoStruct("menu", "gem", GemFrame(8.0f, 6.0f)), nullptr);
    folder.WriteFile(kLayouts + "gems.json", GemLayout());
    folder.WriteFile(kLayouts + "plain.json", R"({"stageOptions": {"Version": 1, "StageLength": 2},
      "SpriteInfo": [{"SpriteInfo": "gem", "Texture": "menu"}],
      "actors": [
        {"type": 1, "uid": 1, "sprite": "gem", "Position": [-8, 2], "Scale": [1, 1], "Alignment": [1, 3], "Alpha": 1},
        {"type": 1, "uid": 2, "sprite": "gem", "Position": [6, -4], "Scale": [2, 1], "Alignment": [0, 0], "Alpha": 1},
        {"type": 1, "uid": 3, "sprite": "gem", "Position": [0, 9], "Scale": [1, 1], "Alignment": [5, 5], "Point": [2, 1],
         "Alpha": 0.5, "Angle": 45}],
      "timelines": [{"spriteuid": 1, "stage": [{"Time": 0, "Position": [-8, 2], "Scale": [1, 1]}]},
                    {"spriteuid": 2, "stage": [{"Time": 0, "Position": [6, -4], "Scale": [2, 1]},
                                              {"Time": 1, "Position": [16, 4], "Scale": [1, 1]}]}],
      "Alignment": [2, 3]})");
    SCompoundSprite* definition = textures->LoadCompound(kLayouts, "plain.json", false);
    ASSERT_NE(definition, nullptr);
    SCompoundSprite* nested = textures->LoadCompound(kLayouts, "gems.json", false);
    ASSERT_NE(nested, nullptr);
    {
        CCompoundSprite built(CVec2(), nested, nullptr);
        EXPECT_FALSE(CCompoundSprite::HasPartsToCopy(built)) << "a nested layout's part";
    }
    // What a case holds of the built compound's parts until the compound goes.
    struct SHeld
    {
        std::unique_ptr<CSprite> child;
        std::unique_ptr<CSprite> removed;
    };
    const struct
    {
        const char* name;
        bool hasPartsToCopy;
        void (*change)(CCompoundSprite& built, SHeld& held);
    } cases[] = {
        {"as loaded", true, [](CCompoundSprite&, SHeld&) {}},
        {"moved and scaled", true,
         [](CCompoundSprite& built, SHeld&)
         {
             built.SetXY(3.0f, 4.0f);
             built.SetScale(CVec2(2.0f, 0.5f));
         }},
        {"a part given a child", false,
         [](CCompoundSprite& built, SHeld& held)
         {
             held.child = std::make_unique<CSprite>(CVec2(), nullptr, false);
             built.GetParts()[2]->AddChild(held.child.get());
         }},
        {"a part hung off the root", false,
         [](CCompoundSprite& built, SHeld&) { built.GetParts()[1]->SetParent(&built); }},
        {"a part taken out", false,
         [](CCompoundSprite& built, SHeld& held)
         {
             held.removed.reset(built.GetParts()[0]);
             built.RemoveSprite(held.removed.get());
         }},
        {"parts deleted", false, [](CCompoundSprite& built, SHeld&) { built.DeleteChildren(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SHeld held;
        CCompoundSprite built(CVec2(), definition, nullptr);
        c.change(built, held);
        const bool answer = CCompoundSprite::HasPartsToCopy(built);
        EXPECT_EQ(answer, c.hasPartsToCopy);
        CCompoundSprite loaded(CVec2(), nullptr, nullptr);
        loaded.Load(definition, true, true);
        CCompoundSprite copied(CVec2(), nullptr, nullptr);
        copied.LoadLike(built, answer);
        ExpectSameParts(loaded, copied, c.name);
        if (answer)
        {
            EXPECT_EQ(copied.GetParts()[0]->GetVertexCount(), 6u);
        }
    }

    // Without a definition there is nothing to copy, nor to load.
    CCompoundSprite empty(CVec2(), nullptr, nullptr);
    EXPECT_FALSE(CCompoundSprite::HasPartsToCopy(empty));
}

// A compound showing the definition already, loaded like the built one again after its parts and
// clock were changed, keeps its blocks and holds what a compound loaded like it anew holds: the
// same parts, drawn alike, on a clock at the start, going on alike.
TEST_F(CompoundSpriteTest, LoadingLikeAgainResetsThePartsAndClockInPlace)
{
    ASSERT_NE(textures->AddSpriteInfoStruct("menu", "gem", GemFrame(8.0f, 6.0f)), nullptr);
    folder.WriteFile(kLayouts + "plain.json", R"({"stageOptions": {"Version": 1, "StageLength": 2},
      "SpriteInfo": [{"SpriteInfo": "gem", "Texture": "menu"}],
      "actors": [
        {"type": 1, "uid": 1, "sprite": "gem", "Position": [-8, 2], "Scale": [1, 1], "Alignment": [1, 3], "Alpha": 1},
        {"type": 1, "uid": 2, "sprite": "gem", "Position": [6, -4], "Scale": [2, 1], "Alignment": [0, 0], "Alpha": 1},
        {"type": 1, "uid": 3, "sprite": "gem", "Position": [0, 9], "Scale": [1, 1], "Alignment": [5, 5], "Point": [2, 1],
         "Alpha": 0.5, "Angle": 45}],
      "timelines": [{"spriteuid": 1, "stage": [{"Time": 0, "Position": [-8, 2], "Scale": [1, 1]}]},
                    {"spriteuid": 2, "stage": [{"Time": 0, "Position": [6, -4], "Scale": [2, 1]},
                                              {"Time": 1, "Position": [16, 4], "Scale": [1, 1]}]}],
      "Alignment": [2, 3]})");
    SCompoundSprite* definition = textures->LoadCompound(kLayouts, "plain.json", false);
    ASSERT_NE(definition, nullptr);
    CCompoundSprite built(CVec2(), definition, nullptr);
    ASSERT_TRUE(CCompoundSprite::HasPartsToCopy(built));

    SGameTime tick;
    tick.fDeltaTime = 0.25f;
    const struct
    {
        const char* name;
        void (*change)(CCompoundSprite& sprite, const SGameTime& tick);
    } changes[] = {
        {"as copied", [](CCompoundSprite&, const SGameTime&) {}},
        {"played and animated",
         [](CCompoundSprite& sprite, const SGameTime& tick)
         {
             sprite.PlayLoopingRecursive(0.75f);
             sprite.GetAnimationSystem()->SetAnimationSpeed(3.0f, true);
             sprite.Process_r(tick);
         }},
        {"parts moved, hidden, tinted and unbaked",
         [](CCompoundSprite& sprite, const SGameTime&)
         {
             CSprite* still = sprite.GetParts()[0];
             still->SetXY(40.0f, 50.0f);
             still->SetAngle(90.0f);
             still->SetScale(CVec2(3.0f, 3.0f));
             still->SetColour(CRGBA(1, 2, 3, 4), SPRITE_CORNER_ALL);
             still->SetSecondaryColourMultiply(CVec4(0.5f, 0.5f, 0.5f, 0.5f));
             sprite.GetParts()[1]->m_bVisible = false;
             sprite.GetParts()[2]->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
             sprite.GetParts()[2]->SetId(77);
         }},
        {"stopped part-way",
         [](CCompoundSprite& sprite, const SGameTime&)
         {
             sprite.GetAnimationSystem()->PlayOnceReverse(true, 2.0f);
             sprite.SetTime(1.5f);
             sprite.GetAnimationSystem()->Pause_r();
         }},
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE(c.name);
        CCompoundSprite kept(CVec2(), nullptr, nullptr);
        kept.LoadLike(built);
        c.change(kept, tick);
        const std::vector<CSprite*> parts(kept.GetParts().begin(), kept.GetParts().end());
        std::vector<const STexturedVertex*> vertices;
        for (const CSprite* part : parts)
            vertices.push_back(part->GetVertices());
        const CAnimationSystem* clock = kept.GetAnimationSystem();
        kept.LoadLike(built);
        CCompoundSprite fresh(CVec2(), nullptr, nullptr);
        fresh.LoadLike(built);

        // The same blocks, the parts' vertex arrays among them, holding what new ones hold.
        EXPECT_EQ(std::vector<CSprite*>(kept.GetParts().begin(), kept.GetParts().end()), parts);
        for (size_t i = 0; i < parts.size(); ++i)
            EXPECT_EQ(kept.GetParts()[i]->GetVertices(), vertices[i]) << "part " << i;
        EXPECT_EQ(kept.GetAnimationSystem(), clock);
        ExpectSameParts(fresh, kept, c.name);
        std::vector<const CBasePositionableObject*> rootChildren;
        for (const CBasePositionableObject& child : kept.GetRoot()->GetChildren())
            rootChildren.push_back(&child);
        EXPECT_EQ(rootChildren, std::vector<const CBasePositionableObject*>(parts.begin(), parts.end()));
        ASSERT_NE(kept.GetAnimationSystem(), nullptr);
        const CAnimationSystem& keptClock = *kept.GetAnimationSystem();
        const CAnimationSystem& freshClock = *fresh.GetAnimationSystem();
        EXPECT_EQ(keptClock.GetTime(), freshClock.GetTime());
        EXPECT_EQ(keptClock.GetLength(), freshClock.GetLength());
        EXPECT_EQ(keptClock.GetSpeed(), freshClock.GetSpeed());
        EXPECT_EQ(keptClock.GetPlayMode(), freshClock.GetPlayMode());
        EXPECT_EQ(&keptClock.GetTimelines(), &freshClock.GetTimelines());
        EXPECT_EQ(kept.GetLocalMinXY(), fresh.GetLocalMinXY());
        EXPECT_EQ(kept.GetLocalMaxXY(), fresh.GetLocalMaxXY());

        // Played and drawn alike from here.
        kept.PlayLoopingRecursive(0.001f);
        fresh.PlayLoopingRecursive(0.001f);
        kept.Process_r(tick);
        fresh.Process_r(tick);
        ExpectSameParts(fresh, kept, std::string(c.name) + ", played");
        const std::vector<STexturedVertex> drawn = DrawnVertices(fresh);
        const std::vector<STexturedVertex> keptDrawn = DrawnVertices(kept);
        EXPECT_FALSE(drawn.empty());
        ASSERT_EQ(keptDrawn.size(), drawn.size());
        EXPECT_TRUE(SameBits(keptDrawn.data(), drawn.data(), sizeof(STexturedVertex) * drawn.size()));
    }

    // A part given a child lets it go, as the part's destructor would, and is the copy again.
    CCompoundSprite kept(CVec2(), nullptr, nullptr);
    kept.LoadLike(built);
    CSprite child(CVec2(), nullptr, false);
    kept.GetParts()[2]->AddChild(&child);
    kept.LoadLike(built);
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_TRUE(kept.GetParts()[2]->GetChildren().empty());
    CCompoundSprite fresh(CVec2(), nullptr, nullptr);
    fresh.LoadLike(built);
    ExpectSameParts(fresh, kept, "a part given a child");
}

// A compound loaded like the built one owing its parts leaves the parts and clock as they were
// until the first thing that reads or changes them, which finds what a compound loaded like it anew
// holds: the same parts and clock, drawn alike. Its own fields (bounds, layout) are set at once.
TEST_F(CompoundSpriteTest, OwedPartsAreTakenByTheFirstReadOrChange)
{
    ASSERT_NE(textures->AddSpriteInfoStruct("menu", "gem", GemFrame(8.0f, 6.0f)), nullptr);
    folder.WriteFile(kLayouts + "plain.json", R"({"stageOptions": {"Version": 1, "StageLength": 2},
      "SpriteInfo": [{"SpriteInfo": "gem", "Texture": "menu"}],
      "actors": [
        {"type": 1, "uid": 1, "sprite": "gem", "Position": [-8, 2], "Scale": [1, 1], "Alignment": [1, 3], "Alpha": 1},
        {"type": 1, "uid": 2, "sprite": "gem", "Position": [6, -4], "Scale": [2, 1], "Alignment": [0, 0], "Alpha": 1}],
      "timelines": [{"spriteuid": 2, "stage": [{"Time": 0, "Position": [6, -4], "Scale": [2, 1]},
                                              {"Time": 1, "Position": [16, 4], "Scale": [1, 1]}]}],
      "Alignment": [2, 3]})");
    SCompoundSprite* definition = textures->LoadCompound(kLayouts, "plain.json", false);
    ASSERT_NE(definition, nullptr);
    CCompoundSprite built(CVec2(), definition, nullptr);
    ASSERT_TRUE(CCompoundSprite::HasPartsToCopy(built));

    SGameTime tick;
    tick.fDeltaTime = 0.25f;
    const struct
    {
        const char* name;
        void (*read)(CCompoundSprite& sprite, const SGameTime& tick);
    } reads[] = {
        {"the parts asked for", [](CCompoundSprite& sprite, const SGameTime&) { (void)sprite.GetParts(); }},
        {"the clock asked for", [](CCompoundSprite& sprite, const SGameTime&) { (void)sprite.GetAnimationSystem(); }},
        {"the root asked for", [](CCompoundSprite& sprite, const SGameTime&) { (void)sprite.GetRoot(); }},
        {"a part by index", [](CCompoundSprite& sprite, const SGameTime&) { (void)sprite.GetSpriteByIndex(1); }},
        {"drawn", [](CCompoundSprite& sprite, const SGameTime&) { (void)DrawnVertices(sprite); }},
        {"stepped", [](CCompoundSprite& sprite, const SGameTime& tick) { sprite.Process(tick); }},
        {"stepped with its children", [](CCompoundSprite& sprite, const SGameTime& tick) { sprite.Process_r(tick); }},
        {"set to a time", [](CCompoundSprite& sprite, const SGameTime&) { sprite.SetTime(0.5f); }},
        {"played", [](CCompoundSprite& sprite, const SGameTime&) { sprite.PlayLoopingRecursive(0.75f); }},
        {"tinted",
         [](CCompoundSprite& sprite, const SGameTime&) { sprite.SetColour(CRGBA(9, 8, 7, 6), SPRITE_CORNER_ALL); }},
        {"faded", [](CCompoundSprite& sprite, const SGameTime&) { sprite.SetAlphaf_r(0.5f, SPRITE_CORNER_ALL); }},
        {"measured", [](CCompoundSprite& sprite, const SGameTime&) { sprite.CalculateBounds(true); }},
        {"always dirty", [](CCompoundSprite& sprite, const SGameTime&) { sprite.SetDefaultDirtyState(true); }},
    };
    for (const auto& r : reads)
    {
        SCOPED_TRACE(r.name);
        CCompoundSprite kept(CVec2(), nullptr, nullptr);
        kept.LoadLike(built);
        kept.PlayLoopingRecursive(0.75f);
        kept.Process_r(tick);
        kept.GetParts()[0]->SetXY(40.0f, 50.0f);
        kept.GetParts()[1]->SetColour(CRGBA(1, 2, 3, 4), SPRITE_CORNER_ALL);
        const std::vector<CSprite*> parts(kept.GetParts().begin(), kept.GetParts().end());
        const CAnimationSystem* clock = kept.GetAnimationSystem();

        kept.LoadLikeOwingParts(built, true);
        ASSERT_TRUE(kept.OwesParts());
        // Nothing of the parts is copied yet, and the compound's own fields are the built one's.
        EXPECT_EQ(kept.GetPartsAsHeld()[0]->GetXY(), CVec2(40.0f, 50.0f));
        EXPECT_EQ(kept.GetLocalMinXY(), built.GetLocalMinXY());
        EXPECT_EQ(kept.GetLocalMaxXY(), built.GetLocalMaxXY());
        EXPECT_EQ(kept.GetDefinition(), definition);
        // Owing again is owing the same.
        kept.LoadLikeOwingParts(built, true);
        ASSERT_TRUE(kept.OwesParts());

        CCompoundSprite fresh(CVec2(), nullptr, nullptr);
        fresh.LoadLike(built);
        r.read(kept, tick);
        r.read(fresh, tick);
        EXPECT_FALSE(kept.OwesParts());
        EXPECT_EQ(std::vector<CSprite*>(kept.GetParts().begin(), kept.GetParts().end()), parts);
        EXPECT_EQ(kept.GetAnimationSystem(), clock);
        ExpectSameParts(fresh, kept, r.name);
        EXPECT_EQ(kept.GetAnimationSystem()->GetTime(), fresh.GetAnimationSystem()->GetTime());
        EXPECT_EQ(kept.GetAnimationSystem()->GetPlayMode(), fresh.GetAnimationSystem()->GetPlayMode());
        const std::vector<STexturedVertex> drawn = DrawnVertices(fresh);
        const std::vector<STexturedVertex> keptDrawn = DrawnVertices(kept);
        EXPECT_FALSE(drawn.empty());
        ASSERT_EQ(keptDrawn.size(), drawn.size());
        EXPECT_TRUE(SameBits(keptDrawn.data(), drawn.data(), sizeof(STexturedVertex) * drawn.size()));
    }

    // A compound without the parts to copy in place loads at once; one loaded again drops what it
    // owed with the parts.
    CCompoundSprite empty(CVec2(), nullptr, nullptr);
    empty.LoadLikeOwingParts(built, true);
    EXPECT_FALSE(empty.OwesParts());
    CCompoundSprite fresh(CVec2(), nullptr, nullptr);
    fresh.LoadLike(built);
    ExpectSameParts(fresh, empty, "loaded at once");
    empty.LoadLikeOwingParts(built, true);
    ASSERT_TRUE(empty.OwesParts());
    empty.Load(definition, true, true);
    EXPECT_FALSE(empty.OwesParts());
    CCompoundSprite loaded(CVec2(), definition, nullptr);
    ExpectSameParts(loaded, empty, "loaded anew over owed parts");

    // A compound that owes its parts, taken as the built one, hands on the copies it owed.
    CCompoundSprite middle(CVec2(), nullptr, nullptr);
    middle.LoadLike(built);
    middle.GetParts()[0]->SetXY(40.0f, 50.0f);
    middle.LoadLikeOwingParts(built, true);
    CCompoundSprite last(CVec2(), nullptr, nullptr);
    last.LoadLike(middle);
    ExpectSameParts(fresh, last, "copied from a compound owing its parts");

    // Owed copies of a built compound that changed its layout since are not taken: logged, the
    // parts stay as they were.
    folder.WriteFile(kLayouts + "menu.json", MenuLayout(1));
    SCompoundSprite* menu = textures->LoadCompound(kLayouts, "menu.json", false);
    ASSERT_NE(menu, nullptr);
    CCompoundSprite changing(CVec2(), definition, nullptr);
    CCompoundSprite owing(CVec2(), nullptr, nullptr);
    owing.LoadLike(changing);
    owing.LoadLikeOwingParts(changing, true);
    ASSERT_TRUE(owing.OwesParts());
    changing.Load(menu, true, true);
    CCaptureLog log;
    EXPECT_EQ(owing.GetParts().size(), 2u);
    EXPECT_FALSE(owing.OwesParts());
    EXPECT_TRUE(log.HasLineContaining("owed parts were of a compound that changed since"));
}

// RemoveSprite takes one part out of the compound's list, keeping the others in their order, and
// leaves the part itself under the root; a sprite that is not a part changes nothing.
TEST_F(CompoundSpriteTest, RemovingAPartLeavesTheOthersInOrder)
{
    folder.WriteFile(kLayouts + "menu.json", MenuLayout(1));
    CCaptureLog log;
    SCompoundSprite* definition = textures->LoadCompound(kLayouts, "menu.json", false);
    ASSERT_NE(definition, nullptr);
    const struct
    {
        int removed; // the part's index, or -1 for a sprite that is not a part
        std::vector<int> kept;
    } cases[] = {{0, {1, 2}}, {1, {0, 2}}, {2, {0, 1}}, {-1, {0, 1, 2}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.removed);
        CCompoundSprite sprite(CVec2(), definition, nullptr);
        ASSERT_EQ(sprite.GetParts().size(), 3u);
        const std::vector<CSprite*> parts(sprite.GetParts().begin(), sprite.GetParts().end());
        CSprite stranger(CVec2(), nullptr, false);
        std::unique_ptr<CSprite> removed(c.removed >= 0 ? parts[static_cast<size_t>(c.removed)] : nullptr);
        sprite.RemoveSprite(removed != nullptr ? removed.get() : &stranger);
        std::vector<CSprite*> expected;
        for (const int index : c.kept)
            expected.push_back(parts[static_cast<size_t>(index)]);
        EXPECT_EQ(std::vector<CSprite*>(sprite.GetParts().begin(), sprite.GetParts().end()), expected);
        if (removed != nullptr)
        {
            EXPECT_EQ(removed->GetParent(), sprite.GetRoot());
        }
        // The nested badge's star is found through the parts only while the badge is one.
        EXPECT_EQ(sprite.GetSpriteByName("star") != nullptr, c.removed != 1);
    }
}

// A sheet that defines a known frame again rewrites its record in place: a compound built before
// holds the old frame, so copies of its parts are no longer what loading gives.
TEST_F(CompoundSpriteTest, LoadLikeLoadsAnewOnceAFrameIsRewritten)
{
    ASSERT_NE(textures->AddSpriteInfoStruct("menu", "gem", GemFrame(8.0f, 6.0f)), nullptr);
    folder.WriteFile(kLayouts + "gems.json", GemLayout());
    SCompoundSprite* definition = textures->LoadCompound(kLayouts, "gems.json", false);
    ASSERT_NE(definition, nullptr);
    CCompoundSprite built(CVec2(), definition, nullptr);
    ASSERT_EQ(built.GetParts()[1]->GetSize(), CVec2(8.0f, 6.0f));

    CCaptureLog log;
    ASSERT_NE(textures->AddSpriteInfoStruct("menu", "gem", GemFrame(12.0f, 4.0f)), nullptr);
    CCompoundSprite loaded(CVec2(), nullptr, nullptr);
    loaded.Load(definition, true, true);
    CCompoundSprite copied(CVec2(), nullptr, nullptr);
    copied.LoadLike(built);
    EXPECT_EQ(copied.GetParts()[1]->GetSize(), CVec2(12.0f, 4.0f));
    ExpectSameParts(loaded, copied, "rewritten");
    // An answer noted before the rewrite does not stand for the rewritten frames.
    CCompoundSprite copiedAsNoted(CVec2(), nullptr, nullptr);
    copiedAsNoted.LoadLike(built, true);
    ExpectSameParts(loaded, copiedAsNoted, "rewritten, parts to copy noted");

    // Built after the rewrite, the parts are copied again.
    CCompoundSprite rebuilt(CVec2(), definition, nullptr);
    CCompoundSprite copiedAgain(CVec2(), nullptr, nullptr);
    copiedAgain.LoadLike(rebuilt);
    ExpectSameParts(loaded, copiedAgain, "built after");
}

// A compound that already holds a layout's parts (an animated one with a nested layout, or a
// still one) drops them all when it copies another: it ends as one loading the other over them.
TEST_F(CompoundSpriteTest, LoadLikeOverHeldPartsDropsThemAll)
{
    ASSERT_NE(textures->AddSpriteInfoStruct("menu", "gem", GemFrame(8.0f, 6.0f)), nullptr);
    folder.WriteFile(kLayouts + "menu.json", MenuLayout(1));
    folder.WriteFile(kLayouts + "gems.json", GemLayout());
    folder.WriteFile(kLayouts + "still.json", R"({"stageOptions": {"Version": 1},
      "SpriteInfo": [{"SpriteInfo": "title", "Texture": "menu"}],
      "actors": [{"uid": 2, "sprite": "title", "Position": [5, 1], "Scale": [1, 1], "Alignment": [0, 0],
                  "Alpha": 1}]})");
    CCaptureLog log;
    const char* const files[] = {"menu.json", "gems.json", "still.json"};
    for (const char* heldFile : files)
    {
        SCompoundSprite* held = textures->LoadCompound(kLayouts, heldFile, false);
        ASSERT_NE(held, nullptr) << heldFile;
        for (const char* copiedFile : files)
        {
            const std::string where = std::string(heldFile) + " then " + copiedFile;
            SCompoundSprite* definition = textures->LoadCompound(kLayouts, copiedFile, false);
            ASSERT_NE(definition, nullptr) << where;
            CCompoundSprite built(CVec2(), definition, nullptr);
            CCompoundSprite loaded(CVec2(), held, nullptr);
            loaded.Load(definition, true, true);
            CCompoundSprite copied(CVec2(), held, nullptr);
            ASSERT_FALSE(copied.GetParts().empty()) << where;
            copied.LoadLike(built);
            ExpectSameParts(loaded, copied, where);
            EXPECT_EQ(copied.GetParts().size(), definition->actors.size()) << where;
            EXPECT_EQ(copied.GetAnimationSystem() != nullptr, definition->pAnimation != nullptr) << where;
            EXPECT_NE(copied.GetAnimationSystem(), built.GetAnimationSystem()) << where;
        }
    }
}

// A new compound is the node a frameless sprite at its place is, with its root as its one child,
// both dirty, so that the first draw places them.
TEST_F(CompoundSpriteTest, ANewCompoundIsAFramelessNodeAtItsPlaceOverItsRoot)
{
    const CVec2 places[] = {CVec2(0.0f, 0.0f), CVec2(3.0f, -4.5f), CVec2(-0.0f, 1e-30f)};
    for (const CVec2& place : places)
    {
        SCOPED_TRACE(place.x);
        const CSprite plain(place, nullptr, false);
        const CCompoundSprite compound(place, nullptr, nullptr);
        EXPECT_TRUE(SameBits(&compound.GetXY(), &plain.GetXY(), sizeof(CVec2)));
        EXPECT_EQ(compound.IsDirty(), plain.IsDirty());
        EXPECT_TRUE(compound.IsDirty());
        EXPECT_EQ(compound.GetSize(), plain.GetSize());
        EXPECT_EQ(compound.GetHalfSize(), plain.GetHalfSize());
        EXPECT_EQ(compound.GetScale(), plain.GetScale());
        EXPECT_EQ(compound.GetAngle(), plain.GetAngle());
        EXPECT_EQ(compound.GetTexture(), nullptr);
        EXPECT_EQ(compound.GetVertexCount(), 0u);
        EXPECT_EQ(compound.AreVerticesStale(), plain.AreVerticesStale());
        EXPECT_EQ(compound.GetShader(), plain.GetShader());
        EXPECT_EQ(compound.GetEffectiveColourMultiplier(), plain.GetEffectiveColourMultiplier());
        EXPECT_EQ(compound.IsStatic(), plain.IsStatic());
        EXPECT_EQ(compound.GetSpriteKind(), CSprite::kCompoundSprite);
        EXPECT_EQ(compound.GetParent(), nullptr);

        ASSERT_NE(compound.GetRoot(), nullptr);
        EXPECT_EQ(compound.GetRoot()->GetParent(), &compound);
        EXPECT_TRUE(compound.GetRoot()->IsDirty());
        EXPECT_FALSE(compound.GetRoot()->GetDefaultDirtyState());
        std::vector<const CBasePositionableObject*> children;
        for (const CBasePositionableObject& child : compound.GetChildren())
            children.push_back(&child);
        EXPECT_EQ(children, std::vector<const CBasePositionableObject*>{compound.GetRoot()});
    }
}

// The parts hang under the compound's root, its one child. Deleting the compound's children drops
// the root with the parts, and a node hung under the root by hand is left without a parent, as it
// is when the compound itself goes.
TEST_F(CompoundSpriteTest, TheRootHoldsThePartsUntilTheChildrenGo)
{
    folder.WriteFile(kLayouts + "menu.json", MenuLayout(1));
    CCaptureLog log;
    SCompoundSprite* definition = textures->LoadCompound(kLayouts, "menu.json", false);
    ASSERT_NE(definition, nullptr);
    const struct
    {
        const char* name;
        bool deleteChildren;
    } ends[] = {{"children deleted", true}, {"compound gone", false}};
    for (const auto& end : ends)
    {
        SCOPED_TRACE(end.name);
        CBasePositionableObject byHand;
        auto compound = std::make_unique<CCompoundSprite>(CVec2(4.0f, 5.0f), definition, nullptr);
        CBasePositionableObject* root = compound->GetRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetParent(), compound.get());
        ASSERT_EQ(std::distance(compound->GetChildren().begin(), compound->GetChildren().end()), 1);
        EXPECT_EQ(&compound->GetChildren().front(), root);
        ASSERT_EQ(compound->GetParts().size(), definition->actors.size());
        for (const CSprite* part : compound->GetParts())
            EXPECT_EQ(part->GetParent(), root);
        root->AddChild(&byHand);
        ASSERT_EQ(byHand.GetParent(), root);
        byHand.UpdateTransform(false);
        ASSERT_FALSE(byHand.IsDirty());

        if (end.deleteChildren)
        {
            compound->DeleteChildren();
            EXPECT_EQ(compound->GetRoot(), nullptr);
            EXPECT_TRUE(compound->GetParts().empty());
            EXPECT_TRUE(compound->GetChildren().empty());
        }
        else
        {
            compound.reset();
        }
        EXPECT_EQ(byHand.GetParent(), nullptr);
        EXPECT_TRUE(byHand.IsDirty());
    }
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
