#include "Game/Objects/Maps/Masks/MapMask.h"

#include <gtest/gtest.h>

#include "Game/Objects/Maps/Masks/AreaMapMaskModifier.h"
#include "Game/Objects/Maps/Masks/CircleMapMaskModifier.h"
#include "tests/Support/CaptureLog.h"

namespace
{
RectStruct Rect(float x0, float x1, float y0, float y1)
{
    RectStruct rect;
    rect.minX = x0;
    rect.maxX = x1;
    rect.minY = y0;
    rect.maxY = y1;
    return rect;
}

// A 20 × 20 mask at origin (100, 50): blocked columns 0-4, water columns 15-19, the rest land.
struct SMaskWorld
{
    SMaskWorld()
    {
        mask.InitialiseMask(20, 20);
        mask.SetOrigin(CVec2(100, 50));
        for (uint32_t y = 0; y < 20; ++y)
        {
            for (uint32_t x = 0; x < 5; ++x)
                mask.SetCell(x, y, CMapMask::Mask_Blocked);
            for (uint32_t x = 15; x < 20; ++x)
                mask.SetCell(x, y, CMapMask::Mask_Water);
        }
    }
    CMapMask mask;
};
} // namespace

TEST(MapMask, PacksTwoCellsAByteThroughTheImageForm)
{
    CMapMask mask;
    mask.InitialiseMask(3, 2);
    ASSERT_EQ(mask.GetLength(), 3u);
    mask.SetCell(0, 0, CMapMask::Mask_Path);

    uint8_t image[4 * 4] = {};
    image[2] = 200; // blue of cell (1, 0)
    mask.SetDataFromRGBAImage(1, 0, 1, 1, image, 1);
    EXPECT_EQ(mask.GetData()[0], 0x42);

    // 10 clears a bit, 11 sets it; the other cell of the byte keeps its bits.
    const uint8_t pixel10[4] = {10, 11, 10, 10};
    mask.SetDataFromRGBAImage(1, 0, 1, 1, pixel10, 1);
    EXPECT_EQ(mask.GetCell(1, 0), static_cast<unsigned>(CMapMask::Mask_Path));
    EXPECT_EQ(mask.GetCell(0, 0), static_cast<unsigned>(CMapMask::Mask_Path));

    uint8_t out[3 * 2 * 4] = {};
    mask.ReadDataAsRGBAImage(0, 0, 5, 5, out, 3);
    EXPECT_EQ(out[1], 255); // green of (0, 0)
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[4 + 1], 255); // green of (1, 0)
    EXPECT_EQ(out[12 + 1], 0);  // (0, 1)
}

TEST(MapMask, SizingRulesKeepTheBufferSound)
{
    CMapMask mask;
    CCaptureLog log;
    mask.InitialiseMask(0, 4);
    EXPECT_TRUE(log.HasLineEndingWith("Invalid dimension size (0, 4)"));
    EXPECT_EQ(mask.GetLength(), 0u);

    mask.InitialiseMask(3, 3);
    EXPECT_EQ(mask.GetLength(), 5u);
    mask.SetCell(2, 2, 7);
    mask.InitialiseMask(3, 3);
    EXPECT_EQ(mask.GetCell(2, 2), 0u);

    uint8_t image[4] = {};
    CMapMask empty;
    empty.ReadDataAsRGBAImage(0, 0, 1, 1, image, 1);
    EXPECT_TRUE(log.HasLineEndingWith("Invalid map mask data"));
}

