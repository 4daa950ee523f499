#include "Game/Screens/Generic/Menu/MainMenuPopupQueue.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"

void CMainMenuPopupQueue::Push(const COpenMenuPopupEvent& request)
{
    if (request.bUnique && (IsQueued(request.sScreenName) || request.sScreenName == m_sOpenPopupName))
        return;
    m_PopupQueue.push_back(request);
}

COpenMenuPopupEvent CMainMenuPopupQueue::TakeFront()
{
    COpenMenuPopupEvent request = std::move(m_PopupQueue.front());
    m_PopupQueue.pop_front();
    return request;
}

bool CMainMenuPopupQueue::IsQueued(const std::string& name) const
{
    return std::any_of(m_PopupQueue.begin(), m_PopupQueue.end(),
                       [&name](const COpenMenuPopupEvent& entry) { return entry.sScreenName == name; });
}

std::list<COpenMenuPopupEvent> CMainMenuPopupQueue::Discard(bool includeKept)
{
    std::list<COpenMenuPopupEvent> removed;
    for (auto it = m_PopupQueue.begin(); it != m_PopupQueue.end();)
    {
        if (it->bKeepOnDiscard && !includeKept)
            ++it;
        else
        {
            auto next = std::next(it);
            removed.splice(removed.end(), m_PopupQueue, it);
            it = next;
        }
    }
    return removed;
}

std::list<COpenMenuPopupEvent> CMainMenuPopupQueue::DiscardOfType(const std::string& name, bool includeKept)
{
    std::list<COpenMenuPopupEvent> removed;
    for (auto it = m_PopupQueue.begin(); it != m_PopupQueue.end();)
    {
        if (it->sScreenName != name || (it->bKeepOnDiscard && !includeKept))
            ++it;
        else
        {
            auto next = std::next(it);
            removed.splice(removed.end(), m_PopupQueue, it);
            it = next;
        }
    }
    return removed;
}

void CMainMenuPopupQueue::SetOpen(const std::string& name, std::shared_ptr<IScreenData> data)
{
    m_sOpenPopupName = name;
    m_pOpenPopupData = std::move(data);
}

void CMainMenuPopupQueue::ClearOpen()
{
    m_sOpenPopupName.clear();
    m_pOpenPopupData.reset();
}

void CMainMenuPopupQueue::Clear()
{
    m_PopupQueue.clear();
    m_pOpenPopupData.reset();
}
