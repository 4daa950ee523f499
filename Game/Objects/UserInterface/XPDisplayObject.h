#pragma once

#include <memory>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"

class CFont;
class CGameSystemPointers;
class CTextObject;

// An experience figure: a label followed by a number that counts from a base value up by a
// bonus (the experience a match earned), as the end of a match and the lobby's rematch show it.
// Totals saturate at the largest 64-bit value rather than wrap.
class CXPDisplayObject : public CBasePositionableObject
{
public:
    // A new display of base, waiting to count the bonus on StartTransition over countTime
    // seconds; the caller owns it. The type and alignment are the number's (CValueDisplay).
    static CXPDisplayObject* Build(long long base, long long bonus, float countTime,
                                   CValueDisplay::eValueDisplayType type, SPRITE_ALIGNMENT alignment, const char* label,
                                   std::shared_ptr<CFont> font, CGameSystemPointers* pointers);
    ~CXPDisplayObject() override;

    // Starts counting base + bonus after the delay (seconds of frame time).
    void StartTransition(float delay);
    // Adds to the bonus; a count already started goes on to the new total.
    void AddBonusValue(long long bonus);

    // The number shown now, and where the count ends.
    long long GetShownValue() const { return m_pValue->GetValue(); }
    long long GetTotal() const;
    const std::string& GetLabel() const;
    CValueDisplay* GetValueDisplay() const { return m_pValue; }
    bool HasStarted() const { return m_bStarted; }

private:
    CXPDisplayObject() = default;

    long long m_llBase = 0;
    long long m_llBonus = 0;
    float m_fCountTime = 0.0f;
    bool m_bStarted = false;
    CTextObject* m_pLabel = nullptr;   // a child
    CValueDisplay* m_pValue = nullptr; // a child
};
