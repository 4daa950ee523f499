#include "Game/Factories/LabFactory.h"

#include <gtest/gtest.h>

#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class LabFactoryTest : public ::testing::Test
{
protected:
    LabFactoryTest() { factory.SetGameSystemPointers(world.pointers.get()); }

    void WriteLab(const std::string& file, const char* text)
    {
        world.Write("Assets/JSON/LabDefinitions/" + file, std::string(text));
    }

    CDefinitionWorld world;
    CLabFactory factory;
};
} // namespace

TEST_F(LabFactoryTest, ReadsUpgradesWithAndWithoutModifiers)
{
    WriteLab("Speed.lab", R"({"Name":"Speed","Description":"d","Icon":"i","LevelGateway":[1,5],
        "Upgrades":[{"Description":"a","TowerModifier":{"Modifier":{"Cost":[0.5,10]}},"FactoryData":{"k":1}},
                    {"Description":"b"}]})");
    const SLabInfo* lab = factory.GetInfo("Speed.lab");
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->Name, "Speed");
    EXPECT_EQ(lab->LevelGateway, (std::vector<int32_t>{1, 5}));
    ASSERT_EQ(lab->Upgrades.size(), 2u);
    EXPECT_TRUE(lab->Upgrades[0].HasTowerModifier);
    EXPECT_FLOAT_EQ(lab->Upgrades[0].TowerModifier.CalculateCost(100.0f), 60.0f);
    EXPECT_EQ(lab->Upgrades[0].FactoryData.count("k"), 1u);
    EXPECT_FALSE(lab->Upgrades[1].HasTowerModifier);
    EXPECT_FLOAT_EQ(lab->Upgrades[1].TowerModifier.CalculateCost(100.0f), 100.0f);
    EXPECT_EQ(factory.GetInfo("Speed.lab"), lab);
}

TEST_F(LabFactoryTest, TextGatewayStopsTheReadingKeepingTheTexts)
{
    CCaptureLog log;
    WriteLab("Bad.lab", R"({"Name":"Bad","Description":"d","Icon":"i","LevelGateway":[3,"x",4],
        "Upgrades":[{"Description":"a"}]})");
    const SLabInfo* lab = factory.GetInfo("Bad.lab");
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->Icon, "i");
    EXPECT_EQ(lab->LevelGateway, std::vector<int32_t>{3});
    EXPECT_TRUE(lab->Upgrades.empty());
    EXPECT_TRUE(log.HasLineEndingWith("Type mismatch: attempted to read property using incompatible type - "));
}

TEST_F(LabFactoryTest, UpgradeWithoutDescriptionEndsTheUpgrades)
{
    CCaptureLog log;
    WriteLab("Cut.lab", R"({"Name":"Cut","Description":"d","Icon":"i","LevelGateway":[],
        "Upgrades":[{"Description":"a"},{"FactoryData":{}},{"Description":"c"}]})");
    const SLabInfo* lab = factory.GetInfo("Cut.lab");
    ASSERT_NE(lab, nullptr);
    ASSERT_EQ(lab->Upgrades.size(), 1u);
    EXPECT_EQ(lab->Upgrades[0].Description, "a");
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(LabFactoryTest, MissingFileCachesAnEmptyLab)
{
    CCaptureLog log;
    const SLabInfo* lab = factory.GetInfo("Missing.lab");
    ASSERT_NE(lab, nullptr);
    EXPECT_TRUE(lab->Name.empty());
    EXPECT_TRUE(factory.IsCached("Missing.lab"));
    EXPECT_FALSE(log.lines.empty());
    EXPECT_EQ(factory.Instantiate(const_cast<SLabInfo*>(lab)), nullptr);
}
