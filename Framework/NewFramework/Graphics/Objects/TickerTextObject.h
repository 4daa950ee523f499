#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"

// Where a ticker's scrolling text stands; the values are also its bits in the pause mask.
struct ETickerState
{
    enum Enum : uint32_t
    {
        NextCopyEntered = 1, // the next copy has come into the window
        StartAtLeftEdge = 2, // the text's start is at (or scrolling past) the window's left edge
        EndInWindow = 4,     // the text's end is inside the window
        GapPassing = 8       // the first copy has left the window and the gap is passing
    };
};

// A text shown through a window of fixed width. A text wider than the window scrolls left for
// ever, drawn twice with a gap so that the next copy follows the first, like a news ticker; it
// can pause for a while as it enters the states named in the pause mask. Owners set the public
// settings directly.
class CTickerTextObject : public CTextObject
{
public:
    CTickerTextObject(const std::shared_ptr<CFont>& font, const std::string& text, const float& windowWidth,
                      const float& speed);

    // Enters the state; when its bit is in the pause mask the pause starts, and entering the start
    // state then shows the text from its beginning again.
    void ChangeState(ETickerState::Enum state);

    // --- Per frame ---
    // Scrolls by the frame time unless paused, stopped or fitting plainly, and steps the states.
    void Process(const SGameTime& time) override;
    // Draws both copies clipped to the window (or the text plainly when it fits and may stay still).
    void Draw(bool drawChildren) override;

    // --- Queries ---
    ETickerState::Enum GetState() const { return m_eState; }
    float GetOffset() const { return m_fOffset; }
    float GetPauseTimer() const { return m_fPauseTimer; }
    float GetWindowWidth() const { return m_fWindowWidth; }
    // For owners that lay the ticker out again as their space changes.
    void SetWindowWidth(float width) { m_fWindowWidth = std::max(0.0f, width); }
    float GetSpeed() const { return m_fSpeed; }

private:
    // Whether the text fits the window and is meant to stand still then.
    bool IsStaticFit() const;
    void StartPause();

    float m_fWindowWidth; // points
    float m_fSpeed;       // points per second

public:
    float m_fGap = 50.0f;          // points between the end of one copy and the start of the next
    float m_fPauseDuration = 2.0f; // seconds
    uint32_t m_uPauseMask = 0;     // the states whose entry pauses, by their bits
    bool m_bStaticWhenFits = false;
    bool m_bRunning = true;

private:
    float m_fOffset = 0.0f;     // how far the first copy has moved left
    float m_fPauseTimer = 0.0f; // seconds of pause left
    ETickerState::Enum m_eState = ETickerState::StartAtLeftEdge;
};
