#pragma once

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"

// A busy indicator: a sprite that turns by 45 degrees every 0.15 s.
class CSpinner : public CSprite
{
public:
    explicit CSpinner(const SSpriteInfo* frame);

    void Process(const SGameTime& time) override;

    float GetAccumulatedTime() const { return m_fAccumulated; }

private:
    float m_fAccumulated = 0.0f;
};
