// The game's switches from the server settings' block "game_settings".
#include "Game/Settings/GameSettings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/Support/CaptureLog.h"

namespace
{
class GameSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { Game::Settings::ResetForTests(); }
    void TearDown() override
    {
        Game::Settings::ResetForTests();
        CLogging::DestroySingleton();
    }

    static JSONObject Block(const char* text) { return nlohmann::json::parse(text).get<JSONObject>(); }
};
} // namespace

TEST_F(GameSettingsTest, ABlockWithoutTheKeyKeepsTheValueAndMarksTheSettingsRead)
{
    EXPECT_FALSE(Game::Settings::ReadFromSKU(Block("{}"), nullptr));
    EXPECT_FALSE(Game::Settings::bSpamQuibsOnHold);
    EXPECT_TRUE(Game::Settings::bSettingsInitialised);
}

TEST_F(GameSettingsTest, AValueReadTwiceChangesOnlyTheFirstTime)
{
    EXPECT_TRUE(Game::Settings::ReadFromSKU(Block(R"({"spam_quibs_on_hold": true})"), nullptr));
    EXPECT_TRUE(Game::Settings::bSpamQuibsOnHold);
    EXPECT_FALSE(Game::Settings::ReadFromSKU(Block(R"({"spam_quibs_on_hold": true})"), nullptr));
    EXPECT_TRUE(Game::Settings::ReadFromSKU(Block(R"({"spam_quibs_on_hold": false})"), nullptr));
    EXPECT_FALSE(Game::Settings::bSpamQuibsOnHold);
}

TEST_F(GameSettingsTest, AMistypedValueIsLoggedAndChangesNothing)
{
    CCaptureLog log;
    EXPECT_FALSE(Game::Settings::ReadFromSKU(Block(R"({"spam_quibs_on_hold": "yes"})"), nullptr));
    EXPECT_FALSE(Game::Settings::bSpamQuibsOnHold);
    EXPECT_FALSE(Game::Settings::bSettingsInitialised);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("GameSettings:35"), std::string::npos);
}
