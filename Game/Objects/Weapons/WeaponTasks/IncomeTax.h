#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/CashBonusGiven.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CGameSystemPointers;

// "IncomeTax": at one regular income payment, moves an amount equal to its side's base income
// from that side's money to the opponent's, shows the tax on both sides, fires its children and
// ends. Taxes fired one after another on a board take successive payments, one each. On the
// beneficiary's own client it follows the beneficiary's payments; elsewhere the taxed side's.
class CIncomeTax : public CWeaponTask, public CObserver<CCashBonusGiven>
{
public:
    CIncomeTax() = default;
    CIncomeTax(const CIncomeTax& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Picks the sides, counts the taxes already waiting on the board and starts listening.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // Takes the tax at its payment; the handled flag is left alone.
    void HandleEvent(CCashBonusGiven* event, bool& handled) override;

    int32_t m_PaymentsToSkip = 0;
    double m_TaxAmount = 0.0; // recorded when the tax is taken
    bool m_bLocalPlayerBenefits = false;
    CGameSystemPointers* m_pBeneficiarySide = nullptr;
    CGameSystemPointers* m_pTaxedSide = nullptr;
};

// Reports a tax the local player received ("incomeTax"), with the money read after it moved.
void income_tax_analytics(CGameSystemPointers* player, CGameSystemPointers* opponent, double amount);
