#include "Game/Objects/Account/UserContextSwitch.h"

#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Account/LoadPlayerProfile.h"
#include "Game/Objects/Account/WaitForDownload.h"
#include "Game/Objects/Account/WaitForSignIn.h"

UserContextSwitch::UserContextSwitch(CGameSystemPointers* pointers)
{
    m_Steps.push_back(std::make_shared<WaitForSignIn>(pointers ? pointers->m_pEventManager : nullptr));
    m_Steps.push_back(std::make_shared<WaitForDownload>(pointers));
    m_Steps.push_back(std::make_shared<LoadPlayerProfile>(pointers));
}

void UserContextSwitch::Start()
{
    if (!m_Steps.empty())
        m_Steps.front()->Start();
}

bool UserContextSwitch::Update()
{
    while (!m_Steps.empty())
    {
        // 1. The current step holds the chain until it has finished.
        if (!m_Steps.front()->Update())
            return false;
        // 2. The next one starts at once.
        m_Steps.pop_front();
        if (m_Steps.empty())
            return true;
        m_Steps.front()->Start();
    }
    // 3. Nothing left.
    return true;
}
