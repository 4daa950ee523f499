#include "Game/Factories/PowerFactory.h"

CPowerFactory::CPowerFactory(std::shared_ptr<void> cache)
{
    m_pCache = std::move(cache);
}

CPowerFactory::~CPowerFactory() = default;
