// The clan records, their metadata JSON, the symbol, the settings, the top-clans cache, the search
// text and the member orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageGuild.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Serialization/JSONArchive.h"
#include "Game/Factories/GuildSymbolComponentDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Guilds/GuildStorage.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Objects/Guilds/GuildSymbol.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace
{
class GuildRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NGuild::SSettings::ResetToDefaults();
        NGuild::SStorage::ResetToDefaults();
        CGlobalRandom::Reset();
    }
    void TearDown() override
    {
        NGuild::SSettings::ResetToDefaults();
        NGuild::SStorage::ResetToDefaults();
        CLogging::DestroySingleton();
    }
};

bool LineContains(const CCaptureLog& log, const std::string& text)
{
    return std::any_of(log.lines.begin(), log.lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}
} // namespace

TEST_F(GuildRecordsTest, DefaultMetadataIsWrittenInKeyOrderWithoutAVersion)
{
    EXPECT_EQ(NGuild::SMetadata().ToJSON(),
              R"({"Tagline":"","Symbol":{"Layers":["","","",""]},"MinBadge":{"id":"","type":"","cc":"","rank":-1,)"
              R"("minRank":-1,"maxRank":-1,"score":0,"count":0}})");
}

TEST_F(GuildRecordsTest, MetadataLayersAreCutOrPaddedToFour)
{
    struct SCase
    {
        const char* text;
        std::vector<std::string> layers;
    };
    const SCase cases[] = {
        {R"({"Symbol":{"Layers":["a","b"]}})", {"a", "b", "", ""}},
        {R"({"Symbol":{"Layers":["a","b","c","d","e","f"]}})", {"a", "b", "c", "d"}},
        {R"({"Symbol":{"Layers":["a"]}})", {"a", "", "", ""}},
        {R"({"Symbol":{}})", {"", "", "", ""}},
    };
    for (const SCase& c : cases)
    {
        NGuild::SMetadata metadata;
        EXPECT_TRUE(metadata.FromJSON(c.text)) << c.text;
        EXPECT_EQ(metadata.Symbol.Layers, c.layers) << c.text;
    }
}

TEST_F(GuildRecordsTest, AClanFromTheServiceReadsItsMetadataAndAPlainTaglineLeavesTheDefaults)
{
    BRResponseGuildInfo record;
    record.guildID = "g1";
    record.name = "Keepers";
    record.owner = "p1";
    record.status = "FILTERED";
    record.numMembers = 3;
    record.maximumMembers = 30;
    record.full = true;
    NGuild::SMetadata metadata;
    metadata.Tagline = "we stay";
    metadata.Symbol.Layers = {"colour_teal", "shape_ring", "", ""};
    metadata.MinBadge.id = "gold";
    record.tagline = metadata.ToJSON();

    const NGuild::SGuildInfo guild(record);
    EXPECT_EQ(guild.sGuildID, "g1");
    EXPECT_EQ(guild.eStatus, NGuild::EStatus::FILTERED);
    EXPECT_EQ(guild.uiNumMembers, 3u);
    EXPECT_EQ(guild.uiMaxMembers, 30u);
    EXPECT_TRUE(guild.bFull);
    EXPECT_EQ(guild.sMetadata.Tagline, "we stay");
    EXPECT_EQ(guild.sMetadata.Symbol.Layers[1], "shape_ring");
    EXPECT_EQ(guild.sMetadata.MinBadge.id, "gold");

    record.tagline = "just words";
    record.status = "open";
    const NGuild::SGuildInfo plain(record);
    EXPECT_EQ(plain.sMetadata.Tagline, "");
    EXPECT_EQ(plain.sMetadata.Symbol.Layers, std::vector<std::string>(4));
    EXPECT_EQ(plain.sMetadata.MinBadge.rank, -1);
    EXPECT_EQ(plain.eStatus, NGuild::EStatus::CLOSED) << "status names are case-sensitive";
    EXPECT_EQ(plain.sGuildName, "Keepers");
}

