// Badges by their ids (types, regional ids, the highest badge, text ids), the numbers older
// profiles kept, and badges drawn from the shipped sheets and layouts without a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Objects/Profile/Badges/BadgeType.h"
#include "Game/Objects/Profile/Badges/Badges.h"
#include "Game/Objects/Profile/Badges/BadgesLegacy.h"
#include "Game/Objects/Profile/PlayerStatsFlags.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"

namespace
{
using NBadges::SBadgeWinData;
namespace EType = NLeaderboard::EType;

SBadgeWinData Badge(const std::string& id, const std::string& type, int64_t rank = -1, int64_t score = 0,
                    int64_t count = 1, const std::string& cc = "")
{
    SBadgeWinData badge;
    badge.id = id;
    badge.type = type;
    badge.cc = cc;
    badge.rank = rank;
    badge.score = score;
    badge.count = count;
    return badge;
}

// An award list whose bands give the badges.
CWeeklyAwardsDataList* AwardList(const std::vector<std::string>& badges)
{
    JSONArray array;
    int64_t banding = 0;
    for (const std::string& badge : badges)
        array.push_back({{"badge", badge}, {"banding", banding++}, {"medallions", 10}});
    auto* list = new CWeeklyAwardsDataList();
    list->RebuildCache(array, true);
    return list;
}

class BadgeIdTest : public ::testing::Test
{
protected:
    BadgeIdTest() : bag(IBasePointers()) {}
    ~BadgeIdTest() override { CLogging::DestroySingleton(); }

    void GiveAwards(EType::Enum type, const std::vector<std::string>& badges)
    {
        bag.Own(bag.m_OwnedWeeklyAwards[type], std::unique_ptr<CWeeklyAwardsDataList>(AwardList(badges)));
    }

    CGameSystemPointers bag;
};
} // namespace

