#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Game/Events/PopupEvent.h"

// The in-game screen's waiting popups: the smallest popup type comes out first, and popups of one
// type in the order they were raised (a sequence number breaks the tie, so three tips never come
// out in the heap's own order).
class CGamePopupQueue
{
public:
    // Takes the popup over; null is ignored.
    void Push(std::unique_ptr<CPopupEvent> popup);
    // The next popup, or null when none waits.
    std::unique_ptr<CPopupEvent> Pop();
    const CPopupEvent* Top() const;
    bool IsEmpty() const { return m_Heap.empty(); }
    size_t GetSize() const { return m_Heap.size(); }
    void Clear() { m_Heap.clear(); }
    // Whether a popup of the type waits.
    bool Contains(int type) const;
    // Drops every waiting popup of the type; the others keep their order.
    void RemoveType(int type);

private:
    struct SEntry
    {
        int type = 0;
        uint64_t sequence = 0;
        std::unique_ptr<CPopupEvent> popup;
    };
    // Whether a comes out after b.
    static bool ComesLater(const SEntry& a, const SEntry& b);

    std::vector<SEntry> m_Heap;
    uint64_t m_NextSequence = 0;
};
