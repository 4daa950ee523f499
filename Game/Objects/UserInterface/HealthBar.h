#pragma once

#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Events/QuibEscapedEvent.h"

class CColouredQuad;
class CGameSystemPointers;
class CLightning;
class CScaledBar;
class CSprite;
class CTextObject;

// One side's lives as a green bar with the number beside it, read from the side's game profile
// every frame. It flashes red when a quib gets through and can carry two lightning bolts along the
// fill. Alignment 1 anchors the fill and the number at the left end, any other at the right end.
class CHealthBar : public CBasePositionableObject, public CObserver<CQuibEscapedEvent>
{
public:
    static constexpr float kFlashSeconds = 0.2f;
    static constexpr float kFillSpeed = 0.5f;
    // The fill overshoots the bar a little in the tablet layout, whose bar art is wider.
    static constexpr float kTabletFillFactor = 1.05f;

    // Subscribes to the side's escaped quibs. A maximum of 0 or less counts as 1 life.
    CHealthBar(CGameSystemPointers* side, float width, SPRITE_ALIGNMENT alignment, float maximumLives);
    // The children go with the bar.
    ~CHealthBar() override;

    // Lives text, fill target, flash.
    void Process(const SGameTime& time) override;
    // Flashes red unless the side's game has ended.
    void Flash();
    void HandleEvent(CQuibEscapedEvent* event, bool& handled) override;
    // The two bolts along the fill; the spectator HUD calls it once after placing the bar.
    void AddLightningEffect();

    // "%d" below 1000, else thousands with "k" (1500 reads "1k").
    static std::string FormatLives(int lives);
    // The fill's target for the lives: lives / maximum clamped to 0 ... 1, times the tablet factor
    // under the tablet paradigm. A maximum of 0 or less counts as 1.
    static float FillTarget(float lives, float maximumLives);

    CScaledBar* GetFill() const { return m_pFill; }
    CColouredQuad* GetFillQuad() const { return m_pFillQuad; }
    CTextObject* GetLivesText() const { return m_pLivesText; }
    CSprite* GetBackground() const { return m_pBackground; }
    float GetFlashTime() const { return m_fFlashTime; }
    float GetMaximumLives() const { return m_fMaximumLives; }

private:
    CGameSystemPointers* m_pSide;
    float m_fMaximumLives;
    CScaledBar* m_pFill = nullptr;        // child of the background
    CColouredQuad* m_pFillQuad = nullptr; // child of the fill
    float m_fFlashTime = 0.0f;            // seconds of red left
    CTextObject* m_pLivesText = nullptr;  // child of the background
    CSprite* m_pBackground = nullptr;     // child of the bar
    float m_fQuadWidth;
};
