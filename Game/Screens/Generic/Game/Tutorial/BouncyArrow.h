#pragma once

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CCompoundSprite;
struct SCompoundSprite;

// The tower tutorial's pointer: a node holding one compound sprite whose own looping timeline
// makes it bounce. The tutorial places the node and turns it to point at something.
class CBouncyArrow : public CBasePositionableObject
{
public:
    // The sprite is built from the layout (null gives an empty sprite) and starts its timeline
    // from the beginning, looping.
    explicit CBouncyArrow(SCompoundSprite* layout);
    ~CBouncyArrow() override;

    // Counts the lifetime down when one is set; the arrow hides itself once it has passed.
    void Process(const SGameTime& time) override;

    CCompoundSprite* GetSprite() const { return m_pSprite; }
    float GetLifetime() const { return m_fLifetime; }
    void SetLifetime(float seconds) { m_fLifetime = seconds; }

private:
    CCompoundSprite* m_pSprite = nullptr; // child of the arrow
    float m_fElapsed = 0.0f;
    float m_fLifetime = -1.0f; // negative: never hides itself
};
