// The player's power trees: experience, unlocks, slots, multipliers, prices and the saved record.
#include "Game/Objects/Powers/PowerTreesModule.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Objects/Powers/PowerSettings.h"
#include "tests/Game/Objects/Powers/PowerTreeWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// Reaches the record operations that the profile's wrapper calls.
class CTestPowerTrees : public CPowerTreesModule
{
public:
    using CPowerTreesModule::GetKey;
    using CPowerTreesModule::GetModuleVersion;
    using CPowerTreesModule::InternalLoad;
    using CPowerTreesModule::InternalSave;
};

CTestPowerTrees NewPlayer()
{
    CTestPowerTrees module;
    module.Reset();
    return module;
}

std::vector<uint64_t> Slots(const CPowerTreesModule& module)
{
    return {module.GetPowerCategoryForSlot(0), module.GetPowerCategoryForSlot(1), module.GetPowerCategoryForSlot(2)};
}

nlohmann::json Record(const CTestPowerTrees& module)
{
    return nlohmann::json::parse(module.InternalSave());
}

class PowerTreesModuleTest : public ::testing::Test
{
protected:
    void SetUp() override { Powers::Settings::ResetToDefaults(); }
    void TearDown() override
    {
        Powers::Settings::ResetToDefaults();
        CLogging::DestroySingleton();
    }
};
} // namespace

TEST_F(PowerTreesModuleTest, ANewPlayerHasTheBasePowersAndSlotsTowerTrackQuib)
{
    const CTestPowerTrees module = NewPlayer();
    EXPECT_EQ(Slots(module), (std::vector<uint64_t>{3, 2, 4}));
    const std::pair<uint64_t, uint64_t> bases[] = {{2, 10}, {3, 38}, {4, 24}, {5, 51}, {6, 64}};
    for (const auto& [category, power] : bases)
    {
        EXPECT_EQ(module.GetPowersUnlockedForCategory(category), std::vector<uint64_t>{power});
        EXPECT_EQ(module.GetPowerSelectedForCategory(category), power);
        EXPECT_EQ(module.GetPowerXPForCategory(category), 0);
    }
    EXPECT_EQ(module.GetUnlockedPowers(), (std::vector<uint64_t>{10, 38, 24, 51, 64}));
    EXPECT_EQ(module.GetSelectedPowers(), (std::vector<uint64_t>{38, 10, 24}));
    EXPECT_EQ(module.UniversalXP, 0);
    EXPECT_EQ(module.GetModuleVersion(), 5);
    EXPECT_EQ(module.GetName(), "power_trees");

    // Saving and loading it gives the same record.
    CTestPowerTrees loaded;
    ASSERT_TRUE(loaded.InternalLoad(module.InternalSave(), 5));
    EXPECT_EQ(Record(loaded), Record(module));
}

TEST_F(PowerTreesModuleTest, ResetKeepsMultipliersAndThePendingConversion)
{
    CTestPowerTrees module = NewPlayer();
    module.AddPowerXPForCategory(2, 50);
    module.AddUniversalPowerXP(20);
    module.AddPowerUnlockedForCategory(2, 11);
    module.SetPowerCategoryForSlot(6, 0);
    module.AddPowerXPMultiplier({2.0f, 3});
    module.XPBeingConverted = 40;
    module.XPBeingConvertedCategory = 2;
    module.Reset();
    EXPECT_EQ(module.GetPowerXPForCategory(2), 0);
    EXPECT_EQ(module.UniversalXP, 0);
    EXPECT_EQ(module.GetPowersUnlockedForCategory(2), std::vector<uint64_t>{10});
    EXPECT_EQ(Slots(module), (std::vector<uint64_t>{3, 2, 4}));
    EXPECT_EQ(module.GetPowerXPMultipliers(), (std::vector<PowerMultiplier>{{2.0f, 3}}));
    EXPECT_EQ(module.XPBeingConverted, 40);
}

