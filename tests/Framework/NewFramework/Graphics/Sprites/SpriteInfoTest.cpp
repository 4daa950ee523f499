// Sprite records: building them from cells, and turning, flipping, moving and cutting their
// texture coordinates.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"

using namespace SpriteInformation;

namespace
{
// The power-of-two switch is process-wide; every test starts from "powers of two only".
class SpriteInfoTest : public ::testing::Test
{
protected:
    void SetUp() override { CRenderSystem::m_bFlags = false; }
    void TearDown() override { CRenderSystem::m_bFlags = false; }
};

void ExpectVec(const CVec2& actual, const CVec2& expected, const std::string& what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
}

void ExpectCorners(const SSpriteInfo& record, const std::vector<CVec2>& corners, const std::string& what)
{
    for (int i = 0; i < 4; ++i)
        ExpectVec(record.cornerUVs[i], corners[i], what + " corner " + std::to_string(i));
    // The triangles always follow the corners.
    const int order[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i)
        ExpectVec(record.triangleUVs[i], record.cornerUVs[order[i]], what + " triangle " + std::to_string(i));
}

void ExpectVertices(const std::vector<CVec2>& actual, const std::vector<CVec2>& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        ExpectVec(actual[i], expected[i], what + " vertex " + std::to_string(i));
}

// A 64 × 32 cell at the top-left of a 256 × 256 texture.
SSpriteInfo WideCell()
{
    return GetSpriteInfo(0, 0, 64, 32, 256, 256, CVec2(1, 1), CVec2(0, 0), CVec2(0, 0));
}
} // namespace

TEST_F(SpriteInfoTest, CellBecomesCornersCentredVerticesAndFrameSize)
{
    const SSpriteInfo record = WideCell();

    EXPECT_EQ(record.nTexW, 256u);
    EXPECT_EQ(record.nTexH, 256u);
    ExpectCorners(record, {{0, 0}, {0, 0.125f}, {0.25f, 0}, {0.25f, 0.125f}}, "cell");
    ExpectVertices(record.vertices, {{-32, -16}, {32, -16}, {32, 16}, {32, 16}, {-32, 16}, {-32, -16}}, "cell");
    ExpectVertices(record.vertexUVs, {{0, 0}, {0.25f, 0}, {0.25f, 0.125f}, {0.25f, 0.125f}, {0, 0.125f}, {0, 0}},
                   "cell uv");
    EXPECT_FLOAT_EQ(record.fW, 64);
    EXPECT_FLOAT_EQ(record.fH, 32);
    EXPECT_FLOAT_EQ(record.fCellW, 64);
    EXPECT_FLOAT_EQ(record.fUVW, 0.25f);
    EXPECT_FLOAT_EQ(record.fUVH, 0.125f);
    EXPECT_EQ(record.pTexture, nullptr);
    EXPECT_EQ(record.pNext, nullptr);
    EXPECT_TRUE(record.name.empty());
}

TEST_F(SpriteInfoTest, ScaleShrinksGeometryAndTextureButKeepsCoordinates)
{
    const SSpriteInfo record = GetSpriteInfo(0, 0, 64, 32, 256, 256, CVec2(0.5f, 0.5f), CVec2(0, 0), CVec2(0, 0));

    EXPECT_EQ(record.nTexW, 128u);
    ExpectCorners(record, {{0, 0}, {0, 0.125f}, {0.25f, 0}, {0.25f, 0.125f}}, "scaled");
    ExpectVertices(record.vertices, {{-16, -8}, {16, -8}, {16, 8}, {16, 8}, {-16, 8}, {-16, -8}}, "scaled");
    EXPECT_FLOAT_EQ(record.fW, 32);
}

TEST_F(SpriteInfoTest, TextureSidesRoundUpToPowersOfTwoUnlessTheDriverTakesAnySize)
{
    const SSpriteInfo rounded = GetSpriteInfo(10, 0, 20, 20, 300, 300, CVec2(1, 1), CVec2(0, 0), CVec2(0, 0));
    EXPECT_EQ(rounded.nTexW, 512u);
    EXPECT_FLOAT_EQ(rounded.cornerUVs[0].x, 10.0f / 512.0f);

    CRenderSystem::m_bFlags = true;
    const SSpriteInfo exact = GetSpriteInfo(10, 0, 20, 20, 300, 300, CVec2(1, 1), CVec2(0, 0), CVec2(0, 0));
    EXPECT_EQ(exact.nTexW, 300u);
    EXPECT_FLOAT_EQ(exact.cornerUVs[0].x, 10.0f / 300.0f);

    // A height of 0 makes the texture square.
    const SSpriteInfo square = GetSpriteInfo(0, 0, 20, 20, 300, 0, CVec2(1, 1), CVec2(0, 0), CVec2(0, 0));
    EXPECT_EQ(square.nTexH, 300u);
}