TEST_F(GuildRecordsTest, StatusNamesAndDisplayTexts)
{
    EXPECT_EQ(NGuild::EStatus::TryParse("open"), NGuild::EStatus::CLOSED);
    EXPECT_EQ(NGuild::EStatus::TryParse("OPEN"), NGuild::EStatus::OPEN);
    EXPECT_EQ(NGuild::EStatus::TryParse("DISBANDED"), NGuild::EStatus::DISBANDED);
    EXPECT_EQ(NGuild::EStatus::Serialise(3), "CLOSED");
    EXPECT_EQ(NGuild::EStatus::Serialise(-1), "CLOSED");
    EXPECT_EQ(NGuild::EStatus::Serialise(2), "FILTERED");
    EXPECT_EQ(NGuild::EStatus::GetDisplayString(2), "By Request");
    EXPECT_EQ(NGuild::EStatus::GetDisplayString(1), "Open");
    EXPECT_EQ(NGuild::EStatus::GetDisplayString(-1), "");
}

TEST_F(GuildRecordsTest, OnlyTheFiveLevelsHaveRankNamesAndRanksHoldTheBitsBelowThem)
{
    const std::pair<int32_t, const char*> names[] = {{4, "PENDING"},     {8, "MEMBER"},    {440, "OFFICER"},
                                                     {952, "CO-LEADER"}, {1016, "LEADER"}, {16, "UNKNOWN"},
                                                     {12, "UNKNOWN"},    {-1, "UNKNOWN"}};
    for (const auto& [level, name] : names)
        EXPECT_EQ(NGuild::EPermissions::GetGuildRankFromPermissions(level), name) << level;
    for (const int32_t required :
         {NGuild::EPermissions::MEMBER, NGuild::EPermissions::OFFICER, NGuild::EPermissions::CO_LEADER})
        EXPECT_TRUE(NGuild::EPermissions::Meets(NGuild::EPermissions::LEADER, required)) << required;
    EXPECT_FALSE(NGuild::EPermissions::Meets(NGuild::EPermissions::LEADER, NGuild::EPermissions::PENDING));
    EXPECT_FALSE(NGuild::EPermissions::Meets(NGuild::EPermissions::OFFICER, NGuild::EPermissions::CO_LEADER_BIT));
}

TEST_F(GuildRecordsTest, AMemberFromTheServiceHasItsLevelAndNothingElse)
{
    BRResponseGuildMemberInfo record;
    record.brapiID = "p7";
    record.permissions = 440;
    const NGuild::SMemberInfo member(record);
    EXPECT_EQ(member.sMemberID, "p7");
    EXPECT_EQ(member.ePermissions, NGuild::EPermissions::OFFICER);
    EXPECT_EQ(member.iScore, 0);
    EXPECT_EQ(member.iSpend, 0);
    EXPECT_EQ(member.sStats.Name, "Player");
    NGuild::SMemberInfo other = member;
    other.sStats.Wins = 99;
    EXPECT_TRUE(other == member) << "statistics other than the name take no part";
    other.sStats.Name = "Ann";
    EXPECT_FALSE(other == member);
}

TEST_F(GuildRecordsTest, SettingsDefaultsAndWhatEveryReadChanges)
{
    EXPECT_FALSE(NGuild::SSettings::bEnabled);
    EXPECT_FALSE(NGuild::SSettings::bGuildCreationEnabled);
    EXPECT_FALSE(NGuild::SSettings::bChatEnabled);
    EXPECT_TRUE(NGuild::SSettings::bClubAccessRequiredToCreateGuild);
    EXPECT_EQ(NGuild::SSettings::uiCostToCreateGuild, 100000u);
    EXPECT_EQ(NGuild::SSettings::uiHeroPrizes, 6u);
    EXPECT_TRUE(NGuild::SSettings::WarChestTiers.empty());

    EXPECT_TRUE(NGuild::SSettings::ReadFromSKU(nlohmann::json{{"Enabled", true}}, nullptr));
    EXPECT_TRUE(NGuild::SSettings::bEnabled);
    EXPECT_EQ(NGuild::SSettings::uiHeroPrizes, 2u);
    EXPECT_TRUE(NGuild::SSettings::bSettingsInitialised);
    EXPECT_FALSE(NGuild::SSettings::ReadFromSKU(nlohmann::json{{"Enabled", true}}, nullptr)) << "nothing changed";
    EXPECT_EQ(NGuild::SSettings::uiHeroPrizes, 2u);

    // A tier at 0 keys never matches itself, so each read reports a change.
    const nlohmann::json zeroTier = {{"WarChestTiers", {{{"Keys", 0}}}}};
    EXPECT_TRUE(NGuild::SSettings::ReadFromSKU(zeroTier, nullptr));
    EXPECT_TRUE(NGuild::SSettings::ReadFromSKU(zeroTier, nullptr));

    // A name-only change is kept, not reported.
    const nlohmann::json named = {{"WarChestTiers", {{{"Keys", 10}, {"Name", "A"}}}}};
    NGuild::SSettings::ReadFromSKU(named, nullptr);
    EXPECT_FALSE(NGuild::SSettings::ReadFromSKU({{"WarChestTiers", {{{"Keys", 10}, {"Name", "B"}}}}}, nullptr));
    EXPECT_EQ(NGuild::SSettings::WarChestTiers.at(0).sName, "B");
}

