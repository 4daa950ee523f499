#include "Game/Objects/UserInterface/CashDisplay.h"

#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Objects/TransitioningObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/HudEffect.h"
#include "Game/Utilities/AmountConversions.h"

namespace
{
// Changes this small are shown only when a task made them or the match plays cards: a send's
// many small income steps would otherwise bury the HUD in popups.
constexpr float kShownIncomeChange = 20.0f;
constexpr const char* kFont = "vudadure_22_black_stroke";

float Lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}
} // namespace

CCashDisplay::CCashDisplay(CGameSystemPointers* side, CEventManager* hudEvents, SPRITE_ALIGNMENT alignment,
                           bool shiftIncome)
    : m_pSide(side), m_pHudEvents(hudEvents)
{
    if (side)
    {
        m_pFonts = side->m_pFontManager;
        m_pTextures = side->m_pTextureManager;
        m_pTransitions = side->m_pTransitions;
        m_pSideEvents = side->m_pEventManager;
    }
    std::shared_ptr<CFont> font = m_pFonts ? m_pFonts->GetFont(kFont) : nullptr;
    const auto hudFrame = [this](const char* frame) -> const SSpriteInfo*
    { return m_pTextures ? m_pTextures->GetSpriteInfoPtr("in_game_hud", frame) : nullptr; };

    // 1. The money.
    m_pCashText = new CTextObject(CVec2(-15.0f, 0.0f), font, "100000");
    m_pCashText->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_pCashText->SetParent(this);

    // 2. Its icon ends 3 points left of the figure.
    auto* cashIcon = new CSprite(CVec2(0.0f, 0.0f), hudFrame("cash_icon"), false);
    cashIcon->SetXY(MATHS::roundf(-(cashIcon->GetHalfSize().x * cashIcon->GetScale().x + 3.0f)), 0.0f);
    cashIcon->SetParent(m_pCashText);

    // 3. The income.
    m_pIncomeText = new CTextObject(CVec2(-15.0f, 20.0f), font, "");
    m_pIncomeText->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_pIncomeText->SetParent(this);

    // 4. The multiplier beside it, hidden until it is not 1.
    m_pMultiplierText = new CTextObject(CVec2(-2.0f, -4.0f), font, "");
    m_pMultiplierText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pMultiplierText->SetColour(g_UIWhiteText, 0);
    m_pMultiplierText->SetScale(0.75f, 0.75f);
    m_pMultiplierText->m_bVisible = false;
    m_pMultiplierText->SetParent(m_pIncomeText);

    // 5. The arrow before the income.
    auto* arrow = new CSprite(CVec2(0.0f, 0.0f), hudFrame("cash_bonus_arrow"), false);
    arrow->SetXY(MATHS::roundf(-(arrow->GetHalfSize().x * arrow->GetScale().x + 6.0f)), 0.0f);
    arrow->SetParent(m_pIncomeText);

    if (alignment == SPRITE_ALIGNMENT_LEFT)
    {
        // 6. Smaller icons.
        m_pIncomeText->SetY(15.0f);
        cashIcon->SetScale(0.85f, 0.85f);
        arrow->SetScale(0.85f, 0.85f);
    }
    else if (alignment == SPRITE_ALIGNMENT_RIGHT)
    {
        // 7. Mirrored: the texts end at +15 and the icons sit right of them.
        m_pIncomeText->SetY(15.0f);
        m_pCashText->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
        m_pIncomeText->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
        m_pCashText->SetX(-m_pCashText->GetX());
        m_pIncomeText->SetX(-m_pIncomeText->GetX());
        cashIcon->SetX(-cashIcon->GetX());
        arrow->SetX(-arrow->GetX());
        cashIcon->SetScale(0.85f, 0.85f);
        arrow->SetScale(0.85f, 0.85f);
    }
    else if (shiftIncome)
    {
        // 8. The phone's income sits a little up and right.
        m_pIncomeText->MoveXY(CVec2(4.0f, -5.0f));
        arrow->MoveX(5.0f);
    }

    // 9. The holder of the tax popups; a popup swapped out is deleted.
    m_pTaxHolder = new CTransitioningObject(m_pTransitions);
    m_pTaxHolder->SetDeleteOnSwap(true);
    m_pTaxHolder->SetXY(0.0f, m_pCashText->GetY());
    m_pTaxHolder->SetParent(this);

    CObserver<CIncomeChangedEvent>::Subscribe(m_pSideEvents);
    CObserver<CHighlightCashGain>::Subscribe(m_pSideEvents);
    CObserver<CTaxEffectEvent>::Subscribe(m_pSideEvents);
}

CCashDisplay::~CCashDisplay()
{
    if (m_PulseTween != -1 && m_pTransitions)
        m_pTransitions->DeleteTransition(m_PulseTween);
    DeleteChildren();
}

void CCashDisplay::_DeleteChildrenInternal()
{
    // The holder's queued swaps go with its animations before the tree goes. A parent deleting
    // its tree deletes this node's children before this node, so it is done here, not in the
    // destructor.
    if (m_pTaxHolder != nullptr)
        m_pTaxHolder->ClearAnimations();
    m_pTaxHolder = nullptr;
    CBasePositionableObject::_DeleteChildrenInternal();
}