TEST_F(PowerTreesModuleTest, ExperienceHasNoFloorAndOtherCategoriesAreRefused)
{
    CTestPowerTrees module = NewPlayer();
    module.AddPowerXPForCategory(2, 300);
    module.AddPowerXPForCategory(2, -500);
    EXPECT_EQ(module.GetPowerXPForCategory(2), -200);
    for (uint64_t category : {0ull, 1ull, 7ull})
    {
        CCaptureLog log;
        module.AddPowerXPForCategory(category, 10);
        EXPECT_EQ(module.GetPowerXPForCategory(category), 0);
        EXPECT_TRUE(log.HasLineContaining("Unhandled power category"));
    }
}

TEST_F(PowerTreesModuleTest, MultipliersMergeSortAndAreConsumedFromTheLargest)
{
    CTestPowerTrees module = NewPlayer();
    module.AddPowerXPMultiplier({2.0f, 3});
    module.AddPowerXPMultiplier({3.0f, 1});
    module.AddPowerXPMultiplier({2.0f, 2});
    EXPECT_EQ(module.GetPowerXPMultipliers(), (std::vector<PowerMultiplier>{{3.0f, 1}, {2.0f, 5}}));

    auto [applied, first] = module.ConsumeMultiplier();
    EXPECT_TRUE(applied);
    EXPECT_EQ(first, (PowerMultiplier{3.0f, 1}));
    EXPECT_EQ(module.GetPowerXPMultipliers(), (std::vector<PowerMultiplier>{{2.0f, 5}}));
    auto [appliedAgain, second] = module.ConsumeMultiplier();
    EXPECT_TRUE(appliedAgain);
    EXPECT_EQ(second, (PowerMultiplier{2.0f, 5}));
    EXPECT_EQ(module.GetPowerXPMultipliers(), (std::vector<PowerMultiplier>{{2.0f, 4}}));

    module.RemoveMultiplier();
    auto [none, zero] = module.ConsumeMultiplier();
    EXPECT_FALSE(none);
    EXPECT_EQ(zero, PowerMultiplier{});
}

TEST_F(PowerTreesModuleTest, RemainingWinsCountMultipliersThatRoundToTheValue)
{
    CTestPowerTrees module = NewPlayer();
    module.AddPowerXPMultiplier({2.4f, 3});
    module.AddPowerXPMultiplier({2.6f, 5});
    module.AddPowerXPMultiplier({2.5f, 7});  // half to even: 2
    module.AddPowerXPMultiplier({3.5f, 11}); // half to even: 4
    EXPECT_EQ(module.GetRemainingWinsForMultipliers(2), 10);
    EXPECT_EQ(module.GetRemainingWinsForMultipliers(3), 5);
    EXPECT_EQ(module.GetRemainingWinsForMultipliers(4), 11);
    EXPECT_EQ(module.GetRemainingWinsForMultipliers(5), 0);
}

TEST_F(PowerTreesModuleTest, SelectionRefusesPowerZeroAndTheLoadoutSkipsEmptySlots)
{
    CTestPowerTrees module = NewPlayer();
    CCaptureLog log;
    module.SetPowerSelectedForCategory(2, 0);
    EXPECT_TRUE(log.HasLineContaining("Bad power type"));
    EXPECT_EQ(module.GetPowerSelectedForCategory(2), 10u);
    // Not checked against the unlocked powers.
    module.SetPowerSelectedForCategory(2, 13);
    EXPECT_EQ(module.GetPowerSelectedForCategory(2), 13u);
    EXPECT_EQ(module.GetPowerSelectedForCategory(0), 0u);

    module.SetPowerCategoryForSlot(0, 1);
    EXPECT_EQ(module.GetSelectedPowers(), (std::vector<uint64_t>{38, 24}));
}

