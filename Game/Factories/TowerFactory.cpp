#include "Game/Factories/TowerFactory.h"

#include <utility>

CTowerFactory::CTowerFactory(std::shared_ptr<void> cache) : m_pCache(std::move(cache)) {}

CTowerFactory::~CTowerFactory() = default;

STowerInfo* CTowerFactory::GetTowerInfo(unsigned long long /*towerType*/)
{
    return nullptr;
}

void CTowerFactory::StopCacheThread() {}

void CTowerFactory::ValidateState() {}
