#include "Framework/NewFramework/Math/Random/RandomNumberGenerator.h"

CRandomNumberGenerator::CRandomNumberGenerator(unsigned int seed) : m_seed(seed)
{
    m_engine.seed(seed);
}

uint32_t CRandomNumberGenerator::GetRandomUint()
{
    ++m_drawCount;
    return m_engine();
}

float CRandomNumberGenerator::GetRandomFloat()
{
    ++m_drawCount;
    return static_cast<float>(m_engine()) * 0x1p-32f;
}
