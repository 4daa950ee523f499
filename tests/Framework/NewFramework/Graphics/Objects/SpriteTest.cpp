// Sprites: frames from sheets drawn into the render manager's batches with alignment, corner
// colours, two colour multipliers and static baking.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// A 64 × 32 sheet "ui" at Low size: "wide" is 32 × 16 from x = 16, so its vertices lie at ±16,
// ±8 and its u from 0.25 to 0.75, v from 0 to 0.5; "square" is 16 × 16 below it. "other" is a
// second sheet with a cell of the same size as "wide".
class SpriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources.WriteSheet("Low", "ui", 64, 32,
                             R"(<Cell name="wide" x="16" y="0" w="32" h="16"/>)"
                             R"(<Cell name="square" x="0" y="16" w="16" h="16"/>)");
        resources.WriteSheet("Low", "other", 64, 32, R"(<Cell name="wide" x="0" y="0" w="32" h="16"/>)");
        ASSERT_TRUE(textures.LoadTextureXMLFile(resources.WriteSheetList({"ui", "other"}), false));
        wide = textures.GetSpriteInfoPtr("ui", "wide");
        square = textures.GetSpriteInfoPtr("ui", "square");
        otherWide = textures.GetSpriteInfoPtr("other", "wide");
        ASSERT_NE(wide, nullptr);
        ASSERT_NE(square, nullptr);
        ASSERT_NE(otherWide, nullptr);
    }

    // The vertices the open batch holds.
    static std::vector<STexturedVertex> BatchVertices()
    {
        IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetOpenBatch();
        if (!batch)
            return {};
        const auto* vertices = static_cast<const STexturedVertex*>(batch->m_pVertexData);
        return std::vector<STexturedVertex>(vertices, vertices + batch->m_uVertexCount);
    }

    // The batches started in the frame being recorded (the queue keeps them under its draw slot,
    // which frees them after they are drawn).
    static size_t BatchCount()
    {
        CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
        return queue->GetGenericBatchCount(queue->GetDrawIndex());
    }

    CGraphicsResources resources;
    CQueueingTextureLoader loader;
    CTextureManager textures{&loader, resources.FileIO()};
    const SSpriteInfo* wide = nullptr;
    const SSpriteInfo* square = nullptr;
    const SSpriteInfo* otherWide = nullptr;
};

void ExpectVertex(const STexturedVertex& actual, float x, float y, float u, float v, CRGBA colour, int index)
{
    SCOPED_TRACE("vertex " + std::to_string(index));
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.u, u);
    EXPECT_FLOAT_EQ(actual.v, v);
    EXPECT_EQ(actual.colour, colour);
}
} // namespace

// --- Drawing into the batch ---

TEST_F(SpriteTest, DrawAppendsAlignedPositionsFrameTextureCoordinatesAndCornerColours)
{
    CSprite sprite(CVec2(100.0f, 50.0f), wide, false);
    sprite.SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    const CRGBA red(255, 0, 0, 255);
    const CRGBA green(0, 255, 0, 255);
    const CRGBA blue(0, 0, 255, 255);
    const CRGBA grey(128, 128, 128, 64);
    sprite.SetColour(red, SPRITE_CORNER_TOP_LEFT);
    sprite.SetColour(green, SPRITE_CORNER_TOP_RIGHT);
    sprite.SetColour(blue, SPRITE_CORNER_BOTTOM_LEFT);
    sprite.SetColour(grey, SPRITE_CORNER_BOTTOM_RIGHT);

    sprite.Draw(true);

    // Left and top alignment put the box's top-left corner on the position: (100, 50) to
    // (132, 66). The frame's vertices are two triangles: top-left, top-right, bottom-right twice,
    // bottom-left, top-left.
    const std::vector<STexturedVertex> drawn = BatchVertices();
    ASSERT_EQ(drawn.size(), 6u);
    ExpectVertex(drawn[0], 100, 50, 0.25f, 0.0f, red, 0);
    ExpectVertex(drawn[1], 132, 50, 0.75f, 0.0f, green, 1);
    ExpectVertex(drawn[2], 132, 66, 0.75f, 0.5f, grey, 2);
    ExpectVertex(drawn[3], 132, 66, 0.75f, 0.5f, grey, 3);
    ExpectVertex(drawn[4], 100, 66, 0.25f, 0.5f, blue, 4);
    ExpectVertex(drawn[5], 100, 50, 0.25f, 0.0f, red, 5);

    // The sprite's own vertices stay in its frame.
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].x, 0.0f);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].y, 0.0f);
}

