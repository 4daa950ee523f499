#pragma once

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"

// The connection's strength beside the local player's name: the layout's animation holds one pose
// per strength (0 weak, 1 medium, 2 strong) and the average ping picks it every frame.
class CSignalDisplayObject : public CCompoundSprite
{
public:
    using CCompoundSprite::CCompoundSprite;

    void Process_r(const SGameTime& time) override;
    // The pose the last frame chose; -1 before the first.
    int GetShownStrength() const { return m_iStrength; }

private:
    int m_iStrength = -1;
};
