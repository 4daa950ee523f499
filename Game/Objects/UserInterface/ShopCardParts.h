#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Math/Transitions/TransitionFunctions.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBasePositionableObject;
class CEventManager;
class CFlipCard;
class CFont;
class CFontManager;
class CInput;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class CTextureManager;
class CTransitions;
class IButtonDelegate;
struct SSpriteInfo;

// Pieces the tower shop and the decal shop build alike on their cards.
namespace ShopCardParts
{
// A medallion price: the amount with the medal just left of it.
struct SMedalPrice
{
    CTextObject* pAmount = nullptr;
    CSprite* pMedal = nullptr;
};

// Adds the amount centred at `at` and the medal on its line, clear of the amount however wide it
// draws; the medal's centre is never nearer the amount's centre than `nearest`, so short amounts
// keep the button's usual look. Nothing without a parent.
SMedalPrice AddMedalPrice(CBasePositionableObject* parent, const std::shared_ptr<CFont>& font, const SSpriteInfo* medal,
                          CVec2 at, float nearest, const std::string& amount);

// What a shop gives the free-medallions card.
struct SFreeMedallionsSetup
{
    CInput* pInput = nullptr;
    IButtonDelegate* pDelegate = nullptr; // hears the live side's button
    CTextureManager* pTextures = nullptr;
    CFontManager* pFonts = nullptr;
    CEventManager* pEvents = nullptr;
    std::string sButtonName;  // the shop's name for the press
    bool bCanShowAds = false; // side 0 when an advert can be shown, the greyed side 1 otherwise
};

struct SFreeMedallionsCard
{
    CFlipCard* pCard = nullptr;
    CSpriteChangeButton* pButton = nullptr; // on side 0
};

// The card that offers medallions for watching an advert: side 0 live with its button, side 1
// greyed with nothing to press. Scaled 1.1 and showing the side the adverts allow.
SFreeMedallionsCard CreateFreeMedallionsCard(const SFreeMedallionsSetup& setup);
// One run of a shop's slide: its value from `from` to `to` over the seconds, after the delay.
struct SSlide
{
    float from = 0.0f;
    float to = 1.0f;
    float seconds = 0.3f;
    TRANSITION_TYPE easing = TRANSITION_QUAD_IN_OUT;
    float delay = 0.0f;
};

// Starts the slide on the transition of the id from its beginning, creating it (and writing its
// id) when the id is negative. Nothing without a table.
void RunSlide(CTransitions* transitions, int& id, const SSlide& slide);

// Puts the two corner holders of a shop where its buttons slide: a screen width out to each side
// at 0, home at 1. A null holder is skipped.
void PlaceSlidingCorners(CBasePositionableObject* left, CBasePositionableObject* right, float screenWidth, float value);
} // namespace ShopCardParts
