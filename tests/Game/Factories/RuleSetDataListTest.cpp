#include "Game/Factories/RuleSetDataList.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Utilities/Checksums.h"
#include "Framework/NewFramework/Utilities/JSON/JSONCanonicalWriter.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
JSONObject RuleSetObject(const char* text)
{
    return nlohmann::json::parse(text).get<JSONObject>();
}

uint32_t CanonicalChecksum(const char* text)
{
    const std::string canonical = CJSONCanonicalWriter::Write(nlohmann::json::parse(text));
    return GetCRCFromDataUint32(canonical.data(), canonical.size());
}

class RuleSets : public ::testing::Test
{
protected:
    ~RuleSets() override { CLogging::DestroySingleton(); }

    void Apply(const char* settingsText)
    {
        settings = RuleSetObject(settingsText);
        result = list.ApplyServerSettings(settings, nullptr);
    }

    CRuleSetDataList list;
    JSONObject settings;
    CRuleSetDataList::SUpdateResult result;
};

const char kEntry[] = R"({"name":"Duel","version":"2.0","rules":["A","B"]})";
const char kReordered[] = R"({"rules":["A","B"],"version":"2.0","name":"Duel"})";
} // namespace

TEST_F(RuleSets, ChecksumIsTheEntryTextsWithoutServerRules)
{
    Apply(R"({"ruleSets":[{"name":"Duel","version":"2.0","rules":["A","B"]}]})");
    const SRuleSetInfo* duel = list.GetInfo(std::string("Duel"));
    ASSERT_NE(duel, nullptr);
    EXPECT_EQ(duel->Checksum, CanonicalChecksum(kEntry));
    EXPECT_EQ(duel->GetNameAndVersionStr(), "Duel_2.0");
    EXPECT_EQ(duel->RuleNames, (std::vector<std::string>{"A", "B"}));
}

TEST_F(RuleSets, ServerRulesAddTheirObjectsChecksumAndMemberOrderDoesNotMatter)
{
    const char server[] = R"({"Rules":{"TargetRound":20}})";
    Apply(R"({"gameRules":[{"name":"B"},{"name":"B","rules":{"Rules":{"TargetRound":20}}}],
              "ruleSets":[{"rules":["A","B"],"version":"2.0","name":"Duel"}]})");
    const SRuleSetInfo* duel = list.GetInfo(std::string("Duel"));
    ASSERT_NE(duel, nullptr);
    EXPECT_EQ(duel->Checksum, CanonicalChecksum(kReordered) + CanonicalChecksum(server));
    EXPECT_EQ(CanonicalChecksum(kReordered), CanonicalChecksum(kEntry));
    ASSERT_NE(list.GetServerRules("B"), nullptr);
    EXPECT_EQ(list.GetServerRules("A"), nullptr);
}

TEST_F(RuleSets, UnknownNameFallsBackToDefault)
{
    CCaptureLog log;
    Apply(R"({"ruleSets":[{"name":"Default"},{"name":"Other"}]})");
    const SRuleSetInfo* info = list.GetInfo(std::string("Missing"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "Default");
    EXPECT_TRUE(log.HasLineEndingWith("Couldnt find the room info for Missing... so having to use default!!!"));
    EXPECT_EQ(list.GetDefaultRules(), info);
}

TEST_F(RuleSets, ComboPicksTheSmallestSetHoldingEveryRule)
{
    Apply(R"({"ruleSets":[{"name":"AB","rules":["A","B"]},{"name":"A","rules":["A"]},
                          {"name":"AC","rules":["A","C"]},{"name":"X","rules":["X"]}]})");
    EXPECT_EQ(list.GetRulesetFromCombo({"A"})->name, "A");
    EXPECT_EQ(list.GetRulesetFromCombo({"A", "C"})->name, "AC");
    EXPECT_EQ(list.GetRulesetFromCombo({"D"}), nullptr);
    EXPECT_EQ(list.GetRulesetFromCombo({})->name, "A");
}

