// The splash screen reads the tower definitions and starts the tower cache build once, on its
// first frame, without waiting for it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "tests/Game/StartedGame.h"

namespace
{
class TQSplashScreenTest : public StartedGameTest
{
};
} // namespace

TEST_F(TQSplashScreenTest, TheFirstFrameReadsTheTowersAndStartsTheCacheBuild)
{
    Start();
    CTowerFactory* towers = game->GetGamePointers()->m_pTowerFactory;
    ASSERT_NE(towers, nullptr);
    EXPECT_FALSE(towers->HasCacheBuild());

    // The splash's first frame comes once the screen manager has put it on screen.
    for (int frame = 0; frame < 10 && !towers->HasCacheBuild(); ++frame)
        Frame(0.016f);
    ASSERT_TRUE(towers->HasCacheBuild());
    std::ifstream file(std::string(KESH5_RESOURCE_DIR) + "/Assets/JSON/TowerDefinitions/CacheList.json");
    const nlohmann::json files = nlohmann::json::parse(file).at("Files");
    ASSERT_FALSE(files.empty());
    for (const nlohmann::json& name : files)
        EXPECT_TRUE(towers->IsCached(name.get<std::string>())) << name;

    // Later frames leave the one build alone; it ends by itself.
    Frame(0.016f);
    towers->WaitForCacheBuild();
    EXPECT_FALSE(towers->IsCacheThreadRunning());
    Frame(0.016f);
    EXPECT_FALSE(towers->HasCacheBuild());
}
