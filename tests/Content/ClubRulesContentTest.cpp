// The custom club's rules are shipped: each of its six rules has a rule set of its own name with
// its icon on "rule_icons", every choice of up to three resolves to the rule set that plays just
// those rules, and every rule names a mode file that reads as a game mode.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/CustomClubScreen.h"
#include "tests/Content/SheetPackFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class ClubRulesContentTest : public CSheetPackFixture
{
protected:
    void SetUp() override
    {
        CSheetPackFixture::SetUp();
        base.m_pFileIO = files.get();
        bag = std::make_unique<CGameSystemPointers>(base);
        ruleSets.ApplyServerSettings(JSONObject(), bag.get());
    }

    // Every choice of one to three of the club's rules, in the club's order.
    static std::vector<std::set<std::string>> Choices()
    {
        const std::vector<std::string>& ids = CCustomClubScreen::RuleIds();
        std::vector<std::set<std::string>> choices;
        for (size_t mask = 1; mask < (size_t{1} << ids.size()); ++mask)
        {
            std::set<std::string> choice;
            for (size_t i = 0; i < ids.size(); ++i)
            {
                if ((mask >> i & 1) != 0)
                    choice.insert(ids[i]);
            }
            if (choice.size() <= CCustomClubScreen::kMaxRules)
                choices.push_back(choice);
        }
        return choices;
    }

    IBasePointers base;
    std::unique_ptr<CGameSystemPointers> bag;
    CRuleSetDataList ruleSets;
};
} // namespace

TEST_F(ClubRulesContentTest, EachRuleHasARuleSetOfItsNameWithItsIconAndNothingIsLogged)
{
    CCaptureLog log;
    for (const std::string& id : CCustomClubScreen::RuleIds())
    {
        const SRuleSetInfo* set = ruleSets.GetInfo(id, false);
        ASSERT_NE(set, nullptr) << id;
        EXPECT_EQ(set->RuleNames, std::vector<std::string>{id});
        EXPECT_NE(textures->GetSpriteInfoPtr("rule_icons", set->DisplayIcon), nullptr)
            << id << ": " << set->DisplayIcon;
        ASSERT_FALSE(set->CardTextInfo.empty()) << id;
        for (const SRoomUIInfo& line : set->CardTextInfo)
            EXPECT_NE(textures->GetSpriteInfoPtr("rule_icons", line.Icon), nullptr) << id << ": " << line.Icon;
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(ClubRulesContentTest, EveryChoiceOfUpToThreeRulesResolvesToTheRuleSetOfJustThoseRules)
{
    const std::vector<std::set<std::string>> choices = Choices();
    EXPECT_EQ(choices.size(), 41u); // 6 + 15 + 20
    for (const std::set<std::string>& choice : choices)
    {
        const SRuleSetInfo* set = ruleSets.GetRulesetFromCombo(choice);
        ASSERT_NE(set, nullptr) << ::testing::PrintToString(choice);
        EXPECT_EQ(std::set<std::string>(set->RuleNames.begin(), set->RuleNames.end()), choice) << set->name;
    }
}

TEST_F(ClubRulesContentTest, EveryRuleNamesAModeFileThatReadsAsAGameMode)
{
    for (const std::string& id : CCustomClubScreen::RuleIds())
    {
        std::string text;
        std::unique_ptr<IFile> file(files->OpenFile("Assets/JSON/GameModeDefinitions/Modes/" + id + ".mode",
                                                    files->m_assetPolicy, eFileOpenMode_Read));
        ASSERT_TRUE(file && file->ReadString(text)) << id;
        const nlohmann::json mode = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(mode.is_object()) << id;
        EXPECT_TRUE(mode.contains("Rules") && mode["Rules"].is_object()) << id << " has no \"Rules\" object";
    }
}
