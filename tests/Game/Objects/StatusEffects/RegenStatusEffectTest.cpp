#include "Game/Objects/StatusEffects/RegenStatusEffect.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/StatusEffects/CamoStatusEffect.h"
#include "Game/Objects/StatusEffects/SignalFlareStatusEffect.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Game/Objects/Towers/TowerTestWorld.h"

namespace
{
// An effect that only stands under its type (ice, glue: what regrowth looks at).
class CStandInEffect : public CStatusEffect
{
public:
    explicit CStandInEffect(uint64_t type) : CStatusEffect(-1, CQuibTargetingFilter()), m_Type(type) {}
    CStatusEffect* GetCopy() override { return new CStandInEffect(m_Type); }
    uint64_t GetType() override { return m_Type; }
    void Apply() override {}
    void Remove() override {}
    void Process(const SGameTime& /*time*/) override {}
    void Draw() override {}

private:
    uint64_t m_Type;
};

nlohmann::json RegenDefinition(const std::string& type, uint32_t rbe, const std::vector<std::string>& children)
{
    return {{"Type", type},
            {"StatusImmunity", nlohmann::json::array()},
            {"DamageImmunity", nlohmann::json::array()},
            {"RBE", rbe},
            {"InitialHealth", 1.0},
            {"BaseSpeed", 10.0},
            {"SpeedMultiplier", 1.0},
            {"ChildQuibs", nlohmann::json(children)},
            {"SpriteFile", "none"}};
}

// A side whose quib manager pops and regrows quibs of three layers: Green into Blue into Red.
class RegenStatusEffectTest : public ::testing::Test
{
protected:
    RegenStatusEffectTest()
    {
        CGlobalVariables::Instance()->screenWidth = 512;
        CGlobalVariables::Instance()->screenHeight = 384;
        world.pointers->m_pEventManager = &events;
        world.pointers->m_pRoundManager = &rounds;
        world.pointers->m_pGameRules = &rules;
        const std::string folder = "Assets/JSON/QuibDefinitions/";
        world.Write(folder + "Green.quib", RegenDefinition("Green", 3, {"Blue.quib"}));
        world.Write(folder + "Blue.quib", RegenDefinition("Blue", 2, {"Red.quib"}));
        world.Write(folder + "Red.quib", RegenDefinition("Red", 1, {}));
        manager.SetGameSystemPointers(world.pointers.get());
        manager.Load();
    }
    ~RegenStatusEffectTest() override
    {
        manager.Clear();
        CGlobalVariables::DestroyInstance();
        C_GameSFXManager::DestroyInstance();
    }

    void Step(float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        manager.Process(time);
    }
    CQuib* Only()
    {
        EXPECT_EQ(manager.GetQuibs().size(), 1u);
        return manager.GetQuibs().empty() ? nullptr : manager.GetQuibs().front();
    }
    uint32_t OnlyType() { return Only() != nullptr ? Only()->GetType() : 0u; }
    // A regrowing Green popped down to Red without time passing.
    CQuib* PoppedToRed()
    {
        CQuib* green = world.quibs.Construct("Green.quib");
        EXPECT_NE(green, nullptr);
        green->AddStatusEffect(new CRegenStatusEffect(), false);
        manager.Add(std::unique_ptr<CQuib>(green));
        for (int layer = 0; layer < 2; ++layer)
        {
            Only()->ApplyDamage(1.0f, 1, false);
            Step(0.0f);
        }
        EXPECT_EQ(OnlyType(), static_cast<uint32_t>(QT_Red));
        return Only();
    }
    // Half-second steps until the only quib's type changes; how many it took (at most limit).
    int HalfStepsUntilRegrowth(int limit)
    {
        const uint32_t before = OnlyType();
        for (int i = 1; i <= limit; ++i)
        {
            Step(0.5f);
            if (OnlyType() != before)
                return i;
        }
        return -1;
    }

    CDefinitionWorld world;
    CEventManager events;
    CRoundManager rounds;
    CGameRules rules;
    CQuibManager manager;
};
} // namespace

TEST_F(RegenStatusEffectTest, APoppedQuibGrowsBackOneLayerEveryThreeSecondsUpToItsFirstType)
{
    CQuib* red = PoppedToRed();
    const auto* regen = static_cast<const CRegenStatusEffect*>(red->GetStatusEffect(QSE_Regen));
    ASSERT_NE(regen, nullptr);
    EXPECT_EQ(regen->m_TypeHistory, (std::deque<uint32_t>{QT_Green, QT_Blue, QT_Red}));
    EXPECT_NE(red->GetGraphicBase() & 2u, 0u) << "the regrowth look";

    EXPECT_EQ(HalfStepsUntilRegrowth(20), 6) << "3 s to Blue";
    EXPECT_EQ(HalfStepsUntilRegrowth(20), 6) << "a full 3 s again to Green";
    EXPECT_EQ(OnlyType(), static_cast<uint32_t>(QT_Green));
    EXPECT_EQ(HalfStepsUntilRegrowth(20), -1) << "no further than its first type";
    EXPECT_TRUE(Only()->IsStatusEffectPresent(QSE_Regen));
}

