// Clan symbols drawn from the shipped component lists, layouts and sheets without a window: the
// layers of the colour scheme under its mask, the symbol as large as the mask.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/GuildSymbol.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "tests/Content/SheetPackFixture.h"

namespace
{
// A drawn symbol with the children it made.
struct SGuildSymbolDeleter
{
    void operator()(CBasePositionableObject* node) const
    {
        node->DeleteChildren();
        delete node;
    }
};
using GuildSymbolNode = std::unique_ptr<CBasePositionableObject, SGuildSymbolDeleter>;

class GuildSymbolDrawingTest : public CSheetPackFixture
{
protected:
    void SetUp() override
    {
        CSheetPackFixture::SetUp();
        if (HasFatalFailure())
            return;
        IBasePointers base;
        base.m_pFileIO = files.get();
        base.m_pTextureManager = textures.get();
        bag = std::make_unique<CGameSystemPointers>(base);
        NGuild::SSettings::ResetToDefaults();
        // The first settings read builds the component lists from the shipped folders.
        NGuild::SSettings::ReadFromSKU(nlohmann::json::object(), bag.get());
    }
    void TearDown() override
    {
        NGuild::SSettings::ResetToDefaults();
        if (bag != nullptr)
            bag->Nullify();
        bag.reset();
        CSheetPackFixture::TearDown();
    }

    // The frame each child of the symbol shows, in drawing order.
    static std::vector<std::string> FramesOf(const CBasePositionableObject& symbol)
    {
        std::vector<std::string> frames;
        for (const CBasePositionableObject& child : symbol.GetChildren())
        {
            auto* compound = dynamic_cast<CCompoundSprite*>(const_cast<CBasePositionableObject*>(&child));
            CSprite* sprite = compound ? compound->GetDescendantByType<CSprite>() : nullptr;
            frames.push_back(sprite && sprite->GetSpriteInfoStruct() ? sprite->GetSpriteInfoStruct()->name : "<none>");
        }
        return frames;
    }

    std::unique_ptr<CGameSystemPointers> bag;
};
} // namespace

TEST_F(GuildSymbolDrawingTest, TheSetLayersAreDrawnInOrderUnderTheMaskOfTheScheme)
{
    using Colour = NGuild::SGuildSymbol::EColour;
    const struct
    {
        const char* what;
        std::vector<std::string> layers;
        Colour::Enum colour;
        std::vector<std::string> frames;
    } cases[] = {
        {"all four layers on a light background",
         {"colour_teal", "shape_ring", "mark_bar", "crest_gem"},
         Colour::LIGHT,
         {"clan_symbol_bg_teal", "clan_symbol_ring", "clan_symbol_bar", "clan_symbol_gem", "clan_symbol_mask_light"}},
        {"empty layers draw nothing",
         {"", "shape_shield", "", ""},
         Colour::DARK,
         {"clan_symbol_shield", "clan_symbol_mask_dark"}},
        {"the player card's red mask over the plain layouts",
         {"colour_crimson", "", "", "crest_dot"},
         Colour::PLAYER_RED,
         {"clan_symbol_bg_crimson", "clan_symbol_dot", "clan_symbol_mask_red"}},
        {"the blue player mask",
         {"colour_gold", "", "", ""},
         Colour::PLAYER_BLUE,
         {"clan_symbol_bg_gold", "clan_symbol_mask_blue"}},
        {"the palette's scheme uses the light mask", {"", "", "", ""}, Colour::SELECT, {"clan_symbol_mask_light"}},
    };
    for (const auto& c : cases)
    {
        GuildSymbolNode symbol(NGuild::SGuildSymbol::CreateGuildSymbol(textures.get(), c.layers, c.colour));
        ASSERT_NE(symbol, nullptr) << c.what;
        EXPECT_EQ(FramesOf(*symbol), c.frames) << c.what;
    }
}

TEST_F(GuildSymbolDrawingTest, ASymbolIsAsLargeAsItsMaskAndAnUnknownPieceLeavesOnlyItsLayerOut)
{
    NGuild::SGuildSymbol symbol;
    GuildSymbolNode bare(symbol.CreateGuildSymbol(textures.get(), NGuild::SGuildSymbol::EColour::LIGHT));
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(FramesOf(*bare), std::vector<std::string>{"clan_symbol_mask_light"});
    const CBasePositionableObject& mask = bare->GetChildren().back();
    EXPECT_GT(mask.GetW(), 0.0f);
    EXPECT_EQ(bare->GetW(), mask.GetW());
    EXPECT_EQ(bare->GetH(), mask.GetH());

    symbol.Layers = {"colour_teal", "no_such_piece", "mark_dot", ""};
    GuildSymbolNode drawn(symbol.CreateGuildSymbol(textures.get(), NGuild::SGuildSymbol::EColour::LIGHT));
    EXPECT_EQ(FramesOf(*drawn),
              (std::vector<std::string>{"clan_symbol_bg_teal", "clan_symbol_dot", "clan_symbol_mask_light"}));
    EXPECT_EQ(symbol.Layers[1], "no_such_piece") << "drawing leaves the record as it was";
}
