// The textured drawable base: alignment offsets added to its vertices, bounds in the parent's frame
// and the rectangular hit test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/RenderableTextureObject.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// A box of the given size whose vertices are first laid out centred on the position, as a sprite
// lays out its frame before SetVerts.
class CCentredBox : public CRenderableTextureObject
{
public:
    explicit CCentredBox(CVec2 size)
    {
        SetWH(size);
        ResetVertices();
    }
    void ResetVertices()
    {
        const CVec2 h = GetHalfSize();
        const CVec2 corners[4] = {CVec2(-h.x, -h.y), CVec2(h.x, -h.y), CVec2(h.x, h.y), CVec2(-h.x, h.y)};
        auto* vertices = new STexturedVertex[4]();
        for (int i = 0; i < 4; ++i)
        {
            vertices[i].x = corners[i].x;
            vertices[i].y = corners[i].y;
        }
        SetOriginalVerts(vertices, 4);
    }
    CVec2 MinVertex() const { return CVec2(GetVertices()[0].x, GetVertices()[0].y); }
    CVec2 MaxVertex() const { return CVec2(GetVertices()[2].x, GetVertices()[2].y); }
};

class RenderableTextureObjectTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }
};
} // namespace

TEST_F(RenderableTextureObjectTest, AlignmentOffsetsTheCentredVerticesPerAxis)
{
    struct SCase
    {
        const char* name;
        SPRITE_ALIGNMENT x;
        SPRITE_ALIGNMENT y;
        CVec2 offset;
        CVec2 min; // of a 40 × 20 box's vertices
        CVec2 max;
    };
    const std::vector<SCase> cases = {
        {"centred", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, CVec2(0, 0), CVec2(-20, -10), CVec2(20, 10)},
        {"left and top", SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, CVec2(20, 10), CVec2(0, 0), CVec2(40, 20)},
        {"right and bottom", SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM, CVec2(-20, -10), CVec2(-40, -20),
         CVec2(0, 0)},
        {"custom", SPRITE_ALIGNMENT_CUSTOM, SPRITE_ALIGNMENT_CUSTOM, CVec2(3, -4), CVec2(-17, -14), CVec2(23, 6)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCentredBox box(CVec2(40.0f, 20.0f));
        box.SetCustomAlignmentOffset(CVec2(3.0f, -4.0f));
        box.SetAlignmentXY(c.x, c.y);
        ASSERT_TRUE(box.AreVerticesStale());

        box.SetVerts();

        EXPECT_FALSE(box.AreVerticesStale());
        EXPECT_EQ(box.GetAlignmentOffset(), c.offset);
        EXPECT_EQ(box.MinVertex(), c.min);
        EXPECT_EQ(box.MaxVertex(), c.max);
    }
}

TEST_F(RenderableTextureObjectTest, AnAlignmentOfTheOtherAxisIsLoggedAndKeepsThePreviousOffset)
{
    CCentredBox box(CVec2(40.0f, 20.0f));
    box.SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    box.SetVerts();

    CCaptureLog log;
    box.ResetVertices();
    box.SetAlignmentXY(SPRITE_ALIGNMENT_TOP, SPRITE_ALIGNMENT_LEFT);
    box.SetVerts();

    EXPECT_TRUE(log.HasLineEndingWith("Unhandled case in horizontal sprite alignment."));
    EXPECT_TRUE(log.HasLineEndingWith("Unhandled case in vertical sprite alignment."));
    EXPECT_EQ(box.GetAlignmentOffset(), CVec2(20.0f, 10.0f));
    EXPECT_EQ(box.MinVertex(), CVec2(0.0f, 0.0f));
}

TEST_F(RenderableTextureObjectTest, SizeAndAlignmentSettersMarkTheVerticesStale)
{
    const std::vector<std::pair<const char*, std::function<void(CRenderableTextureObject&)>>> setters = {
        {"SetWH", [](CRenderableTextureObject& o) { o.SetWH(CVec2(1, 2)); }},
        {"SetW", [](CRenderableTextureObject& o) { o.SetW(1); }},
        {"SetH", [](CRenderableTextureObject& o) { o.SetH(1); }},
        {"SetAlignmentX", [](CRenderableTextureObject& o) { o.SetAlignmentX(SPRITE_ALIGNMENT_LEFT); }},
        {"SetAlignmentY", [](CRenderableTextureObject& o) { o.SetAlignmentY(SPRITE_ALIGNMENT_TOP); }},
        {"SetAlignmentXY",
         [](CRenderableTextureObject& o) { o.SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP); }},
    };
    for (const auto& [name, set] : setters)
    {
        SCOPED_TRACE(name);
        CRenderableTextureObject object;
        object.SetVerts();
        ASSERT_FALSE(object.AreVerticesStale());
        set(object);
        EXPECT_TRUE(object.AreVerticesStale());
    }
}

