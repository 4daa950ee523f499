#include "Game/Factories/WeaponFactory.h"

CWeaponFactory::CWeaponFactory(std::shared_ptr<void> cache)
{
    m_pCache = std::move(cache);
}

CWeaponFactory::~CWeaponFactory() = default;