TEST_F(SpriteTest, DrawUsesTheFramesTextureAndTheDefaultShader)
{
    CSprite sprite(CVec2(0.0f, 0.0f), wide, false);
    EXPECT_EQ(sprite.GetTexture(), wide->pTexture);
    EXPECT_EQ(sprite.GetShader(), StringHelper::CalculateFNV("default"));
    EXPECT_EQ(sprite.GetWH(), CVec2(32.0f, 16.0f));
    EXPECT_EQ(sprite.GetHalfSize(), CVec2(16.0f, 8.0f));
    EXPECT_EQ(sprite.GetBaseObjectType(), BASE_OBJECT_TEXTURED);
}

TEST_F(SpriteTest, ANonStaticSpriteIsDrawnWithItsWorldMatrix)
{
    CBasePositionableObject parent;
    parent.SetXY(100.0f, 0.0f);
    auto* sprite = new CSprite(CVec2(10.0f, 20.0f), wide, false);
    parent.AddChild(sprite);
    sprite->SetScale(2.0f, 2.0f);

    parent.Draw(true);

    const std::vector<STexturedVertex> drawn = BatchVertices();
    ASSERT_EQ(drawn.size(), 6u);
    // Top-left (-16, -8) scaled by 2, then moved by the sprite's and the parent's positions.
    EXPECT_FLOAT_EQ(drawn[0].x, 100.0f + 10.0f - 32.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 20.0f - 16.0f);
    parent.DeleteChildren();
}

TEST_F(SpriteTest, TwoSpritesWithOneTextureAndShaderShareOneBatch)
{
    CSprite first(CVec2(0.0f, 0.0f), wide, false);
    CSprite second(CVec2(50.0f, 0.0f), square, false);

    first.Draw(true);
    IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetOpenBatch();
    second.Draw(true);

    EXPECT_EQ(CRenderManager::GetSingletonPtr()->GetOpenBatch(), batch);
    EXPECT_EQ(BatchVertices().size(), 12u);
    EXPECT_EQ(BatchCount(), 1u);
}

TEST_F(SpriteTest, AnotherTextureOrShaderStartsANewBatch)
{
    CSprite first(CVec2(0.0f, 0.0f), wide, false);
    CSprite otherSheet(CVec2(0.0f, 0.0f), otherWide, false);
    CSprite otherShader(CVec2(0.0f, 0.0f), otherWide, false);
    otherShader.SetShader(StringHelper::CalculateFNV("saturation"));

    first.Draw(true);
    otherSheet.Draw(true);
    otherShader.Draw(true);

    EXPECT_EQ(BatchCount(), 3u);
    EXPECT_EQ(BatchVertices().size(), 6u);
}

TEST_F(SpriteTest, AnInvisibleSpriteDrawsNeitherItselfNorItsChildren)
{
    CSprite sprite(CVec2(0.0f, 0.0f), wide, false);
    auto* child = new CSprite(CVec2(0.0f, 0.0f), wide, false);
    sprite.AddChild(child);
    sprite.m_bVisible = false;

    sprite.Draw(true);

    EXPECT_TRUE(BatchVertices().empty());
    sprite.DeleteChildren();
}