std::string CCashDisplay::FormatTaxText(double amount)
{
    const char* sign = amount >= 0.0 ? "+" : "-";
    return StringHelper::Format("%s$%d", sign, AmountConversions::TruncateToInt32(std::fabs(amount)));
}

std::string CCashDisplay::FormatMultiplier(float multiplier)
{
    if (std::floor((multiplier - std::floor(multiplier)) * 10.0f) == 0.0f)
        return StringHelper::Format("x%d", AmountConversions::TruncateToInt32(multiplier));
    return StringHelper::Format("x%.1f", std::floor(multiplier * 10.0f) * 0.1f);
}

std::string CCashDisplay::FormatIncomePopup(float amount)
{
    const float magnitude = std::fabs(amount);
    if (magnitude == std::floor(magnitude))
        return StringHelper::Format("$%d", AmountConversions::TruncateToInt32(magnitude));
    return StringHelper::Format("$%.1f", magnitude);
}

void CCashDisplay::SetCashRoom(float width)
{
    m_CashRoom = width;
    FitCash();
}

void CCashDisplay::FitCash()
{
    if (m_CashRoom <= 0.0f)
        return;
    m_pCashText->SetScale(1.0f, 1.0f);
    m_pCashText->ScaleToFit(m_CashRoom, 0.0f);
}

void CCashDisplay::Process(const SGameTime& time)
{
    const CGameProfile* profile = m_pSide ? m_pSide->m_pGameProfile : nullptr;
    const double money = profile ? profile->GetMoney() : 0.0;

    // 1. The money, fitted to its room as it changes.
    const std::string cash = StringHelper::Format("$%d", AmountConversions::TruncateToInt32(money));
    if (cash != m_pCashText->GetText())
    {
        m_pCashText->SetText(cash);
        FitCash();
    }

    // 2. A gain starts a pulse while highlighting, one at a time.
    if (money != m_LastMoney && m_bHighlight && m_PulseTween == -1 && m_PulsesLeft != 0 && m_pTransitions)
        m_PulseTween = m_pTransitions->CreateTransition(0.0f, 1.0f, kPulseSeconds, TRANSITION_QUAD_IN, 0, true);
    m_LastMoney = money;

    // 3. The pulse runs; its end counts it.
    if (m_PulseTween != -1)
    {
        m_PulseValue = m_pTransitions->GetCurrentValue(m_PulseTween);
        if (m_pTransitions->IsEnded(m_PulseTween))
        {
            m_pTransitions->DeleteTransition(m_PulseTween);
            m_PulseTween = -1;
            if (m_PulsesLeft == 0)
            {
                m_bHighlight = false;
                m_PulsesLeft = -1;
            }
            else if (m_PulsesLeft > 0)
            {
                --m_PulsesLeft;
            }
        }
    }

    // 4. A large transparent copy shrinks onto the figure with each pulse.
    if (m_bHighlight)
    {
        if (!m_pHighlightCopy)
        {
            m_pHighlightCopy = new CTextObject(CVec2(0.0f, 0.0f), m_pCashText->GetFont(), m_pCashText->GetText());
            m_pHighlightCopy->SetAlignmentXY(m_pCashText->GetAlignmentX(), m_pCashText->GetAlignmentY());
            m_pHighlightCopy->SetParent(m_pCashText);
        }
        m_pHighlightCopy->SetText(m_pCashText->GetText());
        const float scale = Lerp(1.5f, 1.0f, m_PulseValue);
        m_pHighlightCopy->SetScale(scale, scale);
        m_pHighlightCopy->SetAlpha(Lerp(0.0f, 1.0f, m_PulseValue));
    }
    else if (m_pHighlightCopy)
    {
        m_pHighlightCopy->DeleteChildren();
        delete m_pHighlightCopy;
        m_pHighlightCopy = nullptr;
    }

    // 5. The income.
    const double income = profile ? profile->GetBaseIncome() : 0.0;
    m_pIncomeText->SetText(StringHelper::Format("$%d", AmountConversions::TruncateToInt32(income)));
    m_pIncomeText->SetColour(g_UIGreenText, 0);

    // 6. The multiplier beside the income.
    const float multiplier = profile ? profile->GetIncomeMultiplier() : 1.0f;
    if (multiplier == 1.0f)
    {
        m_pMultiplierText->m_bVisible = false;
    }
    else
    {
        m_pMultiplierText->SetText(FormatMultiplier(multiplier));
        float x = m_pMultiplierText->GetLineWidth(0) / 2.0f - 2.0f;
        if (m_pIncomeText->GetAlignmentX() != SPRITE_ALIGNMENT_RIGHT)
            x += m_pIncomeText->GetLineWidth(0);
        m_pMultiplierText->SetX(x);
        m_pMultiplierText->m_bVisible = true;
    }

    // 7. Income changes are summed over a short window into one popup.
    if (m_PopupTimer > kIncomePopupWindow)
    {
        if (m_PendingIncomePopup != 0.0f)
            ShowIncomePopup(m_PendingIncomePopup);
        m_PendingIncomePopup = 0.0f;
        m_PopupTimer = 0.0f;
    }
    else
    {
        m_PopupTimer += time.fDeltaTime;
    }
}

