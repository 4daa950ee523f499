#include "Game/Objects/UserInterface/PremiumButton.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"

namespace
{
constexpr float kPremiumSlideOut = 0.2f;
constexpr float kPremiumLabelYWithPrice = -10.0f;
constexpr float kPremiumPriceY = 3.0f;

template <typename T> void DeletePremiumNode(T*& node)
{
    if (node == nullptr)
        return;
    node->DeleteChildren();
    delete node; // leaves its parent
    node = nullptr;
}
} // namespace

CPremiumButton::CPremiumButton(CInput* input, const std::string& name, const std::shared_ptr<CFont>& labelFont,
                               const std::shared_ptr<CFont>& priceFont, const SSpriteInfo* frame,
                               IButtonDelegate* delegate)
    : m_LabelFont(labelFont), m_PriceFont(priceFont)
{
    m_pButton = AddChild(std::make_unique<CSpriteButton>(input, name, CVec2(), frame, true));
    if (delegate != nullptr)
        m_pButton->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = delegate});
    m_pLabel =
        m_pButton->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, kPremiumLabelYWithPrice), m_LabelFont, ""));
    m_pLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pPrice = m_pButton->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, kPremiumPriceY), m_PriceFont, ""));
    m_pPrice->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
}

CPremiumButton::~CPremiumButton()
{
    DeleteChildren();
}

void CPremiumButton::UpdateText(const std::string& label, const std::string& price)
{
    // SetText keeps each text's colour.
    m_pLabel->SetText(label);
    m_pPrice->SetText(price);
    m_pLabel->SetY(price.empty() ? 0.0f : kPremiumLabelYWithPrice);
}

void CPremiumButton::AddSaleBanner(const SSpriteInfo* banner, const SSpriteInfo* strikeOut)
{
    RemoveSaleBanner();
    m_pSaleBanner =
        m_pButton->AddChild(std::make_unique<CSprite>(CVec2(2.0f - m_pButton->GetW(), -3.0f), banner, false));
    m_pSaleBanner->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    // The mark lies over the start of the price text, where the normal price stands.
    m_pPrice->RefreshVertices();
    m_pStrikeOut =
        m_pPrice->AddChild(std::make_unique<CSprite>(CVec2(-m_pPrice->GetW() * 0.5f - 3.0f, 5.0f), strikeOut, false));
    m_pStrikeOut->SetAlignmentX(SPRITE_ALIGNMENT_CENTRE);
}

void CPremiumButton::RemoveSaleBanner()
{
    DeletePremiumNode(m_pSaleBanner);
    DeletePremiumNode(m_pStrikeOut);
}

void CPremiumButton::Process(const SGameTime& time)
{
    // 1. Move on.
    m_fSlide += time.fDeltaTime * m_fSlideVelocity;
    // 2. Stop at either end.
    if (m_fSlide > kPremiumSlideOut || m_fSlide < 0.0f)
        m_fSlideVelocity = 0.0f;
    m_fSlide = std::clamp(m_fSlide, 0.0f, kPremiumSlideOut);
    // 3. One screen height down when out of view.
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    m_pButton->SetY(MATHS::lerp(0.0f, height, m_fSlide / kPremiumSlideOut));
}
