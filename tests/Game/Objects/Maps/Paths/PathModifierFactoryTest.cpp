#include "Game/Objects/Maps/Paths/PathModifierFactory.h"

#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Game/Objects/Maps/Paths/PatternedPathModifier.h"
#include "tests/Game/Objects/Maps/SideWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
std::unique_ptr<IPathModifier> CreateFrom(const char* text)
{
    CPathModifierFactory factory;
    return std::unique_ptr<IPathModifier>(factory.Create(nlohmann::json::parse(text)));
}
} // namespace

TEST(PathModifierFactory, RefusesElementsWithoutAUsableTypeOrPattern)
{
    struct SCase
    {
        const char* text;
        const char* message; // empty: refused without a log
    };
    const SCase cases[] = {
        {R"({"pattern":[0]})", "Given object has no type for factory to use"},
        {R"([1, 2])", "Given object has no type for factory to use"},
        {R"({"type":3})", "Object type element is not a string"},
        {R"({"type":"random","pattern":[0]})", ""},
        {R"({"type":"pattern"})", "Patterned path modifier JSON object has no element named \"pattern\""},
        {R"({"type":"pattern","pattern":{}})", "Patterned path modifier pattern element is not of type array"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        CCaptureLog log;
        EXPECT_EQ(CreateFrom(c.text), nullptr);
        if (*c.message != '\0')
        {
            EXPECT_TRUE(log.HasLineEndingWith(c.message));
        }
        else
        {
            EXPECT_TRUE(log.lines.empty());
        }
    }
}

TEST(PathModifierFactory, PatternKeepsOneEntryPerElementAndDropsBadValues)
{
    CCaptureLog log;
    const std::unique_ptr<IPathModifier> modifier =
        CreateFrom(R"({"type":"pattern","pattern":[0, [1, "x", 0], true]})");
    ASSERT_NE(modifier, nullptr);
    const auto* patterned = dynamic_cast<const CPatternedPathModifier*>(modifier.get());
    ASSERT_NE(patterned, nullptr);
    EXPECT_EQ(patterned->GetPattern(), (std::vector<std::vector<int32_t>>{{0}, {1, 0}, {}}));
    EXPECT_TRUE(
        log.HasLineEndingWith("Patterned path modifier pattern array element [1, 1] contains invalid data type"));
    EXPECT_TRUE(log.HasLineEndingWith("Patterned path modifier pattern array element 2 contains invalid data type"));
    EXPECT_EQ(modifier->GetIncludedNodes(), (std::vector<int32_t>{0, 1, 0}));
}

TEST(PatternedPathModifier, EmptyEntryLeavesTheSpawnNodeOfTheRoundBefore)
{
    CSideWorld world;
    world.WriteAsset("Assets/JSON/LevelDefinitions/T/T_left.path",
                     R"({"Nodes":[{"Points":[[0,0]],"Flags":1},{"Points":[[0,9]],"Flags":1}]})");
    ASSERT_TRUE(world.paths.Load("Assets/JSON/LevelDefinitions/T/T_left.path", CVec2()));
    CPatternedPathModifier modifier({{0, 1}, {}});

    modifier.OnRoundEnd(world.paths, 1); // entry 0 for round 2
    EXPECT_EQ(world.paths.GetCurrentSpawnNode(), 0);
    modifier.OnQuibSpawned(world.paths, 2);
    EXPECT_EQ(world.paths.GetCurrentSpawnNode(), 1);
    modifier.OnRoundEnd(world.paths, 2); // the empty entry for round 3
    EXPECT_EQ(world.paths.GetCurrentSpawnNode(), 1);
    modifier.OnQuibSpawned(world.paths, 3);
    EXPECT_EQ(world.paths.GetCurrentSpawnNode(), 1);

    CPatternedPathModifier empty({});
    CCaptureLog log;
    empty.OnRoundEnd(world.paths, 0);
    EXPECT_TRUE(log.HasLineEndingWith("Path modifier has no spawn pattern"));
    empty.OnQuibSpawned(world.paths, 0);
    EXPECT_EQ(world.paths.GetCurrentSpawnNode(), 1);
}
