#include "Game/Objects/UserInterface/UpgradeScrollSorter.h"

#include <algorithm>

#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"

CUpgradeScrollSorter::~CUpgradeScrollSorter() = default;

void CUpgradeScrollSorter::GetDrawOrder(const std::vector<CBaseScrollerItem*>& items, std::vector<unsigned>& order)
{
    const int n = static_cast<int>(items.size());
    if (n == 0)
        return;
    // Before the scroller has placed its items it names no centre (-1): the first item stands in,
    // and a centre past the end is the last item, so every index appended is a real item.
    const int centre = std::clamp(m_pScroller != nullptr ? m_pScroller->GetCurrentItem() : 0, 0, n - 1);

    // 1. The centre first.
    order.reserve(static_cast<size_t>(n));
    order.push_back(static_cast<unsigned>(centre));
    // 2. Outwards, left before right at each distance.
    for (int i = 1; static_cast<int>(order.size()) < n; ++i)
    {
        if (centre - i < 0 && centre + i >= n)
            break; // entries already in `order` counted towards n: nothing is left to add
        if (centre - i >= 0)
            order.push_back(static_cast<unsigned>(centre - i));
        if (centre + i < n)
            order.push_back(static_cast<unsigned>(centre + i));
    }
    // 3. Farthest first, the centre last (on top).
    std::reverse(order.begin(), order.end());
}