void CCashDisplay::ShowIncomePopup(float amount)
{
    if (!m_pHudEvents)
        return;
    const bool gain = amount >= 0.0f;

    // 1. The amount, green up or red down.
    std::shared_ptr<CFont> font = m_pFonts ? m_pFonts->GetFont("vudadure_30_black_stroke") : nullptr;
    auto* text = new CTextObject(m_pIncomeText->GetXY(), font, FormatIncomePopup(amount));
    text->SetAlignmentXY(m_pIncomeText->GetAlignmentX(), SPRITE_ALIGNMENT_CENTRE);
    text->SetColour(gain ? g_UIGreenText : g_UIRedText, 0);

    // 2. The arrow, turned down for a loss.
    const SSpriteInfo* frame =
        m_pTextures ? m_pTextures->GetSpriteInfoPtr("in_game_hud", gain ? "cash_bonus_arrow" : "cash_bonus_arrow_red")
                    : nullptr;
    auto* arrow = new CSprite(CVec2(0.0f, 0.0f), frame, false);
    if (!gain)
        arrow->SetAngle(180.0f);
    const float offset = arrow->GetHalfSize().x * arrow->GetScale().x;
    arrow->SetX(m_pIncomeText->GetAlignmentX() == SPRITE_ALIGNMENT_LEFT ? -offset : offset);
    arrow->SetParent(text);

    // 3. and 4. Drifts for a second on the HUD's effect layer.
    NHud::HudEffect effect;
    effect.object = text;
    effect.tween =
        m_pTransitions ? m_pTransitions->CreateTransition(0.0f, 1.0f, 1.0f, TRANSITION_QUAD_OUT, 0, true) : -1;
    effect.startPosition = text->GetXY();
    effect.endPosition = effect.startPosition + CVec2(0.0f, gain ? -15.0f : 15.0f);
    m_pHudEvents->SendEvent(std::make_unique<NHud::CAddHudEffectEvent>(effect));
}

void CCashDisplay::HandleEvent(CIncomeChangedEvent* event, bool& /*handled*/)
{
    const CGameRules* rules = m_pSide ? m_pSide->m_pGameRules : nullptr;
    const bool cards = rules && rules->GetInfo().UseCards;
    if (cards || event->m_Change > kShownIncomeChange || event->m_Kind == CIncomeChangedEvent::eKind_IncomeChangeTask)
        m_PendingIncomePopup += event->m_Change;
}

void CCashDisplay::HandleEvent(CHighlightCashGain* event, bool& /*handled*/)
{
    m_bHighlight = event->m_bHighlight;
    m_PulsesLeft = event->m_Pulses;
}

void CCashDisplay::HandleEvent(CTaxEffectEvent* event, bool& /*handled*/)
{
    const double amount = event->m_Amount;
    m_TaxPopupText = FormatTaxText(amount);
    m_bTaxPopupGain = amount >= 0.0;

    // 1. The tax sign, grown in by the holder.
    const SSpriteInfo* frame = m_pTextures ? m_pTextures->GetSpriteInfoPtr("InGame", "tax") : nullptr;
    auto* sprite = new CSprite(CVec2(0.0f, 0.0f), frame, false);
    sprite->SetScale(0.0f, 0.0f);

    // 2. Its amount.
    std::shared_ptr<CFont> font = m_pFonts ? m_pFonts->GetFont("vudadure_24") : nullptr;
    auto* text = new CTextObject(CVec2(0.0f, 10.0f), font, m_TaxPopupText);
    text->SetColour(m_bTaxPopupGain ? g_UIGreenText : g_UIRedText, 0);
    text->SetParent(sprite);

    // Without a tween table nothing animates: the popup simply shows.
    if (!m_pTransitions)
    {
        sprite->SetScale(1.0f, 1.0f);
        sprite->SetParent(m_pTaxHolder);
        m_pTaxHolder->SwapItem(sprite);
        return;
    }

    // 3. After the popup that shows now, or at once.
    if (m_pTaxHolder->IsAnimating())
    {
        m_pTaxHolder->AddSwap(CTransitionHandler::Transform::Scale, sprite);
    }
    else
    {
        sprite->SetParent(m_pTaxHolder);
        m_pTaxHolder->SwapItem(sprite);
    }

    // 4. In, stay, out.
    m_pTaxHolder->AddAnimation(CTransitionHandler::Transform::Scale, CVec2(1.0f, 1.0f), kTaxPopupIn,
                               TRANSITION_BACK_OUT, nullptr, false);
    m_pTaxHolder->AddDelay(CTransitionHandler::Transform::Scale, kTaxPopupStay, nullptr, false);
    m_pTaxHolder->AddAnimation(CTransitionHandler::Transform::Scale, CVec2(0.0f, 0.0f), kTaxPopupOut,
                               TRANSITION_BACK_IN, nullptr, false);
}
