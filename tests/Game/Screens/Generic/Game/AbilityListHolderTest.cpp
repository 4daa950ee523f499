// The HUD's ability grid: slots fill the first row but its last, then the next row; the grid grows
// from the outer bottom corner; an unreadable icon file is logged and leaves no icons.
#include "Game/Screens/Generic/Game/AbilityListHolder.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class CNoButtons : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton* /*button*/, SButtonCB& /*cb*/) override {}
};

class AbilityListHolderTest : public ::testing::Test
{
protected:
    AbilityListHolderTest() : bag(IBasePointers()) {}
    // The grid's container hangs from the parent, which does not own its children.
    ~AbilityListHolderTest() override { parent.DeleteChildren(); }
    std::unique_ptr<AbilityListHolder> Make(bool mirrored)
    {
        return std::make_unique<AbilityListHolder>(bag, parent, RectStruct{100.0f, 400.0f, 160.0f, 300.0f}, 6, delegate,
                                                   mirrored, 1.0f);
    }

    CGameSystemPointers bag;
    CBasePositionableObject parent;
    CNoButtons delegate;
};
} // namespace

TEST_F(AbilityListHolderTest, SixAbilitiesInSixColumnsLeaveTheFirstRowsLastSlotFree)
{
    EXPECT_EQ(AbilityListHolder::ComputeSlots(6, 6), (std::vector<unsigned>{0, 1, 2, 3, 4, 6}));
    EXPECT_EQ(AbilityListHolder::ComputeSlots(5, 6), (std::vector<unsigned>{0, 1, 2, 3, 4}));
    EXPECT_EQ(AbilityListHolder::ComputeSlots(3, 2), (std::vector<unsigned>{0, 2, 3}));
    EXPECT_TRUE(AbilityListHolder::ComputeSlots(0, 6).empty());
}

TEST_F(AbilityListHolderTest, TheGridGrowsInwardFromTheOuterBottomCorner)
{
    struct SCase
    {
        bool mirrored;
        float cornerX;
        float column; // the first slot's x inside the container
    };
    // 300 points across in six columns of 50; no box sprite, so rows are 2 points apart.
    const SCase cases[] = {{false, 400.0f, -25.0f}, {true, 100.0f, 25.0f}};
    for (const SCase& row : cases)
    {
        std::unique_ptr<AbilityListHolder> holder = Make(row.mirrored);
        EXPECT_EQ(holder->GetContainer()->GetXY(), CVec2(row.cornerX, 300.0f)) << row.mirrored;
        EXPECT_EQ(holder->GetSlotPosition(0), CVec2(row.column, -1.0f)) << row.mirrored;
        // Slot 6 starts the second row above the first.
        EXPECT_EQ(holder->GetSlotPosition(6), CVec2(row.column, -3.0f)) << row.mirrored;
        EXPECT_EQ(holder->GetSlotPosition(4), CVec2(row.column * 9.0f, -1.0f)) << row.mirrored;
        EXPECT_TRUE(holder->GetButtons().empty());
    }
}

TEST_F(AbilityListHolderTest, AnUnreadableIconFileIsLoggedAndKeepsTheIconsReadSoFar)
{
    CWeaponFactory weapons;
    struct SCase
    {
        const char* name;
        const char* text;
        size_t icons;
        bool logged;
    };
    const SCase cases[] = {
        {"cut short", R"({"Items": {"Towers": [)", 0, true},
        {"no items", R"({"Other": {}})", 0, true},
        {"a group that is not a list is skipped", R"({"Items": {"Note": "x", "Towers": [{"Type": "A", "Icon": "i"}]}})",
         1, false},
        {"an entry without its icon stops the reading", R"({"Items": {"Towers": [{"Type": "A"}]}})", 0, true},
    };
    for (const SCase& row : cases)
    {
        std::unique_ptr<AbilityListHolder> fresh = Make(false);
        CCaptureLog log;
        fresh->ReadAbilityIcons(row.text, "AbilityIcons.json", nullptr, weapons);
        EXPECT_EQ(log.HasLineContaining("AbilityIcons.json"), row.logged) << row.name;
        EXPECT_EQ(fresh->GetIcons().size(), row.icons) << row.name;
    }
}
