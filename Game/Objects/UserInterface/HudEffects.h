#pragma once

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/UserInterface/HudEffect.h"

class CBattleCardDisplayItem;
class CFontManager;
class CPowerFactory;
class CTextureManager;
class CTransitions;
struct SPowerInfo;

// Builders of the standard HUD effects. Each makes the node and the tween and returns the record;
// none adds it anywhere. Positions are screen positions.
namespace NHud
{
// "-%lu" of the lives with the lives icon left of it, drifting 30 points down over a second.
HudEffect CreateLifeVampireEffect(const CVec2& position, unsigned int lives, CTransitions* transitions,
                                  CTextureManager* textures, CFontManager* fonts);
// A puff of smoke that lives as long as its animation.
HudEffect CreateSmokeEffect(const CVec2& position, CTransitions* transitions, CTextureManager* textures);
// The burst of a placed battle card: hidden for 0.1 s, then plays once.
HudEffect CreateCardPlaceBurst(const CVec2& position, CTransitions* transitions, CTextureManager* textures);
// The card flies from where it is to the target, shrinking; it is deleted with the effect.
HudEffect CreateCardMoveEffect(CBattleCardDisplayItem* card, const CVec2& target, CTransitions* transitions);
// The banner of a played power, coloured by its category, living while its animation plays.
HudEffect CreatePowerPlayedEffect(const CVec2& position, SPowerInfo* power, CTransitions* transitions,
                                  CPowerFactory* powers, CFontManager* fonts, CTextureManager* textures);
} // namespace NHud
