// The list node: grid layout, culling, hit tests, item bookkeeping, controllers' order, drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListControllerBase.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Framework/NewFramework/Graphics/Lists/ListTestSupport.h"
#include "tests/Framework/NewFramework/Graphics/Objects/NodeTestSupport.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// Writes each call into a log shared with other controllers, so their order shows.
class CLoggingController : public IUIListControllerBase
{
public:
    CLoggingController(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}

    void Input(CUIList*, const SGameTime&) override { m_log->push_back(m_name + " input"); }
    void Process(CUIList*, const SGameTime&) override { m_log->push_back(m_name + " process"); }
    void ApplyControllerEffects(CUIList*) override
    {
        ++effects;
        m_log->push_back(m_name + " effects");
    }
    void SetEnabled(bool enabled) override { m_bEnabled = enabled; }
    bool GetEnabled() const override { return m_bEnabled; }
    void SetDeceleration(float value) override { deceleration = value; }

    int effects = 0;
    float deceleration = 0.0f;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
    bool m_bEnabled = true;
};

class CLoggingItem : public CUIListItem
{
public:
    CLoggingItem(CVec2 size, std::string name, std::vector<std::string>* log)
        : CUIListItem(size), m_name(std::move(name)), m_log(log)
    {
    }
    void Input(const SGameTime&) override { m_log->push_back(m_name + " input"); }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

// Counts how often it is drawn.
class CDrawProbe : public CBasePositionableObject
{
public:
    void Draw(bool drawChildren) override
    {
        ++draws;
        CBasePositionableObject::Draw(drawChildren);
    }
    int draws = 0;
};

class UIListTest : public ::testing::Test
{
protected:
    // A list at the origin, or elsewhere, with the given cell size.
    std::unique_ptr<CUIList> MakeList(CVec2 size, CVec2 cell, CVec2 position = CVec2())
    {
        auto list = std::make_unique<CUIList>(&services.pointers, position, size);
        list->m_vCellSize = cell;
        return list;
    }

    static std::vector<CVec2> Positions(const CUIList& list)
    {
        std::vector<CVec2> positions;
        for (const CUIListItem* item : list.GetItems())
            positions.push_back(item->GetXY());
        return positions;
    }

    CListTestServices services;
    std::vector<std::string> log;
};

std::string DescribePoint(CVec2 v)
{
    return StringHelper::Format("%g,%g", v.x, v.y);
}
} // namespace

// --- Grid ---

