#pragma once

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Screens/QuibsBaseScreen.h"

// A game screen whose whole scene hangs from one root node: the root is what the screen draws,
// and what still hangs from it is freed with the screen.
class CRootedScreen : public CQuibsBaseScreen
{
public:
    using CQuibsBaseScreen::CQuibsBaseScreen;
    ~CRootedScreen() override { m_Root.DeleteChildren(); }

    void Draw() override { m_Root.Draw(true); }

protected:
    CBasePositionableObject m_Root; // everything the screen draws
};
