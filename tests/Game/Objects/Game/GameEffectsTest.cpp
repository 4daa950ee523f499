#include "Game/Objects/Game/Game.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "tests/Game/Objects/Game/GameSideWorld.h"

namespace
{
class GameEffects : public ::testing::Test
{
protected:
    GameEffects()
    {
        world.WriteMode(nlohmann::json::object(), {{"Health", 3}, {"Money", 100.0}, {"StartRound", 1}});
        CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
    }

    // The side, on the test level with the weather its settings name.
    CGame& ResetWithWeather(const char* effects, CGame::eSimulationType type = CGame::Local)
    {
        world.WriteLevel(std::string(R"({"Effects": )") + effects + "}");
        CGame& game = world.Reset(type);
        return game;
    }

    CGameSideWorld world;
    CBaseTower tower;
};
} // namespace

TEST_F(GameEffects, TwoSnowfallsLeaveOneSnowEmitterStartedFull)
{
    CGame& game = ResetWithWeather(R"(["Snowfall"])");
    ASSERT_EQ(game.GetParticleEmitters().size(), 1u) << "the map's snow";
    game.AddSnowFall();
    game.AddSnowFall();
    ASSERT_EQ(game.GetParticleEmitters().size(), 1u);
    EXPECT_TRUE(game.GetParticleEmitters()[0]->HasAliveParticles()) << "pre-warmed, the screen starts in snow";

    // Flakes never die of age: the emitter outlives many steps.
    world.Step(600);
    EXPECT_EQ(game.GetParticleEmitters().size(), 1u);
}

TEST_F(GameEffects, WeatherFollowsTheMapAndTheDevicesTextureClass)
{
    const struct
    {
        const char* effects;
        int32_t deviceScale;
        size_t emitters;
    } cases[] = {
        {R"([])", DeviceScale_Tablet, 0},
        {R"(["Snowfall"])", DeviceScale_Tablet, 1},
        {R"(["Rainfall"])", DeviceScale_Tablet, 1},
        {R"(["Snowfall", "Rainfall"])", DeviceScale_Tablet, 2},
        // A "Low" device shows the snow and no rain.
        {R"(["Snowfall", "Rainfall"])", DeviceScale_Low, 1},
        {R"(["Rainfall"])", DeviceScale_Low, 0},
    };
    for (const auto& test : cases)
    {
        CGameSideWorld side;
        side.WriteMode(nlohmann::json::object(), {{"Health", 3}, {"StartRound", 1}});
        side.WriteLevel(std::string(R"({"Effects": )") + test.effects + "}");
        CGlobalVariables::Instance()->deviceScale = test.deviceScale;
        CGame& game = side.Reset(CGame::Local);
        EXPECT_EQ(game.GetParticleEmitters().size(), test.emitters)
            << test.effects << " on device scale " << test.deviceScale;
    }
}

TEST_F(GameEffects, RainIsNotRemovedWhileItHasNoParticles)
{
    CGame& game = ResetWithWeather(R"(["Rainfall"])");
    ASSERT_EQ(game.GetParticleEmitters().size(), 1u);
    EXPECT_FALSE(game.GetParticleEmitters()[0]->HasAliveParticles()) << "rain starts empty";
    world.Step(1);
    EXPECT_EQ(game.GetParticleEmitters().size(), 1u) << "an empty rain emitter is kept";
    world.Step(300);
    EXPECT_EQ(game.GetParticleEmitters().size(), 1u);

    // A second call adds a second rain emitter.
    game.AddRainFall();
    EXPECT_EQ(game.GetParticleEmitters().size(), 2u);
}

TEST_F(GameEffects, SparkleBurstGoesInTheFirstStepAfterItsLastParticleFaded)
{
    CGame& game = ResetWithWeather(R"([])");
    game.AddTowerBuildSparkles(&tower);
    ASSERT_EQ(game.GetParticleEmitters().size(), 1u);
    ASSERT_EQ(game.GetEffectSprites().size(), 0u);
    const PARTICLES::CParticleEmitter* burst = game.GetParticleEmitters()[0].get();
    ASSERT_TRUE(burst->HasAliveParticles()) << "pre-run, so it holds particles when added";

    // Step until the last particle has faded; the emitter is still listed then.
    int steps = 0;
    while (burst->HasAliveParticles() && steps < 600)
    {
        world.Step(1);
        ++steps;
        ASSERT_EQ(game.GetParticleEmitters().size(), 1u) << "step " << steps;
    }
    ASSERT_FALSE(burst->HasAliveParticles()) << "the burst's particles never faded";
    EXPECT_GT(steps, 0);

    // The next step removes it, and no new particle was born meanwhile.
    world.Step(1);
    EXPECT_TRUE(game.GetParticleEmitters().empty());
}

TEST_F(GameEffects, CardMatchesShowTheCardBurstOnTheLocalSideOnly)
{
    const struct
    {
        bool useCards;
        CGame::eSimulationType type;
        size_t sprites;
        size_t emitters;
    } cases[] = {
        {true, CGame::Local, 1, 0},
        {true, CGame::Remote, 0, 1},
        {false, CGame::Local, 0, 1},
        {false, CGame::Remote, 0, 1},
    };
    for (const auto& test : cases)
    {
        CGameSideWorld side;
        side.WriteMode({{"UseCards", test.useCards}}, {{"Health", 3}, {"StartRound", 1}});
        side.WriteLevel();
        CGame& game = side.Reset(test.type);
        game.AddTowerBuildSparkles(&tower);
        EXPECT_EQ(game.GetEffectSprites().size(), test.sprites) << test.useCards << " " << test.type;
        EXPECT_EQ(game.GetParticleEmitters().size(), test.emitters) << test.useCards << " " << test.type;
    }
}

TEST_F(GameEffects, TowerEffectsWithoutATowerAddNothing)
{
    CGame& game = ResetWithWeather(R"([])");
    game.AddTowerBuildSparkles(nullptr);
    game.AddTowerDeathSparkles(nullptr);
    EXPECT_TRUE(game.GetParticleEmitters().empty());
    EXPECT_TRUE(game.GetEffectSprites().empty());
}

TEST_F(GameEffects, DeathSmokeWithoutAnAnimationGoesAtTheNextStep)
{
    // The test pack has no smoke layout: the sprite has no animation, so nothing keeps it.
    CGame& game = ResetWithWeather(R"([])");
    game.AddTowerDeathSparkles(&tower);
    ASSERT_EQ(game.GetEffectSprites().size(), 1u);
    world.Step(1);
    EXPECT_TRUE(game.GetEffectSprites().empty());
}
