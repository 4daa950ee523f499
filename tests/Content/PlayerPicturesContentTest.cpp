// The shipped pack holds every country flag of the flag table and both default avatars, and they
// load through the code that draws them with nothing logged.
#include <gtest/gtest.h>

#include <memory>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Objects/Profile/PlayerStatsAvatar.h"
#include "Game/Objects/Profile/PlayerStatsFlags.h"
#include "tests/Content/SheetPackFixture.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"

namespace
{
class PlayerPicturesContentTest : public CSheetPackFixture
{
};
} // namespace

TEST_F(PlayerPicturesContentTest, EveryCountryOfTheTableHasItsFlag)
{
    CCaptureLog log;
    for (const auto& [code, row] : NPlayerStats::GetFlagSpriteMap())
    {
        EXPECT_TRUE(textures->GetSpriteInfoExists(NPlayerStats::GetFlagTexture(), "flag_" + row.name)) << code;
        const SSpriteInfo* flag = NPlayerStats::GetFlagSpriteInfo(code, textures.get());
        ASSERT_NE(flag, nullptr) << code;
        EXPECT_EQ(flag->name, "flag_" + row.name);
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(PlayerPicturesContentTest, BothDefaultAvatarsLoadWithTheirSprites)
{
    CCaptureLog log;
    for (const std::string& layout : NPlayerStats::GetAvatarSpriteList())
    {
        EXPECT_NE(textures->LoadCompound(NPlayerStats::c_AvatarLayoutFolder, layout, false), nullptr) << layout;
    }
    for (unsigned int avatar = 0; avatar < NPlayerStats::GetAvatarSpriteList().size(); ++avatar)
    {
        std::unique_ptr<CCompoundSprite> sprite = NPlayerStats::GetDefaultAvatarSprite(avatar, textures.get(), false);
        ASSERT_NE(sprite, nullptr);
        EXPECT_NE(sprite->GetDescendantByType<CSprite>(), nullptr) << avatar;
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}
