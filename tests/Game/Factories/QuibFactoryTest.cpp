#include "Game/Factories/QuibFactory.h"

#include <memory>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"

#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
const char kFolder[] = "Assets/JSON/QuibDefinitions/";

// A definition with every required key.
nlohmann::json Quib(const nlohmann::json& type, const std::vector<std::string>& children = {})
{
    return {{"Type", type},
            {"StatusImmunity", nlohmann::json::array()},
            {"DamageImmunity", nlohmann::json::array()},
            {"RBE", 1},
            {"InitialHealth", 1.0},
            {"BaseSpeed", 14.0},
            {"SpeedMultiplier", 1.0},
            {"ChildQuibs", nlohmann::json(children)},
            {"SpriteFile", "red"}};
}

class QuibFactoryTest : public ::testing::Test
{
protected:
    void Write(const std::string& name, const nlohmann::json& value) { world.Write(kFolder + name, value); }
    SQuibInfo* Read(nlohmann::json value)
    {
        static int count = 0;
        const std::string name = "Quib" + std::to_string(++count) + ".quib";
        Write(name, value);
        return world.quibs.GetInfo(name);
    }

    CDefinitionWorld world;
};
} // namespace

TEST_F(QuibFactoryTest, RadiusFollowsTheScaleWhenAbsent)
{
    nlohmann::json scaled = Quib("Red");
    scaled["Scale"] = 2.0;
    EXPECT_FLOAT_EQ(Read(scaled)->radius, 26.0f);
    EXPECT_FLOAT_EQ(Read(Quib("Red"))->radius, 13.0f);
    nlohmann::json given = scaled;
    given["Radius"] = 5.0;
    EXPECT_FLOAT_EQ(Read(given)->radius, 5.0f);
    EXPECT_FLOAT_EQ(Read(scaled)->prototype->m_Scale.x, 2.0f);
}

TEST_F(QuibFactoryTest, SpeedAndReachAreScaledOnTheWayIn)
{
    nlohmann::json quib = Quib("Red");
    quib["HitAddon"] = 8.0;
    SQuibInfo* info = Read(quib);
    EXPECT_FLOAT_EQ(info->baseSpeed, 9.0f);
    EXPECT_FLOAT_EQ(info->hitAddon, 5.0f);
    // The scales hold for their own key only.
    quib["SpeedMultiplier"] = 2.0;
    EXPECT_FLOAT_EQ(Read(quib)->speedMultiplier, 2.0f);
}

TEST_F(QuibFactoryTest, TypeNamesCombineAndConvertBack)
{
    SQuibInfo* info = Read(Quib(nlohmann::json::array({"Red", "Blue", "Unknown"})));
    EXPECT_EQ(info->type, 6u);
    EXPECT_EQ(world.quibs.FlagToString(CQuibFactory::eCategory_QuibType, 6), "Blue");
    for (unsigned int category = 0; category < 4; ++category)
        EXPECT_EQ(world.quibs.FlagToString(category, 0), "INVALID");
}

TEST_F(QuibFactoryTest, ImmunitiesAndLayerGoToThePrototype)
{
    nlohmann::json quib = Quib("Lead");
    quib["StatusImmunity"] = nlohmann::json::array({"Glue", "Camo"});
    quib["DamageImmunity"] = "Explosive";
    quib["DrawLayer"] = "Air";
    const CQuib& prototype = *Read(quib)->prototype;
    EXPECT_EQ(prototype.m_StatusImmunity, 0x2u | 0x400u);
    EXPECT_EQ(prototype.m_DamageImmunity, 4u);
    EXPECT_EQ(prototype.m_DrawLayer, 4u);
    EXPECT_EQ(Read(Quib("Lead"))->prototype->m_DrawLayer, 1u);
}

