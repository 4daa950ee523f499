#pragma once

#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"

// The empty slot of a scroller that holds one or more ability buttons as its children.
class CAbilityButtonScrollerItem : public CBaseScrollerItem
{
public:
    CAbilityButtonScrollerItem() = default;
    ~CAbilityButtonScrollerItem() override;

    // Drawn, with its buttons, only while its scroller has it in view.
    void Draw(bool children) override;
    void Process(const SGameTime& /*time*/) override {}
};