TEST_F(PowerTreesModuleTest, ASlotNeverTakesACategoryThatAnotherSlotHolds)
{
    CTestPowerTrees module = NewPlayer(); // Tower, Track, Quib
    {
        CCaptureLog log;
        module.SetPowerCategoryForSlot(4, 1);
        EXPECT_TRUE(
            log.HasLineContaining("Bad power slot assignment would have resulted in two slots with the same category"));
        EXPECT_EQ(Slots(module), (std::vector<uint64_t>{3, 2, 4}));
    }
    module.SetPowerCategoryForSlot(4, 2);
    module.SetPowerCategoryForSlot(5, 1);
    EXPECT_EQ(Slots(module), (std::vector<uint64_t>{3, 5, 4}));
    {
        CCaptureLog log;
        module.SetPowerCategoryForSlot(6, 3);
        EXPECT_TRUE(log.HasLineContaining("slot_index out of range: 3 vs max 2"));
        EXPECT_EQ(module.GetPowerCategoryForSlot(7), 0u);
    }
    EXPECT_EQ(module.GetSlotForPowerCategory(4), 2u);
    EXPECT_EQ(module.GetSlotForPowerCategory(2), std::nullopt);
}

TEST_F(PowerTreesModuleTest, SelectedCategoriesGoToTheFirstFreeOrSameSlot)
{
    CTestPowerTrees module = NewPlayer();
    EXPECT_FALSE(module.TryAddSelectedCategory(6));
    EXPECT_TRUE(module.TryAddSelectedCategory(2));
    EXPECT_EQ(Slots(module), (std::vector<uint64_t>{3, 2, 4}));
    module.SetPowerCategoryForSlot(0, 1);
    EXPECT_TRUE(module.TryAddSelectedCategory(6));
    EXPECT_EQ(Slots(module), (std::vector<uint64_t>{3, 6, 4}));
}

