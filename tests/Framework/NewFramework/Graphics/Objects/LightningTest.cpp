// The lightning bolt: jittered inner points between exact ends, periodic and follow-up rebuilds,
// fading, and the bolt as a child node.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/Lightning.h"
#include "Framework/NewFramework/Graphics/Objects/ThickLines.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "tests/Framework/NewFramework/Graphics/Objects/NodeTestSupport.h"
#include "tests/Framework/NewFramework/Graphics/Particles/ParticleTestSupport.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"

namespace
{
// A bolt under a parent at (100, 50) from its own position (10, 0) there, so it starts at
// (110, 50) in summed positions.
class LightningTest : public ::testing::Test
{
protected:
    LightningTest()
    {
        ResetRenderSingletons();
        parent.SetXY(100.0f, 50.0f);
    }
    ~LightningTest() override
    {
        parent.DeleteChildren();
        ResetRenderSingletons();
    }

    CLightning* MakeBolt(float amplitude, float period, unsigned segments)
    {
        auto* bolt = new CLightning(cell.get(), amplitude, period, segments, 3.0f);
        bolt->SetParent(&parent);
        bolt->SetXY(10.0f, 0.0f);
        return bolt;
    }

    std::vector<CVec2> Points(const CLightning& bolt) const
    {
        std::vector<CVec2> points;
        for (const SThickLinePoint& point : bolt.GetBolt()->GetPoints())
            points.push_back(point.position);
        return points;
    }

    CScopedRandomSeed seed{3};
    std::unique_ptr<SSpriteInfo> cell = MakeParticleCell();
    CBasePositionableObject parent;
};
} // namespace

TEST_F(LightningTest, TheBoltIsAChildShowingTheCellWithNoPointsUntilTheFirstProcess)
{
    CLightning* bolt = MakeBolt(5.0f, 0.2f, 4);
    ASSERT_NE(bolt->GetBolt(), nullptr);
    EXPECT_EQ(ChildrenOf(*bolt), std::vector<const CBasePositionableObject*>{bolt->GetBolt()});
    EXPECT_EQ(bolt->GetBolt()->m_pSpriteFrame, cell.get());
    EXPECT_EQ(bolt->GetBolt()->GetXY(), CVec2());
    EXPECT_TRUE(bolt->GetBolt()->GetPoints().empty());
}

TEST_F(LightningTest, ABoltOfFourSegmentsHasExactEndsAndThreeJitteredInnerPoints)
{
    CLightning* bolt = MakeBolt(5.0f, 0.2f, 4);
    bolt->m_vTarget = CVec2(150.0f, 80.0f); // 40 right and 30 down of the start: length 50
    bolt->Process(Frame(0.0f));

    const std::vector<CVec2> points = Points(*bolt);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points.front(), CVec2());
    EXPECT_EQ(points.back(), CVec2(40.0f, 30.0f));
    const CVec2 along(0.8f, 0.6f);
    const CVec2 normal(-0.6f, 0.8f);
    bool jittered = false;
    for (size_t i = 1; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(points[i].Dot(along), 12.5f * static_cast<float>(i), 1e-3f) << "evenly spaced along the bolt";
        const float sideways = points[i].Dot(normal);
        EXPECT_LE(std::abs(sideways), 5.0f);
        jittered = jittered || std::abs(sideways) > 1e-3f;
    }
    EXPECT_TRUE(jittered);
    EXPECT_EQ(bolt->GetBolt()->GetVertexCount(), 12u * 5u - 18u) << "vertices rebuilt with the points";
}

TEST_F(LightningTest, AnAmplitudeOfZeroGivesAStraightBolt)
{
    CLightning* bolt = MakeBolt(0.0f, 0.2f, 5);
    bolt->m_vTarget = CVec2(170.0f, 50.0f);
    bolt->Process(Frame(0.0f));
    const std::vector<CVec2> points = Points(*bolt);
    ASSERT_EQ(points.size(), 6u);
    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_NEAR(points[i].x, 12.0f * static_cast<float>(i), 1e-4f);
        EXPECT_FLOAT_EQ(points[i].y, 0.0f);
    }
}

TEST_F(LightningTest, ATargetOnTheNodeGivesABoltOfZeroLengthWithoutNaN)
{
    CLightning* bolt = MakeBolt(5.0f, 0.2f, 3);
    bolt->m_vTarget = CVec2(110.0f, 50.0f);
    bolt->Process(Frame(0.0f));
    for (const CVec2& point : Points(*bolt))
        EXPECT_EQ(point, CVec2());
}

