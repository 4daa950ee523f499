#pragma once

#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BaseScrollSorter.h"

class CDynamicScroller;

// The upgrade scroller's draw order: farthest from the centre card first, the centre card last
// (on top); of two at the same distance, the one right of the centre is drawn first.
class CUpgradeScrollSorter : public CBaseScrollSorter
{
public:
    ~CUpgradeScrollSorter() override;

    // Appends to order; the scroller's centre item must lie among the items, and entries already
    // in order count towards the item count.
    void GetDrawOrder(const std::vector<CBaseScrollerItem*>& items, std::vector<unsigned>& order) override;

    void SetScroller(CDynamicScroller* scroller) { m_pScroller = scroller; }
    CDynamicScroller* GetScroller() const { return m_pScroller; }

private:
    CDynamicScroller* m_pScroller = nullptr;
};