TEST(BadgeTypeTest, LeaderboardTypesMapOnlyToBadgesOfTheSameName)
{
    const struct
    {
        int32_t leaderboard;
        int32_t badge;
    } cases[] = {
        {EType::FRIENDS, 0},     {EType::REGION, 1},      {EType::WORLD, 2}, {EType::LADDER_RATING, 3},
        {EType::OPEN_STAGE, -1}, {EType::GUILD_CARD, -1}, {-1, -1},          {EType::kCount, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(NBadges::LeaderboardTypeToBadgeType(c.leaderboard), c.badge) << c.leaderboard;
        if (c.badge >= 0)
        {
            EXPECT_EQ(NBadges::BadgeTypeToLeaderboardType(c.badge), c.leaderboard) << c.badge;
        }
    }
    // The open tournament's badge has no board, and names are matched exactly.
    EXPECT_EQ(NBadges::BadgeTypeToLeaderboardType(NBadges::BadgeType::BR_OPEN), -1);
    EXPECT_EQ(NBadges::BadgeType::StringToFlag("region"), -1);
    EXPECT_EQ(NBadges::GetBadgeType(Badge("x", "br_open")), 4);
    EXPECT_EQ(NBadges::GetBadgeType(Badge("x", "")), -1);
}

TEST_F(BadgeIdTest, TheFirstTypeWhoseListKnowsTheIdIsItsType)
{
    GiveAwards(EType::FRIENDS, {"shared"});
    GiveAwards(EType::WORLD, {"shared", "gold"});
    EXPECT_EQ(NBadges::GetBadgeType("shared", &bag), NBadges::BadgeType::FRIENDS);
    EXPECT_EQ(NBadges::GetBadgeType("gold", &bag), NBadges::BadgeType::WORLD);
    EXPECT_EQ(NBadges::GetBadgeType("unknown", &bag), -1);
    EXPECT_TRUE(NBadges::IsValidBadgeID("gold", &bag));
    EXPECT_FALSE(NBadges::IsValidBadgeID("unknown", &bag));
    EXPECT_FALSE(NBadges::IsBadgeInAwardList("gold", nullptr));
    EXPECT_FALSE(NBadges::IsValidBadgeIDForLeaderboard("", bag.m_pWeeklyAwards[EType::WORLD]));

    CCaptureLog log;
    EXPECT_FALSE(NBadges::IsValidBadgeID("", &bag));
    EXPECT_TRUE(log.HasLineContaining("Empty badge id is not valid!"));
    EXPECT_EQ(NBadges::GetBadgeIDString("", &bag), "");
    EXPECT_TRUE(log.HasLineContaining("Empty badge ID, not a valid ID string"));
}

TEST_F(BadgeIdTest, RegionalIdsHoldLocalAndACountryCode)
{
    const struct
    {
        const char* id;
        bool regional;
        bool generic;
        const char* genericID;
        const char* country;
        const char* displayName;
    } cases[] = {
        {"local_gold_US", true, false, "local_gold", "US", "LOC_BADGE_DISPLAYNAME_local_gold"},
        {"local_gold", false, true, "local_gold", "", "LOC_BADGE_DISPLAYNAME_local_gold"},
        {"global_US", false, false, "global_US", "", "LOC_BADGE_DISPLAYNAME_global_US"},
        {"local_bronze_VN", true, false, "local_bronze", "VN", "LOC_BADGE_DISPLAYNAME_local_bronze"},
        // Codes are found anywhere, the first in code order: AR before US.
        {"local_US_AR", true, false, "local_US", "AR", "LOC_BADGE_DISPLAYNAME_local_US"},
        {"local_gold_us", false, true, "local_gold_us", "", "LOC_BADGE_DISPLAYNAME_local_gold_us"},
        {"", false, false, "", "", "LOC_BADGE_DISPLAYNAME_NONE"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(NBadges::IsLocalBadge(c.id), c.regional) << c.id;
        EXPECT_EQ(NBadges::IsGenericLocalBadge(c.id), c.generic) << c.id;
        EXPECT_EQ(NBadges::GetGenericLocalBadgeID(c.id), c.genericID) << c.id;
        EXPECT_EQ(NBadges::GetCountryCodeFromLocalBadgeID(c.id), c.country) << c.id;
        EXPECT_EQ(NBadges::GetBadgeInfoTextLocID(c.id, "DISPLAYNAME"), c.displayName) << c.id;
    }

    GiveAwards(EType::REGION, {"local_gold_US"});
    EXPECT_EQ(NBadges::GetBadgeIDString("local_gold_US", &bag), "local_gold");
    EXPECT_EQ(NBadges::GetBadgeIDString("local_gold_GB", &bag), "");
}

TEST(HighestBadgeTest, TypeThenRankThenScoreThenCountDecide)
{
    const struct
    {
        const char* what;
        std::vector<SBadgeWinData> badges;
        std::string best;
    } cases[] = {
        {"a ladder badge beats a first place in the world",
         {Badge("world", "WORLD", 0), Badge("ladder", "LADDER_RATING", 50)},
         "ladder"},
        {"an open badge beats every board",
         {Badge("ladder", "LADDER_RATING", 0), Badge("open", "br_open", 99)},
         "open"},
        {"a lower rank wins, compared signed",
         {Badge("tenth", "WORLD", 9), Badge("unranked", "WORLD", -1), Badge("first", "WORLD", 0)},
         "unranked"},
        {"a higher score breaks a rank tie", {Badge("low", "WORLD", 3, 10), Badge("high", "WORLD", 3, 20)}, "high"},
        {"a higher count breaks a score tie",
         {Badge("once", "REGION", 3, 10, 1), Badge("twice", "REGION", 3, 10, 2)},
         "twice"},
        {"an unknown type comes last", {Badge("odd", "nonsense", 0), Badge("friends", "FRIENDS", 9)}, "friends"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NBadges::GetHighestBadge(c.badges).id, c.best) << c.what;

    EXPECT_EQ(NBadges::GetHighestBadge({}), SBadgeWinData());
}

TEST(BadgesLegacyTest, NumbersConvertToCurrentIdsAndBack)
{
    const int countries = static_cast<int>(NPlayerStats::GetFlagSpriteMap().size());
    ASSERT_EQ(countries, 54);
    const struct
    {
        int id;
        bool valid;
        const char* modern;
    } cases[] = {
        {0, true, "black_diamond"},
        {3, true, "gold"},
        {7, true, "bronzex1"},
        {8, false, ""},
        {10, true, "local_silver"},
        {12, false, ""},
        {13, true, "local_gold_AR"},
        {119, true, "local_silver_US"},
        {174, true, "local_bronze_VN"},
        {175, false, ""},
        {-1, false, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(NBadgesLegacy::IsValidBadgeID(c.id), c.valid) << c.id;
        EXPECT_EQ(NBadgesLegacy::LegacyBadgeIDToModernBadgeID(c.id), c.modern) << c.id;
        // Every badge's name leads back to its number; anything else is no badge.
        EXPECT_EQ(NBadgesLegacy::GetBadgeIDFromName(c.modern), c.valid ? c.id : 12) << c.id;
    }
    EXPECT_EQ(NBadgesLegacy::GetMaxLocalBadgeID(), 174);
    EXPECT_EQ(NBadgesLegacy::GetBadgeIDFromName("NUM"), 12);
    EXPECT_EQ(NBadgesLegacy::GetLocalBadgeID(10, "US"), 119);
    EXPECT_EQ(NBadgesLegacy::GetLocalBadgeID(10, "ZZ"), 12);
    EXPECT_EQ(NBadgesLegacy::GetLocalBadgeID(3, "US"), 3);
    EXPECT_EQ(NBadgesLegacy::GetHighestBadge({{12, 1}, {10, 1}, {119, 3}}), 10);
    EXPECT_EQ(NBadgesLegacy::GetHighestBadge({{12, 1}}), 12);
    EXPECT_EQ(NBadgesLegacy::GetBadgeInfoTextLocID(119, "DISPLAYNAME"), "LOC_BADGE_DISPLAYNAME_local_silver");
    EXPECT_EQ(NBadgesLegacy::GetBadgeInfoTextLocID(8, "DISPLAYNAME"), "LOC_BADGE_DISPLAYNAME_NONE");
}

namespace
{
struct SNodeDeleter
{
    void operator()(CBasePositionableObject* node) const
    {
        node->DeleteChildren();
        delete node;
    }
};
using BadgeNode = std::unique_ptr<CBasePositionableObject, SNodeDeleter>;

// The shipped sheets and badge layouts, with the shipped award bands in the bag.
class BadgeDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGlobalVariables* display = CGlobalVariables::Instance();
        display->deviceScale = DeviceScale_Tablet;
        display->uiParadigm = UIParadigm_Tablet;
        {
            CScopedEnv resources("KESH5_RESOURCES", KESH5_RESOURCE_DIR);
            files = std::make_unique<OSXFileIO>();
        }
        loader = std::make_unique<CTextureLoader>(nullptr);
        textures = std::make_unique<CTextureManager>(loader.get(), files.get());
        ASSERT_TRUE(textures->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
        IBasePointers base;
        base.m_pFileIO = files.get();
        base.m_pTextureManager = textures.get();
        bag = std::make_unique<CGameSystemPointers>(base);
        GiveAwards(EType::FRIENDS, {"friends_gold"});
        GiveAwards(EType::REGION, {"local_gold", "local_silver"});
        GiveAwards(EType::WORLD, {"gold", "silver"});
        GiveAwards(EType::LADDER_RATING, {"ladder_top"});
    }
    void TearDown() override
    {
        // The award lists are the test's; the rest of the bag only points at what it owns.
        for (auto*& list : bag->m_pWeeklyAwards)
        {
            delete list;
            list = nullptr;
        }
        bag->Nullify();
        bag.reset();
        textures.reset();
        loader.reset();
        CRenderManager::DestroySingleton();
        CRenderQueue::DestroySingleton();
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }

    void GiveAwards(EType::Enum type, const std::vector<std::string>& badges)
    {
        bag->Own(bag->m_OwnedWeeklyAwards[type], std::unique_ptr<CWeeklyAwardsDataList>(AwardList(badges)));
    }

    BadgeNode Draw(const SBadgeWinData& badge, int32_t displayType, uint64_t count, const std::string& fallback = "")
    {
        return BadgeNode(NBadges::GetBadgeDisplayObj(badge, bag.get(), nullptr, displayType, count, fallback, false));
    }

    // The frame of the node's first sprite, looking into a compound.
    static std::string FrameOf(const CBasePositionableObject& shown)
    {
        auto& node = const_cast<CBasePositionableObject&>(shown);
        auto* sprite = dynamic_cast<CSprite*>(&node);
        if (auto* compound = dynamic_cast<CCompoundSprite*>(&node))
            sprite = compound->GetDescendantByType<CSprite>();
        return sprite && sprite->GetSpriteInfoStruct() ? sprite->GetSpriteInfoStruct()->name : "<none>";
    }

    static CValueDisplay* LabelOf(CBasePositionableObject& root)
    {
        for (const CBasePositionableObject& child : root.GetChildren())
        {
            if (auto* label = dynamic_cast<CValueDisplay*>(const_cast<CBasePositionableObject*>(&child)))
                return label;
        }
        return nullptr;
    }

    std::unique_ptr<OSXFileIO> files;
    std::unique_ptr<CTextureLoader> loader;
    std::unique_ptr<CTextureManager> textures;
    std::unique_ptr<CGameSystemPointers> bag;
};
} // namespace

TEST_F(BadgeDrawingTest, SheetBadgesAreOneSpriteOfTheSizeWithACountFromTwo)
{
    const struct
    {
        const char* what;
        SBadgeWinData badge;
        int32_t displayType;
        uint64_t count;
        const char* frame;
        const char* label;
    } cases[] = {
        {"a world badge won once", Badge("gold", "WORLD"), 0, 1, "badge_gold", nullptr},
        {"won twice", Badge("gold", "WORLD"), 0, 2, "badge_gold", "x2"},
        {"tiny", Badge("silver", "WORLD"), 1, 3, "badge_tiny_silver", "x3"},
        {"large", Badge("friends_gold", "FRIENDS"), 3, 1, "badge_large_friends_gold", nullptr},
        {"a ladder badge without a rank is drawn like a world badge", Badge("ladder_top", "LADDER_RATING"), 2, 1,
         "badge_small_ladder_top", nullptr},
    };
    for (const auto& c : cases)
    {
        BadgeNode node = Draw(c.badge, c.displayType, c.count);
        ASSERT_NE(node, nullptr) << c.what;
        ASSERT_FALSE(node->GetChildren().empty()) << c.what;
        EXPECT_EQ(FrameOf(node->GetChildren().front()), c.frame) << c.what;
        CValueDisplay* label = LabelOf(*node);
        if (!c.label)
        {
            EXPECT_EQ(label, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(label, nullptr) << c.what;
        EXPECT_EQ(label->GetText()->GetText(), c.label) << c.what;
    }
    // The normal size's count stands at (10, 10).
    BadgeNode twice = Draw(Badge("gold", "WORLD"), 0, 2);
    ASSERT_NE(LabelOf(*twice), nullptr);
    EXPECT_EQ(LabelOf(*twice)->GetXY(), CVec2(10.0f, 10.0f));
}

TEST_F(BadgeDrawingTest, ARegionBadgeWearsItsCountrysFlagOrIsNotDrawn)
{
    BadgeNode own = Draw(Badge("local_gold", "REGION", 0, 0, 1, "US"), 0, 1, "GB");
    ASSERT_NE(own, nullptr);
    auto* compound = dynamic_cast<CCompoundSprite*>(const_cast<CBasePositionableObject*>(&own->GetChildren().front()));
    ASSERT_NE(compound, nullptr);
    ASSERT_NE(compound->GetSpriteByID(1), nullptr);
    EXPECT_EQ(compound->GetSpriteByID(1)->GetSpriteInfoStruct()->name, "flag_usa");

    // Without a country of its own it takes the caller's.
    BadgeNode fallback = Draw(Badge("local_silver", "REGION"), 2, 1, "GB");
    ASSERT_NE(fallback, nullptr);
    auto* small =
        dynamic_cast<CCompoundSprite*>(const_cast<CBasePositionableObject*>(&fallback->GetChildren().front()));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(small->GetSpriteByID(1), nullptr);
    EXPECT_EQ(small->GetSpriteByID(1)->GetSpriteInfoStruct()->name, "flag_uk");

    // No country at all, or one outside the table: nothing to draw.
    EXPECT_EQ(Draw(Badge("local_gold", "REGION"), 0, 1, ""), nullptr);
    EXPECT_EQ(Draw(Badge("local_gold", "REGION", 0, 0, 1, "ZZ"), 0, 1, ""), nullptr);
}

TEST_F(BadgeDrawingTest, ALadderBadgeShowsItsPlaceAndNoCount)
{
    BadgeNode normal = Draw(Badge("ladder_top", "LADDER_RATING", 4), 0, 5);
    ASSERT_NE(normal, nullptr);
    CValueDisplay* place = LabelOf(*normal);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->GetValue(), 5);
    EXPECT_FLOAT_EQ(place->GetXY().y, 13.0f);
    EXPECT_FLOAT_EQ(place->GetScale().x, 0.75f);
    EXPECT_EQ(normal->GetChildren().size(), 2u); // the layout and the place, no count

    BadgeNode large = Draw(Badge("ladder_top", "LADDER_RATING", 0), 3, 1);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(LabelOf(*large), nullptr);
    EXPECT_FLOAT_EQ(LabelOf(*large)->GetXY().y, 21.0f);
    EXPECT_FLOAT_EQ(LabelOf(*large)->GetScale().x, 1.0f);
}

TEST_F(BadgeDrawingTest, ARecordWithoutATypeTakesItFromTheAwardLists)
{
    CCaptureLog log;
    BadgeNode node = Draw(Badge("silver", ""), 0, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(FrameOf(node->GetChildren().front()), "badge_silver");
    EXPECT_TRUE(log.HasLineContaining("Having to fix badge type for display, probably an old profile"));

    EXPECT_EQ(Draw(Badge("nobody_knows", ""), 0, 1), nullptr);
    EXPECT_EQ(Draw(Badge("", "WORLD"), 0, 1), nullptr);
    EXPECT_TRUE(log.HasLineContaining("Can't display badge with no badge ID"));
    // An open badge whose layout is not shipped is not drawn.
    EXPECT_EQ(Draw(Badge("missing_open_prize", "br_open"), 0, 1), nullptr);
}
