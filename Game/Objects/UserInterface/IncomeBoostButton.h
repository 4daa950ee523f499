#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"

class CGameSystemPointers;
class CSprite;
class CTextObject;

// One income boost on the boost screen: its amount, price and cooldown. It decides from the side's
// profile and rules whether the boost can be bought now, records a purchase, and shows its state:
// yellow when it can be bought, red when the money is short, greyed while it cannot be bought, with
// a fill that rises over the button as the cooldown passes.
class CIncomeBoostButton : public CSpriteButton
{
public:
    CIncomeBoostButton(CInput* input, const std::string& name, CGameSystemPointers* pointers, const unsigned& boost,
                       const unsigned& cost, const float& cooldown);
    ~CIncomeBoostButton() override;

    // Whether the boost still fits under the rules' maximum income.
    bool IsUnderMaxIncome() const;
    // Whether the boost can be bought now, apart from the money.
    bool IsReady() const;
    // Records a purchase of this boost amount at the side's match clock; buttons of the same
    // amount share it.
    void Use();
    // The cooldown passed, 0 right after a purchase to 1 when over; 1 for a cooldown of 0.
    float GetCooldownProgress() const;

    // The frames and the cost colour follow the state.
    void Process(const SGameTime& time) override;
    // The button, the fill revealed from its bottom edge by the progress, then the texts.
    void Draw(bool drawChildren) override;

    unsigned GetBoost() const { return m_uBoost; }
    unsigned GetCost() const { return m_uCost; }
    float GetCooldown() const { return m_fCooldown; }
    CTextObject* GetCostText() const { return m_pCostText; }
    CTextObject* GetBoostText() const { return m_pBoostText; }
    CSprite* GetCooldownFill() const { return m_pCooldownFill; }
    CBasePositionableObject* GetTextHolder() const { return m_pTextHolder; }

private:
    double GetMoney() const;
    double GetClock() const;

    CTextObject* m_pCostText = nullptr;               // child of the holder
    CGameSystemPointers* m_pPointers;                 // the side's
    CSprite* m_pCooldownFill = nullptr;               // child of the button
    CBasePositionableObject* m_pTextHolder = nullptr; // child of the button
    CTextObject* m_pBoostText = nullptr;              // child of the holder
    unsigned m_uBoost;
    unsigned m_uCost;
    float m_fCooldown;
};