TEST_F(SpriteInfoTest, AnchorRectangleCentresTheGeometry)
{
    const SSpriteInfo trimmed = GetSpriteInfo(10, 20, 30, 40, 256, 256, CVec2(1, 1), CVec2(5, 6), CVec2(50, 60));
    ExpectVec(trimmed.vertices[0], CVec2(-20, -24), "first vertex");
    EXPECT_FLOAT_EQ(trimmed.fW, 50);
    EXPECT_FLOAT_EQ(trimmed.fH, 60);
    ExpectVec(trimmed.anchor, CVec2(5, 6), "anchor");

    // Only a size of (0, 0) means "the cell's own size".
    const SSpriteInfo half = GetSpriteInfo(10, 20, 30, 40, 256, 256, CVec2(1, 1), CVec2(0, 0), CVec2(0, 60));
    EXPECT_FLOAT_EQ(half.fW, 0);
    EXPECT_FLOAT_EQ(half.fH, 60);
}

TEST_F(SpriteInfoTest, GeometryScaleLeavesTextureCoordinatesAtTexels)
{
    const SSpriteInfo record =
        GetSpriteInfo(0, 0, 64, 32, 256, 256, CVec2(0.5f, 0.5f), CVec2(0, 0), CVec2(0, 0), CVec2(1, 1));
    EXPECT_EQ(record.nTexW, 128u);
    ExpectCorners(record, {{0, 0}, {0, 0.125f}, {0.25f, 0}, {0.25f, 0.125f}}, "geometry scale");
    ExpectVec(record.vertices[0], CVec2(-32, -16), "full-size geometry");
    EXPECT_FLOAT_EQ(record.fUVW, 0.25f);

    // No geometry scale: the texture scale serves for both.
    const SSpriteInfo same =
        GetSpriteInfo(0, 0, 64, 32, 256, 256, CVec2(0.5f, 0.5f), CVec2(0, 0), CVec2(0, 0), CVec2(0, 0));
    ExpectVec(same.vertices[0], CVec2(-16, -8), "texture scale");
}

TEST_F(SpriteInfoTest, CopyKeepsDrawingDataButNotBookkeeping)
{
    CTexture texture;
    SSpriteInfo next;
    SSpriteInfo record = GetSpriteInfo(10, 20, 30, 40, 256, 256, CVec2(1, 1), CVec2(5, 6), CVec2(50, 60));
    record.pTexture = &texture;
    record.pNext = &next;
    record.name = "play";
    record.nUses = 3;

    const SSpriteInfo copy(record);
    EXPECT_EQ(copy.pTexture, &texture);
    EXPECT_EQ(copy.pNext, nullptr);
    EXPECT_TRUE(copy.name.empty());
    ExpectVec(copy.anchor, CVec2(0, 0), "anchor");
    EXPECT_EQ(copy.nUses, 0);
    EXPECT_FLOAT_EQ(copy.fW, 50);
    ExpectVertices(copy.vertices, record.vertices, "copy");
}

