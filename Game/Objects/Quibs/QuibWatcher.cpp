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
        // The watchers lie apart in memory, each in a task of its own: the next one's links and
        // the fields after them (what it compares with the quib) are asked for while this one is
        // told. Past the last, the list's own node is asked for, which is at hand.
        const char* next = reinterpret_cast<const char*>(it.pointed_node());
        __builtin_prefetch(next, 1);
        __builtin_prefetch(next + 64, 1);
        watcher.OnWatchedQuibPopped(event);
        if (wasLast)
            return;
    }
}