TEST(MapMask, ShapesReachingOutsideTheGridHitAndContainNothing)
{
    SMaskWorld world;
    struct SCase
    {
        const char* name;
        RectStruct rect;
        bool inside;
    };
    const SCase cases[] = {
        {"starts at column 0", Rect(100, 103, 50, 53), true},
        {"ends at the last column", Rect(116, 119, 50, 53), true},
        {"reaches the column equal to the width", Rect(116, 120, 50, 53), false},
        {"starts left of the grid", Rect(99, 103, 50, 53), false},
        {"reaches the row equal to the height", Rect(101, 103, 60, 70), false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool blockedOrWater = world.mask.HitTest(c.rect, CMapMask::Mask_Blocked | CMapMask::Mask_Water);
        EXPECT_EQ(blockedOrWater, c.inside);
        EXPECT_FALSE(!c.inside && world.mask.ContainTest(c.rect, 0x0F));
    }
    CMapMask empty;
    EXPECT_FALSE(empty.HitTest(CVec2(0, 0), 1.0f, 0x0F));
}

TEST(MapMask, CellTestsFollowTheTerrain)
{
    SMaskWorld world;
    // A circle over land only.
    EXPECT_FALSE(world.mask.HitTest(CVec2(110, 60), 3.0f, CMapMask::Mask_Blocked | CMapMask::Mask_Water));
    // Touching the water columns.
    EXPECT_TRUE(world.mask.HitTest(CVec2(113, 60), 3.0f, CMapMask::Mask_Water));
    EXPECT_FALSE(world.mask.ContainTest(CVec2(113, 60), 3.0f, CMapMask::Mask_Water));
    EXPECT_TRUE(world.mask.ContainTest(CVec2(117, 60), 2.0f, CMapMask::Mask_Water));
    EXPECT_TRUE(world.mask.ContainTest(Rect(100, 104, 50, 69), CMapMask::Mask_Blocked));
    EXPECT_FALSE(world.mask.ContainTest(Rect(100, 105, 50, 69), CMapMask::Mask_Blocked));
}

TEST(MapMask, ModifiersTakePrecedenceOverTheCellsBeneath)
{
    SMaskWorld world;
    CMapMaskModifier* decided = nullptr;

    // A blocked circle over water makes any shape it touches hit blocked.
    CCircleMapMaskModifier blocked(CVec2(117, 60), 3.0f, CMapMask::Mask_Blocked);
    world.mask.AddModifier(&blocked);
    EXPECT_TRUE(world.mask.HitTest(CVec2(117, 64), 2.0f, CMapMask::Mask_Blocked, &decided));
    EXPECT_EQ(decided, &blocked);
    world.mask.RemoveModifier(&blocked);

    // A path circle wholly holding a footprint hides the blocked cells beneath it.
    CCircleMapMaskModifier path(CVec2(103, 60), 5.0f, CMapMask::Mask_Path);
    world.mask.AddModifier(&path);
    EXPECT_FALSE(world.mask.HitTest(CVec2(103, 60), 2.0f, CMapMask::Mask_Blocked, &decided));
    EXPECT_EQ(decided, &path);
    EXPECT_TRUE(world.mask.ContainTest(CVec2(103, 60), 2.0f, CMapMask::Mask_Path, &decided));
    // Reaching out of it, the blocked cells answer again.
    EXPECT_TRUE(world.mask.HitTest(CVec2(103, 64), 3.0f, CMapMask::Mask_Blocked, &decided));
    EXPECT_EQ(decided, nullptr);
    // A contain test of a shape the area only touches is refused by the area.
    EXPECT_FALSE(world.mask.ContainTest(CVec2(103, 64), 3.0f, CMapMask::Mask_Blocked, &decided));
    EXPECT_EQ(decided, &path);
    world.mask.RemoveModifier(&path);

    CAreaMapMaskModifier water(CVec2(110, 60), CVec2(10, 10), CMapMask::Mask_Water);
    world.mask.AddModifier(&water);
    EXPECT_TRUE(world.mask.ContainTest(Rect(107, 113, 57, 63), CMapMask::Mask_Water, &decided));
    EXPECT_EQ(decided, &water);
    EXPECT_TRUE(world.mask.HitTest(CVec2(104, 60), 1.5f, CMapMask::Mask_Water, &decided));
    EXPECT_FALSE(world.mask.ContainTest(Rect(107, 116, 57, 63), CMapMask::Mask_Water, &decided));
}

TEST(MapMaskModifiers, GeometryOfCirclesAndAreas)
{
    const CCircleMapMaskModifier circle(CVec2(0, 0), 5.0f, 1);
    EXPECT_TRUE(circle.HitTest(CVec2(8, 0), 3.0f));
    EXPECT_FALSE(circle.HitTest(CVec2(8.1f, 0), 3.0f));
    EXPECT_TRUE(circle.ContainTest(CVec2(2, 0), 3.0f));
    EXPECT_FALSE(circle.ContainTest(CVec2(2.1f, 0), 3.0f));
    EXPECT_TRUE(circle.HitTest(Rect(-10, 10, -10, 10))); // centre inside
    EXPECT_TRUE(circle.HitTest(Rect(4, 10, -1, 1)));     // an edge crosses
    EXPECT_FALSE(circle.HitTest(Rect(6, 10, -1, 1)));
    EXPECT_TRUE(circle.ContainTest(Rect(-3, 3, -4, 4)));
    EXPECT_FALSE(circle.ContainTest(Rect(-3, 3, -4.1f, 4)));

    const CAreaMapMaskModifier area(CVec2(0, 0), CVec2(10, 6), 1);
    EXPECT_TRUE(area.HitTest(Rect(5, 8, 0, 1)));
    EXPECT_FALSE(area.HitTest(Rect(5.1f, 8, 0, 1)));
    EXPECT_TRUE(area.ContainTest(Rect(-5, 5, -3, 3)));
    EXPECT_FALSE(area.ContainTest(Rect(-5, 5.5f, -3, 3)));
    EXPECT_TRUE(area.HitTest(CVec2(6, 0), 1.5f));
    EXPECT_FALSE(area.HitTest(CVec2(7, 0), 1.5f));
    EXPECT_TRUE(area.ContainTest(CVec2(2, 0), 3.0f));
    EXPECT_FALSE(area.ContainTest(CVec2(2, 0), 3.5f));
}
