#include "Game/Objects/Maps/Masks/MapMaskHelper.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Game/Objects/Maps/Masks/MapMask.h"
#include "tests/Game/Objects/Maps/MapFilesWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
std::string MaskU32(uint32_t value)
{
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    return bytes;
}

std::string RunOf(int count, int value)
{
    return std::string{static_cast<char>(count), static_cast<char>(value)};
}

std::string ReadDocument(const CMapFilesWorld& world, const std::string& name)
{
    std::ifstream in(world.DocumentPath(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const char* const kMaskAsset = "Assets/JSON/LevelDefinitions/T/T_left.mask";
} // namespace

TEST(MapMaskHelper, SavesLongRunsInPiecesOf255AndReadsThemBack)
{
    CMapFilesWorld world;
    CMapMask mask;
    mask.InitialiseMask(600, 1);
    // 300 equal bytes.
    for (uint32_t x = 0; x < 600; ++x)
        mask.SetCell(x, 0, CMapMask::Mask_Blocked);

    ASSERT_TRUE(CMapMaskHelper::Save("t.mask", mask, world.fileIO.get()));
    EXPECT_EQ(ReadDocument(world, "t.mask"), MaskU32(600) + MaskU32(1) + RunOf(255, 0x11) + RunOf(45, 0x11));

    CMapMask loaded;
    ASSERT_TRUE(CMapMaskHelper::Load("t.mask", loaded, world.fileIO.get(), true));
    EXPECT_EQ(loaded.GetData(), mask.GetData());
    EXPECT_EQ(loaded.GetWidth(), 600u);
}

TEST(MapMaskHelper, OddCellCountDropsTheLastCell)
{
    CMapFilesWorld world;
    CMapMask mask;
    mask.InitialiseMask(3, 3);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 3; ++x)
            mask.SetCell(x, y, CMapMask::Mask_Path);
    ASSERT_TRUE(CMapMaskHelper::Save("odd.mask", mask, world.fileIO.get()));
    EXPECT_EQ(ReadDocument(world, "odd.mask"), MaskU32(3) + MaskU32(3) + RunOf(4, 0x22));

    CMapMask loaded;
    ASSERT_TRUE(CMapMaskHelper::Load("odd.mask", loaded, world.fileIO.get(), true));
    EXPECT_EQ(loaded.GetCell(1, 2), static_cast<unsigned>(CMapMask::Mask_Path));
    EXPECT_EQ(loaded.GetCell(2, 2), 0u);
}

TEST(MapMaskHelper, FilesThatDisagreeWithTheirSizeAreRefused)
{
    struct SCase
    {
        const char* name;
        std::string bytes;
    };
    const SCase cases[] = {
        {"too short for the size", MaskU32(4)},
        {"runs end early", MaskU32(4) + MaskU32(2) + RunOf(3, 1)},
        {"run past the cells", MaskU32(4) + MaskU32(2) + RunOf(5, 1)},
        {"run of zero", MaskU32(4) + MaskU32(2) + RunOf(0, 1) + RunOf(4, 1)},
        {"bytes after the cells", MaskU32(4) + MaskU32(2) + RunOf(4, 1) + RunOf(1, 1)},
        {"huge size, few runs", MaskU32(100000) + MaskU32(100000) + RunOf(255, 1)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMapFilesWorld world;
        world.WriteAsset(kMaskAsset, c.bytes);
        CMapMask mask;
        CCaptureLog log;
        EXPECT_FALSE(CMapMaskHelper::Load(kMaskAsset, mask, world.fileIO.get(), false));
        EXPECT_FALSE(log.lines.empty());
        for (uint8_t byte : mask.GetData())
            EXPECT_EQ(byte, 0);
    }
}

TEST(MapMaskHelper, ZeroSizeKeepsTheFormerMaskAndMissingFilesFail)
{
    CMapFilesWorld world;
    world.WriteAsset(kMaskAsset, MaskU32(0) + MaskU32(5));
    CMapMask mask;
    mask.InitialiseMask(2, 2);
    mask.SetCell(1, 1, 3);
    CCaptureLog log;
    EXPECT_TRUE(CMapMaskHelper::Load(kMaskAsset, mask, world.fileIO.get(), false));
    EXPECT_TRUE(log.HasLineEndingWith("Invalid dimension size (0, 5)"));
    EXPECT_EQ(mask.GetWidth(), 2u);
    EXPECT_EQ(mask.GetCell(1, 1), 0u);

    EXPECT_FALSE(CMapMaskHelper::Load("Assets/none.mask", mask, world.fileIO.get(), false));
}
