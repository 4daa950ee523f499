#include "Game/Screens/Phone/SpectatorHudScreen_Phone.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/HudSprites.h"
#include "Game/Screens/Screens.h"

void CSpectatorHudScreen_Phone::BuildCenterPanel()
{
    BuildHeader({"lumo_ingame_header.json", 2.0f, 25.0f, 1.0f, 40.0f, CVec2(19.5f, 17.5f), 16.0f});
}

void CSpectatorHudScreen_Phone::BuildMapFraming(float y)
{
    const RectStruct& bounds = GetMapBounds();
    const int image = GetRoomImageIndex();
    const bool custom = UsesCustomHud();

    // 1. The strip between the maps.
    const SSpriteInfo* strip = NHud::GetHUDCenterStrip(m_pTextureManager, image, custom);
    auto* centre = new CSprite(CVec2(std::round(GetCentreX()), std::round(y)), const_cast<SSpriteInfo*>(strip), false);
    centre->SetParent(GetRoot());

    // 2.-4. Side pieces where the window is wider than the maps.
    const CGame* first = GetSideGame(0);
    const bool cards =
        first != nullptr && first->GetGameRules() != nullptr && first->GetGameRules()->GetInfo().UseCards;
    const float room = RoomOutsideMaps();
    const SSpriteInfo* art = NHud::GetHUDSideBG(m_pTextureManager, image, custom);
    if (!cards && IsWideLayout())
    {
        const float stripWidth = centre->GetW();
        if (room <= 2.0f * stripWidth)
            art = strip;
    }
    else if (room <= 0.0f)
        return;
    auto* left = new CSprite(CVec2(bounds.minX, y), const_cast<SSpriteInfo*>(art), false);
    left->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    left->SetParent(GetFramingLayer());
    auto* right = new CSprite(CVec2(bounds.maxX, y), const_cast<SSpriteInfo*>(art), false);
    right->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    right->SetParent(GetFramingLayer());
    NHud::AdjustSideBarLayout(left, right, bounds);
}

namespace
{
const CScreenRegistration kSpectatorHudScreenPhoneRegistration("SpectatorHudScreen",
                                                               MakeScreen<CSpectatorHudScreen_Phone>,
                                                               eScreenTable::Phone);
} // namespace
