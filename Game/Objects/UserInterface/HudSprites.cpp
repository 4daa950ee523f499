#include "Game/Objects/UserInterface/HudSprites.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Map.h"

namespace
{
constexpr const char* kHudSheet = "in_game_hud";
constexpr const char* kCustomSheet = "championship_hud";

// The room's variant of the frame when it has one, else the standard frame.
const SSpriteInfo* GetCustomOrStandard(CTextureManager* textures, const char* frame, int imageIndex, bool useCustomHud)
{
    if (!textures)
        return nullptr;
    // 1. The standard frame first.
    const SSpriteInfo* standard = textures->GetSpriteInfoPtr(kHudSheet, frame);

    // 2. The room's own, when it has art.
    if (imageIndex < 0 || !useCustomHud)
        return standard;
    const std::string sheet = NHud::FormatSpriteNameWithImageIndex(kCustomSheet, imageIndex);
    const std::string custom = NHud::FormatSpriteNameWithImageIndex(frame, imageIndex);
    if (textures->GetSpriteInfoExists(sheet, custom))
        return textures->GetSpriteInfoPtr(sheet, custom);
    const std::string message =
        StringHelper::Format("HUD custom sprite not found: %s - %s", sheet.c_str(), custom.c_str());
    BR_ASSERT(false, message.c_str());
    return standard;
}
} // namespace

namespace NHud
{
std::string FormatSpriteNameWithImageIndex(std::string name, int imageIndex)
{
    return StringHelper::Format("%s_%02d", name.c_str(), imageIndex + 1);
}

const SSpriteInfo* GetHUDCenterStrip(CTextureManager* textures, int imageIndex, bool useCustomHud)
{
    return GetCustomOrStandard(textures, "centre_strip_bg", imageIndex, useCustomHud);
}

const SSpriteInfo* GetHUDLowerBG(CTextureManager* textures, int imageIndex, bool useCustomHud)
{
    return GetCustomOrStandard(textures, "lower_hud_bg", imageIndex, useCustomHud);
}

const SSpriteInfo* GetHUDSideBG(CTextureManager* textures, int imageIndex, bool useCustomHud)
{
    return GetCustomOrStandard(textures, "side_hud_bg", imageIndex, useCustomHud);
}

const SSpriteInfo* GetOpenLozenge(CTextureManager* textures, int imageIndex, bool useCustomHud)
{
    if (!textures || imageIndex < 0 || !useCustomHud)
        return nullptr;
    const std::string sheet = FormatSpriteNameWithImageIndex(kCustomSheet, imageIndex);
    const std::string frame = FormatSpriteNameWithImageIndex("br_open_ingame_info_panel", imageIndex);
    if (textures->GetSpriteInfoExists(sheet, frame))
        return textures->GetSpriteInfoPtr(sheet, frame);
    const std::string message =
        StringHelper::Format("HUD custom sprite not found: %s - %s", sheet.c_str(), frame.c_str());
    BR_ASSERT(false, message.c_str());
    return nullptr;
}

void AdjustSideBarLayout(CSprite* leftBar, CSprite* rightBar, RectStruct centre)
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    // 1. Only a layout drawn centred in a wider window has margins to cover.
    if (!globals->preferScreenSize || !leftBar || !rightBar)
        return;

    // 2. The wider of the two free spaces inside the layout.
    const int layoutWidth = globals->screenWidth.load();
    float gap = std::max(static_cast<float>(layoutWidth) - centre.maxX, centre.minX);

    // 3. The margin outside the layout on one side.
    gap += static_cast<float>((globals->fullWidth.load() - layoutWidth) / 2);

    // 4. Both bars grow alike when the gap is wider than the bar.
    const float barWidth = leftBar->GetSize().x;
    if (barWidth <= 0.0f || gap <= barWidth)
        return;
    const float scale = std::max(1.0f, gap / barWidth + 0.1f);
    leftBar->SetScale(scale, scale);
    rightBar->SetScale(scale, scale);
}

RectStruct CombinedMapBounds(const CGame* first, const CGame* second, const RectStruct& fallback)
{
    bool any = false;
    RectStruct bounds = fallback;
    for (const CGame* game : {first, second})
    {
        const CMap* map = game != nullptr ? game->GetMap() : nullptr;
        if (map == nullptr)
            continue;
        const RectStruct& side = map->GetBounds();
        if (!any)
        {
            bounds = side;
            any = true;
            continue;
        }
        bounds.minX = std::min(bounds.minX, side.minX);
        bounds.maxX = std::max(bounds.maxX, side.maxX);
        bounds.minY = std::min(bounds.minY, side.minY);
        bounds.maxY = std::max(bounds.maxY, side.maxY);
    }
    return bounds;
}
} // namespace NHud