TEST_F(LightningTest, FewerThanOneSegmentCountsAsOne)
{
    CLightning* bolt = MakeBolt(5.0f, 0.2f, 0);
    bolt->m_vTarget = CVec2(130.0f, 50.0f);
    bolt->Process(Frame(0.0f));
    EXPECT_EQ(Points(*bolt), (std::vector<CVec2>{CVec2(), CVec2(20.0f, 0.0f)}));
}

TEST_F(LightningTest, SmallTargetMovesWaitForThePeriodAndLargerOnesRebuildAtOnce)
{
    CLightning* bolt = MakeBolt(5.0f, 1.0f, 4);
    bolt->m_vTarget = CVec2(160.0f, 50.0f);
    bolt->Process(Frame(0.1f));
    const std::vector<CVec2> first = Points(*bolt);

    bolt->m_vTarget = CVec2(160.5f, 50.0f);
    bolt->Process(Frame(0.1f));
    EXPECT_EQ(Points(*bolt), first) << "half a point is not enough";

    bolt->m_vTarget = CVec2(161.0f, 50.0f); // a whole point from the bolt's end
    bolt->Process(Frame(0.1f));
    EXPECT_EQ(Points(*bolt).back(), CVec2(51.0f, 0.0f));
}

TEST_F(LightningTest, MovingTheNodeRebuildsTheBoltToKeepItsEndOnTheTarget)
{
    CLightning* bolt = MakeBolt(5.0f, 1.0f, 4);
    bolt->m_vTarget = CVec2(160.0f, 50.0f);
    bolt->Process(Frame(0.1f));
    parent.SetXY(0.0f, 20.0f);
    bolt->Process(Frame(0.1f));
    EXPECT_EQ(Points(*bolt).back(), CVec2(150.0f, 30.0f));
}

TEST_F(LightningTest, ThePeriodRebuildsWithFreshJitter)
{
    CLightning* bolt = MakeBolt(5.0f, 0.25f, 4);
    bolt->m_vTarget = CVec2(160.0f, 50.0f);
    bolt->Process(Frame(0.1f));
    const std::vector<CVec2> first = Points(*bolt);

    bolt->Process(Frame(0.1f));
    EXPECT_EQ(Points(*bolt), first);
    bolt->Process(Frame(0.1f)); // 0.3 s: the period has run out
    const std::vector<CVec2> second = Points(*bolt);
    EXPECT_NE(second, first);
    EXPECT_EQ(second.back(), first.back());
}

TEST_F(LightningTest, AlphaFadesTheCurrentVerticesUntilTheNextRebuild)
{
    CLightning* bolt = MakeBolt(5.0f, 0.25f, 2);
    bolt->m_vTarget = CVec2(160.0f, 50.0f);
    bolt->Process(Frame(0.0f));
    CThickLines* lines = bolt->GetBolt();
    ASSERT_GT(lines->GetVertexCount(), 0u);
    EXPECT_EQ(lines->GetVertices()[0].colour, CRGBA(255, 255, 255, 255));

    bolt->SetAlphaf(0.5f);
    for (uint32_t i = 0; i < lines->GetVertexCount(); ++i)
        EXPECT_EQ(lines->GetVertices()[i].colour, CRGBA(255, 255, 255, 127));

    bolt->UpdateBolt();
    EXPECT_EQ(lines->GetVertices()[0].colour, CRGBA(255, 255, 255, 255));
}

TEST_F(LightningTest, DrawingTheNodeDrawsTheBolt)
{
    CLightning* bolt = MakeBolt(0.0f, 0.25f, 2);
    bolt->m_vTarget = CVec2(160.0f, 50.0f);
    bolt->Process(Frame(0.0f));
    bolt->Draw(true);
    IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetOpenBatch();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->m_uVertexCount, bolt->GetBolt()->GetVertexCount());
}

TEST_F(LightningTest, DeletingTheChildrenTakesTheBoltAndLeavesTheNodeSafe)
{
    CLightning* bolt = MakeBolt(5.0f, 0.25f, 2);
    bolt->DeleteChildren();
    EXPECT_EQ(bolt->GetBolt(), nullptr);
    EXPECT_TRUE(ChildrenOf(*bolt).empty());
    bolt->Process(Frame(1.0f));
    bolt->SetAlphaf(0.5f);
}
