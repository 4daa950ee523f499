#include "Framework/NewFramework/BaseApplication/ScreenManager.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"

CScreenManager::CScreenManager(IBasePointers* pointers) : CBaseScreen("ScreenManager")
{
    if (pointers)
        CopyFrom(*pointers);
    m_pScreenManager = this;
}

void CScreenManager::Tick(const SGameTime& time)
{
    // Every tween moves before any screen looks at it.
    if (m_pTransitions)
        m_pTransitions->ProcessTransitions(time.fDeltaTime);
}
