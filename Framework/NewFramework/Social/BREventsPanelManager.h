#pragma once

#include <utility>
#include <vector>
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"

// The news panels built from the live events.
class BREventsPanelManager
{
public:
    explicit BREventsPanelManager(const IBasePointers& pointers);
    virtual ~BREventsPanelManager();
    BREventsPanelManager(const BREventsPanelManager&) = delete;
    BREventsPanelManager& operator=(const BREventsPanelManager&) = delete;

    void AddSupportedTextureSize(eTextureSize size, eTextureSize fallback);
    // Once a frame: advances the panels' downloads.
    virtual void Process() {}

    IBasePointers m_pointers;
    std::vector<std::pair<eTextureSize, eTextureSize>> m_vSupportedSizes; // size, fallback
};
