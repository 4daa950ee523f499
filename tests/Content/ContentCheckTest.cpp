// The shipped content pack passes the content check, and the check names the file in packs
// broken on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "tests/Content/ContentCheck.h"
#include "tests/Support/TempDir.h"

namespace fs = std::filesystem;

namespace
{
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

uint32_t Read32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

uint16_t Read16(const std::string& bytes, size_t at)
{
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

// Changes the low byte of one member's CRC in its local and central headers. The high byte,
// which a reader checks the password against, stays, so the member opens, reads whole and
// fails only its CRC check.
bool BreakMemberCrc(const fs::path& archive, const std::string& member)
{
    std::string bytes = ReadBytes(archive);
    if (bytes.size() < 22)
        return false;
    const size_t end = bytes.size() - 22; // no archive comment
    if (Read32(bytes, end) != 0x06054B50u)
        return false;
    size_t entry = Read32(bytes, end + 16);
    for (uint16_t i = 0, count = Read16(bytes, end + 10); i < count; ++i)
    {
        const uint16_t nameLength = Read16(bytes, entry + 28);
        const std::string name = bytes.substr(entry + 46, nameLength);
        if (name == member)
        {
            const size_t local = Read32(bytes, entry + 42);
            bytes[entry + 16] = static_cast<char>(bytes[entry + 16] ^ 0x5A);
            bytes[local + 14] = static_cast<char>(bytes[local + 14] ^ 0x5A);
            WriteBytes(archive, bytes);
            return true;
        }
        entry += 46 + nameLength + Read16(bytes, entry + 30) + Read16(bytes, entry + 32);
    }
    return false;
}

class ContentCheckTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CRenderQueue::DestroySingleton();
        CGlobalVariables::DestroyInstance();
        LegacyFeatures::ResetForTests();
        CRenderSystem::m_bFlags = false;
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }

    // A copy of the shipped pack that a test may break.
    fs::path CopyOfShippedPack() const
    {
        fs::copy(fs::path(KESH5_RESOURCE_DIR) / "Assets", folder.Path() / "Assets", fs::copy_options::recursive);
        return folder.Path();
    }

    CTempDir folder;
};
} // namespace