TEST_F(UIListTest, GridSizeFollowsFillOrderAndLimits)
{
    struct SCase
    {
        int items;
        bool vertical;
        int maxColumns;
        int maxRows;
        CVec2 grid; // columns, rows
    };
    const SCase cases[] = {
        {5, false, 2, 0, {2, 3}},  // rows first, two columns
        {7, true, 0, 3, {3, 3}},   // columns first, three rows
        {6, false, 0, 0, {6, 1}},  // no limits: one row
        {6, true, 0, 0, {1, 6}},   // no limits: one column
        {10, false, 4, 2, {4, 3}}, // the column limit wins when filling rows
        {10, true, 4, 2, {5, 2}},  // the row limit wins when filling columns
        {7, false, 0, 2, {4, 2}},  // only a row limit: columns enough for it
        {7, true, 2, 0, {2, 4}},   // only a column limit: rows enough for it
        {3, false, 5, 0, {3, 1}},  // fewer items than the limit
        {0, false, 0, 0, {0, 1}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(StringHelper::Format("%d items, vertical %d, limits %d x %d", c.items, c.vertical, c.maxColumns,
                                          c.maxRows));
        auto list = MakeList(CVec2(300.0f, 300.0f), CVec2(10.0f, 20.0f));
        list->m_bVertical = c.vertical;
        list->m_iMaxColumns = c.maxColumns;
        list->m_iMaxRows = c.maxRows;
        AddItems(*list, c.items);
        EXPECT_EQ(DescribePoint(list->GetMaxRowColumnSize()), DescribePoint(c.grid));
        EXPECT_EQ(DescribePoint(list->GetContentsWH()), DescribePoint(c.grid * CVec2(10.0f, 20.0f)));
    }
}

TEST_F(UIListTest, LayoutPlacesItemsAtCellCentresByTheListsAlignment)
{
    struct SCase
    {
        const char* name;
        int items;
        bool vertical;
        int maxColumns;
        int maxRows;
        SPRITE_ALIGNMENT alignX;
        SPRITE_ALIGNMENT alignY;
        CVec2 cell;
        int item;
        CVec2 position;
    };
    const SCase cases[] = {
        {"rows first, centred",
         5,
         false,
         2,
         0,
         SPRITE_ALIGNMENT_CENTRE,
         SPRITE_ALIGNMENT_CENTRE,
         {100, 50},
         4,
         {-50, 50}},
        {"columns first, top left", 7, true, 0, 3, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, {10, 10}, 6, {25, 5}},
        {"bottom right, last cell",
         4,
         false,
         2,
         0,
         SPRITE_ALIGNMENT_RIGHT,
         SPRITE_ALIGNMENT_BOTTOM,
         {10, 10},
         3,
         {-5, -5}},
        {"bottom right, first cell",
         4,
         false,
         2,
         0,
         SPRITE_ALIGNMENT_RIGHT,
         SPRITE_ALIGNMENT_BOTTOM,
         {10, 10},
         0,
         {-15, -15}},
        {"custom alignment adds no offset",
         4,
         false,
         2,
         0,
         SPRITE_ALIGNMENT_CUSTOM,
         SPRITE_ALIGNMENT_CUSTOM,
         {10, 10},
         3,
         {10, 10}},
        {"single column, no limits",
         3,
         true,
         0,
         0,
         SPRITE_ALIGNMENT_CENTRE,
         SPRITE_ALIGNMENT_TOP,
         {40, 30},
         2,
         {0, 75}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto list = MakeList(CVec2(100.0f, 100.0f), c.cell, CVec2(500.0f, 500.0f));
        list->m_bVertical = c.vertical;
        list->m_iMaxColumns = c.maxColumns;
        list->m_iMaxRows = c.maxRows;
        list->SetAlignmentXY(c.alignX, c.alignY);
        AddItems(*list, c.items);
        const CUIListItem* item = list->GetItem(c.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(DescribePoint(item->GetXY()), DescribePoint(c.position));
        EXPECT_EQ(DescribePoint(item->GetHomePosition()), DescribePoint(c.position));
        EXPECT_EQ(item->GetIndex(), c.item);
        EXPECT_EQ(item->GetList(), list.get());
    }
}

TEST_F(UIListTest, ChangingTheLayoutFieldsTakesEffectAtUpdateLayout)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    AddItems(*list, 4);
    list->m_iMaxColumns = 2;
    EXPECT_EQ(DescribePoint(list->GetItem(3)->GetXY()), "15,0") << "one row until laid out again";
    list->UpdateLayout();
    EXPECT_EQ(DescribePoint(list->GetItem(3)->GetXY()), "5,5");
}

// --- Items ---

TEST_F(UIListTest, AddItemAtIndexInsertsBeforeAndAppendsBeyondTheEnd)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    AddItems(*list, 3);
    const std::vector<CUIListItem*> first = list->GetItems();
    auto* inserted = new CUIListItem(CVec2(10.0f, 10.0f));
    list->AddItemAtIndex(inserted, 1);
    auto* appended = new CUIListItem(CVec2(10.0f, 10.0f));
    list->AddItemAtIndex(appended, 10);

    EXPECT_EQ(list->GetItems(), (std::vector<CUIListItem*>{first[0], inserted, first[1], first[2], appended}));
    EXPECT_EQ(inserted->GetIndex(), 1);
    EXPECT_EQ(first[2]->GetIndex(), 3);
    EXPECT_EQ(appended->GetIndex(), 4);
    EXPECT_EQ(inserted->GetParent(), list.get());
    EXPECT_EQ(DescribePoint(appended->GetXY()), "20,0");
}

TEST_F(UIListTest, GetItemOutOfRangeIsNull)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    AddItems(*list, 2);
    EXPECT_EQ(list->GetItem(-1), nullptr);
    EXPECT_EQ(list->GetItem(2), nullptr);
    EXPECT_NE(list->GetItem(1), nullptr);
}

