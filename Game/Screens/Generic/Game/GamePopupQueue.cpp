#include "Game/Screens/Generic/Game/GamePopupQueue.h"

#include <algorithm>

bool CGamePopupQueue::ComesLater(const SEntry& a, const SEntry& b)
{
    if (a.type != b.type)
        return a.type > b.type;
    return a.sequence > b.sequence;
}

void CGamePopupQueue::Push(std::unique_ptr<CPopupEvent> popup)
{
    if (popup == nullptr)
        return;
    const int type = popup->m_iPopupType;
    m_Heap.push_back({type, m_NextSequence++, std::move(popup)});
    std::push_heap(m_Heap.begin(), m_Heap.end(), ComesLater);
}

std::unique_ptr<CPopupEvent> CGamePopupQueue::Pop()
{
    if (m_Heap.empty())
        return nullptr;
    std::pop_heap(m_Heap.begin(), m_Heap.end(), ComesLater);
    std::unique_ptr<CPopupEvent> popup = std::move(m_Heap.back().popup);
    m_Heap.pop_back();
    return popup;
}

const CPopupEvent* CGamePopupQueue::Top() const
{
    return m_Heap.empty() ? nullptr : m_Heap.front().popup.get();
}

bool CGamePopupQueue::Contains(int type) const
{
    return std::any_of(m_Heap.begin(), m_Heap.end(), [type](const SEntry& entry) { return entry.type == type; });
}

void CGamePopupQueue::RemoveType(int type)
{
    m_Heap.erase(
        std::remove_if(m_Heap.begin(), m_Heap.end(), [type](const SEntry& entry) { return entry.type == type; }),
        m_Heap.end());
    std::make_heap(m_Heap.begin(), m_Heap.end(), ComesLater);
}