TEST_F(GuildRecordsTest, AMistypedValueEndsTheReadAndDivisorsOfZeroAreRefused)
{
    CCaptureLog log;
    EXPECT_FALSE(NGuild::SSettings::ReadFromSKU(
        {{"Enabled", true}, {"MaxMembers", "many"}, {"USCentToMultiplier", 7}, {"WarChestTiers", {{{"Keys", 1}}}}},
        nullptr));
    EXPECT_TRUE(NGuild::SSettings::bEnabled) << "values before the bad key are kept";
    EXPECT_EQ(NGuild::SSettings::uiUSCentToMultiplier, 7u) << "read before the bad key";
    EXPECT_EQ(NGuild::SSettings::uiMaxMembers, 40u);
    EXPECT_TRUE(NGuild::SSettings::WarChestTiers.empty()) << "the tiers after it are not read";
    EXPECT_FALSE(NGuild::SSettings::bSettingsInitialised);
    EXPECT_EQ(NGuild::SSettings::uiHeroPrizes, 6u);
    EXPECT_TRUE(LineContains(log, "\"MaxMembers\""));

    NGuild::SSettings::ReadFromSKU(
        {{"USCentToMultiplier", 0}, {"InfoPollMS", 0}, {"MedallionsPerKey", 0}, {"RandGuildDigits", 40}}, nullptr);
    EXPECT_EQ(NGuild::SSettings::uiUSCentToMultiplier, 7u) << "a unit of 0 cents is refused";
    EXPECT_EQ(NGuild::SSettings::uiInfoPollMS, 60000u);
    EXPECT_EQ(NGuild::SSettings::uiMedallionsPerKey, 100u);
    EXPECT_EQ(NGuild::SSettings::uiRandGuildDigits, NGuild::SSettings::kMaxRandGuildDigits);
}

TEST_F(GuildRecordsTest, TiersAreChosenByTheirThresholds)
{
    NGuild::SSettings::ReadFromSKU(
        {{"WarChestTiers", nlohmann::json::array({{{"Keys", 0}}, 7, {{"Keys", 100}, {"Graphic", "iron.json"}}})}},
        nullptr);
    ASSERT_EQ(NGuild::SSettings::WarChestTiers.size(), 2u);
    EXPECT_EQ(NGuild::SSettings::WarChestTiers[0].iLevel, 0);
    EXPECT_EQ(NGuild::SSettings::WarChestTiers[1].iLevel, 2) << "a non-object element uses up its level";

    const NGuild::SWarChestTier none = NGuild::SSettings::GetTier(0);
    EXPECT_EQ(none.iLevel, -1);
    EXPECT_EQ(none.sGraphic, "no_chest.json");
    EXPECT_EQ(NGuild::SSettings::GetTier(150).iKeys, 100);

    NGuild::SSettings::ReadFromSKU(
        {{"WarChestTiers", {{{"Keys", 100}}, {{"Keys", 200}, {"Name", "first"}}, {{"Keys", 200}, {"Name", "second"}}}}},
        nullptr);
    EXPECT_EQ(NGuild::SSettings::GetNextTier(150).sName, "first");
    EXPECT_EQ(NGuild::SSettings::GetNextTier(500).iLevel, -1);
    EXPECT_EQ(NGuild::SSettings::GetTier(250).sName, "first");
}