TEST_F(UIListTest, ANullItemIsRefused)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    CCaptureLog capture;
    list->AddItem(nullptr);
    list->AddItemAtIndex(nullptr, 0);
    EXPECT_TRUE(list->GetItems().empty());
    EXPECT_FALSE(capture.lines.empty());
}

TEST_F(UIListTest, WrappedNodeSitsInAPlainItemOfNoSize)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    AddItems(*list, 2);
    auto* node = new CDrawProbe;
    list->AddBasePositionableItemAtIndex(node, 0);
    auto* last = new CDrawProbe;
    list->AddBasePositionableItem(last);

    ASSERT_EQ(list->GetItems().size(), 4u);
    const CUIListItem* wrapper = list->GetItem(0);
    EXPECT_EQ(node->GetParent(), wrapper);
    EXPECT_EQ(DescribePoint(wrapper->GetSize()), "0,0");
    EXPECT_EQ(ChildrenOf(*wrapper), std::vector<const CBasePositionableObject*>{node});
    EXPECT_EQ(last->GetParent(), list->GetItem(3));
    // The list's destruction takes the wrapped nodes with it; the leak checker holds us to it.
}

TEST_F(UIListTest, OwningAddsAnswerWhatTheyTookOverInItsPlace)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    CLoggingItem* appended = list->AddItem(std::make_unique<CLoggingItem>(CVec2(10.0f, 10.0f), "appended", &log));
    CUIListItem* front = list->AddItemAtIndex(std::make_unique<CUIListItem>(CVec2(10.0f, 10.0f)), 0);
    CDrawProbe* wrapped = list->AddBasePositionableItemAtIndex(std::make_unique<CDrawProbe>(), 1);
    CDrawProbe* last = list->AddBasePositionableItem(std::make_unique<CDrawProbe>());

    ASSERT_EQ(list->GetItems().size(), 4u);
    EXPECT_EQ(list->GetItem(0), front);
    EXPECT_EQ(wrapped->GetParent(), list->GetItem(1));
    EXPECT_EQ(list->GetItem(2), appended);
    EXPECT_EQ(last->GetParent(), list->GetItem(3));
    for (const CUIListItem* item : list->GetItems())
    {
        EXPECT_EQ(item->GetParent(), list.get());
        EXPECT_TRUE(item->IsOwnedByParent());
    }
    EXPECT_TRUE(wrapped->IsOwnedByParent());
    EXPECT_EQ(appended->GetIndex(), 2);

    CCaptureLog capture;
    EXPECT_EQ(list->AddItem(std::unique_ptr<CUIListItem>()), nullptr);
    EXPECT_EQ(list->GetItems().size(), 4u);
    EXPECT_FALSE(capture.lines.empty());
}

TEST_F(UIListTest, SortIsStableAndLaysOut)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    const int keys[] = {3, 1, 3, 2, 1};
    std::vector<CUIListItem*> items;
    for (int key : keys)
    {
        auto* item = new CUIListItem(CVec2(10.0f, 10.0f));
        item->SetId(static_cast<uint32_t>(key));
        items.push_back(item);
        list->AddItem(item);
    }
    list->SortItems([](const CUIListItem* a, const CUIListItem* b) { return a->GetId() < b->GetId(); });

    EXPECT_EQ(list->GetItems(), (std::vector<CUIListItem*>{items[1], items[4], items[3], items[0], items[2]}));
    EXPECT_EQ(Positions(*list), (std::vector<CVec2>{{-20, 0}, {-10, 0}, {0, 0}, {10, 0}, {20, 0}}));
    EXPECT_EQ(items[0]->GetIndex(), 3);
}

TEST_F(UIListTest, RemovedItemStaysAChildButIsNoLongerLaidOutOrCulled)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    AddItems(*list, 3);
    CUIListItem* removed = list->GetItem(1);
    CUIListItem* last = list->GetItem(2);
    list->RemoveItem(1, true);

    EXPECT_EQ(list->GetItems().size(), 2u);
    EXPECT_EQ(removed->GetParent(), list.get());
    EXPECT_EQ(removed->GetList(), nullptr);
    EXPECT_EQ(removed->GetIndex(), -1);
    EXPECT_EQ(last->GetIndex(), 1);
    EXPECT_EQ(DescribePoint(last->GetXY()), "5,0");

    removed->SetXY(CVec2(900.0f, 900.0f));
    list->UpdateLayout();
    EXPECT_EQ(DescribePoint(removed->GetXY()), "900,900");
    auto* probe = new CDrawProbe;
    removed->AddChild(probe);
    list->Draw(true);
    EXPECT_EQ(probe->draws, 1) << "far outside the list, but no longer culled by it";
}

