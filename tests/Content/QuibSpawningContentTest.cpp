// The quib sending strip's set list names every shipped send set once, and the manual aiming
// reticules load with their sprites through the code that draws them, with nothing logged.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Screens/Generic/Game/QuibSpawningScreen.h"
#include "tests/Content/SheetPackFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
std::string ShippedText(const std::string& path)
{
    std::ifstream in(std::string(KESH5_RESOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class QuibSpawningContentTest : public CSheetPackFixture
{
};
} // namespace

TEST_F(QuibSpawningContentTest, TheSetListNamesEveryShippedSendSetOnce)
{
    CCaptureLog log;
    const CQuibSpawningScreen::SQuibSetColumns columns =
        CQuibSpawningScreen::ReadQuibSets(ShippedText(CQuibSpawningScreen::kQuibSetsFile), "QuibSets.json");
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();

    std::multiset<std::string> listed(columns.top.begin(), columns.top.end());
    listed.insert(columns.bottom.begin(), columns.bottom.end());
    std::set<std::string> shipped;
    for (const std::string& name : listed)
    {
        EXPECT_EQ(listed.count(name), 1u) << name;
        const nlohmann::json set =
            nlohmann::json::parse(ShippedText("Assets/JSON/QuibSetDefinitions/" + name + ".quibset"), nullptr, false);
        ASSERT_TRUE(set.is_object()) << name << " is not shipped";
        EXPECT_EQ(set.value("Type", std::string()), name);
        shipped.insert(name);
    }
    EXPECT_EQ(shipped.size(), 25u);
    EXPECT_EQ(columns.Columns(), 13u);
}

TEST_F(QuibSpawningContentTest, BothReticulesLoadWithTheirSprites)
{
    CCaptureLog log;
    for (const char* file : {"mortar_small_reticule.json", "mortar_large_reticule.json"})
    {
        SCompoundSprite* layout = textures->LoadCompound("Assets/JSON/", file, false);
        ASSERT_NE(layout, nullptr) << file;
        CCompoundSprite reticule(CVec2(0.0f, 0.0f), nullptr, nullptr);
        reticule.Load(layout, true, false);
        EXPECT_GT(reticule.GetLocalMaxXY().x - reticule.GetLocalMinXY().x, 30.0f) << file;
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}
