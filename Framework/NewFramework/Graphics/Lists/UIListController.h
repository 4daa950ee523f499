#pragma once

#include <cstddef>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIListControllerBase.h"

// A list controller that tells listeners of one interface what it saw.
template <class L> class CUIListController : public IUIListControllerBase
{
public:
    // Appends; a listener added twice hears everything twice. Listeners are not owned.
    void AddListener(L* listener) { m_listeners.push_back(listener); }

protected:
    // Calls the operation on every listener, in the order they were added. By index, so a
    // listener may add another while it is being told.
    template <typename Call> void TellListeners(Call call)
    {
        for (size_t i = 0; i < m_listeners.size(); ++i)
        {
            if (L* listener = m_listeners[i])
                call(*listener);
        }
    }

    std::vector<L*> m_listeners;
};
