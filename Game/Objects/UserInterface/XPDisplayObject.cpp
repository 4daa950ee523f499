#include "Game/Objects/UserInterface/XPDisplayObject.h"

#include <limits>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"

namespace
{
// The label sits this far left of the number.
constexpr float kXPLabelGap = 6.0f;

long long SaturatingSum(long long a, long long b)
{
    long long sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
    return sum;
}
} // namespace

CXPDisplayObject* CXPDisplayObject::Build(long long base, long long bonus, float countTime,
                                          CValueDisplay::eValueDisplayType type, SPRITE_ALIGNMENT alignment,
                                          const char* label, std::shared_ptr<CFont> font, CGameSystemPointers* pointers)
{
    auto* display = new CXPDisplayObject();
    display->m_llBase = base;
    display->m_llBonus = bonus;
    display->m_fCountTime = countTime;
    display->m_pLabel = new CTextObject(CVec2(-kXPLabelGap, 0.0f), font, label != nullptr ? label : "");
    display->m_pLabel->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    display->m_pLabel->SetParent(display);
    display->m_pValue = new CValueDisplay(base, font, pointers, alignment, SPRITE_ALIGNMENT_LEFT, type, "", "", false);
    display->m_pValue->SetParent(display);
    return display;
}

CXPDisplayObject::~CXPDisplayObject()
{
    DeleteChildren();
}

long long CXPDisplayObject::GetTotal() const
{
    return SaturatingSum(m_llBase, m_llBonus);
}

const std::string& CXPDisplayObject::GetLabel() const
{
    return m_pLabel->GetText();
}

void CXPDisplayObject::StartTransition(float delay)
{
    m_bStarted = true;
    // Nothing to count: the base stays as it is.
    if (GetTotal() == m_pValue->GetValue())
        return;
    m_pValue->SetTargetValue(GetTotal(), delay <= 0.0f, m_fCountTime, delay);
}

void CXPDisplayObject::AddBonusValue(long long bonus)
{
    m_llBonus = SaturatingSum(m_llBonus, bonus);
    if (m_bStarted && GetTotal() != m_pValue->GetValue())
        m_pValue->SetTargetValue(GetTotal(), true, m_fCountTime, 0.0f);
}