TEST_F(QuibFactoryTest, MissingRequiredKeyEndsTheReadingButKeepsTheRecord)
{
    nlohmann::json quib = Quib("Red");
    quib.erase("RBE");
    quib["Scale"] = 3.0;
    CCaptureLog log;
    SQuibInfo* info = Read(quib);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->type, 2u);
    EXPECT_FLOAT_EQ(info->baseSpeed, 0.0f);
    EXPECT_FLOAT_EQ(info->prototype->m_Scale.x, 1.0f);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(QuibFactoryTest, NegativeUnsignedValueIsClampedAndLogged)
{
    nlohmann::json quib = Quib("Red");
    quib["RBE"] = -3;
    CCaptureLog log;
    SQuibInfo* info = Read(quib);
    EXPECT_EQ(info->RBE, 0u);
    EXPECT_TRUE(log.HasLineContaining("RBE"));
    // The reading went on past it.
    EXPECT_FLOAT_EQ(info->baseSpeed, 9.0f);
}

TEST_F(QuibFactoryTest, DamageLevelSpritesWinOverTheSingleSprite)
{
    nlohmann::json quib = Quib("Ceramic");
    quib["SpriteFilesAtDamageLevels"] =
        CDefinitionWorld::Lists({nlohmann::json::array({"ceramic_a", 0}), nlohmann::json::array({"ceramic_b", 2}),
                                 nlohmann::json::array({"ceramic_c", 2})});
    quib["GraphicsAtDamageLevels"] = CDefinitionWorld::Lists({nlohmann::json::array({0.5, 1})});
    SQuibInfo* info = Read(quib);
    EXPECT_EQ(info->spritesAtDamageLevels.size(), 2u);
    EXPECT_TRUE(info->graphicTimeAtDamageLevels.empty());
    EXPECT_TRUE(info->spriteFile.empty());

    nlohmann::json single = Quib("Ceramic");
    single["GraphicsAtDamageLevels"] =
        CDefinitionWorld::Lists({nlohmann::json::array({0.5, 1}), nlohmann::json::array({0.25, 1})});
    EXPECT_FLOAT_EQ(Read(single)->graphicTimeAtDamageLevels.at(1), 0.25f);
}

TEST_F(QuibFactoryTest, MalformedSpriteEntryEndsTheReadingWithALog)
{
    nlohmann::json quib = Quib("Ceramic");
    quib["SpriteFilesAtDamageLevels"] = nlohmann::json::array({"ceramic_a"});
    CCaptureLog log;
    SQuibInfo* info = Read(quib);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->spritesAtDamageLevels.empty());
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(QuibFactoryTest, FreeplayLimitsSmallQuibsToOneChild)
{
    Write("Ceramic.quib", Quib("Ceramic", {"Red.quib", "Red.quib", "Blue.quib", "Blue.quib"}));
    Write("DIVU.quib", Quib("DIVU", {"Ceramic.quib", "Ceramic.quib"}));
    Write("Red.quib", Quib("Red"));
    Write("Blue.quib", Quib("Blue"));

    struct SCase
    {
        const char* file;
        uint64_t status;
        size_t children;
    };
    const SCase cases[] = {{"Ceramic.quib", CQuibFactory::kFreeplayStatus, 1},
                           {"Ceramic.quib", 0, 4},
                           {"DIVU.quib", CQuibFactory::kFreeplayStatus, 2}};
    for (const SCase& c : cases)
    {
        std::unique_ptr<CQuib> quib(world.quibs.Construct(c.file));
        ASSERT_NE(quib, nullptr);
        quib->m_StatusEffects = c.status;
        std::vector<std::unique_ptr<CQuib>> children;
        world.quibs.ConstructChildren(quib.get(), children);
        EXPECT_EQ(children.size(), c.children) << c.file;
        if (!children.empty())
        {
            const std::string& first = world.quibs.GetQuibInfo(quib->m_pInfo->type)->childQuibNames[0];
            EXPECT_EQ(children[0]->m_pInfo, world.quibs.GetInfo(first));
        }
    }
}

