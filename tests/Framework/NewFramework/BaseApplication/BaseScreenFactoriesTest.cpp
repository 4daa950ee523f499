// The screen's one-call factories: each object lands under the parent with its position, frame,
// alignment, text and colour; layouts become looping compound sprites; misses are survivable.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "tests/Framework/NewFramework/Graphics/Objects/TextFontFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// One frame "play" on the "menu" sheet, a fallback frame on the "error" sheet, and a layout with a
// timeline over the menu frame.
class BaseScreenFactoriesTest : public TextFontFixture
{
protected:
    void SetUp() override
    {
        TextFontFixture::SetUp();
        textures.AddTexture("menu", 64, 64);
        textures.AddTexture("error", 64, 64);
        play = AddFrame("menu", "play", 20.0f);
        notFound = AddFrame("error", "sprite_not_found", 4.0f);
        AddFrame("error", "texture_not_found", 4.0f);
        resources.WriteFile("Assets/JSON/UILayout/spin.json", R"({"stageOptions": {"Version": 1, "StageLength": 2},
  "SpriteInfo": [{"SpriteInfo": "play", "Texture": "menu"}],
  "actors": [{"type": 1, "uid": 11, "sprite": "play", "Position": [0, 0], "Scale": [1, 1], "Alignment": [0, 0],
              "Alpha": 1}],
  "timelines": [{"spriteuid": 11, "stage": [{"Time": 0, "Position": [0, 0], "Scale": [1, 1]},
                                           {"Time": 1, "Position": [9, 0], "Scale": [1, 1]}]}]})");
        screen.m_pTextureManager = &textures;
        screen.m_pFontManager = fonts.get();
    }

    SSpriteInfo* AddFrame(const std::string& sheet, const std::string& name, float size)
    {
        auto* record = new SSpriteInfo();
        record->fW = size;
        record->fH = size;
        return textures.AddSpriteInfoStruct(sheet, name, record);
    }

    static void ExpectPlaced(const CBasePositionableObject* node, const CBasePositionableObject* parent, CVec2 pos,
                             SPRITE_ALIGNMENT ax, SPRITE_ALIGNMENT ay)
    {
        EXPECT_EQ(node->GetParent(), parent);
        EXPECT_EQ(node->GetXY(), pos);
        EXPECT_EQ(node->GetAlignmentX(), ax);
        EXPECT_EQ(node->GetAlignmentY(), ay);
    }

    CBaseScreen screen{"Menu"};
    CBasePositionableObject parent;
    SSpriteInfo* play = nullptr;
    SSpriteInfo* notFound = nullptr;
};
} // namespace

