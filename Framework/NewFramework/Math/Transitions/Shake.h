#pragma once

#include <memory>

#include "Framework/NewFramework/Math/Types/Vec3.h"

class CPerlin;
struct SGameTime;

// A shake that fades out: an intensity the owner raises, decaying over time, turned into a smooth
// random offset and angle by Perlin noise. The owner calls Process once a frame, then places its
// node at the offset (x and y) and turns it by the angle. Main thread only.
class CShake
{
public:
    // The four noise generators take consecutive seeds from the first number the seed draws.
    CShake(const CVec3& maximumOffset, float maximumAngle, float decay, unsigned int seed);
    virtual ~CShake();
    CShake(const CShake&) = delete;
    CShake& operator=(const CShake&) = delete;

    // Moves along the noise and, while there is intensity, lets it decay and recomputes the
    // offset and angle; at no intensity they keep their last values.
    void Process(const SGameTime& time);

    const CVec3& GetOffset() const { return m_vOffset; }
    float GetAngle() const { return m_fAngle; }
    double GetTime() const { return m_dTime; }

private:
    std::unique_ptr<CPerlin> m_pNoiseX;
    std::unique_ptr<CPerlin> m_pNoiseY;
    std::unique_ptr<CPerlin> m_pNoiseZ;
    std::unique_ptr<CPerlin> m_pNoiseAngle;
    CVec3 m_vMaximumOffset;    // per axis
    float m_fMaximumAngle = 0; // degrees
    float m_fDecay = 0;        // intensity per second

public:
    // The owner raises it and keeps it within 0 … 1; the square of it scales the shake.
    float m_fIntensity = 0.0f;

private:
    double m_dTime = 0.0; // the position along the noise
    CVec3 m_vOffset;
    float m_fAngle = 0.0f;
};
