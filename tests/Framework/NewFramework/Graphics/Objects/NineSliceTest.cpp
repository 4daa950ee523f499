// Nine-slice panels: minimum size, edge stretching, the fill grid and its clip, and alignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// One sheet: a 16 × 16 corner, 8 × 16 horizontal and 16 × 8 vertical edges, a 20 × 20 fill.
class NineSliceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources.WriteSheet("Low", "panel", 64, 64,
                             R"(<Cell name="corner" x="0" y="0" w="16" h="16"/>)"
                             R"(<Cell name="hedge" x="16" y="0" w="8" h="16"/>)"
                             R"(<Cell name="vedge" x="32" y="0" w="16" h="8"/>)"
                             R"(<Cell name="fill" x="0" y="32" w="20" h="20"/>)");
        ASSERT_TRUE(textures.LoadTextureXMLFile(resources.WriteSheetList({"panel"}), false));
        corner = textures.GetSpriteInfoPtr("panel", "corner");
        hedge = textures.GetSpriteInfoPtr("panel", "hedge");
        vedge = textures.GetSpriteInfoPtr("panel", "vedge");
        fill = textures.GetSpriteInfoPtr("panel", "fill");
        ASSERT_TRUE(corner && hedge && vedge && fill);
    }

    static std::vector<STexturedVertex> BatchVertices()
    {
        IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetOpenBatch();
        if (!batch)
            return {};
        const auto* vertices = static_cast<const STexturedVertex*>(batch->m_pVertexData);
        return std::vector<STexturedVertex>(vertices, vertices + batch->m_uVertexCount);
    }

    struct SBounds
    {
        float minX = std::numeric_limits<float>::max();
        float minY = std::numeric_limits<float>::max();
        float maxX = std::numeric_limits<float>::lowest();
        float maxY = std::numeric_limits<float>::lowest();
    };
    static SBounds BoundsOf(const std::vector<STexturedVertex>& vertices)
    {
        SBounds bounds;
        for (const STexturedVertex& v : vertices)
        {
            bounds.minX = std::min(bounds.minX, v.x);
            bounds.minY = std::min(bounds.minY, v.y);
            bounds.maxX = std::max(bounds.maxX, v.x);
            bounds.maxY = std::max(bounds.maxY, v.y);
        }
        return bounds;
    }

    CGraphicsResources resources;
    CQueueingTextureLoader loader;
    CTextureManager textures{&loader, resources.FileIO()};
    const SSpriteInfo* corner = nullptr;
    const SSpriteInfo* hedge = nullptr;
    const SSpriteInfo* vedge = nullptr;
    const SSpriteInfo* fill = nullptr;
};

bool LogMentions(const CCaptureLog& log, const std::string& text)
{
    return std::any_of(log.lines.begin(), log.lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}
} // namespace