TEST_F(QuibFactoryTest, ChildrenThatLeadBackAreRefusedWithALog)
{
    Write("Green.quib", Quib("Green", {"Yellow.quib"}));
    Write("Yellow.quib", Quib("Yellow", {"Green.quib", "Red.quib"}));
    Write("Red.quib", Quib("Red"));
    Write("Pink.quib", Quib("Pink", {"Pink.quib"}));
    CCaptureLog log;

    EXPECT_TRUE(world.quibs.GetInfo("Green.quib")->childQuibNames.empty());
    // With that link gone, Yellow's chain ends and it keeps its children.
    EXPECT_EQ(world.quibs.GetInfo("Yellow.quib")->childQuibNames.size(), 2u);
    EXPECT_TRUE(world.quibs.GetInfo("Pink.quib")->childQuibNames.empty());
    EXPECT_TRUE(log.HasLineContaining("Green.quib leads back to itself"));
    EXPECT_TRUE(log.HasLineContaining("Pink.quib leads back to itself"));

    // A chain that ends is kept.
    Write("White.quib", Quib("White", {"Red.quib", "Red.quib"}));
    EXPECT_EQ(world.quibs.GetInfo("White.quib")->childQuibNames.size(), 2u);

    // Popping ends.
    std::unique_ptr<CQuib> green(world.quibs.Construct("Green.quib"));
    std::vector<std::unique_ptr<CQuib>> children;
    world.quibs.ConstructChildren(green.get(), children);
    EXPECT_TRUE(children.empty());
}

