#include "Framework/NewFramework/Social/BREventsPanelManager.h"

BREventsPanelManager::BREventsPanelManager(const IBasePointers& pointers)
{
    m_pointers.CopyFrom(pointers);
}

BREventsPanelManager::~BREventsPanelManager() = default;

void BREventsPanelManager::AddSupportedTextureSize(eTextureSize size, eTextureSize fallback)
{
    m_vSupportedSizes.emplace_back(size, fallback);
}
