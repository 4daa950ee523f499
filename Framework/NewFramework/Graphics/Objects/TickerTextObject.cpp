#include "Framework/NewFramework/Graphics/Objects/TickerTextObject.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"

CTickerTextObject::CTickerTextObject(const std::shared_ptr<CFont>& font, const std::string& text,
                                     const float& windowWidth, const float& speed)
    : CTextObject(font, text), m_fWindowWidth(windowWidth), m_fSpeed(speed)
{
}

void CTickerTextObject::ChangeState(ETickerState::Enum state)
{
    m_eState = state;
    if ((m_uPauseMask & state) == 0)
        return;
    StartPause();
    if (state == ETickerState::StartAtLeftEdge)
        m_fOffset = 0.0f;
}

void CTickerTextObject::Process(const SGameTime& time)
{
    const float dt = time.fDeltaTime;
    // Lay the text out and measure it against the window.
    RefreshVertices();
    const float w = GetW();
    const float v = m_fWindowWidth;
    // A text that fits stands still.
    if (IsStaticFit())
    {
        m_fOffset = 0.0f;
        m_fPauseTimer = 0.0f;
        return;
    }
    // A stopped ticker stays where it is.
    if (!m_bRunning)
        return;
    // Wait out a pause.
    if (m_fPauseTimer != 0.0f)
    {
        m_fPauseTimer -= dt;
        if (m_fPauseTimer < 0.0f)
            m_fPauseTimer = 0.0f;
        return;
    }
    // Scroll by the frame's distance.
    m_fOffset += dt * m_fSpeed;
    // Both measured from the window's left edge.
    const float rem = w - m_fOffset;
    const float lead = rem < 0.0f ? w - m_fOffset + m_fGap : -m_fOffset;
    // The second copy becomes the first.
    if (m_fOffset > w + m_fGap)
        m_fOffset -= w + m_fGap;
    // Move on to the next state as the text's ends cross the window's edges.
    switch (m_eState)
    {
    case ETickerState::StartAtLeftEdge:
        if (v >= rem)
            ChangeState(ETickerState::EndInWindow);
        break;
    case ETickerState::EndInWindow:
        if (rem <= 0.0f)
            ChangeState(ETickerState::GapPassing);
        break;
    case ETickerState::GapPassing:
        if (v >= lead)
            ChangeState(ETickerState::NextCopyEntered);
        break;
    case ETickerState::NextCopyEntered:
        if (lead <= 0.0f)
            ChangeState(ETickerState::StartAtLeftEdge);
        break;
    }
}

void CTickerTextObject::Draw(bool drawChildren)
{
    // A text that fits draws as plain text.
    RefreshVertices();
    if (IsStaticFit())
    {
        CTextObject::Draw(drawChildren);
        return;
    }
    const float w = GetW();
    const float v = m_fWindowWidth;
    const float h = GetH();

    // A wide text starts at the window's left edge whatever its alignment.
    float shift = 0.0f;
    if (w > v)
    {
        if (m_eAlignmentX == SPRITE_ALIGNMENT_RIGHT)
            shift = w - v;
        else if (m_eAlignmentX == SPRITE_ALIGNMENT_CENTRE)
            shift = (w - v) / 2.0f;
    }

    // Clip to the window, placed by the alignment.
    const CVec3 p = GetPosConcat();
    float left = p.x;
    if (m_eAlignmentX == SPRITE_ALIGNMENT_RIGHT)
        left = p.x - v;
    else if (m_eAlignmentX == SPRITE_ALIGNMENT_CENTRE)
        left = p.x - v / 2.0f;
    float top = p.y;
    if (m_eAlignmentY == SPRITE_ALIGNMENT_BOTTOM)
        top = p.y - h;
    else if (m_eAlignmentY == SPRITE_ALIGNMENT_CENTRE)
        top = p.y - m_vHalfSize.y * m_vScale.y;
    CRenderSystem::BeginScissor(left, top, v, h);

    // Draw the text and its following copy, then restore the position.
    const float x0 = m_vPosition.x;
    SetX(shift + x0 - m_fOffset);
    CTextObject::Draw(drawChildren);
    SetX(shift + x0 - m_fOffset + w + m_fGap);
    CTextObject::Draw(drawChildren);
    SetX(x0);
    CRenderSystem::EndScissor();
}

bool CTickerTextObject::IsStaticFit() const
{
    return m_bStaticWhenFits && m_fWindowWidth >= GetW();
}

void CTickerTextObject::StartPause()
{
    m_fPauseTimer = m_fPauseDuration;
}
