// The main menu holds every sheet and font it draws with: a sprite or text drawn from a texture no
// screen holds is drawn from whatever texture is bound, as scattered fragments.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "tests/Game/StartedGame.h"

namespace
{
struct CBaggedGame : public CStartedGame
{
    using CKesh5Game::m_pAssetBag;
};

// What a node tree draws with: the textures of its sprites and the fonts of its texts.
struct SDrawnAssets
{
    std::set<std::string> textures;
    std::set<std::string> fonts;

    void Collect(const CBasePositionableObject& node)
    {
        auto& object = const_cast<CBasePositionableObject&>(node);
        if (auto* sprite = dynamic_cast<CSprite*>(&object))
        {
            const SSpriteInfo* info = sprite->GetSpriteInfoStruct();
            if (info && info->pTexture)
                textures.insert(info->pTexture->m_sName);
        }
        if (auto* text = dynamic_cast<CTextObject*>(&object); text && text->GetFont())
            fonts.insert(text->GetFont()->GetName());
        for (const CBasePositionableObject& child : node.GetChildren())
            Collect(child);
    }
};

// The textures (a font counts by its page) and fonts a bag holds.
void AddHeld(CAssetBag& bag, std::set<std::string>& textures, std::set<std::string>& fonts)
{
    for (const auto& [type, entries] : bag.GetUsedAssets())
    {
        for (const auto& [name, entry] : entries)
        {
            textures.insert(entry.texture);
            if (type == CAssetBag::ASSET_FONT)
                fonts.insert(name);
        }
    }
}

class MainMenuAssetsTest : public StartedGameTest
{
};
} // namespace

TEST_F(MainMenuAssetsTest, EverySheetAndFontTheMenuDrawsWithIsHeldByTheMenuOrTheGame)
{
    CBaggedGame* started = Start<CBaggedGame>();
    auto* menu = new CMainMenuScreen(game->GetGamePointers());
    game->m_pScreenManager->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
    // Signed out, the bottom-left panel offers the link with its icon and text.
    menu->UpdateCloudConnectButton();

    SDrawnAssets drawn;
    drawn.Collect(menu->GetRoot());
    ASSERT_FALSE(drawn.textures.empty());
    ASSERT_FALSE(drawn.fonts.empty());

    std::set<std::string> textures;
    std::set<std::string> fonts;
    ASSERT_NE(menu->GetAssetBag(), nullptr);
    AddHeld(*menu->GetAssetBag(), textures, fonts);
    ASSERT_NE(started->m_pAssetBag, nullptr);
    AddHeld(*started->m_pAssetBag, textures, fonts);

    for (const std::string& font : drawn.fonts)
        EXPECT_EQ(fonts.count(font), 1u) << "the menu draws text in \"" << font << "\", which nothing holds";
    for (const std::string& texture : drawn.textures)
        EXPECT_EQ(textures.count(texture), 1u) << "the menu draws from \"" << texture << "\", which nothing holds";
}