TEST_F(UIListTest, RemovingWithoutRelayoutKeepsPositionsButRenumbers)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    AddItems(*list, 3);
    CUIListItem* last = list->GetItem(2);
    list->RemoveItem(list->GetItem(0), false);
    EXPECT_EQ(DescribePoint(last->GetXY()), "10,0");
    EXPECT_EQ(last->GetIndex(), 1);
    list->Draw(true); // the stale cell is still a valid index: no assertion
}

TEST_F(UIListTest, RemovingAnUnknownItemOrIndexChangesNothing)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    auto controller = std::make_shared<CLoggingController>("c", &log);
    list->AddController(controller);
    AddItems(*list, 2);
    const int layouts = controller->effects;
    CUIListItem stranger(CVec2(1.0f, 1.0f));

    list->RemoveItem(&stranger, true);
    list->RemoveItem(5, true);
    list->RemoveItem(-1, true);
    list->DeleteItem(7, true);

    EXPECT_EQ(list->GetItems().size(), 2u);
    EXPECT_EQ(controller->effects, layouts);
}

TEST_F(UIListTest, DeleteItemDeletesTheItemAndTakesItOut)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    AddItems(*list, 3);
    CUIListItem* kept = list->GetItem(2);
    list->DeleteItem(0, true);
    list->DeleteItem(list->GetItem(0), false);
    EXPECT_EQ(list->GetItems(), std::vector<CUIListItem*>{kept});
    EXPECT_EQ(ChildrenOf(*list), std::vector<const CBasePositionableObject*>{kept});
    EXPECT_EQ(kept->GetIndex(), 0);
}

TEST_F(UIListTest, DeletingAnUnknownItemLaysOutButDeletesNothing)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    auto controller = std::make_shared<CLoggingController>("c", &log);
    list->AddController(controller);
    AddItems(*list, 1);
    const int layouts = controller->effects;
    CUIListItem stranger(CVec2(1.0f, 1.0f)); // on the stack: deleting it would crash

    list->DeleteItem(&stranger, true);
    EXPECT_EQ(controller->effects, layouts + 1);
    list->DeleteItem(&stranger, false);
    EXPECT_EQ(controller->effects, layouts + 1);
    EXPECT_EQ(list->GetItems().size(), 1u);
}

TEST_F(UIListTest, DeleteItemsTakesChildrenOnlyWhenAsked)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    AddItems(*list, 2);
    auto* orphan = new CDrawProbe;
    list->GetItem(0)->AddChild(orphan);
    list->DeleteItems(false);
    EXPECT_TRUE(list->GetItems().empty());
    EXPECT_EQ(orphan->GetParent(), nullptr);
    delete orphan;

    AddItems(*list, 2);
    list->GetItem(1)->AddChild(new CDrawProbe); // the leak checker sees whether it goes too
    list->DeleteItems(true);
    EXPECT_TRUE(list->GetItems().empty());
    EXPECT_TRUE(ChildrenOf(*list).empty());
}

TEST_F(UIListTest, DeleteChildrenEmptiesTheListAndLaysOut)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    auto controller = std::make_shared<CLoggingController>("c", &log);
    list->AddController(controller);
    AddItems(*list, 3);
    const int layouts = controller->effects;
    list->DeleteChildren();
    EXPECT_TRUE(list->GetItems().empty());
    EXPECT_TRUE(ChildrenOf(*list).empty());
    EXPECT_EQ(controller->effects, layouts + 1);
}

// --- Geometry changes ---