TEST_F(SpriteTest, ChildrenAreDrawnAfterTheSpriteOnlyWhenAsked)
{
    CSprite sprite(CVec2(0.0f, 0.0f), wide, false);
    auto* child = new CSprite(CVec2(0.0f, 0.0f), square, false);
    sprite.AddChild(child);

    sprite.Draw(false);
    EXPECT_EQ(BatchVertices().size(), 6u);
    sprite.Draw(true);
    EXPECT_EQ(BatchVertices().size(), 18u);
    sprite.DeleteChildren();
}

// --- Colour multipliers ---

TEST_F(SpriteTest, MultipliersScaleTheDrawnColourBytesButNotTheStoredOnes)
{
    struct SCase
    {
        const char* name;
        CVec4 primary;
        CVec4 secondary;
        CRGBA drawn; // of a vertex coloured (200, 100, 50, 255)
    };
    const std::vector<SCase> cases = {
        {"none", CVec4(1, 1, 1, 1), CVec4(1, 1, 1, 1), CRGBA(200, 100, 50, 255)},
        {"secondary halves", CVec4(1, 1, 1, 1), CVec4(0.5f, 0.5f, 0.5f, 1), CRGBA(100, 50, 25, 255)},
        {"product of both", CVec4(0.5f, 1, 1, 0.5f), CVec4(1, 0.5f, 1, 1), CRGBA(100, 50, 50, 127)},
        {"above one wraps", CVec4(2, 1, 1, 1), CVec4(1, 1, 1, 1), CRGBA(144, 100, 50, 255)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRenderManager::DestroySingleton();
        CRenderQueue::DestroySingleton();
        CSprite sprite(CVec2(0.0f, 0.0f), wide, false);
        sprite.SetColour(CRGBA(200, 100, 50, 255), SPRITE_CORNER_ALL);
        sprite.m_vColourMultiplier = c.primary;
        sprite.UpdateColourMultiplayTable();
        sprite.SetSecondaryColourMultiply(c.secondary);

        sprite.Draw(true);

        const std::vector<STexturedVertex> drawn = BatchVertices();
        ASSERT_EQ(drawn.size(), 6u);
        for (const STexturedVertex& vertex : drawn)
            EXPECT_EQ(vertex.colour, c.drawn);
        EXPECT_EQ(sprite.GetVertices()[2].colour, CRGBA(200, 100, 50, 255));
    }
}

TEST_F(SpriteTest, TheEffectiveMultiplierIsAlwaysThePrimaryTimesTheSecondary)
{
    CSprite sprite(CVec2(0.0f, 0.0f), wide, false);
    sprite.SetSecondaryColourMultiply(CVec4(0.5f, 0.25f, 1.0f, 2.0f));
    EXPECT_EQ(sprite.GetEffectiveColourMultiplier(), CVec4(0.5f, 0.25f, 1.0f, 2.0f));
    sprite.m_vColourMultiplier = CVec4(0.5f, 2.0f, 0.0f, 0.5f);
    sprite.UpdateColourMultiplayTable();
    EXPECT_EQ(sprite.GetEffectiveColourMultiplier(), CVec4(0.25f, 0.5f, 0.0f, 1.0f));
}

// --- Static baking ---

TEST_F(SpriteTest, AStaticSpriteIsBakedOnceAndDrawnWithItsParentsCurrentMatrix)
{
    CBasePositionableObject parent;
    parent.SetXY(100.0f, 0.0f);
    auto* sprite = new CSprite(CVec2(10.0f, 20.0f), wide, true);
    parent.AddChild(sprite);

    // The bake holds the position it had when it was made; moving it later changes nothing drawn.
    ASSERT_TRUE(sprite->IsStatic());
    EXPECT_FLOAT_EQ(sprite->GetVertices()[1].x, 16.0f + 10.0f);
    EXPECT_FLOAT_EQ(sprite->GetVertices()[1].y, -8.0f + 20.0f);
    sprite->SetXY(500.0f, 500.0f);

    parent.Draw(true);

    const std::vector<STexturedVertex> drawn = BatchVertices();
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_FLOAT_EQ(drawn[1].x, 16.0f + 10.0f + 100.0f);
    EXPECT_FLOAT_EQ(drawn[1].y, -8.0f + 20.0f);
    parent.DeleteChildren();
}

TEST_F(SpriteTest, AStaticSpriteWithoutAParentIsDrawnAsBaked)
{
    CSprite sprite(CVec2(10.0f, 20.0f), wide, false);
    sprite.SetScale(2.0f, 2.0f);
    sprite.SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    sprite.SetStatic();
    sprite.SetXY(-300.0f, 0.0f);

    sprite.Draw(true);

    // The stale alignment was applied before the bake: left edge at 10, width 32 × 2.
    const std::vector<STexturedVertex> drawn = BatchVertices();
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_FLOAT_EQ(drawn[0].x, 10.0f);
    EXPECT_FLOAT_EQ(drawn[1].x, 74.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 20.0f - 16.0f);
}

// --- Frames ---

TEST_F(SpriteTest, TheSameFrameWithoutForceChangesNothing)
{
    CSprite sprite(CVec2(0.0f, 0.0f), wide, false);
    sprite.SetTexture(otherWide->pTexture);
    sprite.SetW(5.0f);

    sprite.SetTexture(wide, false);
    EXPECT_EQ(sprite.GetTexture(), otherWide->pTexture);
    EXPECT_EQ(sprite.GetSize().x, 5.0f);

    sprite.SetTexture(wide, true);
    EXPECT_EQ(sprite.GetTexture(), wide->pTexture);
    EXPECT_EQ(sprite.GetSize().x, 32.0f);
}

TEST_F(SpriteTest, ANullFrameIsIgnored)
{
    CSprite sprite(CVec2(0.0f, 0.0f), wide, false);
    sprite.SetTexture(nullptr, true);
    EXPECT_EQ(sprite.GetSpriteInfoStruct(), wide);
    EXPECT_EQ(sprite.GetVertexCount(), 6u);
}

TEST_F(SpriteTest, ColoursSurviveAFrameOfTheSameVertexCountButNotOfAnother)
{
    SSpriteInfo quad;
    quad.pTexture = wide->pTexture;
    quad.fW = 10.0f;
    quad.fH = 10.0f;
    quad.vertices = {CVec2(-5, -5), CVec2(5, -5), CVec2(5, 5), CVec2(-5, 5)};
    quad.vertexUVs = {CVec2(0, 0), CVec2(1, 0), CVec2(1, 1), CVec2(0, 1)};

    CSprite sprite(CVec2(0.0f, 0.0f), wide, false);
    sprite.SetColour(CRGBA(10, 20, 30, 40), SPRITE_CORNER_ALL);

    sprite.SetTexture(square, false);
    EXPECT_EQ(sprite.GetVertices()[0].colour, CRGBA(10, 20, 30, 40));
    EXPECT_FLOAT_EQ(sprite.GetVertices()[1].x, 8.0f);

    sprite.SetTexture(&quad, false);
    ASSERT_EQ(sprite.GetVertexCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(sprite.GetVertices()[i].colour, CRGBA(255, 255, 255, 255));
    EXPECT_FLOAT_EQ(sprite.GetVertices()[2].u, 1.0f);
}

TEST_F(SpriteTest, SetToTextureWHRestoresTheFrameSizeOrLogsWithoutAFrame)
{
    CSprite sprite(CVec2(0.0f, 0.0f), wide, false);
    sprite.SetWH(CVec2(3.0f, 4.0f));
    sprite.SetToTextureWH();
    EXPECT_EQ(sprite.GetSize(), CVec2(32.0f, 16.0f));

    CCaptureLog log;
    CSprite empty(CVec2(0.0f, 0.0f), nullptr, false);
    empty.SetWH(CVec2(3.0f, 4.0f));
    empty.SetToTextureWH();
    EXPECT_TRUE(log.HasLineEndingWith("ERROR: No sprite information to use in CSprite::SetToTextureWH()."));
    EXPECT_EQ(empty.GetSize(), CVec2(3.0f, 4.0f));
}

TEST_F(SpriteTest, ASpriteWithoutAFrameDrawsNothingAndBindsNothing)
{
    CSprite empty(CVec2(0.0f, 0.0f), nullptr, false);
    empty.Draw(true);
    EXPECT_TRUE(BatchVertices().empty());
    EXPECT_FALSE(empty.BindTexture());
    EXPECT_EQ(empty.GetCornerAlpha(SPRITE_CORNER_ALL), 1.0f);
    empty.SetColour(CRGBA(1, 2, 3, 4), SPRITE_CORNER_ALL); // nothing to write, nothing to break

    CSprite sprite(CVec2(0.0f, 0.0f), wide, false);
    EXPECT_TRUE(sprite.BindTexture());
}

// --- Corner colours ---

TEST_F(SpriteTest, EachCornerWritesItsVerticesOfTheRectangle)
{
    struct SCase
    {
        eSpriteCorner corner;
        std::vector<int> written;
    };
    const std::vector<SCase> cases = {
        {SPRITE_CORNER_TOP_LEFT, {0, 5}},        {SPRITE_CORNER_TOP_RIGHT, {1}},
        {SPRITE_CORNER_BOTTOM_LEFT, {4}},        {SPRITE_CORNER_BOTTOM_RIGHT, {2, 3}},
        {SPRITE_CORNER_ALL, {0, 1, 2, 3, 4, 5}}, {static_cast<eSpriteCorner>(5), {}},
    };
    const CRGBA colour(1, 2, 3, 4);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.corner));
        CSprite sprite(CVec2(0.0f, 0.0f), wide, false);
        sprite.SetColour(colour, c.corner);
        for (int i = 0; i < 6; ++i)
        {
            const bool written = std::find(c.written.begin(), c.written.end(), i) != c.written.end();
            EXPECT_EQ(sprite.GetVertices()[i].colour, written ? colour : CRGBA(255, 255, 255, 255)) << "vertex " << i;
        }
    }
}