TEST_F(PowerTreesModuleTest, SeveralSlotsAtOnceNeverRepeatACategory)
{
    struct SCase
    {
        const char* what;
        std::map<uint32_t, uint64_t> requests;
        std::vector<uint64_t> expected;
    };
    // The slots start as Tower, Track, Quib.
    const SCase cases[] = {
        {"all three", {{0, 5}, {1, 6}, {2, 2}}, {5, 6, 2}},
        {"a repeat is ignored; the slot keeps a leftover", {{0, 5}, {1, 5}}, {5, 3, 2}},
        {"a slot beyond 2 is ignored", {{3, 6}, {0, 4}}, {4, 3, 2}},
        {"no requests keep the slots", {}, {3, 2, 4}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CTestPowerTrees module = NewPlayer();
        module.SetPowerCategories(c.requests);
        EXPECT_EQ(Slots(module), c.expected);
    }
}

TEST_F(PowerTreesModuleTest, UnlockPricesGrowWithEachUnlockedPowerOfTheSameTier)
{
    SPowerTreeWorld world;
    world.DefineTree(10, "Track", 1000);
    Powers::Settings::xp_unlock_multiplier = 0.5f;
    Powers::Settings::xp_unlock_increase = 100.0f;
    CTestPowerTrees module = NewPlayer();

    // 11, 15 and 19 are the first powers of the three paths; 12 is of another tier.
    EXPECT_EQ(module.GetPowerUnlockCost(11, &world.powers), 1000);
    module.AddPowerUnlockedForCategory(2, 12);
    EXPECT_EQ(module.GetPowerUnlockCost(11, &world.powers), 1000);
    module.AddPowerUnlockedForCategory(2, 15);
    EXPECT_EQ(module.GetPowerUnlockCost(11, &world.powers), 1600);
    module.AddPowerUnlockedForCategory(2, 19);
    EXPECT_EQ(module.GetPowerUnlockCost(11, &world.powers), 2200);
    // The price of an unlocked power counts the others, not itself.
    EXPECT_EQ(module.GetPowerUnlockCost(15, &world.powers), 1600);
    // The base power is never raised; a power of a category without a base keeps its price.
    EXPECT_EQ(module.GetPowerUnlockCost(10, &world.powers), 0);
    EXPECT_EQ(module.GetPowerUnlockCost(world.Define(3, "Card", 700), &world.powers), 700);
}

TEST_F(PowerTreesModuleTest, AffordableAndAvailablePowersFollowExperienceAndRequirements)
{
    SPowerTreeWorld world;
    world.Define(51, "Sabotage", 0);
    world.Define(52, "Sabotage", 100, {"SabotagePower_Slow"});
    world.Define(53, "Sabotage", 300, {"SabotagePower_LongSlow"});
    world.Define(54, "Sabotage", 150, {"SabotagePower_Slow", "SabotagePower_ExtraSlow"});
    CTestPowerTrees module = NewPlayer();
    module.AddPowerXPForCategory(5, 100);
    module.AddUniversalPowerXP(50);
    EXPECT_EQ(module.GetPowersAffordable(&world.powers, 5), (std::vector<uint64_t>{51, 52, 54}));
    EXPECT_EQ(module.GetPowersAvailable(&world.powers, 5), (std::vector<uint64_t>{51, 52}));
    module.AddPowerUnlockedForCategory(5, 53);
    EXPECT_EQ(module.GetPowersAvailable(&world.powers, 5), (std::vector<uint64_t>{51, 52, 54}));

    module.UnlockAllPowersForCategory(5, &world.powers);
    EXPECT_EQ(module.GetPowersUnlockedForCategory(5), (std::vector<uint64_t>{51, 52, 53, 54}));
}

TEST_F(PowerTreesModuleTest, TheRecordHoldsEveryKeyAndLoadsBackWhole)
{
    CTestPowerTrees module = NewPlayer();
    module.AddUniversalPowerXP(-7);
    module.AddPowerXPForCategory(6, 123456789012ll);
    module.AddPowerUnlockedForCategory(4, 26);
    module.AddPowerUnlockedForCategory(4, 25);
    module.SetPowerSelectedForCategory(4, 26);
    module.AddPowerXPMultiplier({1.5f, 2});
    module.XPBeingConverted = 500;
    module.XPBeingConvertedCategory = 6;
    module.SetPowerCategories({{0, 6}, {1, 4}, {2, 5}});

    const nlohmann::json record = Record(module);
    EXPECT_EQ(record["selected_power_categories"], nlohmann::json::array({6, 4, 5}));
    EXPECT_EQ(record["power_xp_multipliers"], nlohmann::json::parse(R"([{"multiplier":1.5,"remaining_wins":2}])"));
    EXPECT_EQ(record["universal_xp"], -7);
    EXPECT_EQ(record["economy_power_xp"], 123456789012ll);
    EXPECT_EQ(record["quib_power_unlocks"], nlohmann::json::array({24, 26, 25}));
    EXPECT_EQ(record["quib_power_selected"], 26);
    EXPECT_EQ(record["xp_being_converted"], 500);
    EXPECT_EQ(record["xp_being_converted_category"], 6);
    EXPECT_EQ(record.size(), 20u);
    EXPECT_EQ(module.InternalSave().find_first_of(" \n"), std::string::npos);

    CTestPowerTrees loaded = NewPlayer();
    ASSERT_TRUE(loaded.InternalLoad(module.InternalSave(), 5));
    EXPECT_EQ(Record(loaded), record);
}

TEST_F(PowerTreesModuleTest, OlderVersionsReadLessOfTheRecord)
{
    CTestPowerTrees written = NewPlayer();
    written.AddUniversalPowerXP(9);
    written.XPBeingConverted = 30;
    written.XPBeingConvertedCategory = 2;
    written.SetPowerCategories({{0, 5}, {1, 6}, {2, 2}});
    const std::string text = written.InternalSave();

    struct SCase
    {
        int version;
        int64_t universal;
        int64_t converting;
        std::vector<uint64_t> slots;
    };
    const SCase cases[] = {
        {2, 0, 0, {3, 2, 4}}, // only the repairs run
        {3, 9, 0, {3, 2, 4}},
        {4, 9, 30, {3, 2, 4}},
        {5, 9, 30, {5, 6, 2}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.version);
        CTestPowerTrees module = NewPlayer();
        ASSERT_TRUE(module.InternalLoad(text, c.version));
        EXPECT_EQ(module.UniversalXP, c.universal);
        EXPECT_EQ(module.XPBeingConverted, c.converting);
        EXPECT_EQ(Slots(module), c.slots);
    }
}

TEST_F(PowerTreesModuleTest, LoadingRepairsSelectionsAndSlots)
{
    CTestPowerTrees base = NewPlayer();
    nlohmann::json record = Record(base);
    record["selected_power_categories"] = {2, 2, 3};
    record["track_power_unlocks"] = {12, 10};
    record["track_power_selected"] = 14; // not unlocked
    record["tower_power_selected"] = 0;
    record["sabotage_power_unlocks"] = nlohmann::json::array(); // nothing to select
    record["sabotage_power_selected"] = 55;
    CTestPowerTrees module = NewPlayer();
    ASSERT_TRUE(module.InternalLoad(record.dump(), 5));
    // The repeated Track leaves slot 1, which takes Quib, the first category no slot holds.
    EXPECT_EQ(Slots(module), (std::vector<uint64_t>{2, 4, 3}));
    EXPECT_EQ(module.GetPowerSelectedForCategory(2), 12u);
    EXPECT_EQ(module.GetPowerSelectedForCategory(3), 38u);
    EXPECT_EQ(module.GetPowersUnlockedForCategory(5), std::vector<uint64_t>{51});
    EXPECT_EQ(module.GetPowerSelectedForCategory(5), 51u);
}

TEST_F(PowerTreesModuleTest, MultiplierEntriesAndListsHaveTheirDefaults)
{
    CTestPowerTrees base = NewPlayer();
    base.AddPowerXPMultiplier({4.0f, 1});
    nlohmann::json record = Record(base);
    record.erase("power_xp_multipliers");
    CTestPowerTrees module = base;
    ASSERT_TRUE(module.InternalLoad(record.dump(), 3));
    EXPECT_TRUE(module.GetPowerXPMultipliers().empty());

    record["power_xp_multipliers"] = nlohmann::json::parse(R"([{"remaining_wins":2},{"multiplier":3.0}])");
    ASSERT_TRUE(module.InternalLoad(record.dump(), 3));
    EXPECT_EQ(module.GetPowerXPMultipliers(), (std::vector<PowerMultiplier>{{3.0f, 0}, {1.0f, 2}}));

    // A version 4 record without slots keeps the slots of the reset.
    record.erase("selected_power_categories");
    ASSERT_TRUE(module.InternalLoad(record.dump(), 5));
    EXPECT_EQ(Slots(module), (std::vector<uint64_t>{3, 2, 4}));
}

TEST_F(PowerTreesModuleTest, TooManySlotsAssertAndLeaveTheSlots)
{
    CTestPowerTrees module = NewPlayer();
    nlohmann::json record = Record(module);
    record["selected_power_categories"] = {5, 6, 2, 3};
    record["universal_xp"] = 4;
    CCaptureLog log;
    ASSERT_TRUE(module.InternalLoad(record.dump(), 5));
    EXPECT_TRUE(log.HasLineContaining("too many selecetd powers!"));
    EXPECT_EQ(Slots(module), (std::vector<uint64_t>{3, 2, 4}));
    EXPECT_EQ(module.UniversalXP, 4);
}

TEST_F(PowerTreesModuleTest, ABrokenRecordLeavesTheModuleAsItWas)
{
    CTestPowerTrees before = NewPlayer();
    before.AddUniversalPowerXP(77);
    before.AddPowerXPForCategory(2, 5);
    before.AddPowerXPMultiplier({2.0f, 1});
    nlohmann::json good = Record(before);
    good["universal_xp"] = 1;
    good["track_power_xp"] = 2;
    good["power_xp_multipliers"] = nlohmann::json::array();

    struct SCase
    {
        const char* what;
        std::string text;
        const char* logged;
    };
    auto with = [&](const char* key, nlohmann::json value)
    {
        nlohmann::json record = good;
        record[key] = std::move(value);
        return record.dump();
    };
    auto without = [&](const char* key)
    {
        nlohmann::json record = good;
        record.erase(key);
        return record.dump();
    };
    const SCase cases[] = {
        {"not JSON", "{\"universal_xp\":", "Failed to parse"},
        {"not an object", "[1,2]", "Failed to parse"},
        {"a late key of the wrong type", with("economy_power_selected", "x"),
         "Failed to read economy_power_selected, expected 2, got 4"},
        {"a missing unlock list", without("sabotage_power_unlocks"),
         "Failed to read sabotage_power_unlocks, expected 6, got 0"},
        {"a negative unlock", with("quib_power_unlocks", {24, -1}), "Failed to read quib_power_unlocks, expected 2"},
        {"a real experience", with("tower_power_xp", 2.5), "Failed to read tower_power_xp, expected 1, got 3"},
        {"a multiplier list of numbers", with("power_xp_multipliers", nlohmann::json::array({1})),
         "Failed to read power_xp_multipliers, expected 7, got 1"},
        {"a multiplier of text", with("power_xp_multipliers", {{{"multiplier", "2"}}}),
         "Failed to read multiplier, expected 3, got 4"},
        {"slots of text", with("selected_power_categories", "2,3,4"),
         "Failed to read selected_power_categories, expected 6, got 4"},
        {"a missing conversion", without("xp_being_converted_category"),
         "Failed to read xp_being_converted_category, expected 2, got 0"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CTestPowerTrees module = before;
        CCaptureLog log;
        EXPECT_FALSE(module.InternalLoad(c.text, 5));
        EXPECT_TRUE(log.HasLineContaining(c.logged));
        EXPECT_EQ(Record(module), Record(before));
    }
}

TEST_F(PowerTreesModuleTest, TheWrappedFormRoundTripsAndACorruptOneChangesNothing)
{
    CTestPowerTrees module = NewPlayer();
    module.AddUniversalPowerXP(250);
    module.AddPowerUnlockedForCategory(3, 39);
    module.SetPowerCategories({{0, 6}, {1, 3}, {2, 5}});
    nlohmann::ordered_json saved = nlohmann::ordered_json::object();
    ASSERT_TRUE(module.Save(saved, true));
    const nlohmann::json wrapped = nlohmann::json::parse(saved.dump());
    EXPECT_EQ(wrapped["power_trees"]["version"], 1);
    EXPECT_EQ(wrapped["power_trees"]["data"][0], 5);

    CTestPowerTrees loaded = NewPlayer();
    ASSERT_TRUE(loaded.Load(wrapped));
    EXPECT_EQ(Record(loaded), Record(module));

    // Enciphered text that deciphers to rubbish: the module keeps what it had.
    nlohmann::json corrupt = wrapped;
    corrupt["power_trees"]["data"][3] = (corrupt["power_trees"]["data"][3].get<int>() + 1) % 256;
    CTestPowerTrees untouched = NewPlayer();
    untouched.AddPowerXPForCategory(4, 3);
    const nlohmann::json before = Record(untouched);
    {
        CCaptureLog log;
        EXPECT_FALSE(untouched.Load(corrupt));
    }
    EXPECT_EQ(Record(untouched), before);
}

TEST_F(PowerTreesModuleTest, KeysDifferFromVersionFourOn)
{
    const CTestPowerTrees module;
    EXPECT_EQ(module.GetKey(1), module.GetKey(3));
    EXPECT_EQ(module.GetKey(4), module.GetKey(5));
    EXPECT_NE(module.GetKey(3), module.GetKey(4));
}
