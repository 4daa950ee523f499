#include "Framework/NewFramework/Networking/Core/ConnectionManager.h"

CConnectionManager::CConnectionManager(CEventManager* events, CDebugStream* debugStream)
    : m_pEventManager(events), m_pDebugStream(debugStream)
{
}

void CConnectionManager::SetAutoUpdateReceivingDelegates(bool autoUpdate)
{
    m_bAutoUpdateReceivingDelegates = autoUpdate;
}

void CConnectionManager::UpdateTrackedReceivingDelegates() {}

void CConnectionManager::StartNetworkThread() {}

void CConnectionManager::StopNetworkThread() {}

void CConnectionManager::Pause() {}

void CConnectionManager::Resume() {}