TEST_F(UIListTest, SizeAndAlignmentSettersLayOutOnlyOnAChange)
{
    auto list = MakeList(CVec2(100.0f, 60.0f), CVec2(10.0f, 10.0f));
    auto controller = std::make_shared<CLoggingController>("c", &log);
    list->AddController(controller);
    EXPECT_EQ(controller->effects, 1) << "adding a controller applies it once";
    int layouts = controller->effects;

    list->SetWH(CVec2(100.0f, 60.0f));
    list->SetW(100.0f);
    list->SetH(60.0f);
    list->SetAlignmentX(SPRITE_ALIGNMENT_CENTRE);
    list->SetAlignmentY(SPRITE_ALIGNMENT_CENTRE);
    list->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    EXPECT_EQ(controller->effects, layouts);

    list->SetWH(CVec2(120.0f, 60.0f));
    list->SetW(130.0f);
    list->SetH(70.0f);
    list->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    list->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
    list->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    EXPECT_EQ(controller->effects, layouts + 6);
    EXPECT_EQ(DescribePoint(list->GetSize()), "130,70");
}

TEST_F(UIListTest, SizeSettersCompareWithTheDisplayedSize)
{
    auto list = MakeList(CVec2(100.0f, 60.0f), CVec2(10.0f, 10.0f));
    auto controller = std::make_shared<CLoggingController>("c", &log);
    list->AddController(controller);
    list->SetScale(2.0f, 2.0f);
    const int layouts = controller->effects;

    list->SetWH(CVec2(200.0f, 120.0f)); // what the list shows already
    EXPECT_EQ(DescribePoint(list->GetSize()), "100,60");
    EXPECT_EQ(controller->effects, layouts);

    list->SetWH(CVec2(100.0f, 60.0f)); // the stored size, but not the shown one
    EXPECT_EQ(controller->effects, layouts + 1);
}

// --- Culling and hit tests ---

TEST_F(UIListTest, ItemCountsAsInsideUpToTouchingTheListsArea)
{
    struct SCase
    {
        const char* name;
        SPRITE_ALIGNMENT alignX;
        CVec2 listScale;
        CVec2 extent;
        float x;
        bool inside;
    };
    // List 100 × 100 at (0, 0), cells 20 × 20: a centred list reaches 50 each way, a cell 10.
    const SCase cases[] = {
        {"touching on the right", SPRITE_ALIGNMENT_CENTRE, {1, 1}, {0, 0}, 60.0f, true},
        {"touching on the left", SPRITE_ALIGNMENT_CENTRE, {1, 1}, {0, 0}, -60.0f, true},
        {"just beyond", SPRITE_ALIGNMENT_CENTRE, {1, 1}, {0, 0}, 60.5f, false},
        {"a larger extent reaches further", SPRITE_ALIGNMENT_CENTRE, {1, 1}, {60, 0}, 80.0f, true},
        {"a smaller extent changes nothing", SPRITE_ALIGNMENT_CENTRE, {1, 1}, {4, 4}, 60.5f, false},
        {"a scaled list covers more", SPRITE_ALIGNMENT_CENTRE, {2, 1}, {0, 0}, 110.0f, true},
        {"left-aligned lies to the right", SPRITE_ALIGNMENT_LEFT, {1, 1}, {0, 0}, 110.0f, true},
        {"left-aligned, left of its position", SPRITE_ALIGNMENT_LEFT, {1, 1}, {0, 0}, -10.5f, false},
        {"right-aligned lies to the left", SPRITE_ALIGNMENT_RIGHT, {1, 1}, {0, 0}, -110.0f, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(20.0f, 20.0f));
        list->SetAlignmentX(c.alignX);
        list->SetScale(c.listScale);
        AddItems(*list, 1);
        CUIListItem* item = list->GetItem(0);
        item->SetExtent(c.extent);
        item->SetXY(CVec2(c.x, 0.0f));
        EXPECT_EQ(list->ItemInListArea(0), c.inside);
        list->UpdateItemInfo();
        EXPECT_EQ(item->IsInListArea(), c.inside);
    }
}

TEST_F(UIListTest, CullingUsesPositionsSummedThroughParents)
{
    CBasePositionableObject root;
    root.SetXY(CVec2(1000.0f, 0.0f));
    auto* list = new CUIList(&services.pointers, CVec2(0.0f, 0.0f), CVec2(100.0f, 100.0f));
    list->m_vCellSize = CVec2(20.0f, 20.0f);
    root.AddChild(list);
    AddItems(*list, 1);
    EXPECT_TRUE(list->ItemInListArea(0));
    list->GetItem(0)->SetX(70.0f);
    EXPECT_FALSE(list->ItemInListArea(0));
    root.DeleteChildren();
}