TEST_F(BaseScreenFactoriesTest, SpriteShowsTheSheetFrameAlignedUnderTheParent)
{
    CSprite* raw = nullptr;
    screen.SetupSprite(&raw, &parent, CVec2(5.0f, 6.0f), "menu", "play", SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    std::unique_ptr<CSprite> sprite(raw);
    ASSERT_NE(sprite, nullptr);
    ExpectPlaced(sprite.get(), &parent, CVec2(5.0f, 6.0f), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    EXPECT_EQ(sprite->GetSpriteInfoStruct(), play);
    EXPECT_EQ(sprite->GetSpriteKind(), CSprite::kPlainSprite);
}

TEST_F(BaseScreenFactoriesTest, WithoutParentTheObjectStaysDetached)
{
    CSprite* raw = nullptr;
    screen.SetupSprite(&raw, nullptr, CVec2(1.0f, 2.0f), "menu", "play", SPRITE_ALIGNMENT_RIGHT,
                       SPRITE_ALIGNMENT_BOTTOM);
    std::unique_ptr<CSprite> sprite(raw);
    ExpectPlaced(sprite.get(), nullptr, CVec2(1.0f, 2.0f), SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
}

TEST_F(BaseScreenFactoriesTest, MissingFrameFallsBackToTheErrorSheet)
{
    CSprite* raw = nullptr;
    screen.SetupSprite(&raw, &parent, CVec2(), "menu", "nope", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    std::unique_ptr<CSprite> sprite(raw);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetSpriteInfoStruct(), notFound);
    EXPECT_EQ(sprite->GetParent(), &parent);
}

TEST_F(BaseScreenFactoriesTest, WithoutTextureManagerTheSpriteIsBlankAndLogged)
{
    CBaseScreen bare("Bare");
    CCaptureLog log;
    CSprite* raw = nullptr;
    bare.SetupSprite(&raw, &parent, CVec2(), "menu", "play", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    std::unique_ptr<CSprite> sprite(raw);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetSpriteInfoStruct(), nullptr);
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(BaseScreenFactoriesTest, LayoutNameBuildsALoopingCompoundSprite)
{
    CSprite* raw = nullptr;
    screen.CreateSpriteOrCompound(&raw, &parent, CVec2(3.0f, 4.0f), "menu", "Assets/JSON/UILayout/spin.json",
                                  SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    std::unique_ptr<CSprite> sprite(raw);
    auto* compound = dynamic_cast<CCompoundSprite*>(sprite.get());
    ASSERT_NE(compound, nullptr);
    ExpectPlaced(compound, &parent, CVec2(3.0f, 4.0f), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    ASSERT_NE(compound->GetAnimationSystem(), nullptr);
    EXPECT_EQ(compound->GetAnimationSystem()->GetPlayMode(), CAnimationSystem::PLAY_LOOPING);
    EXPECT_NE(textures.GetCompoundPtr("spin.jsonAssets/JSON/UILayout/", false), nullptr);
}

TEST_F(BaseScreenFactoriesTest, OtherNamesBuildAPlainSprite)
{
    for (const std::string name : {"play", ".json", "play.jsonx"})
    {
        SCOPED_TRACE(name);
        CSprite* raw = nullptr;
        screen.CreateSpriteOrCompound(&raw, &parent, CVec2(), "menu", name, SPRITE_ALIGNMENT_CENTRE,
                                      SPRITE_ALIGNMENT_CENTRE);
        std::unique_ptr<CSprite> sprite(raw);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(dynamic_cast<CCompoundSprite*>(sprite.get()), nullptr);
        EXPECT_EQ(sprite->GetParent(), &parent);
    }
}

TEST_F(BaseScreenFactoriesTest, MissingLayoutGivesAnEmptyCompoundWithoutCrashing)
{
    CSprite* raw = nullptr;
    screen.CreateSpriteOrCompound(&raw, &parent, CVec2(), "menu", "Assets/JSON/UILayout/gone.json",
                                  SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    std::unique_ptr<CSprite> sprite(raw);
    auto* compound = dynamic_cast<CCompoundSprite*>(sprite.get());
    ASSERT_NE(compound, nullptr);
    EXPECT_EQ(compound->GetParent(), &parent);
}

TEST_F(BaseScreenFactoriesTest, SpriteButtonTakesNameFrameAndPlace)
{
    CSpriteButton* raw = nullptr;
    screen.SetupButton("Play", &raw, &parent, CVec2(7.0f, 8.0f), "menu", "play", SPRITE_ALIGNMENT_RIGHT,
                       SPRITE_ALIGNMENT_TOP, true);
    std::unique_ptr<CSpriteButton> button(raw);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetName(), "Play");
    EXPECT_EQ(button->GetSpriteInfoStruct(), play);
    ExpectPlaced(button.get(), &parent, CVec2(7.0f, 8.0f), SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
}

TEST_F(BaseScreenFactoriesTest, ColouredButtonColoursAllFourCorners)
{
    const CRGBA colour(10, 20, 30, 40);
    CColouredButton* raw = nullptr;
    screen.SetupColouredButton("Dim", &raw, &parent, CVec2(1.0f, 1.0f), CVec2(30.0f, 12.0f), colour,
                               SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM, false);
    std::unique_ptr<CColouredButton> button(raw);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetName(), "Dim");
    EXPECT_EQ(button->GetSize(), CVec2(30.0f, 12.0f));
    ExpectPlaced(button.get(), &parent, CVec2(1.0f, 1.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(button->GetCornerColour(corner), colour) << corner;
}

TEST_F(BaseScreenFactoriesTest, TextObjectTakesFontTextAndColour)
{
    const CRGBA colour(200, 100, 50, 255);
    CTextObject* raw = nullptr;
    screen.SetupTextObject(&raw, &parent, font, CVec2(2.0f, 3.0f), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, "hello",
                           colour);
    std::unique_ptr<CTextObject> text(raw);
    ASSERT_NE(text, nullptr);
    ExpectPlaced(text.get(), &parent, CVec2(2.0f, 3.0f), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    EXPECT_EQ(text->GetFont(), font);
    EXPECT_EQ(text->GetText(), "hello");
    EXPECT_EQ(text->GetColourTop(), colour);
    EXPECT_EQ(text->GetColourBottom(), colour);
}

TEST_F(BaseScreenFactoriesTest, TextObjectWithoutFontIsStillBuiltAttachedAndLogged)
{
    CCaptureLog log;
    CTextObject* raw = nullptr;
    screen.SetupTextObject(&raw, &parent, nullptr, CVec2(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, "hi",
                           CRGBA(1, 2, 3, 4));
    std::unique_ptr<CTextObject> text(raw);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetParent(), &parent);
    EXPECT_EQ(text->GetFont(), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Attempting to set font of text object to NULL, please don't do that!"));
}