TEST_F(GuildRecordsTest, TheTopClansStayValidForFiveMinutesAndAnEmptyListRenewsThem)
{
    const uint64_t t = 1700000000000ull;
    NGuild::SStorage::UpdateTopGuilds({NGuild::SGuildInfo()}, t);
    EXPECT_FALSE(NGuild::SStorage::TopGuildsInvalid(t + 300000));
    EXPECT_TRUE(NGuild::SStorage::TopGuildsInvalid(t + 300001));
    NGuild::SStorage::UpdateTopGuilds({}, t + 400000);
    EXPECT_TRUE(NGuild::SStorage::TopGuilds.empty());
    EXPECT_FALSE(NGuild::SStorage::TopGuildsInvalid(t + 500000));
}

TEST_F(GuildRecordsTest, KicksInOneMillisecondAreAllKept)
{
    NGuild::Session::MembersKicked.emplace(5000, "p1");
    NGuild::Session::MembersKicked.emplace(5000, "p2");
    EXPECT_EQ(NGuild::Session::MembersKicked.count(5000), 2u);
}

TEST_F(GuildRecordsTest, SearchTextOfTheTerms)
{
    struct SCase
    {
        int32_t mask;
        const char* name;
        bool showFull;
        bool random;
        const char* guildID;
        int32_t draw;
        const char* query;
    };
    const SCase cases[] = {
        {-1, "", true, false, "", 0, "*"},
        {1, "ab", false, false, "", 0, "(status:OPEN) AND name:(*ab*) AND full:false"},
        {3, "red fox", true, false, "", 0, "(status:OPEN OR status:FILTERED) AND name:(*red AND fox*)"},
        {16, "", true, false, "", 0, "*"},
        {-1, "", true, true, "42", 17, "guildID:(42 OR *7*)"},
        {-1, "", true, true, "", 5, "guildID:(*5*)"},
        // Search text is only ever words: the language's own characters are escaped.
        {-1, "a) OR (x:y", true, false, "", 0, R"(name:(*a\) AND \OR AND \(x\:y*))"},
        {-1, "", true, false, "g1) OR *", 0, R"(guildID:(g1\) OR \*))"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(NGuild::ConstructSearchQuery(c.mask, c.name, c.showFull, c.random, c.guildID, c.draw), c.query)
            << c.query;

    // Three digits are padded; more than nine are never asked for.
    NGuild::SSettings::uiRandGuildDigits = 3;
    EXPECT_EQ(NGuild::ConstructSearchQuery(-1, "", true, true, "", 7), "guildID:(*007*)");
    NGuild::SSettings::uiRandGuildDigits = 30;
    EXPECT_EQ(NGuild::ConstructSearchQuery(-1, "", true, true, "", 2147483647), "guildID:(*147483647*)");
}

TEST_F(GuildRecordsTest, ClanIdsThatMayNameAFile)
{
    for (const char* good : {"g00000001", "Clan_7-b"})
        EXPECT_TRUE(NGuild::IsValidGuildID(good)) << good;
    for (const std::string& bad : {std::string(), std::string("../x"), std::string("a/b"), std::string("a b"),
                                   std::string("a%2f"), std::string(65, 'a')})
        EXPECT_FALSE(NGuild::IsValidGuildID(bad)) << bad;
}

TEST_F(GuildRecordsTest, MembersSortByLevelThenKeysThenNames)
{
    NGuild::SGuildInfo guild;
    NGuild::SMemberInfo officer;
    officer.sMemberID = "o";
    officer.ePermissions = NGuild::EPermissions::OFFICER;
    officer.iScore = 500;
    NGuild::SMemberInfo leader;
    leader.sMemberID = "l";
    leader.ePermissions = NGuild::EPermissions::LEADER;
    leader.iScore = 1;
    EXPECT_TRUE(NGuild::SortByPermissionsScoreDescending(leader, officer));
    EXPECT_FALSE(NGuild::SortByPermissionsScoreDescending(officer, leader));

    NGuild::SMemberInfo five = officer;
    five.iScore = 5;
    NGuild::SMemberInfo nine = officer;
    nine.iScore = 9;
    EXPECT_TRUE(NGuild::SortByPermissionsScoreDescending(nine, five));

    NGuild::SMemberInfo a = officer;
    a.sStats.BRID = "a";
    NGuild::SMemberInfo b = officer;
    b.sStats.BRID = "b";
    EXPECT_TRUE(NGuild::SortByPermissionsScoreDescending(a, b));
    EXPECT_FALSE(NGuild::SortByPermissionsScoreDescending(a, a)) << "a member never goes before itself";

    NGuild::SMemberInfo alice;
    alice.sStats.Name = "alice";
    NGuild::SMemberInfo bob;
    bob.sStats.Name = "Bob";
    EXPECT_TRUE(NGuild::SortByScoreDescending(&alice, &bob));
    NGuild::SMemberInfo ann;
    ann.sStats.Name = "Ann";
    NGuild::SMemberInfo anna;
    anna.sStats.Name = "Anna";
    EXPECT_TRUE(NGuild::SortByScoreDescending(&ann, &anna));
    bob.iScore = 3;
    EXPECT_TRUE(NGuild::SortByScoreDescending(&bob, &alice));

    guild.mMembers["o"] = officer;
    EXPECT_EQ(NGuild::GetMemberInfo("o", guild), &guild.mMembers["o"]);
    EXPECT_EQ(NGuild::GetMemberInfo("x", guild), nullptr);
    EXPECT_EQ(NGuild::GetMemberInfo("", guild), nullptr);
}

namespace
{
// The symbol component folders of a resource root of the test's own.
class GuildSymbolTest : public GuildRecordsTest
{
protected:
    void SetUp() override
    {
        GuildRecordsTest::SetUp();
        {
            CScopedEnv resources("KESH5_RESOURCES", root.Path().c_str());
            fileIO = std::make_unique<OSXFileIO>();
        }
        IBasePointers base;
        base.m_pFileIO = fileIO.get();
        bag = std::make_unique<CGameSystemPointers>(base);
    }

    void WriteLayer(int layer, const std::vector<std::pair<std::string, std::string>>& files) const
    {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [name, text] : files)
        {
            list.push_back(name);
            root.WriteFile(CGuildSymbolComponentDataList::FolderOfLayer(layer) + name, text);
        }
        root.WriteFile(CGuildSymbolComponentDataList::FolderOfLayer(layer) + "CacheList.json",
                       nlohmann::json{{"Files", list}}.dump());
    }

    CTempDir root;
    std::unique_ptr<OSXFileIO> fileIO;
    std::unique_ptr<CGameSystemPointers> bag;
};
} // namespace

TEST_F(GuildSymbolTest, ComponentsReadTheirKeysAndAreFoundByIdStemAndPosition)
{
    WriteLayer(0, {{"red.json", R"({"ID":"red","SpriteName":"red.json","SpriteName_Dark":"red_dark.json"})"},
                   {"plain.json", R"({"SpriteName":"plain.json","Locked":"yes"})"},
                   {"twin_a.json", R"({"ID":"twin","DisplayName":"first"})"},
                   {"twin_b.json", R"({"ID":"twin","DisplayName":"second"})"},
                   {"red.old.json", R"({"ID":"other"})"},
                   {"last.json", R"({"ID":"last","Locked":true})"}});
    CGuildSymbolComponentDataList list;
    list.BuildFromFolderData(CGuildSymbolComponentDataList::FolderOfLayer(0), bag.get());
    ASSERT_EQ(list.GetCount(), 5u) << "the file with a stem already keyed is skipped";

    const SGuildSymbolComponentInfo* red = list.GetInfo("red", false);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->aSpriteNames[0], "red.json");
    EXPECT_EQ(red->aSpriteNames[1], "red_dark.json");
    EXPECT_EQ(red->aSpriteNames[2], "red.json");
    EXPECT_EQ(red->aSpriteNames[4], "red.json");

    const SGuildSymbolComponentInfo* plain = list.GetInfo("plain", false);
    ASSERT_NE(plain, nullptr) << "found under its file's stem";
    EXPECT_FALSE(plain->bLocked) << "a text is no boolean";

    EXPECT_EQ(list.GetInfo("twin", false)->sDisplayName, "second");
    EXPECT_EQ(list.GetInfo(2u)->sDisplayName, "first");
    const SGuildSymbolComponentInfo* last = list.GetInfo(4u);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->uiIndex, 4u) << "the skipped file used up no index";

    CPlayerProfileV1 profile;
    EXPECT_FALSE(last->IsAvailableTo(&profile));
    profile.UnlockGuildSymbolComponent("last");
    profile.UnlockGuildSymbolComponent("last");
    EXPECT_TRUE(last->IsAvailableTo(&profile));
}

