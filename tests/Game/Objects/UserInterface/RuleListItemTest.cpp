// A rule row: ticking, greying, the placement of icon, box and tick, and its full-row button.
#include "Game/Objects/UserInterface/RuleListItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/PoppingObject.h"

namespace
{
class CRecordingRuleDelegate : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton* button, SButtonCB&) override { pressed.push_back(button->GetName()); }
    std::vector<std::string> pressed;
};

class RuleListItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IBasePointers base;
        base.m_pInput = &input;
        base.m_pTransitions = &transitions;
        bag = std::make_unique<CGameSystemPointers>(base);
        box.fW = box.fCellW = 30.0f;
        box.fH = box.fCellH = 24.0f;
    }

    std::unique_ptr<CRuleListItem> MakeItem(SSpriteInfo* checkBox)
    {
        return std::make_unique<CRuleListItem>(CVec2(60.0f, 50.0f), "NoPowers", &icon, &tick, checkBox, bag.get(),
                                               &owner);
    }

    // The tween table, then the row's tree.
    void Step(CRuleListItem& item, float seconds)
    {
        transitions.ProcessTransitions(seconds);
        SGameTime time;
        time.fDeltaTime = seconds;
        item.Process_r(time);
    }

    CInput input;
    CTransitions transitions;
    std::unique_ptr<CGameSystemPointers> bag;
    CRecordingRuleDelegate owner;
    SSpriteInfo icon;
    SSpriteInfo tick;
    SSpriteInfo box;
};

struct SDeleteChildren
{
    CRuleListItem* item;
    ~SDeleteChildren() { item->DeleteChildren(); }
};
} // namespace

TEST_F(RuleListItemTest, ClicksTickAndUntickUnlessGreyedAndATickedRowKeepsItsGrey)
{
    auto item = MakeItem(&box);
    SDeleteChildren cleanup{item.get()};
    CPoppingObject* tickHolder = item->GetTickHolder();
    EXPECT_EQ(tickHolder->GetPoppingState(), POPPED_OUT);

    item->Clicked();
    EXPECT_TRUE(item->IsChecked());
    EXPECT_EQ(tickHolder->GetPoppingState(), POPPING_IN);
    Step(*item, 0.06f);
    Step(*item, 0.0f);
    EXPECT_EQ(tickHolder->GetPoppingState(), POPPED_IN);

    // Ticked: greying is ignored.
    item->SetGrayed(true);
    EXPECT_FALSE(item->IsGrayed());

    item->Clicked();
    EXPECT_FALSE(item->IsChecked());
    EXPECT_EQ(tickHolder->GetPoppingState(), POPPING_OUT);

    // Unticked and greyed: clicks do nothing.
    item->SetGrayed(true);
    EXPECT_TRUE(item->IsGrayed());
    item->Clicked();
    EXPECT_FALSE(item->IsChecked());
    item->SetGrayed(false);
    EXPECT_FALSE(item->IsGrayed());
}

TEST_F(RuleListItemTest, TheTickSitsAtTheCentreOfTheBoxForEitherOrientation)
{
    struct SCase
    {
        bool withBox;
        CRuleListItem::eIconOrientation orientation;
        CVec2 boxOffset;
        CVec2 tickAt;
        CVec2 iconAt;
    };
    const SCase cases[] = {
        // Above: the box hangs from its top edge under the origin.
        {true, CRuleListItem::ICON_ABOVE, CVec2(0.0f, 0.0f), CVec2(0.0f, 13.0f), CVec2(0.0f, -12.0f)},
        {false, CRuleListItem::ICON_ABOVE, CVec2(0.0f, 0.0f), CVec2(0.0f, 11.5f), CVec2(0.0f, -12.0f)},
        // Beside: the box hangs from its left edge right of the origin.
        {true, CRuleListItem::ICON_BESIDE, CVec2(4.0f, 0.0f), CVec2(21.0f, 0.0f), CVec2(-2.0f, -11.0f)},
        {false, CRuleListItem::ICON_BESIDE, CVec2(4.0f, 0.0f), CVec2(16.5f, 0.0f), CVec2(-2.0f, -11.0f)},
    };
    for (const SCase& c : cases)
    {
        auto item = MakeItem(c.withBox ? &box : nullptr);
        SDeleteChildren cleanup{item.get()};
        item->SetCheckBoxOffset(c.boxOffset);
        item->SetIconOrientation(c.orientation);
        EXPECT_EQ(item->GetTickHolder()->GetXY(), c.tickAt) << c.withBox << c.orientation;
        EXPECT_EQ(item->GetIcon()->GetXY(), c.iconAt) << c.withBox << c.orientation;
        EXPECT_EQ(item->GetCheckBox() != nullptr, c.withBox);
    }
}

TEST_F(RuleListItemTest, TheFullRowButtonIsNamedAfterTheRuleAndTellsTheOwner)
{
    auto item = MakeItem(&box);
    SDeleteChildren cleanup{item.get()};
    CColouredButton* button = item->GetButton();
    EXPECT_EQ(button->GetName(), "Rules_NoPowers");
    EXPECT_EQ(button->GetSize(), CVec2(60.0f, 50.0f));
    EXPECT_EQ(button->GetParent(), item.get());
    SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    button->NotifiyListeners(click);
    EXPECT_EQ(owner.pressed, std::vector<std::string>{"Rules_NoPowers"});
}
