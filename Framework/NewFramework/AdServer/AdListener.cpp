#include "Framework/NewFramework/AdServer/AdListener.h"

#include "Framework/NewFramework/AdServer/AdManager.h"

IAdListener::IAdListener(C_AdManager* manager)
{
    SetAdManager(manager);
}

IAdListener::~IAdListener()
{
    if (m_pAdManager)
        m_pAdManager->RemoveListener(this);
}

void IAdListener::SetAdManager(C_AdManager* manager)
{
    if (!manager)
        return;
    if (m_pAdManager)
        m_pAdManager->RemoveListener(this);
    m_pAdManager = manager;
    m_pAdManager->AddListener(this);
}
