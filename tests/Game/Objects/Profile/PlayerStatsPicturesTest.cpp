// Avatars and country flags of public statistics records, drawn from the shipped sheets and
// layouts without a window.
#include <gtest/gtest.h>

#include <memory>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Social/PrivateGameInterface.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Profile/PlayerStatsAvatar.h"
#include "Game/Objects/Profile/PlayerStatsFlags.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"

namespace
{
// A social service whose sign-in and pictures the test decides; it records the ids asked for.
class CFakePictureService : public CPrivateGameInterface
{
public:
    CFakePictureService(int type, const SSpriteInfo* picture) : m_iType(type), m_pPicture(picture) {}
    bool IsLoggedIn() const override { return signedIn; }
    int32_t GetInterfaceType() const override { return m_iType; }
    CSprite* GetAvatarSprite(const std::string& id, unsigned int size, CBaseFileIO*, CTextureManager*) override
    {
        asked.push_back(id);
        sizes.push_back(size);
        return m_pPicture ? new CSprite(CVec2(0.0f, 0.0f), m_pPicture, false) : nullptr;
    }

    bool signedIn = true;
    std::vector<std::string> asked;
    std::vector<unsigned int> sizes;

private:
    int m_iType;
    const SSpriteInfo* m_pPicture;
};

class PlayerStatsPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The desktop reads the Tablet sheets.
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
        base.m_pPrivateGameManager = &services;
        bag = std::make_unique<CGameSystemPointers>(base);
        assets = std::make_shared<CAssetBag>(bag.get(), "avatars");
    }
    void TearDown() override
    {
        assets.reset();
        bag.reset();
        textures.reset();
        loader.reset();
        CRenderManager::DestroySingleton();
        CRenderQueue::DestroySingleton();
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }

    // The frame a sprite shows, or of the first sprite below a compound.
    static std::string FrameOf(CSprite* sprite)
    {
        if (!sprite)
            return "<none>";
        if (auto* compound = dynamic_cast<CCompoundSprite*>(sprite))
            sprite = compound->GetDescendantByType<CSprite>();
        return sprite && sprite->GetSpriteInfoStruct() ? sprite->GetSpriteInfoStruct()->name : "<none>";
    }

    bool BagHolds(const std::string& texture)
    {
        const auto used = assets->GetUsedAssets();
        const auto textures = used.find(CAssetBag::ASSET_TEXTURE);
        return textures != used.end() && textures->second.count(texture) == 1;
    }

    std::unique_ptr<OSXFileIO> files;
    std::unique_ptr<CTextureLoader> loader;
    std::unique_ptr<CTextureManager> textures;
    CPrivateGameManager services;
    std::unique_ptr<CGameSystemPointers> bag;
    std::shared_ptr<CAssetBag> assets;
};
} // namespace

// --- Flags ---

TEST(FlagTableTest, HoldsFiftyFourCountriesNumberedByName)
{
    const NPlayerStats::tFlagSpriteMap& table = NPlayerStats::GetFlagSpriteMap();
    EXPECT_EQ(&table, &NPlayerStats::GetFlagSpriteMap());
    ASSERT_EQ(table.size(), 54u);
    EXPECT_EQ(table.at("AR"), (NPlayerStats::SFlagInfo{0, "AR", "argentina"}));
    EXPECT_EQ(table.at("VN"), (NPlayerStats::SFlagInfo{53, "VN", "vietnam"}));
    EXPECT_EQ(table.at("GB").name, "uk");
    // Every index once, in the order of the names.
    std::vector<std::string> byIndex(54);
    for (const auto& [code, row] : table)
    {
        ASSERT_GE(row.index, 0);
        ASSERT_LT(row.index, 54);
        EXPECT_EQ(row.code, code);
        byIndex[row.index] = row.name;
    }
    EXPECT_TRUE(std::is_sorted(byIndex.begin(), byIndex.end()));
}

