#include "Game/Objects/UI/CashDisplay.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Utilities/AmountConversions.h"

namespace
{
// Changes smaller than this are shown only when a task made them or the match plays cards.
constexpr float kCashDisplayShownChange = 20.0f;
} // namespace

CCashDisplay::CCashDisplay(CGameSystemPointers* side) : m_pSide(side)
{
    CEventManager* events = side != nullptr ? side->m_pEventManager : nullptr;
    CObserver<CTaxEffectEvent>::Subscribe(events);
    CObserver<CIncomeChangedEvent>::Subscribe(events);
    CObserver<CHighlightCashGain>::Subscribe(events);
}

void CCashDisplay::Process(const SGameTime& time)
{
    if (const CGameProfile* profile = m_pSide != nullptr ? m_pSide->m_pGameProfile : nullptr)
    {
        m_Money = profile->GetMoney();
        m_Income = profile->GetBaseIncome();
        m_IncomeMultiplier = profile->GetIncomeMultiplier();
    }
    if (m_TaxPopupText.empty())
        return;
    m_TaxPopupTime += time.fDeltaTime;
    if (m_TaxPopupTime >= kTaxPopupIn + kTaxPopupStay + kTaxPopupOut)
        m_TaxPopupText.clear();
}

std::string CCashDisplay::FormatTaxText(double amount)
{
    const char* sign = amount >= 0.0 ? "+" : "-";
    return StringHelper::Format("%s$%d", sign, AmountConversions::TruncateToInt32(std::fabs(amount)));
}

void CCashDisplay::HandleEvent(CTaxEffectEvent* event, bool& /*handled*/)
{
    m_TaxPopupText = FormatTaxText(event->m_Amount);
    m_bTaxPopupGain = event->m_Amount >= 0.0;
    m_TaxPopupTime = 0.0f;
}

void CCashDisplay::HandleEvent(CIncomeChangedEvent* event, bool& /*handled*/)
{
    const CGameRules* rules = m_pSide != nullptr ? m_pSide->m_pGameRules : nullptr;
    const bool cards = rules != nullptr && rules->GetInfo().UseCards;
    if (event->m_Kind == CIncomeChangedEvent::eKind_IncomeChangeTask || event->m_Change > kCashDisplayShownChange ||
        cards)
        m_PendingIncomeChange += event->m_Change;
}

void CCashDisplay::HandleEvent(CHighlightCashGain* event, bool& /*handled*/)
{
    m_bHighlight = event->m_bHighlight;
    m_HighlightPulses = event->m_Pulses;
}
