#pragma once

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Screens/RootedScreen.h"

// An empty screen that blocks the input of the screens below it, such as a match's HUD during the
// countdown after a disconnected player came back. It stays until its parent unloads it.
class CBlankScreen : public CRootedScreen
{
public:
    explicit CBlankScreen(CGameSystemPointers* pointers);

    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
};
