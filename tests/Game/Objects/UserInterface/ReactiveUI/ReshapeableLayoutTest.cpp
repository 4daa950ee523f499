// Reshapeable rows: widths shared out by grow and shrink factors, positions by alignment and
// margins, items stretched by scale, and the order of inserted items.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/UserInterface/ReactiveUI/ListItem.h"
#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableContainer.h"
#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableObject.h"
#include "Game/Objects/UserInterface/ReactiveUI/ScissoredReshapeableObject.h"

namespace
{
struct SItemShape
{
    float base;
    float grow;
    float shrink;
};

// A row of unscaled, left-aligned items 20 high; the row owns them.
class CReshapeRow : public ReactiveUI::ReshapeableContainer
{
public:
    explicit CReshapeRow(const std::vector<SItemShape>& shapes)
    {
        for (const SItemShape& shape : shapes)
        {
            auto* item = new ReactiveUI::ReshapeableObject(CVec2(shape.base, 20.0f), shape.grow, shape.shrink, false);
            item->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
            AddItem(item);
        }
    }
    ~CReshapeRow() override { DeleteItems(); }
};
} // namespace

TEST(ReshapeableLayoutTest, ItemsShareTheFreeOrMissingSpaceByTheirFactors)
{
    const struct
    {
        const char* what;
        std::vector<SItemShape> items;
        float width;
        std::vector<float> widths;
        std::vector<float> xs;
    } cases[] = {
        {"grow 1, 2, 1 in 500", {{100, 1, 1}, {100, 2, 1}, {100, 1, 1}}, 500, {150, 200, 150}, {-250, -100, 100}},
        {"shrink evenly in 200",
         {{100, 1, 1}, {100, 2, 1}, {100, 1, 1}},
         200,
         {200.0f / 3, 200.0f / 3, 200.0f / 3},
         {-100, -100 + 200.0f / 3, -100 + 400.0f / 3}},
        {"no shrink factor: no sharing",
         {{100, 1, 0}, {100, 2, 0}, {100, 1, 0}},
         500,
         {100, 100, 100},
         {-250, -150, -50}},
        {"no grow factor: no sharing", {{100, 0, 1}, {100, 0, 1}}, 500, {100, 100}, {-250, -150}},
    };
    for (const auto& c : cases)
    {
        CReshapeRow row(c.items);
        row.SetWH(CVec2(c.width, 20.0f));
        ASSERT_EQ(row.GetItems().size(), c.widths.size()) << c.what;
        for (size_t i = 0; i < c.widths.size(); ++i)
        {
            EXPECT_NEAR(row.GetItems()[i]->GetW(), c.widths[i], 0.01f) << c.what << " item " << i;
            EXPECT_NEAR(row.GetItems()[i]->GetX(), c.xs[i], 0.01f) << c.what << " item " << i;
        }
    }
}

TEST(ReshapeableLayoutTest, MarginsAndAlignmentPlaceEachItemFromTheCursor)
{
    CReshapeRow row({{100, 0, 0}, {50, 0, 0}, {40, 0, 0}});
    ReactiveUI::ReshapeableObject* first = row.GetItems()[0];
    first->m_fLeftMargin = 3.0f;
    first->m_fRightMargin = 10.0f;
    row.GetItems()[1]->SetAlignmentX(SPRITE_ALIGNMENT_CENTRE);
    row.GetItems()[2]->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
    row.SetWH(CVec2(400.0f, 20.0f));
    EXPECT_FLOAT_EQ(first->GetX(), -197.0f) << "three right of the cursor";
    EXPECT_FLOAT_EQ(row.GetItems()[1]->GetX(), -200.0f + 113.0f + 25.0f) << "13 further than the width, then centred";
    EXPECT_FLOAT_EQ(row.GetItems()[2]->GetX(), -200.0f + 163.0f + 40.0f) << "by its right edge";

    ReactiveUI::ReshapeableContainer empty;
    empty.SetWH(CVec2(300.0f, 10.0f));
    EXPECT_TRUE(empty.GetItems().empty());
}

