// The frame record the screen walker reads: the box a drawn sprite covers, through the transforms
// that move, stretch, mirror and turn it.
#include "tests/Support/DrawnFrame.h"

#include <gtest/gtest.h>

#include <memory>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"

namespace
{
// A 20 × 40 cell, drawn about its centre.
class DrawnFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources.WriteSheet("Low", "drawn_sheet", 32, 64, R"(<Cell name="cell" x="0" y="0" w="20" h="40"/>)");
        ASSERT_TRUE(textures.LoadTextureXMLFile(resources.WriteSheetList({"drawn_sheet"}), false));
        info = textures.GetSpriteInfoPtr("drawn_sheet", "cell");
        ASSERT_NE(info, nullptr);
    }

    CGraphicsResources resources;
    CQueueingTextureLoader loader;
    CTextureManager textures{&loader, resources.FileIO()};
    const SSpriteInfo* info = nullptr;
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
} // namespace
