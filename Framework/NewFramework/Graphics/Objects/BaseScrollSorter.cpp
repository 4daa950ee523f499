#include "Framework/NewFramework/Graphics/Objects/BaseScrollSorter.h"

#include <numeric>

void CBaseScrollSorter::GetDrawOrder(const std::vector<CBaseScrollerItem*>& items, std::vector<unsigned>& order)
{
    order.resize(items.size());
    std::iota(order.begin(), order.end(), 0u);
}
