#pragma once
// How a clan list must stand: one column of rows, each as wide as the list and 21 high, the
// first one's top edge on the top edge of the list's visible area, each next one just below.
#include <gtest/gtest.h>

#include <cmath>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"

namespace GuildListLayout
{
inline void ExpectRowsStackedFromTheTop(const CUIList& list)
{
    ASSERT_FALSE(list.GetItems().empty());
    constexpr float kRow = 21.0f;
    EXPECT_FLOAT_EQ(list.m_vCellSize.x, list.GetW());
    EXPECT_FLOAT_EQ(list.m_vCellSize.y, kRow);
    // The visible area's top edge against the list's position.
    const float areaTop = list.GetAlignmentY() == SPRITE_ALIGNMENT_TOP      ? 0.0f
                          : list.GetAlignmentY() == SPRITE_ALIGNMENT_BOTTOM ? -list.GetH()
                                                                            : -list.GetH() / 2.0f;
    const CUIListItem* first = list.GetItems().front();
    EXPECT_NEAR(first->GetY() - kRow / 2.0f, areaTop, 0.01f) << "the first row starts at the top of the list";
    for (size_t i = 0; i < list.GetItems().size(); ++i)
    {
        const CUIListItem* row = list.GetItems()[i];
        EXPECT_NEAR(row->GetX(), first->GetX(), 0.01f) << "row " << i << " stands in the one column";
        EXPECT_NEAR(row->GetY(), first->GetY() + kRow * static_cast<float>(i), 0.01f) << "row " << i;
        EXPECT_FLOAT_EQ(row->GetW(), list.GetW()) << "row " << i;
    }
}
} // namespace GuildListLayout
