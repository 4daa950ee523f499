// Shake: a decaying intensity turned into a smooth random offset and angle.
#include <gtest/gtest.h>

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Math/Random/Perlin.h"
#include "Framework/NewFramework/Math/Random/RandomNumberGenerator.h"
#include "Framework/NewFramework/Math/Transitions/Shake.h"

namespace
{
const CVec3 kMaximumOffset(30.0f, 20.0f, 10.0f);
constexpr float kMaximumAngle = 10.0f;
constexpr float kDecay = 0.5f;
constexpr unsigned int kSeed = 777;

void Frames(CShake& shake, int count, float dt)
{
    SGameTime time;
    time.fDeltaTime = dt;
    for (int i = 0; i < count; ++i)
        shake.Process(time);
}

bool Moved(const CShake& shake)
{
    return shake.GetOffset() != CVec3() || shake.GetAngle() != 0.0f;
}
} // namespace

TEST(ShakeTest, FullIntensityLastsTwoSecondsAndIsAQuarterStrongAfterOne)
{
    CShake shake(kMaximumOffset, kMaximumAngle, kDecay, kSeed);
    shake.m_fIntensity = 1.0f;
    Frames(shake, 4, 0.25f);

    // After 1 s the intensity is 0.5, so the noise is scaled by 0.25; the noise has run 10 units.
    EXPECT_FLOAT_EQ(shake.m_fIntensity, 0.5f);
    EXPECT_DOUBLE_EQ(shake.GetTime(), 10.0);
    CRandomNumberGenerator random(kSeed);
    const unsigned int first = random.GetRandomUint();
    const CPerlin noiseX(4, first, 0.5);
    const CPerlin noiseY(4, first + 1, 0.5);
    const CPerlin noiseAngle(4, first + 3, 0.5);
    EXPECT_FLOAT_EQ(shake.GetOffset().x, static_cast<float>(30.0 * 2.0 * noiseX.noise(10.0, 0.0) * 0.25));
    EXPECT_FLOAT_EQ(shake.GetOffset().y, static_cast<float>(20.0 * 2.0 * noiseY.noise(10.0, 0.0) * 0.25));
    EXPECT_FLOAT_EQ(shake.GetAngle(), static_cast<float>(10.0 * 2.0 * noiseAngle.noise(10.0, 0.0) * 0.25));
    EXPECT_NE(shake.GetOffset().x, 0.0f);

    Frames(shake, 3, 0.25f);
    EXPECT_GT(shake.m_fIntensity, 0.0f);
    EXPECT_TRUE(Moved(shake));

    // At 2 s it has decayed away and stays still from then on.
    Frames(shake, 1, 0.25f);
    EXPECT_EQ(shake.m_fIntensity, 0.0f);
    EXPECT_FALSE(Moved(shake));
    Frames(shake, 20, 0.25f);
    EXPECT_FALSE(Moved(shake));
    EXPECT_DOUBLE_EQ(shake.GetTime(), 70.0);
}

TEST(ShakeTest, ShakesWithTheSameSeedMoveIdenticallyAndOtherSeedsDiffer)
{
    CShake a(kMaximumOffset, kMaximumAngle, kDecay, kSeed);
    CShake b(kMaximumOffset, kMaximumAngle, kDecay, kSeed);
    CShake c(kMaximumOffset, kMaximumAngle, kDecay, kSeed + 1);
    bool differs = false;
    for (CShake* shake : {&a, &b, &c})
        shake->m_fIntensity = 1.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        for (CShake* shake : {&a, &b, &c})
            Frames(*shake, 1, 1.0f / 60.0f);
        ASSERT_EQ(a.GetOffset(), b.GetOffset()) << frame;
        ASSERT_EQ(a.GetAngle(), b.GetAngle()) << frame;
        differs = differs || a.GetOffset() != c.GetOffset();
    }
    EXPECT_TRUE(differs);
}

TEST(ShakeTest, WithoutIntensityTheLastOffsetIsKept)
{
    CShake shake(kMaximumOffset, kMaximumAngle, kDecay, kSeed);
    Frames(shake, 5, 0.1f);
    EXPECT_FALSE(Moved(shake));

    shake.m_fIntensity = 0.8f;
    Frames(shake, 3, 0.1f);
    const CVec3 offset = shake.GetOffset();
    const float angle = shake.GetAngle();
    ASSERT_TRUE(Moved(shake));
    // An owner that drops the intensity to 0 itself leaves the shake where it was.
    shake.m_fIntensity = 0.0f;
    Frames(shake, 3, 0.1f);
    EXPECT_EQ(shake.GetOffset(), offset);
    EXPECT_EQ(shake.GetAngle(), angle);
}
