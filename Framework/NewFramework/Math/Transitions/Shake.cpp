#include "Framework/NewFramework/Math/Transitions/Shake.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Math/Random/Perlin.h"
#include "Framework/NewFramework/Math/Random/RandomNumberGenerator.h"

namespace
{
constexpr int kOctaves = 4;
constexpr double kPersistence = 0.5;
// How fast the shake runs along the noise, in noise units per second.
constexpr double kNoiseSpeed = 10.0;

unsigned int FirstDraw(unsigned int seed)
{
    CRandomNumberGenerator random(seed);
    return random.GetRandomUint();
}

// One axis of the shake: the noise scaled to about -1 … 1, times the maximum and the factor.
float ShakeValue(const CPerlin& noise, double time, float maximum, double factor)
{
    return static_cast<float>(static_cast<double>(maximum) * (2.0 * noise.noise(time, 0.0) * factor));
}
} // namespace

CShake::CShake(const CVec3& maximumOffset, float maximumAngle, float decay, unsigned int seed)
    : m_vMaximumOffset(maximumOffset), m_fMaximumAngle(maximumAngle), m_fDecay(decay)
{
    const unsigned int first = FirstDraw(seed);
    m_pNoiseX = std::make_unique<CPerlin>(kOctaves, first, kPersistence);
    m_pNoiseY = std::make_unique<CPerlin>(kOctaves, first + 1, kPersistence);
    m_pNoiseZ = std::make_unique<CPerlin>(kOctaves, first + 2, kPersistence);
    m_pNoiseAngle = std::make_unique<CPerlin>(kOctaves, first + 3, kPersistence);
}

CShake::~CShake() = default;

void CShake::Process(const SGameTime& time)
{
    const float dt = time.fDeltaTime;
    // Move along the noise.
    m_dTime += kNoiseSpeed * static_cast<double>(dt);
    // The square makes the shake fall away quickly at the end of its decay.
    if (!(m_fIntensity > 0.0f))
        return;
    m_fIntensity = std::max(0.0f, m_fIntensity - dt * m_fDecay);
    const double k = static_cast<double>(m_fIntensity) * static_cast<double>(m_fIntensity);
    m_vOffset.x = ShakeValue(*m_pNoiseX, m_dTime, m_vMaximumOffset.x, k);
    m_vOffset.y = ShakeValue(*m_pNoiseY, m_dTime, m_vMaximumOffset.y, k);
    m_vOffset.z = ShakeValue(*m_pNoiseZ, m_dTime, m_vMaximumOffset.z, k);
    m_fAngle = ShakeValue(*m_pNoiseAngle, m_dTime, m_fMaximumAngle, k);
}