TEST_F(UIListTest, ABadIndexRaisesTheAssertionAndCountsAsOutside)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(20.0f, 20.0f));
    AddItems(*list, 2);
    CCaptureLog capture;
    EXPECT_FALSE(list->ItemInListArea(5));
    EXPECT_FALSE(list->ItemInListArea(-1));
    auto logged = [&capture](const std::string& text)
    {
        for (const std::string& line : capture.lines)
        {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(logged("List item at 5 is NULL"));
    EXPECT_TRUE(logged("List item at -1 is NULL"));
}

TEST_F(UIListTest, NodeInListAreaByItsSize)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(20.0f, 20.0f), CVec2(200.0f, 200.0f));
    CBasePositionableObject node;
    struct SCase
    {
        SPRITE_ALIGNMENT alignY;
        CVec2 position;
        CVec2 size;
        bool inside;
    };
    const SCase cases[] = {
        {SPRITE_ALIGNMENT_CENTRE, {250, 250}, {0, 0}, true}, // on the corner
        {SPRITE_ALIGNMENT_CENTRE, {250.5f, 200}, {0, 0}, false}, {SPRITE_ALIGNMENT_CENTRE, {260, 200}, {20, 0}, true},
        {SPRITE_ALIGNMENT_TOP, {200, 300}, {0, 0}, true},        {SPRITE_ALIGNMENT_TOP, {200, 150}, {0, 0}, false},
        {SPRITE_ALIGNMENT_BOTTOM, {200, 100}, {0, 0}, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(DescribePoint(c.position));
        list->SetAlignmentY(c.alignY);
        node.SetXY(c.position);
        EXPECT_EQ(list->ItemInListArea(&node, c.size), c.inside);
    }
    EXPECT_FALSE(list->ItemInListArea(nullptr, CVec2()));
}

