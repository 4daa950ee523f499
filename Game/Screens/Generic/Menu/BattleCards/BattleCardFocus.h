#pragma once

#include <functional>
#include <string>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardAnimator.h"

class CBasePositionableObject;
class CBattleCardDisplayItem;
class CBattleCardListItem;
class CGameSystemPointers;
class CTransitions;
struct SBattleCardInfo;

// The press on a list card and the enlarged copy of it that a held touch or a resting pointer
// brings up, as the deck editor and the locked-card popup show them. The touched card shrinks a
// little while it is pressed; the focus card is a full-size, highlighted copy in a holder node that
// the animator grows in, flips from card to card and shrinks away, with a highlighted mini copy
// over the list card. The focus is known by the card's name, so a card list built anew never
// leaves it reading a freed record. The screen decides when; this piece only shows. Main thread.
class CBattleCardFocus
{
public:
    CBattleCardFocus(CGameSystemPointers* pointers, CTransitions* transitions);
    ~CBattleCardFocus();
    CBattleCardFocus(const CBattleCardFocus&) = delete;
    CBattleCardFocus& operator=(const CBattleCardFocus&) = delete;

    // --- The touched card ---
    // The candidate (the screen has ruled out what may not be touched) becomes the touched card:
    // the last one scales back to (1, 1) and the new one to (0.9, 0.9), each in 0.1 s, and the hold
    // starts again. The same candidate again changes nothing.
    void SetTouched(CBattleCardListItem* candidate);
    // Forgets the touched card without touching it (its list was rebuilt or is going).
    void ForgetTouched();
    CBattleCardListItem* GetTouched() const { return m_touched; }
    // How long the touched card has been held, in seconds; screens use -1 while the focus closes.
    float GetHold() const { return m_hold; }
    void SetHold(float seconds) { m_hold = seconds; }
    void AddHold(float seconds) { m_hold += seconds; }

    // --- The focus card ---
    // Shows the card large at the target: the large copy stands in its holder at the y that
    // largeY gives for it; a swap under way takes the new holder instead and a shown focus card
    // flips to it (both then move to the target in 0.05 s); otherwise the holder grows in under the
    // layer. The mini copy is made anew at miniAt in the layer, drawn over the list card there.
    // True when no focus card was shown before.
    bool Show(const SBattleCardInfo& card, CVec2 target, CVec2 miniAt, CBasePositionableObject& layer,
              const std::function<float(const CBattleCardDisplayItem& large)>& largeY);
    // Whether a focus card is shown, and whether it shows the card of that name.
    bool IsShown() const { return m_mini != nullptr; }
    bool ShowsCard(const std::string& name) const { return IsShown() && name == m_cardName; }
    // The large card shrinks away in the seconds; Drop follows once the animator is idle.
    void ShrinkOut(float seconds);
    // The large card is swapped away (deleted) and the mini copy deleted.
    void Drop();
    // Every animation is cleared first, then Drop.
    void Reset();
    // The mini copy leaves its layer and is deleted; owners call it before they clear the layer.
    void DropMini();

    CBattleCardAnimator& GetAnimator() { return m_animator; }
    const CBattleCardAnimator& GetAnimator() const { return m_animator; }
    CBattleCardDisplayItem* GetMini() const { return m_mini; }

private:
    CGameSystemPointers* m_pointers = nullptr;
    CBattleCardAnimator m_animator;           // deletes the holders it swaps out
    CBattleCardDisplayItem* m_mini = nullptr; // owned, drawn in the layer Show was given
    std::string m_cardName;
    CBattleCardListItem* m_touched = nullptr;
    float m_hold = 0.0f;
};
