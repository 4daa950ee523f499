#include "Game/Objects/UserInterface/ShopCardParts.h"

#include <algorithm>

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/UserInterface/FlipCard.h"

namespace ShopCardParts
{
namespace
{
// Between the medal's right edge and the amount's first glyph.
constexpr float kMedalGap = 5.0f;
constexpr const char* kCardLayouts = "Assets/JSON/UILayout/Towers and Quibs/";
constexpr const char* kCardTitleFont = "vudadure_30_yellow_grey_stroke";
} // namespace

SMedalPrice AddMedalPrice(CBasePositionableObject* parent, const std::shared_ptr<CFont>& font, const SSpriteInfo* medal,
                          CVec2 at, float nearest, const std::string& amount)
{
    SMedalPrice parts;
    if (parent == nullptr)
        return parts;
    parts.pAmount = new CTextObject(at, font, amount);
    parent->AddChild(parts.pAmount);
    // The layout is built lazily at the first draw; the width is needed now.
    parts.pAmount->RefreshVertices();
    parts.pMedal = new CSprite(CVec2(), medal, false);
    parent->AddChild(parts.pMedal);
    const float amountHalf = parts.pAmount->GetW() * parts.pAmount->GetScale().x * 0.5f;
    const float medalHalf = parts.pMedal->GetW() * parts.pMedal->GetScale().x * 0.5f;
    parts.pMedal->SetXY(std::min(at.x - nearest, at.x - amountHalf - kMedalGap - medalHalf), at.y);
    return parts;
}

SFreeMedallionsCard CreateFreeMedallionsCard(const SFreeMedallionsSetup& setup)
{
    CTextureManager* textures = setup.pTextures;
    auto layout = [textures](const char* folder, const char* file)
    { return textures != nullptr ? textures->LoadCompound(folder, file, true) : nullptr; };
    auto frame = [textures](const char* name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", name) : nullptr; };
    auto font = [&setup](const char* name)
    { return setup.pFonts != nullptr ? setup.pFonts->GetFont(name) : std::shared_ptr<CFont>(); };
    // The two lines on the button or on its greyed stand-in.
    auto lines = [&](CBasePositionableObject* on, float height)
    {
        on->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, -14.0f), font(kCardTitleFont),
                                                   StringHelper::Format("%s", "Watch an AD")));
        auto* second = on->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, height - 17.0f), font("vudadure_24"),
                                                                  StringHelper::Format("%s", "for free medallions!")));
        second->SetWrap(300.0f, true);
        second->SetScale(0.8f, 0.8f);
    };
    auto side = [&]
    {
        auto* face = new CBasePositionableObject();
        auto* glow = face->AddChild(std::make_unique<CCompoundSprite>(
            CVec2(0.0f, -55.0f), layout(kCardLayouts, "towers_bg_glow_complete.json"), setup.pEvents));
        auto* icon = glow->AddChild(std::make_unique<CCompoundSprite>(
            CVec2(), layout("Assets/JSON/UILayout/Store/", "free_medallions_icon.json"), setup.pEvents));
        CAnimationSystem::AnimateLooping_r(icon);
        auto* title =
            face->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 15.0f), font(kCardTitleFont), "Free Medallions"));
        title->SetWrap(150.0f, true);
        return face;
    };
    SFreeMedallionsCard card;
    // Side 0: an advert can be shown.
    CBasePositionableObject* available = side();
    card.pButton =
        new CSpriteChangeButton(setup.pInput, setup.sButtonName, CVec2(0.0f, 75.0f), frame("unlock_button_large"),
                                frame("unlock_button_large_pressed"), nullptr, "TAP", true);
    card.pButton->SetScale(0.9f, 0.9f);
    if (setup.pDelegate != nullptr)
        card.pButton->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL,
                                        .uModes = BUTTON_MODE_DOWN | BUTTON_MODE_CLICK,
                                        .pDelegate = setup.pDelegate});
    lines(card.pButton, card.pButton->GetH() * card.pButton->GetScale().y);
    available->AddChild(card.pButton);
    // Side 1: none can; nothing to press.
    CBasePositionableObject* unavailable = side();
    auto* greyed = unavailable->AddChild(
        std::make_unique<CSprite>(CVec2(0.0f, 75.0f), frame("unlock_button_large_greyed"), false));
    greyed->SetScale(0.9f, 0.9f);
    lines(greyed, greyed->GetH() * greyed->GetScale().y);

    card.pCard = new CFlipCard(
        {new CCompoundSprite(CVec2(), layout(kCardLayouts, "blue_card_back_to_front.json"), setup.pEvents),
         new CCompoundSprite(CVec2(), layout(kCardLayouts, "blue_card_back_to_front_greyed.json"), setup.pEvents)},
        {available, unavailable}, {{0, {{1, 1}}}, {1, {{0, 0}}}});
    card.pCard->SetScale(1.1f, 1.1f);
    card.pCard->ForceFlip(setup.bCanShowAds ? 0 : 1);
    return card;
}
void RunSlide(CTransitions* transitions, int& id, const SSlide& slide)
{
    if (transitions == nullptr)
        return;
    if (id < 0)
        id = transitions->CreateTransition(slide.from, slide.to, TRANSITION_STEP_TIME, slide.seconds, slide.easing, 0,
                                           true);
    else
        transitions->ChangeTransition(id, slide.from, slide.to, TRANSITION_STEP_TIME, slide.seconds, slide.easing, 0,
                                      true);
    transitions->Reset(id);
    transitions->Resume(id);
    if (slide.delay > 0.0f)
        transitions->DelayTransition(id, TRANSITION_DELAY_TIME, slide.delay);
}

void PlaceSlidingCorners(CBasePositionableObject* left, CBasePositionableObject* right, float screenWidth, float value)
{
    if (left != nullptr)
        left->SetX(MATHS::lerp(-screenWidth, 0.0f, value));
    if (right != nullptr)
        right->SetX(MATHS::lerp(screenWidth, 0.0f, value));
}
} // namespace ShopCardParts