TEST_F(PlayerStatsPicturesTest, ACountryCodeGivesItsFlagSprite)
{
    struct SCase
    {
        const char* code;
        const char* name; // empty: no flag
    };
    const SCase cases[] = {{"US", "usa"}, {"CZ", "czech_republic"}, {"us", ""}, {"XX", ""}, {"", ""}};
    CCaptureLog log;
    for (const SCase& c : cases)
    {
        EXPECT_EQ(NPlayerStats::GetFlagName(c.code), c.name) << c.code;
        const SSpriteInfo* flag = NPlayerStats::GetFlagSpriteInfo(c.code, textures.get());
        if (std::string(c.name).empty())
        {
            EXPECT_EQ(flag, nullptr) << c.code;
            continue;
        }
        ASSERT_NE(flag, nullptr) << c.code;
        EXPECT_EQ(flag->name, std::string("flag_") + c.name);
        ASSERT_NE(flag->pTexture, nullptr);
        EXPECT_EQ(flag->pTexture->m_sName, NPlayerStats::GetFlagTexture());
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(PlayerStatsPicturesTest, TheDeviceFlagFollowsTheLocaleCountry)
{
    struct SCase
    {
        const char* locale;
        const char* flag; // empty: none
    };
    const SCase cases[] = {{"en_US.UTF-8", "flag_usa"}, {"fr_FR.UTF-8", "flag_france"}, {"C", ""}, {"en_AQ", ""}};
    for (const SCase& c : cases)
    {
        CScopedEnv all("LC_ALL", c.locale);
        CScopedEnv messages("LC_MESSAGES", c.locale);
        CScopedEnv lang("LANG", c.locale);
        const SSpriteInfo* flag = NPlayerStats::GetDefaultFlagForDevice(textures.get());
        EXPECT_EQ(flag ? flag->name : std::string(), c.flag) << c.locale;
    }
}

// --- Avatars ---

TEST_F(PlayerStatsPicturesTest, TheAvatarNumberPicksTheDefaultLayout)
{
    EXPECT_EQ(NPlayerStats::GetAvatarSpriteList(), (std::vector<std::string>{"red_avatar.json", "blue_avatar.json"}));
    struct SCase
    {
        unsigned int avatar;
        const char* frame;
    };
    CCaptureLog log;
    for (const SCase c :
         {SCase{0, "avatar_red"}, SCase{1, "avatar_blue"}, SCase{2, "avatar_red"}, SCase{4000000000u, "avatar_red"}})
    {
        std::unique_ptr<CCompoundSprite> avatar = NPlayerStats::GetDefaultAvatarSprite(c.avatar, textures.get(), false);
        EXPECT_EQ(FrameOf(avatar.get()), c.frame) << c.avatar;
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(PlayerStatsPicturesTest, AStillAvatarShowsItsSettledPoseAndAnAnimatedOneStartsAtTheBeginning)
{
    std::unique_ptr<CCompoundSprite> still = NPlayerStats::GetDefaultAvatarSprite(0, textures.get(), false);
    std::unique_ptr<CCompoundSprite> moving = NPlayerStats::GetDefaultAvatarSprite(0, textures.get(), true);
    ASSERT_NE(still->GetAnimationSystem(), nullptr);
    EXPECT_FLOAT_EQ(still->GetAnimationSystem()->GetTime(), 1.0f);
    EXPECT_LT(moving->GetAnimationSystem()->GetTime(), 0.01f);
}

TEST_F(PlayerStatsPicturesTest, WithoutSocialAvatarsTheDefaultIsShownEvenWhenSignedIn)
{
    CFakePictureService steam(PRIVATE_GAME_STEAM, textures->GetSpriteInfoPtr("shared_sheet", "icon_star"));
    services[PRIVATE_GAME_STEAM] = &steam;
    SPlayerStats stats("brid");
    stats.UseSocialAvatar = false;
    stats.Avatar = 1;
    std::unique_ptr<CSprite> avatar = NPlayerStats::GetAvatarSprite(stats, assets, bag.get(), false);
    EXPECT_EQ(FrameOf(avatar.get()), "avatar_blue");
    EXPECT_TRUE(steam.asked.empty());
    EXPECT_TRUE(BagHolds("lobby_screen"));
}

TEST_F(PlayerStatsPicturesTest, ASignedInServiceIsAskedForItsPartOfTheId)
{
    struct SCase
    {
        const char* stid;
        const char* asked;
    };
    const SCase cases[] = {
        {"steam_76561", "76561"}, {"plain", "plain"}, {"a_b_c", "b"}, {"_x", "_x"}}; // a single piece is used whole
    for (const SCase& c : cases)
    {
        CFakePictureService steam(PRIVATE_GAME_STEAM, textures->GetSpriteInfoPtr("shared_sheet", "icon_star"));
        services[PRIVATE_GAME_STEAM] = &steam;
        SPlayerStats stats("brid");
        stats.STID = c.stid;
        std::unique_ptr<CSprite> avatar = NPlayerStats::GetAvatarSprite(stats, assets, bag.get(), false);
        EXPECT_EQ(steam.asked, std::vector<std::string>{c.asked}) << c.stid;
        EXPECT_EQ(steam.sizes, std::vector<unsigned int>{52});
        EXPECT_EQ(FrameOf(avatar.get()), "icon_star");
    }
    EXPECT_TRUE(BagHolds("shared_sheet"));
    EXPECT_FALSE(BagHolds("lobby_screen"));
    services.clear();
}

TEST_F(PlayerStatsPicturesTest, ServicesWithoutAPictureFallThroughToTheNextAndThenTheDefault)
{
    CFakePictureService signedOut(PRIVATE_GAME_GAME_CENTER, textures->GetSpriteInfoPtr("shared_sheet", "icon_star"));
    signedOut.signedIn = false;
    CFakePictureService noPicture(PRIVATE_GAME_FACEBOOK, nullptr);
    CFakePictureService other(7, nullptr); // an unknown kind asks with the account id
    services[PRIVATE_GAME_GAME_CENTER] = &signedOut;
    services[PRIVATE_GAME_FACEBOOK] = &noPicture;
    services[PRIVATE_GAME_GOOGLE_PLAY] = nullptr;
    services[static_cast<ePrivateGameInterface>(7)] = &other;
    SPlayerStats stats("account_42");
    stats.FBID = "fb_99";
    std::unique_ptr<CSprite> avatar = NPlayerStats::GetAvatarSprite(stats, assets, bag.get(), false);
    EXPECT_TRUE(signedOut.asked.empty());
    EXPECT_EQ(noPicture.asked, std::vector<std::string>{"99"});
    EXPECT_EQ(other.asked, std::vector<std::string>{"42"});
    EXPECT_EQ(FrameOf(avatar.get()), "avatar_red");
    EXPECT_TRUE(BagHolds("lobby_screen"));
    services.clear();
}
