#include "Framework/NewFramework/BaseApplication/ScreenManager.h"

CScreenManager::CScreenManager(IBasePointers* pointers) : CBaseScreen("ScreenManager")
{
    if (pointers)
        CopyFrom(*pointers);
    m_pScreenManager = this;
}

void CScreenManager::Tick(const SGameTime& /*time*/) {}
