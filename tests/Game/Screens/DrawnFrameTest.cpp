// The frame record the screen walker reads: the box a drawn sprite covers, through the transforms
// that move, stretch, mirror and turn it, and each object once a frame, from a fresh record.
#include "tests/Support/DrawnFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"

namespace
{
// A 20 × 40 cell, drawn about its centre, and a font of a few letters.
class DrawnFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources.WriteSheet("Low", "drawn_sheet", 32, 64, R"(<Cell name="cell" x="0" y="0" w="20" h="40"/>)");
        ASSERT_TRUE(textures.LoadTextureXMLFile(resources.WriteSheetList({"drawn_sheet"}), false));
        info = textures.GetSpriteInfoPtr("drawn_sheet", "cell");
        ASSERT_NE(info, nullptr);
        std::string chars;
        int x = 0;
        for (char c : std::string("abehlo"))
            chars += CGraphicsResources::Char(static_cast<unsigned char>(c), x++, 10);
        resources.WriteFont("Low", "body", chars);
        fonts = std::make_unique<CFontManager>(&textures, resources.FileIO());
        font = fonts->AddFont(SLocalisedFontInfo("Body", "body", 1.0f, false, false, false, CRGBA(0, 0, 0, 255), 0.1f));
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override
    {
        font.reset();
        fonts.reset();
    }

    CGraphicsResources resources;
    CQueueingTextureLoader loader;
    CTextureManager textures{&loader, resources.FileIO()};
    const SSpriteInfo* info = nullptr;
    std::unique_ptr<CFontManager> fonts;
    std::shared_ptr<CFont> font;
};

struct SBoxCase
{
    const char* name;
    CVec2 scale;
    float degrees;
    CVec2 min;
    CVec2 max;
};

const SBoxCase kBoxCases[] = {
    {"AsCut", {1.0f, 1.0f}, 0.0f, {90.0f, 30.0f}, {110.0f, 70.0f}},
    {"Stretched", {2.0f, 0.5f}, 0.0f, {80.0f, 40.0f}, {120.0f, 60.0f}},
    {"MirroredAcross", {-1.0f, 1.0f}, 0.0f, {90.0f, 30.0f}, {110.0f, 70.0f}},
    {"MirroredBothWaysAndStretched", {-2.0f, -0.5f}, 0.0f, {80.0f, 40.0f}, {120.0f, 60.0f}},
    {"TurnedAQuarter", {1.0f, 1.0f}, 90.0f, {80.0f, 40.0f}, {120.0f, 60.0f}},
    {"TurnedAnEighth", {1.0f, 1.0f}, 45.0f, {78.7868f, 28.7868f}, {121.2132f, 71.2132f}},
};

TEST_F(DrawnFrameTest, ASpritesBoxIsWhereItsTransformPutsItsCorners)
{
    for (const SBoxCase& row : kBoxCases)
    {
        SCOPED_TRACE(row.name);
        auto sprite = std::make_unique<CSprite>(CVec2(100.0f, 50.0f), info, false);
        sprite->SetScale(row.scale);
        sprite->SetAngle(row.degrees);
        sprite->UpdateTransform(true);
        CDrawnFrame drawn;
        sprite->Draw(true);
        ASSERT_EQ(drawn.Objects().size(), 1u);
        const SDrawnBox& box = drawn.Objects()[0].box;
        EXPECT_NEAR(box.min.x, row.min.x, 0.01f);
        EXPECT_NEAR(box.min.y, row.min.y, 0.01f);
        EXPECT_NEAR(box.max.x, row.max.x, 0.01f);
        EXPECT_NEAR(box.max.y, row.max.y, 0.01f);
        EXPECT_TRUE(drawn.Objects()[0].visible);
    }
}

// The record reuses its slots and its table of seen nodes from frame to frame: a node drawn twice
// counts once, however many a frame holds, and a slot keeps nothing of what it held last frame.
TEST_F(DrawnFrameTest, EachObjectIsRecordedOnceAFrameAndAClearedFrameKeepsNothingOfTheLast)
{
    CTextObject hello(font, "hello");
    CTextObject ab(font, "ab");
    std::vector<std::unique_ptr<CSprite>> sprites;
    // More nodes than the seen table first holds, so that it grows while a frame is recorded.
    for (int i = 0; i < 1500; ++i)
    {
        sprites.push_back(std::make_unique<CSprite>(CVec2(static_cast<float>(i), 50.0f), info, false));
        sprites.back()->UpdateTransform(true);
    }
    CDrawnFrame drawn;

    // 1. A text, then every sprite twice.
    drawn.ObjectDrawn(hello);
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& sprite : sprites)
            drawn.ObjectDrawn(*sprite);
    ASSERT_EQ(drawn.Objects().size(), sprites.size() + 1);
    EXPECT_EQ(drawn.Objects()[0].text, &hello);
    EXPECT_EQ(drawn.Objects()[0].said, "hello");
    for (size_t i = 0; i < sprites.size(); ++i)
        ASSERT_EQ(drawn.Objects()[i + 1].node, sprites[i].get()) << i;
    EXPECT_NEAR(drawn.Objects()[1].box.min.x, -10.0f, 0.01f);
    EXPECT_NEAR(drawn.Objects()[1500].box.min.x, 1489.0f, 0.01f);

    // 2. The text's slot now holds a sprite, and the next slot a shorter text.
    drawn.Clear();
    EXPECT_TRUE(drawn.Objects().empty());
    drawn.ObjectDrawn(*sprites[7]);
    drawn.ObjectDrawn(ab);
    drawn.ObjectDrawn(*sprites[7]);
    ASSERT_EQ(drawn.Objects().size(), 2u);
    const SDrawnObject& sprite = drawn.Objects()[0];
    EXPECT_EQ(sprite.node, sprites[7].get());
    EXPECT_EQ(sprite.text, nullptr);
    EXPECT_TRUE(sprite.said.empty());
    EXPECT_EQ(sprite.sprite, sprites[7].get());
    EXPECT_NEAR(sprite.box.min.x, -3.0f, 0.01f);
    EXPECT_NEAR(sprite.box.max.x, 17.0f, 0.01f);
    const SDrawnObject& text = drawn.Objects()[1];
    EXPECT_EQ(text.text, &ab);
    EXPECT_EQ(text.said, "ab");
    EXPECT_EQ(text.sprite, nullptr);
    EXPECT_EQ(text.picture, nullptr);

    // 3. A frame that draws nothing records nothing, and the nodes of the last are new again.
    drawn.Clear();
    EXPECT_TRUE(drawn.Objects().empty());
    drawn.Clear();
    drawn.ObjectDrawn(hello);
    ASSERT_EQ(drawn.Objects().size(), 1u);
    EXPECT_EQ(drawn.Objects()[0].said, "hello");
}
} // namespace
