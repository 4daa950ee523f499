#pragma once

#include <string>

#include "Framework/NewFramework/Math/Types/RectStruct.h"

class CGame;
class CSprite;
class CTextureManager;
struct SSpriteInfo;

// The HUD's background frames and side bars. A room with its own HUD art has each frame on a sheet
// "championship_hud_NN" named by its image index; a missing variant falls back to the standard
// frame of "in_game_hud".
namespace NHud
{
// "%s_%02d" of the name and imageIndex + 1: index 0 gives "_01".
std::string FormatSpriteNameWithImageIndex(std::string name, int imageIndex);
const SSpriteInfo* GetHUDCenterStrip(CTextureManager* textures, int imageIndex, bool useCustomHud);
const SSpriteInfo* GetHUDLowerBG(CTextureManager* textures, int imageIndex, bool useCustomHud);
const SSpriteInfo* GetHUDSideBG(CTextureManager* textures, int imageIndex, bool useCustomHud);
// Only rooms with their own art have one; null otherwise.
const SSpriteInfo* GetOpenLozenge(CTextureManager* textures, int imageIndex, bool useCustomHud);
// Widens both side bars to cover the window's margins beside the central area (left and right
// edges in the rectangle's first two values) when the layout is drawn centred in a wider window.
void AdjustSideBarLayout(CSprite* leftBar, CSprite* rightBar, RectStruct centre);
// The union of the two sides' map rectangles; the fallback when neither side has a map.
RectStruct CombinedMapBounds(const CGame* first, const CGame* second, const RectStruct& fallback);
} // namespace NHud