TEST_F(ContentCheckTest, ShippedPackPassesEveryCheck)
{
    CContentCheck check(KESH5_RESOURCE_DIR, CContentCheck::BuildSettings());
    const std::vector<std::string>& problems = check.Run();
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(ContentCheckTest, ShippedPackHasAPartialDataHashOfZeroUntilOneArchiveByteChanges)
{
    const fs::path root = CopyOfShippedPack();
    CContentCheck check(root.string(), CContentCheck::BuildSettings());
    const std::string computed = check.ComputedDataHash();
    ASSERT_EQ(computed.size(), 32u);
    EXPECT_EQ(check.ExpectedDataHash(), computed);
    EXPECT_EQ(check.PartialDataHash(), 0u);

    const fs::path archive = root / "Assets" / "data.jet";
    std::string bytes = ReadBytes(archive);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    WriteBytes(archive, bytes);

    const std::string changed = check.ComputedDataHash();
    EXPECT_NE(changed, computed);
    EXPECT_NE(check.PartialDataHash(), 0u);
    EXPECT_EQ(check.PartialDataHash(), std::stoull(changed.substr(24, 8), nullptr, 16));
}

TEST_F(ContentCheckTest, DigestDependsOnEverySalt)
{
    const CContentCheck::SSettings shipped = CContentCheck::BuildSettings();
    std::vector<CContentCheck::SSettings> variants(3, shipped);
    variants[0].saltA ^= 1u;
    variants[1].saltB ^= uint64_t{1} << 40;
    variants[2].saltC ^= 0x80000000u;
    for (const CContentCheck::SSettings& settings : variants)
    {
        CContentCheck check(KESH5_RESOURCE_DIR, settings);
        EXPECT_NE(check.PartialDataHash(), 0u);
        check.CheckDigest();
        ASSERT_EQ(check.Problems().size(), 1u);
        EXPECT_EQ(check.Problems()[0].rfind("Assets/data.brz: ", 0), 0u) << check.Problems()[0];
    }
}

TEST_F(ContentCheckTest, MissingArchiveGivesTheFailureTextAndNoDigest)
{
    const fs::path root = CopyOfShippedPack();
    fs::remove(root / "Assets" / "data.jet");
    fs::remove(root / "Assets" / "data.brz");
    CContentCheck check(root.string(), CContentCheck::BuildSettings());
    EXPECT_EQ(check.ComputedDataHash(), "Couldn't open data file");
    EXPECT_EQ(check.ExpectedDataHash(), "");
    EXPECT_NE(check.PartialDataHash(), 0u);
}

TEST_F(ContentCheckTest, ArchiveDoesNotOpenWithAnotherPassword)
{
    CContentCheck::SSettings settings = CContentCheck::BuildSettings();
    settings.archivePassword += "x";
    CContentCheck check(KESH5_RESOURCE_DIR, settings);
    check.CheckArchive();
    ASSERT_FALSE(check.Problems().empty());
    EXPECT_EQ(check.Problems()[0].rfind("Assets/data.jet: member ", 0), 0u) << check.Problems()[0];
}

// Each case breaks one thing in a copy of the shipped pack; the check it runs must report a
// problem of the named file that says what is wrong.
struct SBrokenPack
{
    const char* name;
    std::function<void(const fs::path&)> breakPack;
    void (CContentCheck::*check)();
    const char* file;
    const char* says;
};

void PrintTo(const SBrokenPack& broken, std::ostream* out)
{
    *out << broken.name;
}

class BrokenPackTest : public ContentCheckTest, public ::testing::WithParamInterface<SBrokenPack>
{
};

TEST_P(BrokenPackTest, CheckNamesTheBrokenFile)
{
    const SBrokenPack& broken = GetParam();
    const fs::path root = CopyOfShippedPack();
    broken.breakPack(root);

    CContentCheck check(root.string(), CContentCheck::BuildSettings());
    (check.*broken.check)();
    const std::string expected = std::string(broken.file) + ": ";
    bool named = false;
    for (const std::string& problem : check.Problems())
        named = named || (problem.rfind(expected, 0) == 0 && problem.find(broken.says) != std::string::npos);
    EXPECT_TRUE(named) << "no problem of " << broken.file << " saying \"" << broken.says << "\" in"
                       << Joined(check.Problems());
}

void Replace(const fs::path& file, const std::string& from, const std::string& to)
{
    std::string text = ReadBytes(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    WriteBytes(file, text);
}

// Rewrites a JSON file of the pack through the edit.
void EditJson(const fs::path& file, const std::function<void(nlohmann::json&)>& edit)
{
    nlohmann::json document = nlohmann::json::parse(ReadBytes(file));
    edit(document);
    WriteBytes(file, document.dump(1));
}

const SBrokenPack kBrokenPacks[] = {
    {"QuibChildMissing",
     [](const fs::path& root)
     { Replace(root / "Assets/JSON/QuibDefinitions/Blue.quib", "\"Red.quib\"", "\"Crimson.quib\""); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/QuibDefinitions/Blue.quib", "Crimson.quib"},
    {"QuibKeyMissing",
     [](const fs::path& root) { Replace(root / "Assets/JSON/QuibDefinitions/Green.quib", "\"RBE\"", "\"Rbe\""); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/QuibDefinitions/Green.quib", "does not read to its end"},
    {"TowerWeaponMissing",
     [](const fs::path& root) { fs::remove(root / "Assets/JSON/WeaponDefinitions/TackTower/TackTower.weapon"); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/TowerDefinitions/TackTower.tower", "TackTower.weapon"},
    {"WeaponTaskBroken",
     [](const fs::path& root)
     {
         Replace(root / "Assets/JSON/WeaponDefinitions/RodoDiridi/RodoDiridi.weapon", "\"Amount\": 1",
                 "\"Amount\": \"one\"");
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/WeaponDefinitions/RodoDiridi/RodoDiridi.weapon", "Amount"},
    {"WeaponNamedAfterAnotherType",
     [](const fs::path& root)
     {
         Replace(root / "Assets/JSON/WeaponDefinitions/BombTower/BombTower.weapon", "\"Type\": \"BombTower\"",
                 "\"Type\": \"MortarTower\"");
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/WeaponDefinitions/BombTower/BombTower.weapon",
     "is not named after"},
    {"TowerBaseWeaponHarmless",
     [](const fs::path& root)
     {
         Replace(root / "Assets/JSON/WeaponDefinitions/TestTower/TestWeapon.weapon", "\"Type\": \"Damage\"",
                 "\"Type\": \"ResetCooldown\"");
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/TowerDefinitions/TestTower.tower", "damages no quib"},
    {"TowerUpgradeMissing",
     [](const fs::path& root)
     { Replace(root / "Assets/JSON/UpgradeDefinitions/BombTower.upgrades", "\"Quick Loader\"", "\"Slow Loader\""); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/TowerDefinitions/BombTower.tower", "Quick Loader"},
    {"TowerGraphicMissing",
     [](const fs::path& root)
     { Replace(root / "Assets/JSON/TowerSpriteUpgradeDefinitions/RodoDiridi.json", "\"41\"", "\"x41\""); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/TowerDefinitions/RodoDiridi.tower", "no graphic for levels 41"},
    {"CellOutsideItsPage",
     [](const fs::path& root)
     {
         Replace(root / "Assets/Textures/Tablet/error.xml", "<Cell name=\"sprite_not_found\"",
                 "<Cell name=\"lost\" x=\"4000\" y=\"0\" w=\"8\" h=\"8\"/><Cell name=\"sprite_not_found\"");
     },
     &CContentCheck::CheckSheets, "Assets/Textures/Tablet/error.xml", "cell 'lost' does not lie inside its page"},
    {"MissingSheetPage", [](const fs::path& root) { fs::remove(root / "Assets/Textures/High/shared_sheet.png"); },
     &CContentCheck::CheckSheets, "Assets/Textures/High/shared_sheet.xml", "which does not exist"},
    {"MissingSheetDescription",
     [](const fs::path& root)
     {
         Replace(root / "Assets/Textures/SpriteInfo.xml", "<SpriteInfoXml name=\"error\"/>",
                 "<SpriteInfoXml name=\"error\"/><SpriteInfoXml name=\"nowhere\"/>");
     },
     &CContentCheck::CheckSheets, "Assets/Textures/SpriteInfo.xml", "nowhere"},
    {"BrokenJson", [](const fs::path& root) { WriteBytes(root / "Assets/JSON/Audio/global.json", "{\"SFX\": [\n"); },
     &CContentCheck::CheckTextFiles, "Assets/JSON/Audio/global.json", "is not JSON"},
    {"BrokenXml", [](const fs::path& root) { Replace(root / "Assets/Loc/English.xml", "</LocData>", "</Loc>"); },
     &CContentCheck::CheckTextFiles, "Assets/Loc/English.xml", "is not XML"},
    {"CacheListNamesAMissingFile",
     [](const fs::path& root)
     { WriteBytes(root / "Assets/JSON/ChatPacks/CacheList.json", R"({"Files": ["gone.json"]})"); },
     &CContentCheck::CheckCacheLists, "Assets/JSON/ChatPacks/CacheList.json", "lists gone.json, which does not exist"},
    {"CacheListWithoutFiles",
     [](const fs::path& root) { WriteBytes(root / "Assets/JSON/ChatPacks/CacheList.json", R"({"files": []})"); },
     &CContentCheck::CheckCacheLists, "Assets/JSON/ChatPacks/CacheList.json", "has no \"Files\" list"},
    {"ChatPackThatIsNotAnObject",
     [](const fs::path& root)
     {
         WriteBytes(root / "Assets/JSON/ChatPacks/CacheList.json", R"({"Files": ["pack.json"]})");
         WriteBytes(root / "Assets/JSON/ChatPacks/pack.json", "[1, 2]");
     },
     &CContentCheck::CheckCacheLists, "Assets/JSON/ChatPacks/CacheList.json", "logged"},
    {"ChatPackSoldButNotThere",
     [](const fs::path& root)
     { Replace(root / "Assets/JSON/ChatPacks/Cheers.json", "\"Name\": \"Pack2\"", "\"Name\": \"Pack3\""); },
     &CContentCheck::CheckCacheLists, "Assets/JSON/ChatPacks/CacheList.json",
     "has no pack named \"Pack2\", which the product ChatPack_Pack2 sells"},
    {"ChatPackWithoutPackZero",
     [](const fs::path& root) { WriteBytes(root / "Assets/JSON/ChatPacks/CacheList.json", R"({"Files": []})"); },
     &CContentCheck::CheckCacheLists, "Assets/JSON/ChatPacks/CacheList.json", "has no pack 0"},
    {"ChatPackIndexAfterABrokenFile",
     [](const fs::path& root)
     { Replace(root / "Assets/JSON/ChatPacks/Free.json", "\"PackName\": \"Free\"", "\"PackName\": 0"); },
     &CContentCheck::CheckCacheLists, "Assets/JSON/ChatPacks/CacheList.json", "pack 0 (Cheers) has the index 1"},
    {"ChatPackFaceWithoutItsLayouts",
     [](const fs::path& root)
     {
         Replace(root / "Assets/JSON/ChatPacks/Free.json", "\"Type\": \"Text\", \"MessageData\": \"Thanks!\"",
                 "\"Type\": \"Face\", \"MessageData\": \"grin\"");
     },
     &CContentCheck::CheckCacheLists, "Assets/JSON/ChatPacks/CacheList.json",
     "pack 0 (Free) message 1 names the face layout Assets/JSON/UILayout/Canned Chat/grin_animation.json"},
    {"ChatPackMessageOfferedNowhere",
     [](const fs::path& root)
     { Replace(root / "Assets/JSON/ChatPacks/Cheers.json", "\"Location\": [\"Rematch\"]", "\"Location\": []"); },
     &CContentCheck::CheckCacheLists, "Assets/JSON/ChatPacks/CacheList.json",
     "pack 1 (Cheers) message 5 is offered nowhere"},
    {"ChatPackOfferingTooManyTexts",
     [](const fs::path& root)
     {
         Replace(root / "Assets/JSON/ChatPacks/Free.json", "\"Location\": [\"Game\", \"Rematch\"]",
                 "\"Location\": [\"Game\", \"Rematch\", \"Lobby\"]");
     },
     &CContentCheck::CheckCacheLists, "Assets/JSON/ChatPacks/CacheList.json",
     "pack 0 (Free) offers more than 5 texts or faces in Lobby"},
    {"SoundTableNamesAnUnknownEffect",
     [](const fs::path& root)
     { Replace(root / "Assets/JSON/Audio/menu_sfx.json", "[\"PLAYER_FOUND\"", "[\"PLAYER_LOST\""); },
     &CContentCheck::CheckSoundTables, "Assets/JSON/Audio/menu_sfx.json", "NO SFX ENUM FOUND FOR SFX NAME PLAYER_LOST"},
    {"SoundTableEffectWithAFileTwice",
     [](const fs::path& root)
     { Replace(root / "Assets/JSON/Audio/game_sfx.json", "[\"pop.wav\"]", "[\"pop.wav\", \"pop.wav\"]"); },
     &CContentCheck::CheckSoundTables, "Assets/JSON/Audio/game_sfx.json", "POPS with a file that gives no sound"},
    {"ArchiveMemberWithABadCrc",
     [](const fs::path& root) { ASSERT_TRUE(BreakMemberCrc(root / "Assets/data.jet", "Assets/Loc/English.xml")); },
     &CContentCheck::CheckArchive, "Assets/data.jet", "member Assets/Loc/English.xml does not read"},
    {"LooseFileDiffersFromTheArchive",
     [](const fs::path& root) { Replace(root / "Assets/Loc/Languages.xml", "English</L>", "Anglais</L>"); },
     &CContentCheck::CheckArchive, "Assets/Loc/Languages.xml", "differs from its copy"},
    {"StoredDigestDiffers",
     [](const fs::path& root) { Replace(root / "Assets/data.brz", "data digest: ", "data digest: 0"); },
     &CContentCheck::CheckDigest, "Assets/data.brz", "the archive's is"},
    {"FontPageMissing", [](const fs::path& root) { fs::remove(root / "Assets/Fonts/High/vudadure_24_0.png"); },
     &CContentCheck::CheckFonts, "Assets/Fonts/High/vudadure_24.fnt", "does not import"},
    {"FontWithoutTheFallbackGlyph",
     [](const fs::path& root)
     { Replace(root / "Assets/Fonts/Tablet/vudadure_36.fnt", "<char id=\"9633\"", "<char id=\"9634\""); },
     &CContentCheck::CheckFonts, "Assets/Fonts/Tablet/vudadure_36.fnt", "has no fallback glyph"},
    {"LanguageAsksForAMissingFont",
     [](const fs::path& root)
     {
         Replace(root / "Assets/Loc/English.xml", "<font id=\"vudadure_36\">vudadure_36</font>",
                 "<font id=\"vudadure_36\">vudadure_37</font>");
     },
     &CContentCheck::CheckLanguages, "Assets/Loc/ (language en)", "vudadure_36"},
    {"SoundTableNamesAMissingSound",
     [](const fs::path& root) { Replace(root / "Assets/JSON/Audio/global.json", "tap.wav", "tapped.wav"); },
     &CContentCheck::CheckSounds, "Assets/JSON/Audio/global.json", "tapped.wav, which does not exist"},
    {"MusicTrackThatDoesNotDecode",
     [](const fs::path& root) { WriteBytes(root / "Assets/Audio/main.mp3", std::string(64, '\x01')); },
     &CContentCheck::CheckSounds, "Assets/Audio/main.mp3", "does not decode"},
    {"CommandFileWithAnEventTheGameDoesNotPlay",
     [](const fs::path& root)
     {
         EditJson(root / "Assets/JSON/GameModeDefinitions/Scripts/Tutorial.json",
                  [](nlohmann::json& script) { script["Commands"][1]["Data"]["Type"] = 9999; });
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/GameModeDefinitions/Scripts/Tutorial.json",
     "command 2 is no event this game plays"},
    {"CommandFileWithoutCommands",
     [](const fs::path& root)
     { Replace(root / "Assets/JSON/GameModeDefinitions/Scripts/Tutorial.json", "\"Commands\"", "\"Orders\""); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/GameModeDefinitions/Scripts/Tutorial.json",
     "has no \"Commands\" to play"},
    {"MapSpawnNodeWithoutAnExit",
     [](const fs::path& root)
     { Replace(root / "Assets/JSON/LevelDefinitions/park/park_left.path", "\"End\": 2", "\"End\": 0"); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/LevelDefinitions/park/park_left.map", "reaches no exit"},
    {"MapMaskCutShort",
     [](const fs::path& root)
     {
         const fs::path mask = root / "Assets/JSON/LevelDefinitions/Meadow/Meadow_right.mask";
         WriteBytes(mask, ReadBytes(mask).substr(0, 40));
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/LevelDefinitions/Meadow/Meadow_right.map", "too few runs"},
    {"MapRouteLeavingItsHalf",
     [](const fs::path& root)
     {
         Replace(root / "Assets/JSON/LevelDefinitions/park/park_right.path", "[[110, 260], [0, 260]]",
                 "[[110, 260], [-60, 260]]");
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/LevelDefinitions/park/park_right.map",
     "its route node 2 leaves the placement mask at (-60, 260)"},
    {"MapWiderThanItsHalf",
     [](const fs::path& root)
     {
         // A whole 440 x 320 mask of open ground.
         std::string mask;
         for (const uint32_t value : {440u, 320u})
             for (int shift = 0; shift < 32; shift += 8)
                 mask += static_cast<char>((value >> shift) & 0xff);
         for (uint32_t left = 440u * 320u / 2u; left > 0;)
         {
             const uint32_t run = std::min(left, 255u);
             mask += static_cast<char>(run);
             mask += '\0';
             left -= run;
         }
         WriteBytes(root / "Assets/JSON/LevelDefinitions/Meadow/Meadow_left.mask", mask);
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/LevelDefinitions/Meadow/Meadow_left.map",
     "its 440 x 320 placement mask does not fit its side's 240 x 320 half of the screen"},
    {"MapPropsEmpty",
     [](const fs::path& root)
     {
         WriteBytes(root / "Assets/JSON/LevelDefinitions/park/park_left.props",
                    R"({"stageOptions": {"Version": 1, "StageLength": 1}, "actors": [], "timelines": []})");
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/LevelDefinitions/park/park_left.props",
     "has nothing to draw: its props are empty"},
    {"MapPropsWithoutBackground",
     [](const fs::path& root)
     {
         // The decorations stay; the background and its layer entry go.
         EditJson(root / "Assets/JSON/LevelDefinitions/Meadow/Meadow_right.props",
                  [](nlohmann::json& props)
                  {
                      props["actors"].erase(0);
                      props["timelines"].erase(0);
                      nlohmann::json& layers = props["customvariables"][0]["Value"];
                      layers.erase(layers.begin(), layers.begin() + 2);
                  });
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/LevelDefinitions/Meadow/Meadow_right.props",
     "has nothing to draw: no part of its props in the background pass shows a cell of the sheet Meadow"},
    {"MapBackgroundSmallerThanItsMask",
     [](const fs::path& root)
     {
         EditJson(root / "Assets/JSON/LevelDefinitions/Harbour/Harbour_left.props",
                  [](nlohmann::json& props)
                  {
                      props["actors"][0]["sprite"] = "bush";
                      props["SpriteInfo"][0]["SpriteInfo"] = "bush";
                  });
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/LevelDefinitions/Harbour/Harbour_left.props",
     "its background of 18 x 14 points does not cover its 240 x 320 placement mask"},
    {"MapSheetNotListed",
     [](const fs::path& root)
     { Replace(root / "Assets/Textures/SpriteInfo.xml", "<SpriteInfoXml name=\"park\"/>", ""); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/LevelDefinitions/park/park_right.props",
     "has nothing to draw: no part of its props in the background pass shows a cell of the sheet park"},
    {"MapMissing", [](const fs::path& root) { fs::remove_all(root / "Assets/JSON/LevelDefinitions/park"); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/LevelDefinitions/park", "is missing"},
    {"SoundThatDoesNotDecode", [](const fs::path& root) { WriteBytes(root / "Assets/Audio/pop.wav", "RIFF"); },
     &CContentCheck::CheckSounds, "Assets/Audio/pop.wav", "does not decode"},
    {"PowerWeaponMissing",
     [](const fs::path& root)
     { fs::remove(root / "Assets/JSON/WeaponDefinitions/TrackPower_RedHotSpikes/TrackPower_RedHotSpikes.weapon"); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/PowerDefinitions/TrackPower_RedHotSpikes.power",
     "TrackPower_RedHotSpikes/TrackPower_RedHotSpikes.weapon"},
    {"PowerIconMissing",
     [](const fs::path& root)
     {
         Replace(root / "Assets/JSON/PowerDefinitions/SabotagePower_Slow.power", "\"power_sabotagepower_slow\"",
                 "\"power_nothing\"");
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/PowerDefinitions/SabotagePower_Slow.power",
     "which shared_sheet lacks"},
    {"PowerKeyMissing",
     [](const fs::path& root) {
         Replace(root / "Assets/JSON/PowerDefinitions/EconomyPower_EcoBoost.power", "\"TargetingSide\"",
                 "\"TargetSide\"");
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/PowerDefinitions/EconomyPower_EcoBoost.power",
     "does not read to its end"},
    {"PowerWithoutUses",
     [](const fs::path& root)
     { Replace(root / "Assets/JSON/PowerDefinitions/TowerPower_Boost.power", "\"Count\": 99,", "\"Count\": -1,"); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/PowerDefinitions/TowerPower_Boost.power",
     "can never be used: its \"Count\" is -1"},
    {"PowerWithoutACount",
     [](const fs::path& root)
     { Replace(root / "Assets/JSON/PowerDefinitions/QuibPower_Boost.power", "\"Count\": 99,", ""); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/PowerDefinitions/QuibPower_Boost.power", "can never be used"},
    {"PowerTowerMissing",
     [](const fs::path& root) { fs::remove(root / "Assets/JSON/TowerDefinitions/SabotagePower.tower"); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/PowerDefinitions/SabotagePower_Slow.power",
     "SabotagePower, which has no definition"},
    {"CatalogueItemMissing",
     [](const fs::path& root)
     {
         Replace(root / "Assets/JSON/premium_items.json", "\"ProductID\": \"BagMedallions\",",
                 "\"ProductID\": \"BagOfMedallions\",");
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/premium_items.json",
     "Missing IAP from cost list: keshvornix_bagmedallions"},
    {"CatalogueKeyMistyped",
     [](const fs::path& root)
     { Replace(root / "Assets/JSON/premium_items.json", "\"CostInCents\": 499,", "\"CostInCents\": \"499\","); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/premium_items.json", "Failed to parse store data"},
    {"CatalogueSkinMissing",
     [](const fs::path& root)
     {
         Replace(root / "Assets/JSON/premium_items.json", "\"ProfilePurchaseID\": \"GildedTackTower\"",
                 "\"ProfilePurchaseID\": \"TinTackTower\"");
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/premium_items.json", "TinTackTower, which does not exist"},
    {"LayoutActorWithoutAlpha",
     [](const fs::path& root)
     {
         Replace(root / "Assets/JSON/UILayout/large_wooden_panel.json", "\"Alignment\": [0, 0], \"Alpha\": 1}",
                 "\"Alignment\": [0, 0]}");
     },
     &CContentCheck::CheckLayouts, "Assets/JSON/UILayout/large_wooden_panel.json",
     "actor 0 ('large_wooden_panel') is never visible"},
    // Keyframes that move and scale a part leave its colour as the actor states it.
    {"AnimatedLayoutActorWithoutAlpha",
     [](const fs::path& root)
     {
         Replace(root / "Assets/JSON/UILayout/In Game Pop Ups/powers_ingame_banner.json",
                 "\"sprite\": \"power_banner_02\", \"Position\": [0, 0], \"Scale\": [1, 1], \"Alignment\": [0, 0], "
                 "\"Alpha\": 1}",
                 "\"sprite\": \"power_banner_02\", \"Position\": [0, 0], \"Scale\": [1, 1], \"Alignment\": [0, 0]}");
     },
     &CContentCheck::CheckLayouts, "Assets/JSON/UILayout/In Game Pop Ups/powers_ingame_banner.json",
     "actor 1 ('power_banner_02') is never visible"},
    // A version 1 layout gives each actor a timeline, even a still one.
    {"LayoutWithoutTimelines",
     [](const fs::path& root)
     {
         EditJson(root / "Assets/JSON/UILayout/confirmation_popup_compound.json",
                  [](nlohmann::json& layout) { layout.erase("timelines"); });
     },
     &CContentCheck::CheckLayoutLoading, "Assets/JSON/UILayout/confirmation_popup_compound.json",
     "Actor/timeline list size mismatch: 1 vs 0"},
    {"LayoutActorOnNoSheet",
     [](const fs::path& root)
     {
         EditJson(root / "Assets/JSON/UILayout/cross.json",
                  [](nlohmann::json& layout) { layout["actors"][0]["sprite"] = "no_such_frame"; });
     },
     &CContentCheck::CheckLayoutLoading, "Assets/JSON/UILayout/cross.json", "'no_such_frame'"},
    // Layouts outside the UI folder are checked too.
    {"TowerLayoutActorOnNoSheet",
     [](const fs::path& root)
     {
         EditJson(root / "Assets/JSON/TowerSprites/tower_bombtower_a1.json",
                  [](nlohmann::json& layout) { layout["actors"][0]["sprite"] = "no_such_frame"; });
     },
     &CContentCheck::CheckLayoutLoading, "Assets/JSON/TowerSprites/tower_bombtower_a1.json", "'no_such_frame'"},
    {"PowerCategoryPictureMissing",
     [](const fs::path& root)
     {
         Replace(root / "Assets/Textures/Tablet/shared_sheet.xml", "<Cell name=\"eco_power_image_right\"",
                 "<Cell name=\"eco_power_image_east\"");
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/PowerDefinitions/EconomyPower_EcoBoost.power",
     "is of a category whose picture eco_power_image_right shared_sheet lacks"},
    {"TowerShopAvatarMissing",
     [](const fs::path& root)
     {
         Replace(root / "Assets/Textures/Tablet/basic_avatars.xml", "<Cell name=\"SniperRazevi_avatar\"",
                 "<Cell name=\"SniperRazevi_portrait\"");
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/ServerSettings/DefaultSettings.json",
     "SniperRazevi, whose avatar SniperRazevi_avatar basic_avatars lacks"},
    {"AvatarSheetNotListed",
     [](const fs::path& root)
     { Replace(root / "Assets/Textures/SpriteInfo.xml", "<SpriteInfoXml name=\"basic_avatars\"/>", ""); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/ServerSettings/DefaultSettings.json",
     "RodoDiridi, whose avatar RodoDiridi_avatar basic_avatars lacks"},
    {"DefinedShopTowerAvatarMissingWhileTheShopLeavesItOut",
     [](const fs::path& root)
     {
         EditJson(root / "Assets/JSON/ServerSettings/DefaultSettings.json",
                  [](nlohmann::json& settings)
                  {
                      nlohmann::json& order = settings["settings"]["shop_settings"]["towerShopOrder"];
                      order.erase(std::remove(order.begin(), order.end(), "MortarTower"), order.end());
                  });
         Replace(root / "Assets/Textures/Tablet/basic_avatars.xml", "<Cell name=\"MortarTower_avatar\"",
                 "<Cell name=\"MortarTower_portrait\"");
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/TowerDefinitions/CacheList.json",
     "lists the shop tower MortarTower, whose avatar MortarTower_avatar basic_avatars lacks"},
    {"TowerShopUpgradeIconMissing",
     [](const fs::path& root)
     {
         Replace(root / "Assets/Textures/Tablet/towers_almanac_upgrades.xml", "<Cell name=\"upgrade_bombtower_b2\"",
                 "<Cell name=\"upgrade_bombtower_x2\"");
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/ServerSettings/DefaultSettings.json",
     "BombTower, whose upgrade icon upgrade_bombtower_b2 towers_almanac_upgrades lacks"},
    {"DecalExamplesSheetNotListed",
     [](const fs::path& root)
     { Replace(root / "Assets/Textures/SpriteInfo.xml", "<SpriteInfoXml name=\"shop_decals\"/>", ""); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/decals.json", "decal_example_green"},
    {"DecalWithoutItsSheet",
     [](const fs::path& root)
     {
         EditJson(root / "Assets/JSON/decals.json",
                  [](nlohmann::json& decals) {
                      decals["Decals"].push_back({{"Name", "nowhere"}, {"DisplayName", "Nowhere"}, {"Cost", 10}});
                  });
     },
     &CContentCheck::CheckDefinitions, "Assets/JSON/decals.json",
     "has the decal \"nowhere\", which shows on no example quib"},
    {"TowerCardGlowLayoutMissing",
     [](const fs::path& root)
     { fs::remove(root / "Assets/JSON/UILayout/Towers and Quibs/towers_bg_glow_complete.json"); },
     &CContentCheck::CheckDefinitions, "Assets/JSON/UILayout/Towers and Quibs/towers_bg_glow_complete.json",
     "draws nothing"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BrokenPackTest, ::testing::ValuesIn(kBrokenPacks),
                         [](const ::testing::TestParamInfo<SBrokenPack>& info) { return info.param.name; });

TEST_F(ContentCheckTest, LayoutActorsSeenThroughTheirKeyframesOrMarkedUnseenPass)
{
    // Actor 0 fades in by its keyframes, actor 1 is marked to stay unseen, actor 2 is only moved.
    const nlohmann::json layout = {
        {"stageOptions", {{"Version", 1}}},
        {"actors",
         {{{"type", 1}, {"uid", 1}, {"sprite", "glow"}},
          {{"type", 1}, {"uid", 2}, {"sprite", "hit_area"}, {"Alpha", 0}},
          {{"type", 1}, {"uid", 3}, {"sprite", "frame"}}}},
        {"timelines",
         {{{"spriteuid", 1}, {"stage", {{{"Time", 0}, {"Alpha", 0}}, {{"Time", 0.5}}}}},
          {{"spriteuid", 3},
           {"stage", {{{"Time", 0}, {"Position", {0, 0}}}, {{"Time", 0.5}, {"Position", {4, 0}}}}}}}}};
    const fs::path file = folder.Path() / "Assets/JSON/UILayout/Test/fade.json";
    fs::create_directories(file.parent_path());
    WriteBytes(file, layout.dump());

    CContentCheck check(folder.Path().string(), CContentCheck::BuildSettings());
    check.CheckLayouts();
    ASSERT_EQ(check.Problems().size(), 1u) << Joined(check.Problems());
    EXPECT_EQ(check.Problems()[0].rfind("Assets/JSON/UILayout/Test/fade.json: actor 2 ('frame') is never visible", 0),
              0u)
        << check.Problems()[0];
}

TEST_F(ContentCheckTest, FallbackServerSettingsMissingABlockOrNamingACollectorAreReported)
{
    const fs::path root = CopyOfShippedPack();
    const fs::path file = root / "Assets/JSON/ServerSettings/DefaultSettings.json";
    nlohmann::json document = nlohmann::json::parse(ReadBytes(file));
    document["settings"].erase("network");
    document["settings"]["leaderboard_banding"].erase("global");
    document["analytics_settings"]["url"] = "https://collector.invalid";
    WriteBytes(file, document.dump());

    CContentCheck check(root.string(), CContentCheck::BuildSettings());
    check.CheckServerSettings();
    const std::string prefix = "Assets/JSON/ServerSettings/DefaultSettings.json: ";
    const std::vector<std::string> expected = {
        prefix + "has no object \"network\"",
        prefix + "\"analytics_settings\" must not name a collector address",
        prefix + "has no award bands for \"global\"",
    };
    for (const std::string& problem : expected)
        EXPECT_NE(std::find(check.Problems().begin(), check.Problems().end(), problem), check.Problems().end())
            << problem << Joined(check.Problems());
}

TEST_F(ContentCheckTest, FallbackServerSettingsThatHideEveryMatchFromTheReplayBrowserAreReported)
{
    const fs::path root = CopyOfShippedPack();
    const fs::path file = root / "Assets/JSON/ServerSettings/DefaultSettings.json";
    const std::string prefix = "Assets/JSON/ServerSettings/DefaultSettings.json: ";
    const nlohmann::json shipped = nlohmann::json::parse(ReadBytes(file));
    struct SCase
    {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        std::string problem;
    };
    const SCase cases[] = {
        {"no recording", [](nlohmann::json& s) { s["matchmaking"].erase("generate_replays"); },
         prefix + "\"matchmaking\".\"generate_replays\" must be true, or no match can be watched"},
        {"another version only",
         [](nlohmann::json& s) { s["replay_settings"]["compatible_matchmaking_versions"] = {"0.1"}; },
         prefix + "\"replay_settings\".\"compatible_matchmaking_versions\" must hold this build's \"" +
             LegacyNet::GetMatchmakingVersionString() + "\""},
        {"the notice's default text", [](nlohmann::json& s) { s["replay_settings"].erase("lmo_reset_description"); },
         prefix + "\"replay_settings\".\"lmo_reset_description\" must be empty: no replays were reset"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        nlohmann::json document = shipped;
        row.change(document["settings"]);
        WriteBytes(file, document.dump());
        CContentCheck check(root.string(), CContentCheck::BuildSettings());
        check.CheckServerSettings();
        EXPECT_NE(std::find(check.Problems().begin(), check.Problems().end(), row.problem), check.Problems().end())
            << Joined(check.Problems());
    }
}

TEST_F(ContentCheckTest, FallbackServerSettingsWithoutATournamentRoomAreReported)
{
    const fs::path root = CopyOfShippedPack();
    const fs::path file = root / "Assets/JSON/ServerSettings/DefaultSettings.json";
    const nlohmann::json shipped = nlohmann::json::parse(ReadBytes(file));
    for (const char* name : {"Assault_Tournament", "Defense_Tournament", "CardBattle_Tournament", "Current_Tournament"})
    {
        SCOPED_TRACE(name);
        nlohmann::json document = shipped;
        nlohmann::json& rooms = document["settings"]["Rooms"];
        const auto room =
            std::find_if(rooms.begin(), rooms.end(), [&](const nlohmann::json& r) { return r["name"] == name; });
        ASSERT_NE(room, rooms.end()) << "the shipped settings lack the room";
        rooms.erase(room);
        WriteBytes(file, document.dump());
        CContentCheck check(root.string(), CContentCheck::BuildSettings());
        check.CheckServerSettings();
        const std::string problem = std::string("Assets/JSON/ServerSettings/DefaultSettings.json: has no room \"") +
                                    name + "\" for tournament matches";
        EXPECT_NE(std::find(check.Problems().begin(), check.Problems().end(), problem), check.Problems().end())
            << Joined(check.Problems());
    }
}

TEST_F(ContentCheckTest, FallbackServerSettingsWithoutTheTutorialRoomOrItsRuleSetAreReported)
{
    const fs::path root = CopyOfShippedPack();
    const fs::path file = root / "Assets/JSON/ServerSettings/DefaultSettings.json";
    const std::string prefix = "Assets/JSON/ServerSettings/DefaultSettings.json: ";
    const nlohmann::json shipped = nlohmann::json::parse(ReadBytes(file));

    // Without the room the main menu's tutorial start finds nothing to start.
    nlohmann::json document = shipped;
    document["settings"].erase("Rooms");
    WriteBytes(file, document.dump());
    CContentCheck withoutRooms(root.string(), CContentCheck::BuildSettings());
    withoutRooms.CheckServerSettings();
    const std::string noRoom = prefix + "has no room \"Tutorial\" for the main menu's tutorial start";
    EXPECT_NE(std::find(withoutRooms.Problems().begin(), withoutRooms.Problems().end(), noRoom),
              withoutRooms.Problems().end())
        << Joined(withoutRooms.Problems());

    // A tutorial room under a rule set the pack lacks.
    document = shipped;
    for (nlohmann::json& room : document["settings"]["Rooms"])
    {
        if (room["name"] == "Tutorial")
            room["RuleSet"] = "Nowhere";
    }
    WriteBytes(file, document.dump());
    CContentCheck unknownRules(root.string(), CContentCheck::BuildSettings());
    unknownRules.CheckServerSettings();
    const std::string noRules = prefix + "the room \"Tutorial\" names the rule set \"Nowhere\", which the pack lacks";
    EXPECT_NE(std::find(unknownRules.Problems().begin(), unknownRules.Problems().end(), noRules),
              unknownRules.Problems().end())
        << Joined(unknownRules.Problems());

    // A tutorial room under a rule set none of whose rules loads the tutorial's overlay: the
    // match would start as a plain match with no tips and no end.
    document = shipped;
    for (nlohmann::json& room : document["settings"]["Rooms"])
    {
        if (room["name"] == "Tutorial")
            room["RuleSet"] = "Default";
    }
    WriteBytes(file, document.dump());
    CContentCheck plainRules(root.string(), CContentCheck::BuildSettings());
    plainRules.CheckServerSettings();
    const std::string noTutorial =
        prefix +
        "the room \"Tutorial\" plays the rule set \"Default\", none of whose rules loads the tutorial's screens";
    EXPECT_NE(std::find(plainRules.Problems().begin(), plainRules.Problems().end(), noTutorial),
              plainRules.Problems().end())
        << Joined(plainRules.Problems());

    // The shipped settings have all of them.
    WriteBytes(file, shipped.dump());
    CContentCheck shippedCheck(root.string(), CContentCheck::BuildSettings());
    shippedCheck.CheckServerSettings();
    for (const std::string& problem : {noRoom, noRules, noTutorial})
        EXPECT_EQ(std::find(shippedCheck.Problems().begin(), shippedCheck.Problems().end(), problem),
                  shippedCheck.Problems().end())
            << problem;
}
