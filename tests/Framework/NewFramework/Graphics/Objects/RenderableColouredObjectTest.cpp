// The coloured drawable base: its six-vertex rectangle laid out by size and alignment, its bounds
// and its hit box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/RenderableColouredObject.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class CQuad : public CRenderableColouredObject
{
public:
    explicit CQuad(CVec2 size)
    {
        SetWH(size);
        SetVerts();
    }
    CVec2 Vertex(int i) const { return CVec2(GetVertices()[i].x, GetVertices()[i].y); }
    void Paint(const CRGBA& colour)
    {
        for (uint32_t i = 0; i < kVertexCount; ++i)
            m_pVertices[i].colour = colour;
    }
};

// A node class of its own that shares the node with the coloured base.
class CAnchoredQuad : public CRenderableColouredObject, public virtual CBasePositionableObject
{
};

class RenderableColouredObjectTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }
};
} // namespace

TEST_F(RenderableColouredObjectTest, TheRectangleIsLaidOutFromItsSizeAndAlignment)
{
    struct SCase
    {
        const char* name;
        SPRITE_ALIGNMENT x;
        SPRITE_ALIGNMENT y;
        CVec2 leftTop; // of a 40 × 20 rectangle
        CVec2 offset;
    };
    const std::vector<SCase> cases = {
        {"centred", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, CVec2(-20, -10), CVec2(0, 0)},
        {"left and top", SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, CVec2(0, 0), CVec2(20, 10)},
        {"right and bottom", SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM, CVec2(-40, -20), CVec2(-20, -10)},
        {"custom", SPRITE_ALIGNMENT_CUSTOM, SPRITE_ALIGNMENT_CUSTOM, CVec2(5, -7), CVec2(5, -7)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CQuad quad(CVec2(40.0f, 20.0f));
        quad.SetCustomAlignmentOffset(CVec2(5.0f, -7.0f));
        quad.SetAlignmentXY(c.x, c.y);
        ASSERT_TRUE(quad.AreVerticesStale());

        quad.SetVerts();

        EXPECT_FALSE(quad.AreVerticesStale());
        EXPECT_EQ(quad.GetAlignmentOffset(), c.offset);
        const float l = c.leftTop.x;
        const float t = c.leftTop.y;
        const float r = l + 40.0f;
        const float b = t + 20.0f;
        const std::vector<CVec2> expected = {CVec2(l, t), CVec2(r, t), CVec2(r, b),
                                             CVec2(r, b), CVec2(l, b), CVec2(l, t)};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(quad.Vertex(i), expected[i]) << "vertex " << i;
    }
}

TEST_F(RenderableColouredObjectTest, AnAlignmentOfTheOtherAxisKeepsTheEdgeAndStretchesFromIt)
{
    CQuad quad(CVec2(40.0f, 20.0f));
    quad.SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    quad.SetVerts();
    quad.Paint(CRGBA(1, 2, 3, 4));

    CCaptureLog log;
    quad.SetWH(CVec2(60.0f, 30.0f));
    quad.SetAlignmentXY(SPRITE_ALIGNMENT_BOTTOM, SPRITE_ALIGNMENT_RIGHT);
    quad.SetVerts();

    EXPECT_TRUE(log.HasLineEndingWith("Unhandled case in horizontal sprite alignment."));
    EXPECT_TRUE(log.HasLineEndingWith("Unhandled case in vertical sprite alignment."));
    EXPECT_EQ(quad.GetAlignmentOffset(), CVec2(20.0f, 10.0f));
    EXPECT_EQ(quad.Vertex(0), CVec2(0.0f, 0.0f));
    EXPECT_EQ(quad.Vertex(2), CVec2(60.0f, 30.0f));
    // Laying out never touches the colours.
    EXPECT_EQ(quad.GetVertices()[3].colour, CRGBA(1, 2, 3, 4));
}

TEST_F(RenderableColouredObjectTest, BoundsAreTheScaledBoxAroundThePositionAndOffset)
{
    CQuad quad(CVec2(20.0f, 10.0f));
    quad.SetXY(100.0f, 50.0f);
    quad.SetScale(-2.0f, 1.0f);
    quad.SetAlignmentY(SPRITE_ALIGNMENT_TOP);
    quad.SetVerts();

    // x: centre 100, extent 20 despite the mirror; y: centre 50 + 5, extent 5.
    EXPECT_EQ(quad.GetMinXY(), CVec2(80.0f, 50.0f));
    EXPECT_EQ(quad.GetMaxXY(), CVec2(120.0f, 60.0f));
    EXPECT_EQ(quad.GetMinX(), 80.0f);
    EXPECT_EQ(quad.GetMaxY(), 60.0f);
}

TEST_F(RenderableColouredObjectTest, TheHitBoxSpansTheVerticesFromFixedLimitsAtTheOwnPosition)
{
    struct SCase
    {
        const char* name;
        CVec2 customOffset;
        CVec2 point;
        bool hit;
    };
    // A 40 × 20 quad at (10, 10) under a parent at (500, 500), which the hit box ignores; the
    // factor is ignored too.
    const std::vector<SCase> cases = {
        {"inside", CVec2(0, 0), CVec2(25, 15), true},
        {"edge is outside", CVec2(0, 0), CVec2(50, 15), false},
        {"parent's offset is not used", CVec2(0, 0), CVec2(525, 515), false},
        {"vertices right of 1000 still start the box at 1000", CVec2(1100, 0), CVec2(1050, 15), true},
        {"and it ends at the last vertex", CVec2(1100, 0), CVec2(1151, 15), false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBasePositionableObject parent;
        parent.SetXY(500.0f, 500.0f);
        CQuad quad(CVec2(40.0f, 20.0f));
        parent.AddChild(&quad);
        quad.SetXY(10.0f, 10.0f);
        quad.SetCustomAlignmentOffset(c.customOffset);
        quad.SetAlignmentXY(SPRITE_ALIGNMENT_CUSTOM, SPRITE_ALIGNMENT_TOP);
        quad.SetVerts();

        EXPECT_EQ(quad.HitTest(c.point, 1.0f), c.hit);
        EXPECT_EQ(quad.HitTest(c.point, 3.0f), c.hit);
        quad.SetParent(nullptr);
    }
}

TEST_F(RenderableColouredObjectTest, AClassWithAnotherNodeBaseSharesOneNode)
{
    CAnchoredQuad quad;
    CBasePositionableObject& node = quad;
    node.SetXY(3.0f, 4.0f);
    EXPECT_EQ(static_cast<CRenderableColouredObject&>(quad).GetXY(), CVec2(3.0f, 4.0f));
    EXPECT_EQ(node.GetBaseObjectType(), BASE_OBJECT_COLOURED);
    EXPECT_EQ(quad.GetVertexCount(), 6u);
}