TEST_F(GuildSymbolTest, TheFirstSettingsReadBuildsTheListsOnceAndRandomisePicksOnlyAvailablePieces)
{
    WriteLayer(0, {{"only.json", R"({"ID":"only"})"}});
    WriteLayer(1, {{"locked.json", R"({"ID":"locked","Locked":true})"}});
    WriteLayer(2, {{"x.json", R"({"ID":"x"})"}, {"y.json", R"({"ID":"y"})"}});
    WriteLayer(3, {{"z.json", R"({"ID":"z"})"}});
    NGuild::SSettings::ReadFromSKU(nlohmann::json::object(), bag.get());
    for (const auto& list : NGuild::SSettings::pSymbolDataList)
        ASSERT_NE(list, nullptr);
    EXPECT_EQ(NGuild::SSettings::pSymbolDataList[2]->GetCount(), 2u);

    // A second block rebuilds nothing.
    WriteLayer(2, {{"w.json", R"({"ID":"w"})"}});
    const CGuildSymbolComponentDataList* before = NGuild::SSettings::pSymbolDataList[2].get();
    NGuild::SSettings::ReadFromSKU(nlohmann::json::object(), bag.get());
    EXPECT_EQ(NGuild::SSettings::pSymbolDataList[2].get(), before);
    EXPECT_EQ(NGuild::SSettings::pSymbolDataList[2]->GetCount(), 2u);

    CPlayerProfileV1 profile;
    NGuild::SGuildSymbol symbol;
    symbol.Layers[1] = "kept";
    {
        CCaptureLog log;
        symbol.Randomise(&profile);
        EXPECT_TRUE(LineContains(log, "No unlocked symbol pieces for layer"));
    }
    EXPECT_EQ(symbol.Layers[0], "only") << "the one candidate is always picked";
    EXPECT_EQ(symbol.Layers[1], "kept");
    EXPECT_TRUE(symbol.Layers[2] == "x" || symbol.Layers[2] == "y");
    EXPECT_EQ(symbol.Layers[3], "z");

    profile.UnlockGuildSymbolComponent("locked");
    CCaptureLog quiet;
    symbol.Randomise(&profile);
    EXPECT_EQ(symbol.Layers[1], "locked");
    EXPECT_FALSE(LineContains(quiet, "No unlocked symbol pieces for layer"));
}

TEST_F(GuildSymbolTest, ASymbolReadsTheSameFromItsJSONArchiveForm)
{
    NGuild::SGuildSymbol symbol;
    symbol.Layers = {"a", "b", "", "d"};
    JSONArchive writer;
    std::string text;
    ASSERT_TRUE(writer.Serialize(symbol, -1.0f, text));
    EXPECT_EQ(text, R"({"Layers":["a","b","","d"]})");
    NGuild::SGuildSymbol read;
    JSONArchive reader;
    ASSERT_TRUE(reader.Deserialize(read, R"({"Other":1})", false));
    EXPECT_EQ(read.Layers, std::vector<std::string>(4)) << "no Layers: four empty layers";
    ASSERT_TRUE(reader.Deserialize(read, text, false));
    EXPECT_EQ(read.Layers, symbol.Layers);
}
