#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/AppServiceFactory.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Kesh5Game.h"
#include "tests/Support/EventRecorder.h"

// The game's application object built without a window and without content, for the parts that
// need only its event manager; members the tests look at are reachable through it.
class CTestGame : public CKesh5Game
{
public:
    CTestGame() : CKesh5Game(std::make_unique<CAppServiceFactory>()) { m_pEventManager = &events; }
    ~CTestGame() override { m_pEventManager = nullptr; }

    CEventManager events;
};