// Each operation on the 64 × 32 cell, with the corners (top-left, bottom-left, top-right,
// bottom-right) and frame size it must give.
TEST_F(SpriteInfoTest, TurnsFlipsAndCutsGiveTheirCoordinates)
{
    struct SCase
    {
        const char* name;
        std::function<SSpriteInfo(const SSpriteInfo&)> operation;
        std::vector<CVec2> corners;
        float fW;
        float fH;
        float fUVW;
    };
    const std::vector<SCase> cases = {
        {"no turn",
         [](const SSpriteInfo& r) { return GetRotatedSpriteInfoCCW90(r, 0); },
         {{0, 0}, {0, 0.125f}, {0.25f, 0}, {0.25f, 0.125f}},
         64,
         32,
         0.25f},
        {"one turn",
         [](const SSpriteInfo& r) { return GetRotatedSpriteInfoCCW90(r, 1); },
         {{0.25f, 0}, {0, 0}, {0.25f, 0.125f}, {0, 0.125f}},
         32,
         64,
         0.125f},
        {"two turns",
         [](const SSpriteInfo& r) { return GetRotatedSpriteInfoCCW90(r, 2); },
         {{0.25f, 0.125f}, {0.25f, 0}, {0, 0.125f}, {0, 0}},
         64,
         32,
         0.25f},
        {"minus one turn is three",
         [](const SSpriteInfo& r) { return GetRotatedSpriteInfoCCW90(r, -1); },
         {{0, 0.125f}, {0.25f, 0.125f}, {0, 0}, {0.25f, 0}},
         32,
         64,
         0.125f},
        {"five turns are one",
         [](const SSpriteInfo& r) { return GetRotatedSpriteInfoCCW90(r, 5); },
         {{0.25f, 0}, {0, 0}, {0.25f, 0.125f}, {0, 0.125f}},
         32,
         64,
         0.125f},
        {"four steps in place",
         [](const SSpriteInfo& r)
         {
             SSpriteInfo turned = r;
             RotateTexCoordsCCW90(&turned, 4);
             return turned;
         },
         {{0, 0}, {0, 0.125f}, {0.25f, 0}, {0.25f, 0.125f}},
         64,
         32,
         0.25f},
        {"flip left to right",
         [](const SSpriteInfo& r) { return FlipAroundVerticalAxis(r); },
         {{0.25f, 0}, {0.25f, 0.125f}, {0, 0}, {0, 0.125f}},
         64,
         32,
         0.25f},
        {"flip upside down",
         [](const SSpriteInfo& r) { return FlipAroundHorizontalAxis(r); },
         {{0, 0.125f}, {0, 0}, {0.25f, 0.125f}, {0.25f, 0}},
         64,
         32,
         0.25f},
        {"game flip left to right",
         [](const SSpriteInfo& r) { return GetFlippedSpriteInfo_AroundVerticalAxis(r); },
         {{0.25f, 0}, {0.25f, 0.125f}, {0, 0}, {0, 0.125f}},
         64,
         32,
         0.25f},
        {"game flip upside down",
         [](const SSpriteInfo& r) { return GetFlippedSpriteInfo_AroundHorizontalAxis(r); },
         {{0, 0.125f}, {0, 0}, {0.25f, 0.125f}, {0.25f, 0}},
         64,
         32,
         0.25f},
        {"cut a quarter from left and right",
         [](const SSpriteInfo& r)
         {
             SSpriteInfo source = r;
             RectStruct insets;
             insets.minX = 0.25f;
             insets.maxX = 0.25f;
             return SubSpriteInfo(&source, insets);
         },
         {{0.0625f, 0}, {0.0625f, 0.125f}, {0.1875f, 0}, {0.1875f, 0.125f}},
         32,
         32,
         0.125f},
        {"cut half off the bottom",
         [](const SSpriteInfo& r)
         {
             SSpriteInfo source = r;
             RectStruct insets;
             insets.maxY = 0.5f;
             return SubSpriteInfo(&source, insets);
         },
         {{0, 0}, {0, 0.0625f}, {0.25f, 0}, {0.25f, 0.0625f}},
         64,
         16,
         0.25f},
        {"move",
         [](const SSpriteInfo& r)
         {
             SSpriteInfo moved = r;
             MoveCoords(&moved, CVec2(0.5f, 0.25f));
             return moved;
         },
         {{0.5f, 0.25f}, {0.5f, 0.375f}, {0.75f, 0.25f}, {0.75f, 0.375f}},
         64,
         32,
         0.25f},
        {"scale",
         [](const SSpriteInfo& r)
         {
             SSpriteInfo scaled = r;
             ScaleCoords(&scaled, 2.0f);
             return scaled;
         },
         {{0, 0}, {0, 0.25f}, {0.5f, 0}, {0.5f, 0.25f}},
         64,
         32,
         0.5f},
    };

    const SSpriteInfo cell = WideCell();
    for (const SCase& example : cases)
    {
        const SSpriteInfo result = example.operation(cell);
        ExpectCorners(result, example.corners, example.name);
        EXPECT_FLOAT_EQ(result.fW, example.fW) << example.name;
        EXPECT_FLOAT_EQ(result.fH, example.fH) << example.name;
        EXPECT_FLOAT_EQ(result.fUVW, example.fUVW) << example.name;
    }
}

TEST_F(SpriteInfoTest, TurnsLeaveTheGeometryAlone)
{
    const SSpriteInfo cell = WideCell();
    const SSpriteInfo turned = GetRotatedSpriteInfoCCW90(cell, 1);
    ExpectVertices(turned.vertices, cell.vertices, "turned");
    ExpectVertices(turned.vertexUVs, cell.vertexUVs, "turned uv");
}

