#include "Game/Screens/Tablet/SpectatorHudScreen_Tablet.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Objects/UserInterface/HudSprites.h"
#include "Game/Screens/Screens.h"

CSpectatorHudScreen_Tablet::CSpectatorHudScreen_Tablet(CGameSystemPointers* pointers) : CSpectatorHudScreen(pointers) {}

CSpectatorHudScreen_Tablet::~CSpectatorHudScreen_Tablet()
{
    // The sprites that show the mirrored art go before it.
    if (GetRoot() != nullptr)
        GetRoot()->DeleteChildren();
}

void CSpectatorHudScreen_Tablet::BuildCenterPanel()
{
    BuildHeader({"lumo_ingame_header_tablet.json", 4.0f, 26.0f, 0.8f, 44.0f, CVec2(17.0f, 16.0f), 12.0f});
}

void CSpectatorHudScreen_Tablet::BuildMapFraming(float y)
{
    const RectStruct& bounds = GetMapBounds();
    const int image = GetRoomImageIndex();
    const bool custom = UsesCustomHud();
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight);

    // 1. The strip between the maps.
    const SSpriteInfo* strip = NHud::GetHUDCenterStrip(m_pTextureManager, image, custom);
    auto* centre = new CSprite(CVec2(std::round(GetCentreX()), std::round(y)), const_cast<SSpriteInfo*>(strip), false);
    centre->SetParent(GetFramingLayer());
    const float stripWidth = centre->GetW();
    const bool wideRoom = RoomOutsideMaps() > 2.0f * stripWidth;

    // 2. A piece against each map's outer edge, overlapping it by a point.
    const SSpriteInfo* lower = NHud::GetHUDLowerBG(m_pTextureManager, image, custom);
    const SSpriteInfo* sideArt = wideRoom ? lower : strip;
    auto* leftEdge = new CSprite(CVec2(), const_cast<SSpriteInfo*>(sideArt), false);
    leftEdge->SetXY(bounds.minX - leftEdge->GetW() + 1.0f, y);
    leftEdge->SetParent(GetRoot());
    auto* rightEdge = new CSprite(CVec2(), const_cast<SSpriteInfo*>(sideArt), false);
    rightEdge->SetXY(bounds.maxX + rightEdge->GetW() - 1.0f, y);
    rightEdge->SetParent(GetRoot());
    if (lower == nullptr)
        return;

    // 3.-4. The bottom bar: the lower art and its mirror beside it; a room's own art stands upright.
    const bool roomArt = image >= 0;
    m_pMirroredLowerArt =
        std::make_unique<SSpriteInfo>(roomArt ? SpriteInformation::GetFlippedSpriteInfo_AroundHorizontalAxis(*lower)
                                              : SpriteInformation::GetFlippedSpriteInfo_AroundVerticalAxis(*lower));
    auto* plain = new CSprite(CVec2(0.0f, height), const_cast<SSpriteInfo*>(lower), false);
    auto* mirror = new CSprite(CVec2(), m_pMirroredLowerArt.get(), false);
    if (roomArt)
    {
        plain->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
        plain->SetAngle(90.0f);
        mirror->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
        mirror->SetAngle(90.0f);
        mirror->SetXY(plain->GetH(), height);
    }
    else
    {
        plain->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        mirror->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        mirror->SetXY(plain->GetW(), height);
    }
    plain->SetParent(GetRoot());
    mirror->SetParent(GetRoot());

    // 5. With room beside the maps, the side pieces stand along their outer edges.
    if (!wideRoom)
        return;
    if (!roomArt)
    {
        leftEdge->SetXY(bounds.minX - leftEdge->GetH(), 62.5f);
        rightEdge->SetXY(bounds.maxX + rightEdge->GetH(), 62.5f);
        // Bottom-aligned before the turn, so each piece's long edge meets its map's outer edge
        // (bottom is not a horizontal alignment, so it goes on the vertical axis).
        for (CSprite* piece : {leftEdge, rightEdge})
        {
            piece->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
            piece->SetAngle(270.0f);
        }
        leftEdge->SetScale(leftEdge->GetScale().x, -1.0f);
        return;
    }
    const float layoutHeight = height - 65.5f;
    leftEdge->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    leftEdge->SetXY(bounds.minX, layoutHeight);
    leftEdge->SetScale(-1.0f, leftEdge->GetScale().y);
    rightEdge->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    rightEdge->SetXY(bounds.maxX, layoutHeight);
}

namespace
{
const CScreenRegistration kSpectatorHudScreenTabletRegistration("SpectatorHudScreen",
                                                                MakeScreen<CSpectatorHudScreen_Tablet>,
                                                                eScreenTable::Tablet);
} // namespace