TEST_F(SpriteTest, PartialColourFormsWriteOnlyTheirBytes)
{
    CSprite sprite(CVec2(0.0f, 0.0f), wide, false);
    sprite.SetColour(CRGBA(10, 20, 30, 40), SPRITE_CORNER_ALL);

    sprite.SetColour(static_cast<unsigned char>(1), 2, 3, SPRITE_CORNER_TOP_RIGHT);
    EXPECT_EQ(sprite.GetCornerColour(SPRITE_CORNER_TOP_RIGHT), CRGBA(1, 2, 3, 40));

    sprite.SetAlpha(99, SPRITE_CORNER_BOTTOM_LEFT);
    EXPECT_EQ(sprite.GetCornerColour(SPRITE_CORNER_BOTTOM_LEFT), CRGBA(10, 20, 30, 99));
}

TEST_F(SpriteTest, FloatColoursAreTruncatedTimes255AndWrapToEightBits)
{
    CSprite sprite(CVec2(0.0f, 0.0f), wide, false);

    sprite.SetColourf(1.5f, 0.0f, 0.5f, 1.0f, SPRITE_CORNER_ALL);
    EXPECT_EQ(sprite.GetCornerColour(SPRITE_CORNER_TOP_LEFT), CRGBA(126, 0, 127, 255));

    sprite.SetColourf(1.0f, -0.5f, 0.0f, SPRITE_CORNER_ALL);
    EXPECT_EQ(sprite.GetCornerColour(SPRITE_CORNER_TOP_LEFT), CRGBA(255, 129, 0, 255));

    sprite.SetAlphaf(0.5f, SPRITE_CORNER_ALL);
    EXPECT_EQ(sprite.GetCornerColour(SPRITE_CORNER_TOP_LEFT).A(), 127);
}

