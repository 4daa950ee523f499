#include "Game/Objects/Quibs/QuibWatcher.h"

#include "Game/Objects/Quibs/Quib.h"

void CQuibWatcher::Watch(CQuib* quib)
{
    unlink();
    if (quib != nullptr)
        quib->m_Watchers.Add(*this);
}

void CQuibWatcherList::NotifyPopped(const CQuibPoppedEvent& event)
{
    if (m_Watchers.empty())
        return;
    // Only those watching now: the next is read before a watcher is told, as being told may take
    // it out of the list.
    const CQuibWatcher* last = &m_Watchers.back();
    for (auto it = m_Watchers.begin(); it != m_Watchers.end();)
    {
        CQuibWatcher& watcher = *it++;
        const bool wasLast = &watcher == last;
        watcher.OnWatchedQuibPopped(event);
        if (wasLast)
            return;
    }
}