TEST_F(RenderableTextureObjectTest, BoundsAreTheScaledBoxAroundThePositionAndOffsetInTheParentsFrame)
{
    struct SCase
    {
        const char* name;
        CVec2 scale;
        SPRITE_ALIGNMENT alignmentX;
        CVec2 min;
        CVec2 max;
    };
    // A 20 × 10 box at (100, 50).
    const std::vector<SCase> cases = {
        {"unscaled", CVec2(1, 1), SPRITE_ALIGNMENT_CENTRE, CVec2(90, 45), CVec2(110, 55)},
        {"mirrored keeps min below max", CVec2(-2, 1), SPRITE_ALIGNMENT_CENTRE, CVec2(80, 45), CVec2(120, 55)},
        {"offset scales too", CVec2(2, 2), SPRITE_ALIGNMENT_LEFT, CVec2(100, 40), CVec2(140, 60)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBasePositionableObject parent;
        parent.SetXY(1000.0f, 1000.0f);
        CCentredBox box(CVec2(20.0f, 10.0f));
        parent.AddChild(&box);
        box.SetXY(100.0f, 50.0f);
        box.SetScale(c.scale);
        box.SetAngle(45.0f);
        box.SetAlignmentX(c.alignmentX);
        box.SetVerts();

        EXPECT_EQ(box.GetMinXY(), c.min);
        EXPECT_EQ(box.GetMaxXY(), c.max);
        EXPECT_EQ(CVec2(box.GetMinX(), box.GetMinY()), c.min);
        EXPECT_EQ(CVec2(box.GetMaxX(), box.GetMaxY()), c.max);
        box.SetParent(nullptr);
    }
}

TEST_F(RenderableTextureObjectTest, HitTestGrowsTheBoxAndMovesItsCentreWithTheFactor)
{
    // A 20 × 20 box at (10, 0) under a parent at (100, 100): centred at (110, 100) with factor 1;
    // with 1.5 the centre moves by half the own offset to (115, 100) and the half size grows to 15.
    CBasePositionableObject parent;
    parent.SetXY(100.0f, 100.0f);
    CCentredBox box(CVec2(20.0f, 20.0f));
    parent.AddChild(&box);
    box.SetXY(10.0f, 0.0f);
    box.SetScale(3.0f, 3.0f);
    box.SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    box.SetVerts();

    struct SCase
    {
        CVec2 point;
        float factor;
        bool hit;
    };
    const std::vector<SCase> cases = {
        {CVec2(101, 100), 1.0f, true},  {CVec2(119, 109), 1.0f, true}, {CVec2(125, 100), 1.0f, false},
        {CVec2(120, 100), 1.0f, false}, {CVec2(127, 100), 1.5f, true}, {CVec2(97, 100), 1.5f, false},
        {CVec2(130, 100), 1.5f, false}, {CVec2(115, 114), 1.5f, true}, {CVec2(115, 115), 1.5f, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.point.ToString() + " x " + std::to_string(c.factor));
        EXPECT_EQ(box.HitTest(c.point, c.factor), c.hit);
        EXPECT_EQ(box.HitTest(c.point, CVec2(c.factor, c.factor)), c.hit);
    }
    box.SetParent(nullptr);
}

TEST_F(RenderableTextureObjectTest, NewVerticesReplaceTheOldAndStartWithTheDefaultShader)
{
    CRenderableTextureObject object;
    EXPECT_EQ(object.GetShader(), CRenderableTextureObject::DefaultShaderId());
    EXPECT_EQ(object.GetBaseObjectType(), BASE_OBJECT_TEXTURED);
    EXPECT_EQ(object.GetVertexCount(), 0u);

    object.SetOriginalVerts(new STexturedVertex[3](), 3);
    EXPECT_EQ(object.GetVertexCount(), 3u);
    object.SetOriginalVerts(new STexturedVertex[2](), 2);
    EXPECT_EQ(object.GetVertexCount(), 2u);
}