TEST_F(UIListTest, HitTestIsStrictlyInsideTheUnscaledRectangle)
{
    struct SCase
    {
        SPRITE_ALIGNMENT alignX;
        SPRITE_ALIGNMENT alignY;
        CVec2 point;
        bool hit;
    };
    // A list 200 × 100 at (100, 100).
    const SCase cases[] = {
        {SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, {199.9f, 100}, true},
        {SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, {200, 100}, false}, // on the border
        {SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, {100, 50}, false},
        {SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, {250, 100}, false}, // scaled size does not count
        {SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, {299, 199}, true},
        {SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, {99, 150}, false},
        {SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM, {-99, 1}, true},
        {SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM, {101, 99}, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(DescribePoint(c.point));
        auto list = MakeList(CVec2(200.0f, 100.0f), CVec2(20.0f, 20.0f), CVec2(100.0f, 100.0f));
        list->SetScale(2.0f, 2.0f);
        list->SetAlignmentXY(c.alignX, c.alignY);
        EXPECT_EQ(list->HitTest(c.point), c.hit);
    }
}

TEST_F(UIListTest, ItemHitTestUsesItsOwnBoxAndAlignment)
{
    CBasePositionableObject root;
    root.SetXY(CVec2(10.0f, 10.0f));
    auto* item = new CUIListItem(CVec2(20.0f, 10.0f));
    root.AddChild(item);
    EXPECT_TRUE(item->HitTest(CVec2(19.0f, 14.0f)));
    EXPECT_FALSE(item->HitTest(CVec2(20.0f, 10.0f)));
    item->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    EXPECT_TRUE(item->HitTest(CVec2(29.0f, 19.0f)));
    EXPECT_FALSE(item->HitTest(CVec2(9.0f, 11.0f)));
    root.DeleteChildren();
}

TEST_F(UIListTest, HitTestItemsFindsTheNearestVisibleItemWithinACell)
{
    // Three cells of 100 × 50 in a row, centred at the origin: items at x -100, 0 and 100.
    auto list = MakeList(CVec2(600.0f, 200.0f), CVec2(100.0f, 50.0f));
    AddItems(*list, 3);
    struct SCase
    {
        CVec2 point;
        float scale;
        int item;
    };
    const SCase cases[] = {
        {{40, 0}, 1.0f, 1},   {{60, 0}, 1.0f, 2},   {{-100, 10}, 1.0f, 0}, {{50, 0}, 1.0f, 1}, // a tie keeps the first
        {{60, 0}, 0.5f, 2},   {{40, 0}, 0.3f, -1},  {{0, 60}, 1.0f, -1},                       // beyond a cell
        {{220, 0}, 1.0f, -1}, {{400, 0}, 1.0f, -1},                                            // outside the list
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(DescribePoint(c.point));
        EXPECT_EQ(list->HitTestItems(c.point, c.scale), c.item);
    }

    // A list 100 wide reaches 100 points to an item's centre: the first item touches it, the
    // middle one is moved away.
    list->SetW(100.0f);
    list->GetItem(1)->SetX(300.0f);
    EXPECT_EQ(list->HitTestItems(CVec2(-49.0f, 0.0f), 1.0f), 0);
    list->GetItem(0)->SetX(-101.0f);
    EXPECT_EQ(list->HitTestItems(CVec2(-49.0f, 0.0f), 1.0f), -1) << "a culled item is not hit";
}

TEST_F(UIListTest, NearestItemIgnoresTheAreaAndKeepsTheFirstOfATie)
{
    auto list = MakeList(CVec2(10.0f, 10.0f), CVec2(100.0f, 50.0f));
    EXPECT_EQ(list->GetNearestItem(CVec2()), -1);
    AddItems(*list, 3);
    EXPECT_EQ(list->GetNearestItem(CVec2(1000.0f, 0.0f)), 2);
    EXPECT_EQ(list->GetNearestItem(CVec2(-50.0f, 0.0f)), 0);
    EXPECT_EQ(list->GetNearestItem(CVec2(-10.0f, 0.0f)), 1);
}

TEST_F(UIListTest, RestrictedScrollIsShiftedByTheAlignment)
{
    struct SCase
    {
        SPRITE_ALIGNMENT alignX;
        SPRITE_ALIGNMENT alignY;
        CVec2 maximum;
        CVec2 minimum;
    };
    // Contents 400 × 1000 in a view of 100 × 300: spare halves of 150 and 350.
    const SCase cases[] = {
        {SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, {10, 10}, {-10, -10}},
        {SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, {-140, -340}, {-160, -360}},
        {SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM, {160, 360}, {140, 340}},
        {SPRITE_ALIGNMENT_CUSTOM, SPRITE_ALIGNMENT_CUSTOM, {10, 10}, {-10, -10}},
    };
    for (const SCase& c : cases)
    {
        auto list = MakeList(CVec2(100.0f, 300.0f), CVec2(100.0f, 100.0f));
        list->m_iMaxColumns = 4;
        AddItems(*list, 40);
        list->SetAlignmentXY(c.alignX, c.alignY);
        CVec2 maximum(10.0f, 10.0f);
        CVec2 minimum(-10.0f, -10.0f);
        list->AdjustRestrictedScroll(maximum, minimum);
        EXPECT_EQ(DescribePoint(maximum), DescribePoint(c.maximum));
        EXPECT_EQ(DescribePoint(minimum), DescribePoint(c.minimum));
    }
}

// --- Per frame ---

TEST_F(UIListTest, InputReachesItemsThenControllersOnlyWhileEnabled)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    list->AddItem(new CLoggingItem(CVec2(10.0f, 10.0f), "item0", &log));
    list->AddItem(new CLoggingItem(CVec2(10.0f, 10.0f), "item1", &log));
    list->AddController(std::make_shared<CLoggingController>("a", &log));
    list->AddController(std::make_shared<CLoggingController>("b", &log));
    log.clear();

    list->Input(services.time, true);
    EXPECT_EQ(log, (std::vector<std::string>{"item0 input", "item1 input", "a input", "b input"}));
    log.clear();
    list->Input(services.time, false);
    EXPECT_EQ(log, (std::vector<std::string>{"a input", "b input"}));
    log.clear();
    list->m_bEnabled = false;
    list->Input(services.time, true);
    EXPECT_TRUE(log.empty());
}