TEST(ReshapeableLayoutTest, AScaledItemStretchesAndItsOwnItemsKeepTheirProportions)
{
    ReactiveUI::ReshapeableContainer row;
    auto* scaled = new ReactiveUI::ReshapeableObject(CVec2(50.0f, 20.0f), 1.0f, 1.0f, true);
    auto* label = new ReactiveUI::ReshapeableObject(CVec2(50.0f, 20.0f), 0.0f, 0.0f, false);
    scaled->AddItem(label);
    row.AddItem(scaled);
    row.SetWH(CVec2(100.0f, 20.0f));
    EXPECT_FLOAT_EQ(scaled->GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(scaled->GetSize().x, 50.0f) << "a scaled item keeps its size";
    EXPECT_FLOAT_EQ(scaled->GetW(), 100.0f) << "and is drawn as wide as its share";
    EXPECT_FLOAT_EQ(label->GetScale().x, 0.5f) << "the inverse scale inside a stretched row";
    EXPECT_FLOAT_EQ(scaled->GetX(), 0.0f) << "centred: half its drawn width from the left edge";
    row.DeleteItems();
}

TEST(ReshapeableLayoutTest, AListRowAndAClippedItemUseTheScaledSizeOnce)
{
    // The row's extent is its content's drawn size, not scaled a second time.
    ReactiveUI::CListItem row(CVec2(100.0f, 20.0f));
    auto* content = new ReactiveUI::ReshapeableObject(CVec2(50.0f, 20.0f), 1.0f, 1.0f, true);
    content->SetParent(&row);
    content->SetWH(CVec2(50.0f, 20.0f));
    content->SetScaleX(2.0f);
    row.m_pContent = content;
    row.SetWH(CVec2(100.0f, 20.0f));
    EXPECT_FLOAT_EQ(row.GetExtent().x, 100.0f);
    EXPECT_FLOAT_EQ(row.GetExtent().y, 20.0f);
    row.DeleteChildren();

    // A centred clipped item 40 by 10 stretched twice across starts 40 left of its position.
    ReactiveUI::ScissoredReshapeableObject clipped(CVec2(40.0f, 10.0f), 0.0f, 0.0f, true);
    clipped.SetWH(CVec2(40.0f, 10.0f));
    clipped.SetScaleX(2.0f);
    clipped.SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    const CVec2 origin = clipped.ClipOrigin();
    EXPECT_FLOAT_EQ(origin.x, -40.0f);
    EXPECT_FLOAT_EQ(origin.y, -5.0f);
}

TEST(ReshapeableLayoutTest, AnInsertedItemSwapsPlacesWithTheItemAtItsIndex)
{
    ReactiveUI::ReshapeableContainer row;
    auto* a = new ReactiveUI::ReshapeableObject(CVec2(1.0f, 1.0f), 0.0f, 0.0f, false);
    auto* b = new ReactiveUI::ReshapeableObject(CVec2(1.0f, 1.0f), 0.0f, 0.0f, false);
    auto* x = new ReactiveUI::ReshapeableObject(CVec2(1.0f, 1.0f), 0.0f, 0.0f, false);
    auto* y = new ReactiveUI::ReshapeableObject(CVec2(1.0f, 1.0f), 0.0f, 0.0f, false);
    row.AddItem(a);
    row.AddItem(b);
    row.InsertItem(x, 0);
    EXPECT_EQ(row.GetItems(), (std::vector<ReactiveUI::ReshapeableObject*>{x, b, a}));
    row.InsertItem(y, 7);
    EXPECT_EQ(row.GetItems().back(), y) << "past the end it is appended";
    EXPECT_EQ(y->GetParent(), &row);
    row.DeleteItems();
    EXPECT_TRUE(row.GetItems().empty());
}
