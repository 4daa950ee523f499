#pragma once

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardAnimator.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"

class CTransitions;

// One cell of a card grid or deck strip: a list item that holds one card widget (or none, for an
// empty deck slot) and the animator that flips it to another face. Main thread only.
class CBattleCardListItem : public CUIListItem
{
public:
    // The extra node (a slot background, or null) and the card (or null) become children; the
    // card becomes the animator's card, and swapped-out cards are deleted.
    CBattleCardListItem(CVec2 size, CBasePositionableObject* extra, CBattleCardDisplayItem* card,
                        CTransitions* transitions);
    ~CBattleCardListItem() override;

    // Runs the animator only.
    void Process(const SGameTime& time) override;
    // While a flip shows a node other than the held card, draws that node too.
    void DrawAnimator();

    // The card the item holds: the last card a queued flip will swap in, else the card shown
    // (null for an empty slot). Read from the animator, so a dropped flip leaves nothing dangling.
    CBasePositionableObject* GetCard() const;
    CBattleCardDisplayItem* GetCardItem() const;
    // Shows the node at once (a child of the item; null empties the slot); the card shown before is
    // deleted. While a flip is queued, the node replaces the card it will swap in instead.
    void SetCard(CBasePositionableObject* card);
    // Queues a flip of the duration that swaps to the card half way (the card waits hidden).
    void FlipTo(CBasePositionableObject* card, int animationType, float seconds);
    CBattleCardAnimator& GetAnimator() { return m_animator; }
    const CBattleCardAnimator& GetAnimator() const { return m_animator; }

    eBattleCardLockType m_lockType = eBCLT_Unlocked; // recorded when the card was made

private:
    CBattleCardAnimator m_animator;
};