TEST_F(NineSliceTest, ANewPanelHasItsMinimumSizeAndSizesAreRaisedToIt)
{
    CNineSlice panel(corner, hedge, vedge, nullptr, false);
    EXPECT_EQ(panel.GetWH(), CVec2(32.0f, 32.0f));
    EXPECT_FLOAT_EQ(panel.GetPiece(NINE_SLICE_TOP)->GetScale().x, 0.0f);
    EXPECT_FLOAT_EQ(panel.GetPiece(NINE_SLICE_LEFT)->GetScale().y, 0.0f);

    panel.SetWH(CVec2(10.0f, 100.0f));
    EXPECT_EQ(panel.GetWH(), CVec2(32.0f, 100.0f));
    EXPECT_EQ(panel.GetSize(), CVec2(32.0f, 100.0f));
    panel.SetW(48.0f);
    EXPECT_EQ(panel.GetWH(), CVec2(48.0f, 100.0f));
    // Edges stretch over what the corners leave: 16 ÷ 8 across, 68 ÷ 8 down.
    EXPECT_FLOAT_EQ(panel.GetPiece(NINE_SLICE_TOP)->GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(panel.GetPiece(NINE_SLICE_BOTTOM)->GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(panel.GetPiece(NINE_SLICE_BOTTOM)->GetScale().y, -1.0f);
    EXPECT_FLOAT_EQ(panel.GetPiece(NINE_SLICE_RIGHT)->GetScale().y, 8.5f);
    EXPECT_FLOAT_EQ(panel.GetPiece(NINE_SLICE_RIGHT)->GetScale().x, -1.0f);
}

TEST_F(NineSliceTest, TheFrameCoversExactlyThePanelWhenDrawn)
{
    CNineSlice panel(corner, hedge, vedge, nullptr, false);
    panel.SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    panel.SetXY(10.0f, 20.0f);
    panel.SetWH(CVec2(100.0f, 60.0f));
    panel.Draw(true);

    const std::vector<STexturedVertex> drawn = BatchVertices();
    ASSERT_EQ(drawn.size(), 48u); // eight pieces, no fill
    const SBounds bounds = BoundsOf(drawn);
    EXPECT_FLOAT_EQ(bounds.minX, 10.0f);
    EXPECT_FLOAT_EQ(bounds.minY, 20.0f);
    EXPECT_FLOAT_EQ(bounds.maxX, 110.0f);
    EXPECT_FLOAT_EQ(bounds.maxY, 80.0f);
    EXPECT_TRUE(panel.GetFillTiles().empty());
    EXPECT_FALSE(panel.GetFillClip()->m_bVisible);
}

TEST_F(NineSliceTest, ATilingFillMakesAClippedGridOfTheInsetArea)
{
    CNineSlice panel(corner, hedge, vedge, fill, false);
    panel.SetWH(CVec2(100.0f, 60.0f));
    panel.SetFillInsets(CVec2(8.0f, 8.0f), CVec2(8.0f, 8.0f));
    panel.Draw(true);

    // 84 × 44 inside: ceil(84 / 20) = 5 columns, ceil(44 / 20) = 3 rows.
    const std::vector<CSprite*>& tiles = panel.GetFillTiles();
    ASSERT_EQ(tiles.size(), 15u);
    EXPECT_EQ(tiles[4]->GetXY(), CVec2(80.0f, 0.0f));
    EXPECT_EQ(tiles[5]->GetXY(), CVec2(0.0f, 20.0f));
    EXPECT_EQ(tiles[14]->GetXY(), CVec2(80.0f, 40.0f));
    EXPECT_EQ(tiles[0]->GetScale(), CVec2(1.0f, 1.0f));
    const CScissorObject* clip = panel.GetFillClip();
    EXPECT_EQ(clip->GetXY(), CVec2(8.0f, 8.0f));
    EXPECT_EQ(clip->m_vClipSize, CVec2(84.0f, 44.0f));
    EXPECT_TRUE(clip->m_bVisible);
    EXPECT_TRUE(clip->m_bEnabled);

    // Stretching instead: one tile scaled over the area, not clipped.
    panel.SetFillStretch(true);
    panel.Draw(true);
    ASSERT_EQ(panel.GetFillTiles().size(), 1u);
    EXPECT_FLOAT_EQ(panel.GetFillTiles()[0]->GetScale().x, 4.2f);
    EXPECT_FLOAT_EQ(panel.GetFillTiles()[0]->GetScale().y, 2.2f);
    EXPECT_FALSE(panel.GetFillClip()->m_bEnabled);
}

TEST_F(NineSliceTest, AlignmentMovesTheRootAtTheNextRebuild)
{
    CNineSlice panel(corner, hedge, vedge, nullptr, false);
    panel.SetWH(CVec2(101.0f, 40.0f));
    panel.Draw(true);
    // Centred: −50.5 rounds away from zero.
    EXPECT_EQ(panel.GetRoot()->GetXY(), CVec2(-51.0f, -20.0f));
    EXPECT_FLOAT_EQ(BoundsOf(BatchVertices()).minX, -51.0f);

    // The single-axis setter only stores; the root follows at the next fill rebuild.
    panel.SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
    panel.Draw(true);
    EXPECT_FLOAT_EQ(panel.GetRoot()->GetX(), -51.0f);
    panel.SetFillInsets(CVec2(), CVec2());
    panel.Draw(true);
    EXPECT_FLOAT_EQ(panel.GetRoot()->GetX(), -101.0f);

    CCaptureLog log;
    panel.SetAlignmentXY(SPRITE_ALIGNMENT_TOP, SPRITE_ALIGNMENT_BOTTOM);
    panel.Draw(true);
    EXPECT_TRUE(log.HasLineEndingWith("Unhandled case in horizontal sprite alignment."));
    EXPECT_FLOAT_EQ(panel.GetRoot()->GetX(), -101.0f);
    EXPECT_FLOAT_EQ(panel.GetRoot()->GetY(), -40.0f);
}

TEST_F(NineSliceTest, OversizedInsetsAndAFrameWithoutSizeGiveAnEmptyFillAndALog)
{
    CNineSlice panel(corner, hedge, vedge, fill, false);
    panel.SetWH(CVec2(40.0f, 40.0f));
    panel.SetFillInsets(CVec2(30.0f, 0.0f), CVec2(30.0f, 0.0f));
    {
        CCaptureLog log;
        panel.Draw(true);
        EXPECT_TRUE(LogMentions(log, "exceed the panel size"));
    }
    EXPECT_TRUE(panel.GetFillTiles().empty());
    EXPECT_FALSE(panel.GetFillClip()->m_bVisible);

    SSpriteInfo empty(*fill);
    empty.fW = 0.0f;
    panel.SetFillInsets(CVec2(), CVec2());
    panel.SetNineSliceSprite(NINE_SLICE_FILL, &empty, CVec2(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    {
        CCaptureLog log;
        panel.Draw(true);
        EXPECT_TRUE(LogMentions(log, "has no size"));
    }
    EXPECT_TRUE(panel.GetFillTiles().empty());
}