TEST_F(RuleSets, UIListsDefaultToTheCardListAndTextsToTheDisplayName)
{
    Apply(R"({"ruleSets":[{"name":"Plain"},
        {"name":"Cards","UI":{"DisplayName":"Shown","CardTextInfo":[
            {"Icon":"i","Text":"t","ignore_modes":["Arena","Sandbox"],"ignore_rule":"r"},
            {"Text":"u","ignore_modes":"Assault","Scale":0.5}]}}]})");
    const SRuleSetInfo* plain = list.GetInfo(std::string("Plain"));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->CardTextInfo.empty() && plain->InGameRuleInfo.empty() && plain->RestrictedTowersInfo.empty());
    EXPECT_TRUE(plain->DisplayName.empty() && plain->LobbyName.empty() && plain->DisplayNameFront.empty());

    const SRuleSetInfo* cards = list.GetInfo(std::string("Cards"));
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->LobbyName, "Shown");
    EXPECT_EQ(cards->DisplayNameFront, "Shown");
    ASSERT_EQ(cards->CardTextInfo.size(), 2u);
    EXPECT_EQ(cards->InGameRuleInfo.size(), 2u);
    EXPECT_EQ(cards->RestrictedTowersInfo.size(), 2u);
    CFlagStringConvertor table = list.GetGameModeNames();
    const uint32_t arenaAndSandbox =
        static_cast<uint32_t>(table.StringToFlag(0, "Arena") | table.StringToFlag(0, "Sandbox"));
    EXPECT_EQ(cards->CardTextInfo[0].ignore_modes, arenaAndSandbox);
    EXPECT_EQ(cards->CardTextInfo[0].ignore_modes & table.StringToFlag(0, "Assault"), 0u);
    EXPECT_EQ(cards->CardTextInfo[1].ignore_modes, table.StringToFlag(0, "Assault"));
    EXPECT_EQ(cards->CardTextInfo[0].ignore_rule, "r");
    EXPECT_FLOAT_EQ(cards->CardTextInfo[0].Scale, 0.9f);
    EXPECT_FLOAT_EQ(cards->CardTextInfo[1].Scale, 0.5f);
}

TEST_F(RuleSets, UnchangedServerArraysChangeNothing)
{
    const char text[] =
        R"({"gameRules":[{"name":"B","rules":{"Rules":{}}}],"ruleSets":[{"name":"Duel","rules":["B"]}]})";
    Apply(text);
    EXPECT_TRUE(result.gameRulesChanged);
    EXPECT_TRUE(result.ruleSetsChanged);
    const SRuleSetInfo* before = list.GetInfo(std::string("Duel"));
    Apply(text);
    EXPECT_FALSE(result.gameRulesChanged);
    EXPECT_FALSE(result.ruleSetsChanged);
    EXPECT_EQ(list.GetInfo(std::string("Duel")), before);
}

TEST_F(RuleSets, ChangedGameRulesForceTheRebuild)
{
    Apply(R"({"gameRules":[{"name":"B","rules":{"Rules":{}}}],"ruleSets":[{"name":"Duel","rules":["B"]}]})");
    const uint32_t before = list.GetInfo(std::string("Duel"))->Checksum;
    Apply(
        R"({"gameRules":[{"name":"B","rules":{"Rules":{"TargetRound":5}}}],"ruleSets":[{"name":"Duel","rules":["B"]}]})");
    EXPECT_TRUE(result.gameRulesChanged);
    EXPECT_TRUE(result.ruleSetsChanged);
    EXPECT_NE(list.GetInfo(std::string("Duel"))->Checksum, before);
}

TEST_F(RuleSets, BrokenEntryIsLoggedAndKept)
{
    CCaptureLog log;
    Apply(R"({"ruleSets":[{"name":"Broken","UI":{"CardTextInfo":[3]}}]})");
    EXPECT_NE(list.GetInfo(std::string("Broken"), false), nullptr);
    const bool logged =
        std::any_of(log.lines.begin(), log.lines.end(),
                    [](const std::string& line)
                    { return line.find("EXCEPTION IN CRuleSetDataList::Create : ") != std::string::npos; });
    EXPECT_TRUE(logged) << ::testing::PrintToString(log.lines);
}

TEST(RuleSetFolder, AssetFilesFillTheListWithoutServerSettings)
{
    CDefinitionWorld world;
    world.Write("Assets/JSON/GameModeDefinitions/RuleSets/CacheList.json",
                nlohmann::json{{"Files", {"Default.ruleset"}}});
    world.Write("Assets/JSON/GameModeDefinitions/RuleSets/Default.ruleset",
                nlohmann::json{{"name", "Default"}, {"rules", {"Assault"}}});
    CRuleSetDataList list;
    const JSONObject settings;
    EXPECT_TRUE(list.ApplyServerSettings(settings, world.pointers.get()).ruleSetsChanged);
    ASSERT_NE(list.GetDefaultRules(), nullptr);
    EXPECT_EQ(list.GetDefaultRules()->RuleNames, std::vector<std::string>{"Assault"});
}
