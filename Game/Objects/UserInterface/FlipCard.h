#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CCompoundSprite;
struct SCompoundSprite;
struct SGameTime;

// A card that shows one of its sides and turns over from one side to another by playing a flip
// animation. In each flip animation the part with id 1 carries the side turning away and the part
// with id 2 the side turning in; the timeline's end shows part 2. Sides not on show are parked,
// hidden, under a holder node. The card decides nothing about what its sides show.
//
// The animations and sides belong to the scene tree that holds the card (deleted with it), not to
// the card. Needs at least one animation and one side, none of them null. Main thread only.
class CFlipCard : public CBasePositionableObject
{
public:
    // from side → to side → animation; a pair not listed flips with animation 0.
    using tTransitions = std::map<uint32_t, std::map<uint32_t, uint32_t>>;

    CFlipCard(const std::vector<CCompoundSprite*>& sprites, const std::vector<CBasePositionableObject*>& sides,
              const tTransitions& transitions);
    ~CFlipCard() override;

    // Turns the card over to the side; ignored while a flip is under way, for an index past the
    // sides, or for the side on show.
    void Flip(unsigned int side);
    // Shows the side at once, at the end pose of the animation that leads there; ignored only for
    // an index past the sides. Ends a flip under way (its side would be parked otherwise).
    void ForceFlip(unsigned int side);
    // Deletes the side at the index and puts the new one in its place (attached where the old one
    // was); an empty slot only stores it. The index must be below the number of sides.
    void ReplaceSide(unsigned int sideIndex, CBasePositionableObject* side);
    // Rebuilds animation i from another definition (a greyed card), keeping its parts' whole
    // second; side i is put on its part 1. The index must name both a side and an animation.
    void UpdateSideSprite(unsigned int index, SCompoundSprite* definition);
    // Parks every side under the holder, side 0 visible and the others hidden.
    void Unhook();

    // Ends an animated flip once its animation has stopped.
    void Process(const SGameTime& time) override;

    CBasePositionableObject* m_pSideHolder = nullptr;
    std::vector<CCompoundSprite*> m_Sprites;
    std::vector<CBasePositionableObject*> m_Sides;
    tTransitions m_Transitions;
    uint32_t m_iCurrentSide = 0;
    uint32_t m_iTargetSide = 0;
    bool m_bFlipping = false;

private:
    // The animation that turns `from` into `to`; an unlisted pair is added with animation 0.
    uint32_t TransitionFor(uint32_t from, uint32_t to);
    // Puts the side on the part of the animation (ids 1 and 2), visible.
    void AttachToPart(uint32_t side, uint32_t animation, unsigned int partId);
    void Park(uint32_t side, bool visible);
};