TEST_F(QuibFactoryTest, InstanceTakesThePrototypesSettings)
{
    nlohmann::json quib = Quib("Zebra");
    quib["InitialHealth"] = 3.0;
    quib["Scale"] = 1.5;
    quib["StatusImmunity"] = "Ice";
    quib["DamageImmunity"] = "Explosive";
    quib["DrawLayer"] = "Air";
    Write("Zebra.quib", quib);
    std::unique_ptr<CQuib> zebra(world.quibs.Construct("Zebra.quib"));
    ASSERT_NE(zebra, nullptr);
    EXPECT_FLOAT_EQ(zebra->m_Health, 3.0f);
    EXPECT_FLOAT_EQ(zebra->m_MaxHealth, 3.0f);
    EXPECT_FLOAT_EQ(zebra->m_Scale.y, 1.5f);
    EXPECT_EQ(zebra->m_StatusImmunity, 1u);
    EXPECT_EQ(zebra->m_DamageImmunity, 4u);
    EXPECT_EQ(zebra->m_DrawLayer, 4u);
    EXPECT_EQ(zebra->m_pInfo, world.quibs.GetInfo("Zebra.quib"));
    EXPECT_EQ(zebra->m_pGameSystemPointers, world.pointers.get());
    // Each quib is one of its own, with an id after the one made before it.
    std::unique_ptr<CQuib> next(world.quibs.Construct("Zebra.quib"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetId(), zebra->GetId() + 1);
    EXPECT_FLOAT_EQ(next->m_Health, 3.0f);
    EXPECT_EQ(world.quibs.Instantiate(nullptr), nullptr);
}

// A made quib has its definition's look settled: its hits follow the definition's damage levels,
// and one without levels keeps its look.
TEST_F(QuibFactoryTest, AMadeQuibsHitsFollowItsDefinitionsDamageLevels)
{
    nlohmann::json levelled = Quib("Red");
    levelled["InitialHealth"] = 10.0;
    levelled["GraphicsAtDamageLevels"] =
        CDefinitionWorld::Lists({nlohmann::json::array({0.5, 0}), nlohmann::json::array({2.0, 5})});
    Write("Levelled.quib", levelled);
    nlohmann::json plain = Quib("Red");
    plain["InitialHealth"] = 10.0;
    Write("Plain.quib", plain);
    const struct
    {
        const char* file;
        float expected; // the animation's time after a hit that leaves 3 health
    } cases[] = {{"Levelled.quib", 0.5f}, {"Plain.quib", 4.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::unique_ptr<CQuib> quib(world.quibs.Construct(c.file));
        ASSERT_NE(quib, nullptr);
        // A layout that animates, so that the look's time can be read.
        auto layout = std::make_unique<SCompoundSprite>();
        layout->pAnimation = new CAnimationSystem(nullptr);
        layout->pAnimation->SetLength(10.0f);
        quib->LoadSprite(layout.get(), nullptr);
        CAnimationSystem* animation = quib->GetAnimationSystem();
        ASSERT_NE(animation, nullptr);
        animation->SetTime(4.0f, false);

        quib->ApplyDamage(7.0f, 1, false);
        EXPECT_FLOAT_EQ(quib->m_Health, 3.0f);
        EXPECT_FLOAT_EQ(animation->GetTime(), c.expected);
    }
}

TEST_F(QuibFactoryTest, CloneSharesTheDefinitionsAndUsesItsOwnBag)
{
    Write("Red.quib", Quib("Red"));
    SQuibInfo* info = world.quibs.GetQuibInfo(2);
    CGameSystemPointers other{IBasePointers()};
    std::unique_ptr<CQuibFactory> clone(world.quibs.Clone(&other));
    EXPECT_EQ(clone->GetQuibInfo(2), info);
    std::unique_ptr<CQuib> quib(clone->Construct("Red.quib"));
    EXPECT_EQ(quib->m_pGameSystemPointers, &other);
}

// The records by type are remembered: each must stay the record its name finds, whatever the
// value, and a rebuilt cache must be followed.
TEST_F(QuibFactoryTest, TheRecordOfATypeIsTheRecordOfItsNameThroughRebuilds)
{
    CCaptureLog log;
    Write("Red.quib", Quib("Red"));
    Write("Blue.quib", Quib("Blue"));
    auto byName = [this](uint32_t type)
    { return world.quibs.GetInfo(world.quibs.FlagToString(CQuibFactory::eCategory_QuibType, type) + ".quib"); };
    const struct
    {
        const char* name;
        uint32_t type;
        bool found; // else whatever the name lookup answers
    } cases[] = {
        {"red", 2, true},
        {"blue", 4, true},
        {"no bit", 0, false},
        {"two bits", 6, false},
        {"a bit of no type", 0x80000000u, false},
        {"a type without a file", 0x80, false},
        {"red again", 2, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int asked = 0; asked < 2; ++asked)
        {
            SQuibInfo* info = world.quibs.GetQuibInfo(c.type);
            if (c.found)
            {
                EXPECT_NE(info, nullptr);
            }
            EXPECT_EQ(info, byName(c.type));
        }
    }

    // A rebuilt cache reads the file again: the type gives the new record.
    SQuibInfo* before = world.quibs.GetQuibInfo(2);
    nlohmann::json stronger = Quib("Red");
    stronger["RBE"] = 7;
    Write("Red.quib", stronger);
    Write("CacheList.json", {{"Files", {"Red.quib"}}});
    world.quibs.RebuildCache();
    SQuibInfo* after = world.quibs.GetQuibInfo(2);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->RBE, 7u);
    EXPECT_EQ(after, world.quibs.GetInfo("Red.quib"));
}

// A pop's children are the records their names find, in the order of the names, pop after pop;
// a rebuilt cache gives the records read again.
TEST_F(QuibFactoryTest, ChildrenAreTheRecordsOfTheirNamesInOrderThroughRebuilds)
{
    Write("Ceramic.quib", Quib("Ceramic", {"Red.quib", "Yellow.quib", "Blue.quib", "Red.quib"}));
    Write("Red.quib", Quib("Red"));
    Write("Yellow.quib", Quib("Yellow"));
    Write("Blue.quib", Quib("Blue"));
    auto pop = [this]
    {
        std::unique_ptr<CQuib> ceramic(world.quibs.Construct("Ceramic.quib"));
        std::vector<std::unique_ptr<CQuib>> children;
        if (ceramic != nullptr)
            world.quibs.ConstructChildren(ceramic.get(), children);
        std::vector<const SQuibInfo*> infos;
        for (const auto& child : children)
            infos.push_back(child->m_pInfo);
        return infos;
    };
    auto byNames = [this]
    {
        std::vector<const SQuibInfo*> infos;
        for (const char* name : {"Red.quib", "Yellow.quib", "Blue.quib", "Red.quib"})
            infos.push_back(world.quibs.GetInfo(name));
        return infos;
    };

    for (int popped = 0; popped < 2; ++popped)
        EXPECT_EQ(pop(), byNames()) << "pop " << popped;

    // A rebuilt cache: the children are the records read again.
    const SQuibInfo* before = world.quibs.GetInfo("Red.quib");
    nlohmann::json stronger = Quib("Red");
    stronger["RBE"] = 7;
    Write("Red.quib", stronger);
    Write("CacheList.json", {{"Files", {"Red.quib"}}});
    world.quibs.RebuildCache();
    const std::vector<const SQuibInfo*> rebuilt = pop();
    ASSERT_EQ(rebuilt.size(), 4u);
    EXPECT_NE(rebuilt[0], before);
    EXPECT_EQ(rebuilt[0]->RBE, 7u);
    EXPECT_EQ(rebuilt, byNames());
}

// A name asked for quib after quib is answered from memory: the answer must stay the record the
// cache holds for that name, whichever name was asked before, and follow a rebuilt cache.
TEST_F(QuibFactoryTest, ANameAskedAgainFindsTheRecordItsFileGivesThroughRebuilds)
{
    Write("Red.quib", Quib("Red"));
    Write("Blue.quib", Quib("Blue"));
    SQuibInfo* red = world.quibs.GetInfo("Red.quib");
    SQuibInfo* blue = world.quibs.GetInfo("Blue.quib");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(red, blue);
    // Names without a file of their own give records of their own, read from nothing.
    SQuibInfo* shorter = world.quibs.GetInfo("Red.qui");
    SQuibInfo* longer = world.quibs.GetInfo("Red.quibs");
    SQuibInfo* misspelt = world.quibs.GetInfo("Rad.quib");
    for (const SQuibInfo* other : {shorter, longer, misspelt})
    {
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, red);
        EXPECT_EQ(other->type, 0u);
    }
    const struct
    {
        const char* name;
        SQuibInfo* expected;
    } asked[] = {
        {"Red.quib", red},
        {"Red.quib", red},
        {"Blue.quib", blue},
        {"Red.quib", red},
        {"", nullptr},
        {"Red.quib", red},
        {"Blue.quib", blue},
        {"Blue.quib", blue},
        // Names that only begin as the last one did, or differ from it by one letter, are others.
        {"Red.quib", red},
        {"Red.qui", shorter},
        {"Red.quib", red},
        {"Red.quibs", longer},
        {"Red.quib", red},
        {"Rad.quib", misspelt},
        {"Red.quib", red},
    };
    for (const auto& a : asked)
    {
        EXPECT_EQ(world.quibs.GetInfo(a.name), a.expected) << a.name;
        std::unique_ptr<CQuib> quib(world.quibs.Construct(a.name));
        EXPECT_EQ(quib != nullptr ? quib->m_pInfo : nullptr, a.expected) << a.name;
    }

    // A rebuilt cache reads the file again, though the name was the last one asked.
    ASSERT_EQ(world.quibs.GetInfo("Red.quib"), red);
    nlohmann::json stronger = Quib("Red");
    stronger["RBE"] = 7;
    Write("Red.quib", stronger);
    Write("CacheList.json", {{"Files", {"Red.quib"}}});
    world.quibs.RebuildCache();
    std::unique_ptr<CQuib> rebuilt(world.quibs.Construct("Red.quib"));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt->m_pInfo, red);
    EXPECT_EQ(rebuilt->m_pInfo->RBE, 7u);
    EXPECT_EQ(world.quibs.GetInfo("Red.quib"), rebuilt->m_pInfo);

    // A clone over the same cache rebuilding it counts as much.
    std::unique_ptr<CQuibFactory> clone(world.quibs.Clone(nullptr));
    stronger["RBE"] = 9;
    Write("Red.quib", stronger);
    clone->RebuildCache();
    std::unique_ptr<CQuib> afterClone(world.quibs.Construct("Red.quib"));
    ASSERT_NE(afterClone, nullptr);
    EXPECT_EQ(afterClone->m_pInfo->RBE, 9u);
    EXPECT_EQ(afterClone->m_pInfo, clone->GetInfo("Red.quib"));
}
