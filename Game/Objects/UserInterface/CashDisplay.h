#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Events/HighlightCashGain.h"
#include "Game/Events/IncomeChangedEvent.h"
#include "Game/Events/TaxEffectEvent.h"

class CEventManager;
class CFontManager;
class CGameSystemPointers;
class CSprite;
class CTextObject;
class CTextureManager;
class CTransitioningObject;
class CTransitions;

// The HUD's cash display of one side: its money, base income and income multiplier read from the
// side's game profile every frame, popups of income changes handed to the HUD's effect display,
// the highlight pulses of money gains and the tax popups, played one after the other.
// Alignment 0 and 1 lay it out from the left (1 with smaller icons), 2 mirrored from the right;
// shiftIncome matters only with alignment 0.
class CCashDisplay : public CBasePositionableObject,
                     public CObserver<CIncomeChangedEvent>,
                     public CObserver<CHighlightCashGain>,
                     public CObserver<CTaxEffectEvent>
{
public:
    // How long the tax popup comes in, stays and goes, in seconds.
    static constexpr float kTaxPopupIn = 0.5f;
    static constexpr float kTaxPopupStay = 1.5f;
    static constexpr float kTaxPopupOut = 0.5f;
    // Income changes are summed over this window into one popup.
    static constexpr float kIncomePopupWindow = 0.25f;
    static constexpr float kPulseSeconds = 0.2f;

    // Builds the texts and icons and listens on the side's event manager; income popups go to the
    // HUD's event manager (none: no popups).
    explicit CCashDisplay(CGameSystemPointers* side, CEventManager* hudEvents = nullptr,
                          SPRITE_ALIGNMENT alignment = SPRITE_ALIGNMENT_CENTRE, bool shiftIncome = false);
    // Deletes the pulse tween and the children.
    ~CCashDisplay() override;

    // The width the money's figure may take from where it starts (0: any); a wider figure is drawn
    // smaller, its icon with it.
    void SetCashRoom(float width);

    // Money, highlight pulses, income, multiplier and the income popup.
    void Process(const SGameTime& time) override;

    void HandleEvent(CIncomeChangedEvent* event, bool& handled) override;
    void HandleEvent(CHighlightCashGain* event, bool& handled) override;
    void HandleEvent(CTaxEffectEvent* event, bool& handled) override;

    // --- Texts ---
    // The tax popup's text: "+" for 0 or more, "-" below, then "$" and the whole part of the
    // absolute amount.
    static std::string FormatTaxText(double amount);
    // "x%d" for a whole multiplier, else one decimal cut (not rounded): 1.25 reads "x1.2".
    static std::string FormatMultiplier(float multiplier);
    // "$%d" of the whole part of |amount| when it is whole, else "$%.1f".
    static std::string FormatIncomePopup(float amount);

    // --- Queries ---
    CTextObject* GetCashText() const { return m_pCashText; }
    CTextObject* GetIncomeText() const { return m_pIncomeText; }
    CTextObject* GetMultiplierText() const { return m_pMultiplierText; }
    CTextObject* GetHighlightCopy() const { return m_pHighlightCopy; }
    CTransitioningObject* GetTaxHolder() const { return m_pTaxHolder; }
    double GetShownMoney() const { return m_LastMoney; }
    // The income change collected for the next popup.
    float GetPendingIncomeChange() const { return m_PendingIncomePopup; }
    bool IsHighlighting() const { return m_bHighlight; }
    int32_t GetHighlightPulses() const { return m_PulsesLeft; }
    bool IsPulsing() const { return m_PulseTween != -1; }
    // The text of the latest tax popup; empty before the first.
    const std::string& GetTaxPopupText() const { return m_TaxPopupText; }
    // Whether the latest tax popup shows a gain (green) or a loss.
    bool IsTaxPopupGain() const { return m_bTaxPopupGain; }

protected:
    void _DeleteChildrenInternal() override;

private:
    // Draws the money's figure at its own size, or smaller where it is wider than its room.
    void FitCash();
    // Sends the popup of the pending amount to the HUD's effect display.
    void ShowIncomePopup(float amount);

    CGameSystemPointers* m_pSide;
    CFontManager* m_pFonts = nullptr;
    CTextureManager* m_pTextures = nullptr;
    CTransitions* m_pTransitions = nullptr;
    CEventManager* m_pSideEvents = nullptr;
    CEventManager* m_pHudEvents = nullptr;
    CTextObject* m_pCashText = nullptr;       // child
    CTextObject* m_pIncomeText = nullptr;     // child
    CTextObject* m_pMultiplierText = nullptr; // child of the income text
    CTextObject* m_pHighlightCopy = nullptr;  // child of the cash text while highlighting
    CTransitioningObject* m_pTaxHolder = nullptr;
    float m_CashRoom = 0.0f;
    double m_LastMoney = 0.0;
    int m_PulseTween = -1;
    bool m_bHighlight = false;
    int32_t m_PulsesLeft = -1;
    float m_PulseValue = 1.0f;
    float m_PendingIncomePopup = 0.0f;
    float m_PopupTimer = 0.0f;
    std::string m_TaxPopupText;
    bool m_bTaxPopupGain = true;
};
