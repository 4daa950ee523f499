#pragma once

#include <vector>

class CBaseScrollerItem;

// Decides the order in which a scroller draws its items; this base keeps index order.
class CBaseScrollSorter
{
public:
    // Fills order with item indices, first drawn first.
    virtual void GetDrawOrder(const std::vector<CBaseScrollerItem*>& items, std::vector<unsigned>& order);
    virtual ~CBaseScrollSorter() = default;
};
