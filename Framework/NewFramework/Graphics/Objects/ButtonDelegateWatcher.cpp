#include "Framework/NewFramework/Graphics/Objects/ButtonDelegateWatcher.h"

#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"

CButtonDelegateWatcher::~CButtonDelegateWatcher()
{
    if (m_pDelegate)
        m_pDelegate->RemoveWatcher(this);
}

void CButtonDelegateWatcher::SetDelegate(IButtonDelegate* delegate)
{
    if (!delegate)
        return;
    if (m_pDelegate)
        m_pDelegate->RemoveWatcher(this);
    m_pDelegate = delegate;
    m_pDelegate->AddWatcher(this);
}
