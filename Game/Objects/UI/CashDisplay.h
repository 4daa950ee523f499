#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/HighlightCashGain.h"
#include "Game/Events/IncomeChangedEvent.h"
#include "Game/Events/TaxEffectEvent.h"

class CGameSystemPointers;
struct SGameTime;

// The HUD's cash display of one side: its money, base income and income multiplier read from the
// side's game profile every frame, the income change it shows next, the highlight of money gains
// and the tax popup. So far the state it shows, not its sprites.
class CCashDisplay : public CObserver<CTaxEffectEvent>,
                     public CObserver<CIncomeChangedEvent>,
                     public CObserver<CHighlightCashGain>
{
public:
    // How long the tax popup comes in, stays and goes, in seconds.
    static constexpr float kTaxPopupIn = 0.5f;
    static constexpr float kTaxPopupStay = 1.5f;
    static constexpr float kTaxPopupOut = 0.5f;

    // Listens on the side's event manager.
    explicit CCashDisplay(CGameSystemPointers* side);

    // Reads the side's money and income; runs the tax popup's time.
    void Process(const SGameTime& time);

    // The tax popup's text: "+" for 0 or more, "-" below, then "$" and the whole part of the
    // absolute amount.
    static std::string FormatTaxText(double amount);

    void HandleEvent(CTaxEffectEvent* event, bool& handled) override;
    void HandleEvent(CIncomeChangedEvent* event, bool& handled) override;
    void HandleEvent(CHighlightCashGain* event, bool& handled) override;

    double GetShownMoney() const { return m_Money; }
    double GetShownIncome() const { return m_Income; }
    float GetShownIncomeMultiplier() const { return m_IncomeMultiplier; }
    // The income change counted for the next income display.
    float GetPendingIncomeChange() const { return m_PendingIncomeChange; }
    bool IsHighlighting() const { return m_bHighlight; }
    int32_t GetHighlightPulses() const { return m_HighlightPulses; }
    // Empty when no tax popup shows.
    const std::string& GetTaxPopupText() const { return m_TaxPopupText; }
    // Whether the popup shows a gain (green) or a loss.
    bool IsTaxPopupGain() const { return m_bTaxPopupGain; }

private:
    CGameSystemPointers* m_pSide; // not owned
    double m_Money = 0.0;
    double m_Income = 0.0;
    float m_IncomeMultiplier = 1.0f;
    float m_PendingIncomeChange = 0.0f;
    bool m_bHighlight = false;
    int32_t m_HighlightPulses = 0;
    std::string m_TaxPopupText;
    bool m_bTaxPopupGain = true;
    float m_TaxPopupTime = 0.0f; // since the popup came
};