TEST_F(RegenStatusEffectTest, GlueHalvesRegrowthAndIceStopsItWithoutLosingTheGatheredTime)
{
    CQuib* red = PoppedToRed();
    red->AddStatusEffect(new CStandInEffect(QSE_Glue), false);
    EXPECT_EQ(HalfStepsUntilRegrowth(20), 12) << "6 s while glued";

    Only()->RemoveStatusEffect(QSE_Glue);
    Step(0.5f);
    Step(0.5f);
    Only()->AddStatusEffect(new CStandInEffect(QSE_Ice), false);
    for (int i = 0; i < 20; ++i)
        Step(0.5f);
    EXPECT_EQ(OnlyType(), static_cast<uint32_t>(QT_Blue)) << "frozen quibs do not regrow";
    Only()->RemoveStatusEffect(QSE_Ice);
    EXPECT_EQ(HalfStepsUntilRegrowth(20), 4) << "the second before the freeze counts";
}

TEST_F(RegenStatusEffectTest, AQuibNeverPoppedHasNothingToRegrow)
{
    CQuib* green = world.quibs.Construct("Green.quib");
    ASSERT_NE(green, nullptr);
    green->AddStatusEffect(new CRegenStatusEffect(), false);
    manager.Add(std::unique_ptr<CQuib>(green));
    EXPECT_EQ(HalfStepsUntilRegrowth(20), -1);
    EXPECT_EQ(green->m_PendingUpgradeType, 0u);
}

// --- Camouflage and the signal flare ---

namespace
{
class CamoTargetingTest : public ::testing::Test
{
protected:
    // Whether a tower that does or does not see camouflage finds a target around the quib.
    bool TowerFindsTarget(bool seesCamo)
    {
        world.quibs.RebuildGrid();
        CWeapon* weapon = CTowerTestWorld::EagerWeapon();
        CBaseTower* tower = world.PlaceTower(CVec2(100.0f, 100.0f), {weapon});
        tower->m_TargetMode = 1; // first
        tower->m_bCanTargetCamo = seesCamo;
        tower->Process(CTowerTestWorld::Step());
        return weapon->m_pTarget != nullptr;
    }

    CTowerTestWorld world;
};
} // namespace

TEST_F(CamoTargetingTest, CamouflagedQuibsAreSkippedByTowersThatCannotSeeThemAndFoundOnceRevealed)
{
    CQuib* quib = world.PlaceQuib(CVec2(120.0f, 100.0f), 50.0f);
    quib->AddStatusEffect(new CCamoStatusEffect(), false);
    EXPECT_EQ(quib->m_StatusEffects, QSE_Camo);
    EXPECT_EQ(quib->GetGraphicBase(), 1u);
    EXPECT_FALSE(TowerFindsTarget(false));
    EXPECT_TRUE(TowerFindsTarget(true));

    quib->AddStatusEffect(new CSignalFlareStatusEffect(), false);
    EXPECT_EQ(quib->m_StatusEffects, QSE_SignalFlare) << "the flare stays, the camouflage goes";
    EXPECT_EQ(quib->GetGraphicBase(), 0u);
    EXPECT_TRUE(TowerFindsTarget(false));
}

TEST_F(CamoTargetingTest, AFlareOnAPlainQuibDoesNotKeepLaterCamouflageOff)
{
    CQuib* quib = world.PlaceQuib(CVec2(120.0f, 100.0f), 50.0f);
    quib->AddStatusEffect(new CSignalFlareStatusEffect(), false);
    quib->AddStatusEffect(new CCamoStatusEffect(), false);
    EXPECT_EQ(quib->m_StatusEffects, QSE_SignalFlare | QSE_Camo);
    EXPECT_FALSE(TowerFindsTarget(false));

    quib->m_StatusImmunity = QSE_Camo;
    quib->RemoveStatusEffect(QSE_Camo);
    quib->AddStatusEffect(new CCamoStatusEffect(), false);
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_Camo)) << "an immune quib takes no camouflage";
}

TEST_F(RegenStatusEffectTest, ChildrenOfAFlaredCamouflagedQuibAreNotCamouflaged)
{
    CQuib* green = world.quibs.Construct("Green.quib");
    ASSERT_NE(green, nullptr);
    green->AddStatusEffect(new CCamoStatusEffect(), false);
    manager.Add(std::unique_ptr<CQuib>(green));
    Only()->ApplyDamage(1.0f, 1, false);
    Step(0.0f);
    EXPECT_TRUE(Only()->IsStatusEffectPresent(QSE_Camo)) << "camouflage survives pops";

    Only()->AddStatusEffect(new CSignalFlareStatusEffect(), false);
    Only()->ApplyDamage(1.0f, 1, false);
    Step(0.0f);
    EXPECT_EQ(OnlyType(), static_cast<uint32_t>(QT_Red));
    EXPECT_EQ(Only()->m_StatusEffects, QSE_SignalFlare);
    EXPECT_EQ(Only()->GetGraphicBase(), 0u);
}