TEST_F(UIListTest, ProcessRunsEveryControllerThenEveryEffectThenRefreshesItems)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    list->AddController(std::make_shared<CLoggingController>("a", &log));
    list->AddController(std::make_shared<CLoggingController>("b", &log));
    AddItems(*list, 1);
    log.clear();
    list->GetItem(0)->SetX(500.0f);

    list->Process(services.time);
    EXPECT_EQ(log, (std::vector<std::string>{"a process", "b process", "a effects", "b effects"}));
    EXPECT_FALSE(list->GetItem(0)->IsInListArea());
}

TEST_F(UIListTest, DecelerationReachesEveryController)
{
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(10.0f, 10.0f));
    auto a = std::make_shared<CLoggingController>("a", &log);
    auto b = std::make_shared<CLoggingController>("b", &log);
    list->AddController(a);
    list->AddController(b);
    list->SetDeceleration(750.0f);
    EXPECT_FLOAT_EQ(a->deceleration, 750.0f);
    EXPECT_FLOAT_EQ(b->deceleration, 750.0f);
}

TEST_F(UIListTest, ItemsOutsideTheAreaSkipTheirChildrenUnlessAllAreDrawn)
{
    // One column of five 50-point cells centred in a list 100 high: the outer two lie outside.
    auto list = MakeList(CVec2(100.0f, 100.0f), CVec2(50.0f, 50.0f));
    list->m_bVertical = true;
    AddItems(*list, 5);
    std::vector<CDrawProbe*> probes;
    for (CUIListItem* item : list->GetItems())
    {
        probes.push_back(new CDrawProbe);
        item->AddChild(probes.back());
    }
    auto draws = [&probes]()
    {
        std::vector<int> counts;
        for (const CDrawProbe* probe : probes)
            counts.push_back(probe->draws);
        return counts;
    };

    list->Draw(true);
    EXPECT_EQ(draws(), (std::vector<int>{0, 1, 1, 1, 0}));
    list->m_bDrawAllItems = true;
    list->Draw(true);
    EXPECT_EQ(draws(), (std::vector<int>{1, 2, 2, 2, 1}));
    list->GetItem(2)->m_bVisible = false;
    list->Draw(true);
    EXPECT_EQ(draws(), (std::vector<int>{2, 3, 2, 3, 2}));
    list->Draw(false);
    EXPECT_EQ(draws(), (std::vector<int>{2, 3, 2, 3, 2}));
}

TEST_F(UIListTest, ScissorClipsFromTheListsTopLeftCorner)
{
    struct SCase
    {
        SPRITE_ALIGNMENT alignX;
        SPRITE_ALIGNMENT alignY;
        float scale;
        const char* begin;
    };
    // A list 200 × 80 at (100, 50), clip offset (5, 6) and size 190 × 70.
    const SCase cases[] = {
        {SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 1.0f, "begin 5 16 190 70"},
        {SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, 1.0f, "begin 105 56 190 70"},
        {SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM, 1.0f, "begin -95 -24 190 70"},
        {SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 2.0f, "begin -95 -24 190 70"}, // the shown size
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.begin);
        ResetRenderSingletons();
        auto list = MakeList(CVec2(200.0f, 80.0f), CVec2(20.0f, 20.0f), CVec2(100.0f, 50.0f));
        list->SetAlignmentXY(c.alignX, c.alignY);
        list->SetScale(c.scale, c.scale);
        list->SetScissor(true, CVec2(5.0f, 6.0f), CVec2(190.0f, 70.0f));
        list->Draw(true);
        EXPECT_EQ(RecordedScissors(), (std::vector<std::string>{c.begin, "end"}));
    }
    ResetRenderSingletons();
}

TEST_F(UIListTest, WithoutTheScissorNothingIsClipped)
{
    ResetRenderSingletons();
    auto list = MakeList(CVec2(200.0f, 80.0f), CVec2(20.0f, 20.0f));
    list->SetScissor(false, CVec2(5.0f, 6.0f), CVec2(190.0f, 70.0f));
    AddItems(*list, 2);
    list->Draw(true);
    EXPECT_TRUE(RecordedScissors().empty());
    ResetRenderSingletons();
}
