#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CFont;
class CInput;
class CSprite;
class CSpriteButton;
class CTextObject;
class IButtonDelegate;
struct SGameTime;
struct SSpriteInfo;

// The purple button under the tower shop's cards that sells a tower's locked tiers for money. It
// slides down out of view and back up; the shop decides what it sells. The sprites and texts are
// the scene tree's, under the widget. Main thread only.
class CPremiumButton : public CBasePositionableObject
{
public:
    CPremiumButton(CInput* input, const std::string& name, const std::shared_ptr<CFont>& labelFont,
                   const std::shared_ptr<CFont>& priceFont, const SSpriteInfo* frame, IButtonDelegate* delegate);
    ~CPremiumButton() override;

    // Sets what is sold and its price; the label moves up to make room for a price.
    void UpdateText(const std::string& label, const std::string& price);
    // The sale banner on the button and the strike-out mark over the normal price, replacing any before.
    void AddSaleBanner(const SSpriteInfo* banner, const SSpriteInfo* strikeOut);
    // Takes the sale banner and the strike-out mark away.
    void RemoveSaleBanner();

    // Moves the slide on by the frame's share of its velocity; a slide takes 0.2 s.
    void Process(const SGameTime& time) override;

    bool IsSliding() const { return m_fSlideVelocity != 0.0f; }
    // Fully in view and at rest.
    bool IsInView() const { return m_fSlide <= 0.0f && m_fSlideVelocity == 0.0f; }

    CSpriteButton* m_pButton = nullptr;
    CSprite* m_pSaleBanner = nullptr;
    CSprite* m_pStrikeOut = nullptr;
    std::shared_ptr<CFont> m_LabelFont;
    std::shared_ptr<CFont> m_PriceFont;
    CTextObject* m_pLabel = nullptr;
    CTextObject* m_pPrice = nullptr;
    float m_fSlide = 0.0f;         // 0 in view, 0.2 out of view
    float m_fSlideVelocity = 0.0f; // -1 sliding in, +1 sliding out, 0 at rest
    std::string m_sProductId;
    unsigned long long m_iTowerType = 0;
};
