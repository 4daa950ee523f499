#include "Framework/NewFramework/Utilities/ListLender.h"

#include <vector>

#include <gtest/gtest.h>

TEST(ListLenderTest, ANestedBorrowerGetsAListOfItsOwnAndAReturnedListIsLentAgainEmptyWithItsRoom)
{
    TListLender<std::vector<int>> lender;
    const std::vector<int>* outerList = nullptr;
    const int* outerStorage = nullptr;
    {
        TListLender<std::vector<int>>::CLoan outer(lender);
        outerList = &outer.Get();
        EXPECT_TRUE(outer.Get().empty());
        outer.Get().assign(100, 7);
        outerStorage = outer.Get().data();
        {
            // A firing made inside another firing: its list must not be the outer one.
            TListLender<std::vector<int>>::CLoan inner(lender);
            EXPECT_NE(&inner.Get(), outerList);
            EXPECT_TRUE(inner.Get().empty());
            inner.Get().push_back(1);
            EXPECT_EQ(lender.GetLentCount(), 2u);
        }
        EXPECT_EQ(outer.Get().size(), 100u) << "the inner loan left the outer list alone";
        EXPECT_EQ(lender.GetLentCount(), 1u);
    }
    EXPECT_EQ(lender.GetLentCount(), 0u);

    TListLender<std::vector<int>>::CLoan again(lender);
    EXPECT_EQ(&again.Get(), outerList) << "the first list is lent again rather than made anew";
    EXPECT_TRUE(again.Get().empty()) << "a list comes back emptied";
    EXPECT_GE(again.Get().capacity(), 100u) << "and keeps its room, so the next borrower does not allocate";
    again.Get().assign(100, 0);
    EXPECT_EQ(again.Get().data(), outerStorage);
}
