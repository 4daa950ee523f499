#pragma once

#include <cstdint>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CSprite;
struct SSpriteInfo;

// The daily prize wheel as drawn: a face of kSectors sectors, medallions and energy in turn from
// the top clockwise, turning under a fixed pointer at its top. It turns while the prize is drawn
// elsewhere, then slows to rest with the prize's sector under the pointer, without a jump in its
// speed. The node is the wheel's centre; the face is its child, the pointer stands above it.
class CPrizeWheel : public CBasePositionableObject
{
public:
    // What a sector holds.
    enum class EPrize
    {
        Medallions,
        Energy
    };

    static constexpr int kSectors = 8;
    static constexpr float kSectorDegrees = 360.0f / kSectors;
    // Degrees a second while the prize is awaited, and the least turn of the slowing down.
    static constexpr float kTurnSpeed = 540.0f;
    static constexpr float kLeastLastTurn = 360.0f;

    // Either picture may be null (nothing is drawn for it).
    CPrizeWheel(SSpriteInfo* face, SSpriteInfo* pointer);
    // Deletes the face and the pointer, which it made.
    ~CPrizeWheel() override;

    // --- Commands ---
    // Turns at kTurnSpeed until told where to stop.
    void Spin();
    // Slows down to rest with the sector under the pointer; a sector out of range is taken modulo.
    void StopOn(int sector);
    // Stops where it is: no prize to show.
    void Halt();

    // --- Queries ---
    bool IsTurning() const { return m_eState != EState::Resting; }
    bool IsSlowingDown() const { return m_eState == EState::Stopping; }
    // The face's turn clockwise, in degrees.
    float GetAngle() const { return m_fAngle; }
    CSprite* GetFace() const { return m_pFace; }
    // The sector under the pointer when the face is turned by the angle.
    static int SectorUnderPointer(float angle);
    static EPrize PrizeOf(int sector);
    // One of the prize's sectors, chosen by a draw of the visual random source.
    static int SectorFor(EPrize prize, int32_t draw);

    // Turns the face by the frame's time.
    void Process(const SGameTime& time) override;

private:
    enum class EState
    {
        Resting,
        Turning,
        Stopping
    };

    CSprite* m_pFace = nullptr; // child
    EState m_eState = EState::Resting;
    float m_fAngle = 0.0f;
    // The slowing down: from one angle to the other over its time, easing out.
    float m_fFrom = 0.0f;
    float m_fTo = 0.0f;
    float m_fStopSeconds = 0.0f;
    float m_fStopElapsed = 0.0f;
};