TEST_F(SpriteInfoTest, FlipsMirrorTheGeometryAndUndoThemselves)
{
    const SSpriteInfo cell = WideCell();

    const SSpriteInfo upsideDown = FlipAroundHorizontalAxis(cell);
    ExpectVertices(upsideDown.vertices, {{-32, 16}, {32, 16}, {32, -16}, {32, -16}, {-32, -16}, {-32, 16}}, "y");
    ExpectVertices(upsideDown.vertexUVs, cell.vertexUVs, "y uv");

    const SSpriteInfo mirrored = FlipAroundVerticalAxis(cell);
    ExpectVertices(mirrored.vertices, {{32, -16}, {-32, -16}, {-32, 16}, {-32, 16}, {32, 16}, {32, -16}}, "x");

    const SSpriteInfo twice = FlipAroundHorizontalAxis(upsideDown);
    ExpectCorners(twice, {{0, 0}, {0, 0.125f}, {0.25f, 0}, {0.25f, 0.125f}}, "twice");
    ExpectVertices(twice.vertices, cell.vertices, "twice");
}

TEST_F(SpriteInfoTest, CutPartGetsAFanOfWholeTexelsAroundItsCentre)
{
    SSpriteInfo cell = WideCell();
    CTexture texture;
    cell.pTexture = &texture;
    RectStruct insets;
    insets.minX = 0.25f;
    insets.maxX = 0.25f;

    const SSpriteInfo part = SubSpriteInfo(&cell, insets);
    EXPECT_EQ(part.pTexture, &texture);
    EXPECT_EQ(part.nTexW, 256u);
    // Texels 16..48 by 0..32: centre (32, 16).
    ExpectVertices(part.vertices, {{0, 0}, {-16, -16}, {16, -16}, {16, 16}, {-16, 16}, {-16, -16}}, "fan");
    ExpectVertices(part.vertexUVs,
                   {{0.125f, 0.0625f}, {0.0625f, 0}, {0.1875f, 0}, {0.1875f, 0.125f}, {0.0625f, 0.125f}, {0.0625f, 0}},
                   "fan uv");
    EXPECT_FLOAT_EQ(part.fX, 0);
    EXPECT_FLOAT_EQ(part.fCellW, 0);
}

TEST_F(SpriteInfoTest, SetTexCoordsRewritesAnUnscaledCellAsAFan)
{
    SSpriteInfo record = WideCell();
    record.name = "kept";
    SetTexCoords(&record, 8, 8, 16, 16, 64, 64);

    EXPECT_EQ(record.nTexW, 64u);
    ExpectCorners(record, {{0.125f, 0.125f}, {0.125f, 0.375f}, {0.375f, 0.125f}, {0.375f, 0.375f}}, "rewritten");
    ExpectVertices(record.vertices, {{0, 0}, {-8, -8}, {8, -8}, {8, 8}, {-8, 8}, {-8, -8}}, "rewritten");
    EXPECT_FLOAT_EQ(record.vertexUVs[0].x, 0.25f);
    EXPECT_FLOAT_EQ(record.fUVW, 0.25f);
    EXPECT_FLOAT_EQ(record.fW, 16);
    // What describes the cell itself stays.
    EXPECT_FLOAT_EQ(record.fCellW, 64);
    EXPECT_EQ(record.name, "kept");
}

TEST_F(SpriteInfoTest, GridFillsConsecutiveCellsRowByRow)
{
    CRenderSystem::m_bFlags = true;
    SSpriteInfo records[3];
    records[0].name = "replaced";
    SetGridOfTexCoords(records, 3, 5, 4, 0, 0, 16, 16, 16, 16, 64);

    // Cells 5, 6 and 7 of a four-column grid: columns 1 to 3 of row 1.
    const float expectedX[3] = {16, 32, 48};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_FLOAT_EQ(records[k].fX, expectedX[k]) << k;
        EXPECT_FLOAT_EQ(records[k].fY, 16) << k;
        EXPECT_EQ(records[k].nTexH, 64u) << "square texture";
    }
    EXPECT_TRUE(records[0].name.empty());

    // No columns: nothing is touched.
    SSpriteInfo untouched;
    untouched.fX = 7;
    SetGridOfTexCoords(&untouched, 1, 0, 0, 0, 0, 16, 16, 16, 16, 64);
    EXPECT_FLOAT_EQ(untouched.fX, 7);
}