TEST_F(SpriteTest, AllCornersReadAsTheAverageRoundedDown)
{
    CSprite sprite(CVec2(0.0f, 0.0f), wide, false);
    sprite.SetColour(CRGBA(0, 0, 0, 0), SPRITE_CORNER_ALL);
    sprite.SetColour(CRGBA(255, 10, 0, 255), SPRITE_CORNER_TOP_LEFT);
    sprite.SetColour(CRGBA(0, 10, 0, 51), SPRITE_CORNER_BOTTOM_RIGHT);

    EXPECT_EQ(sprite.GetCornerColour(SPRITE_CORNER_ALL), CRGBA(63, 5, 0, 76));
    EXPECT_FLOAT_EQ(sprite.GetCornerAlpha(SPRITE_CORNER_TOP_LEFT), 1.0f);
    EXPECT_FLOAT_EQ(sprite.GetCornerAlpha(SPRITE_CORNER_ALL), (255.0f + 51.0f) / 4.0f / 255.0f);
}

TEST_F(SpriteTest, RecursiveOperationsReachChildSpritesButStopAtOtherNodes)
{
    CSprite root(CVec2(0.0f, 0.0f), wide, false);
    auto* childSprite = new CSprite(CVec2(0.0f, 0.0f), wide, false);
    auto* grandchildSprite = new CSprite(CVec2(0.0f, 0.0f), wide, false);
    auto* plainNode = new CBasePositionableObject();
    auto* spriteUnderPlainNode = new CSprite(CVec2(0.0f, 0.0f), wide, false);
    root.AddChild(childSprite);
    childSprite->AddChild(grandchildSprite);
    root.AddChild(plainNode);
    plainNode->AddChild(spriteUnderPlainNode);

    root.SetColourChildren(CRGBA(1, 2, 3, 4), SPRITE_CORNER_ALL);
    root.SetAlphaf_r(0.0f, SPRITE_CORNER_TOP_LEFT);
    root.SetSecondaryColourMultiply_r(CVec4(0.5f, 0.5f, 0.5f, 0.5f));

    for (CSprite* reached : {&root, childSprite, grandchildSprite})
    {
        EXPECT_EQ(reached->GetCornerColour(SPRITE_CORNER_TOP_RIGHT), CRGBA(1, 2, 3, 4));
        EXPECT_EQ(reached->GetCornerColour(SPRITE_CORNER_TOP_LEFT), CRGBA(1, 2, 3, 0));
        EXPECT_EQ(reached->GetSecondaryColourMultiplier(), CVec4(0.5f, 0.5f, 0.5f, 0.5f));
    }
    EXPECT_EQ(spriteUnderPlainNode->GetCornerColour(SPRITE_CORNER_TOP_LEFT), CRGBA(255, 255, 255, 255));
    EXPECT_EQ(spriteUnderPlainNode->GetSecondaryColourMultiplier(), CVec4(1, 1, 1, 1));
    root.DeleteChildren();
}

TEST_F(SpriteTest, SingleCornersLeaveAFrameOfFewerThanSixVerticesAlone)
{
    SSpriteInfo triangle;
    triangle.fW = 10.0f;
    triangle.fH = 10.0f;
    triangle.vertices = {CVec2(0, -5), CVec2(5, 5), CVec2(-5, 5)};
    triangle.vertexUVs = {CVec2(0.5f, 0), CVec2(1, 1), CVec2(0, 1)};
    CSprite sprite(CVec2(0.0f, 0.0f), &triangle, false);

    sprite.SetColour(CRGBA(1, 2, 3, 4), SPRITE_CORNER_BOTTOM_RIGHT);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(sprite.GetVertices()[i].colour, CRGBA(255, 255, 255, 255));
    EXPECT_EQ(sprite.GetCornerColour(SPRITE_CORNER_ALL), CRGBA(255, 255, 255, 255));

    sprite.SetColour(CRGBA(1, 2, 3, 4), SPRITE_CORNER_ALL);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(sprite.GetVertices()[i].colour, CRGBA(1, 2, 3, 4));
}
