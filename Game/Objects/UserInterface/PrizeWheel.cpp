#include "Game/Objects/UserInterface/PrizeWheel.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"

namespace
{
// The angle in [0, 360).
float Wrapped(float degrees)
{
    const float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}
} // namespace

CPrizeWheel::CPrizeWheel(SSpriteInfo* face, SSpriteInfo* pointer)
{
    m_pFace = AddChild(std::make_unique<CSprite>(CVec2(0.0f, 0.0f), face, false));
    // The pointer's tip reaches a little into the top sector.
    auto* marker = AddChild(std::make_unique<CSprite>(CVec2(0.0f, 0.0f), pointer, false));
    const float faceHalf = m_pFace->GetH() * 0.5f;
    marker->SetAlignmentY(SPRITE_ALIGNMENT_BOTTOM);
    marker->SetY(8.0f - faceHalf);
}

CPrizeWheel::~CPrizeWheel()
{
    m_pFace = nullptr;
    DeleteChildren();
}

void CPrizeWheel::Spin()
{
    m_eState = EState::Turning;
}

void CPrizeWheel::StopOn(int sector)
{
    // The rest angle brings the sector's centre, kSectorDegrees × sector clockwise from the top,
    // round to the top, after at least one more whole turn.
    const int wrapped = ((sector % kSectors) + kSectors) % kSectors;
    const float rest = Wrapped(-kSectorDegrees * static_cast<float>(wrapped));
    m_fFrom = m_fAngle;
    m_fTo = m_fAngle + kLeastLastTurn + Wrapped(rest - m_fAngle);
    // Easing out from the turning speed: the curve's first slope is twice the mean speed.
    m_fStopSeconds = 2.0f * (m_fTo - m_fFrom) / kTurnSpeed;
    m_fStopElapsed = 0.0f;
    m_eState = EState::Stopping;
}

void CPrizeWheel::Halt()
{
    m_eState = EState::Resting;
}

int CPrizeWheel::SectorUnderPointer(float angle)
{
    // The sector at k × kSectorDegrees stands at that plus the angle.
    const int nearest = static_cast<int>(std::lround(Wrapped(-angle) / kSectorDegrees));
    return nearest % kSectors;
}

CPrizeWheel::EPrize CPrizeWheel::PrizeOf(int sector)
{
    return ((sector % kSectors) + kSectors) % kSectors % 2 == 0 ? EPrize::Medallions : EPrize::Energy;
}

int CPrizeWheel::SectorFor(EPrize prize, int32_t draw)
{
    const int first = prize == EPrize::Medallions ? 0 : 1;
    const int pick = static_cast<int>((draw < 0 ? -(draw + 1) : draw) % (kSectors / 2));
    return first + 2 * pick;
}

void CPrizeWheel::Process(const SGameTime& time)
{
    CBasePositionableObject::Process(time);
    if (m_eState == EState::Turning)
    {
        // Kept small, so that a long wait loses no precision.
        m_fAngle = Wrapped(m_fAngle + kTurnSpeed * time.fDeltaTime);
    }
    else if (m_eState == EState::Stopping)
    {
        m_fStopElapsed += time.fDeltaTime;
        const float t = m_fStopSeconds > 0.0f ? std::fmin(m_fStopElapsed / m_fStopSeconds, 1.0f) : 1.0f;
        m_fAngle = m_fFrom + (m_fTo - m_fFrom) * (1.0f - (1.0f - t) * (1.0f - t));
        if (t >= 1.0f)
        {
            m_fAngle = Wrapped(m_fTo);
            m_eState = EState::Resting;
        }
    }
    if (m_pFace != nullptr)
        m_pFace->SetAngle(m_fAngle);
}
