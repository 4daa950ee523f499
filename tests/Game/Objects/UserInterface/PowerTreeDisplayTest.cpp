// The power tree widget: how it lays out a category's tree, how each power's button looks, and
// what a click reports and selects.
#include "Game/Objects/UserInterface/PowerTreeDisplay.h"

#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Factories/TowerFactory.h"
#include "tests/Game/Objects/UserInterface/PowerTreeSupport.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
constexpr ePowerType kTrackBase = 10;

class PowerTreeDisplayTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        bag->Own(bag->m_OwnedTowerFactory, std::make_unique<CTowerFactory>());
        bag->Own(bag->m_OwnedPowerFactory, std::make_unique<CPowerFactory>());
        bag->m_pPowerFactory->m_pGameSystemPointers = bag.get();
        DefineCategory(*bag->m_pPowerFactory, kTrackBase, "Track");
    }

    // A tree of the Track category (10, then 11-14, 15-18, 19-22) of the size, with the lists.
    std::unique_ptr<CPowerTreeDisplay> MakeTree(CVec2 size, SPowerTreeData data = TrackData(), bool toggle = false)
    {
        auto tree = std::make_unique<CPowerTreeDisplay>("LobbyPowerTree", toggle, &input, textures.get(),
                                                        bag->m_pPowerFactory, events);
        tree->SetData(data);
        tree->SetWH(size);
        return tree;
    }

    static SPowerTreeData TrackData()
    {
        SPowerTreeData data;
        data.root = kTrackBase;
        data.paths = {{11, 12, 13, 14}, {15, 16, 17, 18}, {19, 20, 21, 22}};
        data.shown = true;
        data.unlocked = {10, 11, 12};
        return data;
    }

    void Click(CPowerTreeDisplay& tree, ePowerType power)
    {
        CSpriteButton* button = tree.GetPowerButtons().at(power).button;
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        button->NotifiyListeners(click);
        tree.Process(SGameTime());
    }

    // A press from a button that is not one of the tree's own.
    static void PressNamed(CPowerTreeDisplay& tree, const std::string& name)
    {
        CSpriteButton stranger(nullptr, name, CVec2(), nullptr, false);
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        tree.ButtonPressed(&stranger, click);
        tree.Process(SGameTime());
    }

    const SSpriteInfo* Cell(const std::string& sheet, const std::string& name)
    {
        return textures->GetSpriteInfoPtr(sheet, name);
    }

    static std::vector<ePowerType> Selected(const CPowerTreeDisplay& tree)
    {
        std::vector<ePowerType> selected;
        for (const auto& [type, entry] : tree.GetPowerButtons())
        {
            if (entry.selected)
                selected.push_back(type);
            EXPECT_EQ(entry.flash->m_bVisible, entry.selected) << type;
        }
        return selected;
    }
};

TEST_F(PowerTreeDisplayTest, AWideWidgetNarrowsSoAColumnIsNoWiderThanAPathIsTall)
{
    auto tree = MakeTree(CVec2(400.0f, 200.0f));

    // c = 5 columns and P = 3 paths: 400 / 5 > 200 / 3, so the width becomes 5 * 200 / 3.
    const float w = 1000.0f / 3.0f;
    const float s = (w - 84.0f) / 5.0f;
    EXPECT_NEAR(tree->GetLayoutWidth(), w, 0.01f);
    EXPECT_NEAR(tree->GetButtonSize(), s, 0.01f);
    EXPECT_NEAR(tree->GetContainer()->GetW(), 400.0f, 0.01f) << "the container keeps the widget's size";

    // The root sits 12 + s/2 from the narrowed left edge, the paths s + 10 apart around it.
    const float x0 = -w / 2.0f + 12.0f + s / 2.0f;
    const auto& buttons = tree->GetPowerButtons();
    ASSERT_EQ(buttons.size(), 13u);
    EXPECT_NEAR(buttons.at(10).button->GetX(), x0, 0.01f);
    EXPECT_NEAR(buttons.at(10).button->GetY(), 0.0f, 0.01f);
    EXPECT_NEAR(buttons.at(11).button->GetX(), x0 + 24.0f + s, 0.01f);
    EXPECT_NEAR(buttons.at(11).button->GetY(), -(s + 10.0f), 0.01f);
    EXPECT_NEAR(buttons.at(17).button->GetX(), x0 + 24.0f + s + 2.0f * (s + 12.0f), 0.01f);
    EXPECT_NEAR(buttons.at(17).button->GetY(), 0.0f, 0.01f);
    EXPECT_NEAR(buttons.at(22).button->GetY(), s + 10.0f, 0.01f);
    // The last column's right edge stands one margin inside the narrowed width.
    EXPECT_NEAR(buttons.at(22).button->GetX() + s / 2.0f, w / 2.0f - 12.0f, 0.01f);

    // Every button is drawn s by s.
    for (const auto& [type, entry] : buttons)
    {
        EXPECT_NEAR(entry.button->GetW(), s, 0.01f) << type;
        EXPECT_NEAR(entry.button->GetH(), s, 0.01f) << type;
    }
}

TEST_F(PowerTreeDisplayTest, ATallWidgetKeepsItsWidthAndDrawsTheTrunkBetweenTheOuterPaths)
{
    auto tree = MakeTree(CVec2(300.0f, 400.0f));
    EXPECT_FLOAT_EQ(tree->GetLayoutWidth(), 300.0f);
    const float s = (300.0f - 84.0f) / 5.0f;
    EXPECT_FLOAT_EQ(tree->GetButtonSize(), s);

    // The lines: the stub, the trunk as tall as the outer paths are apart, and one per path.
    std::vector<CColouredQuad*> lines;
    for (const CBasePositionableObject& child : tree->GetContainer()->GetChildren())
    {
        if (auto* quad = dynamic_cast<CColouredQuad*>(const_cast<CBasePositionableObject*>(&child)))
            lines.push_back(quad);
    }
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_FLOAT_EQ(lines[1]->GetH(), 2.0f * (s + 10.0f));
    EXPECT_FLOAT_EQ(lines[1]->GetW(), 2.0f);
    EXPECT_FLOAT_EQ(lines[2]->GetW(), (s + 12.0f) * 4.0f - s / 2.0f + 1.0f);
    EXPECT_EQ(lines[2]->GetCornerColour(4), CRGBA(255, 190, 0, 255));
}

TEST_F(PowerTreeDisplayTest, DataNotShownDrawsNothingAndNothingCanBeClicked)
{
    SPowerTreeData data = TrackData();
    data.shown = false;
    auto tree = MakeTree(CVec2(400.0f, 200.0f), data);
    EXPECT_TRUE(tree->GetPowerButtons().empty());
    EXPECT_TRUE(tree->GetContainer()->GetChildren().empty());
    EXPECT_TRUE(tree->GetButtons().empty()) << "no button reports to the tree";
}

TEST_F(PowerTreeDisplayTest, TheStateSpriteFollowsDisabledThenUnlockedThenAffordableAndAvailable)
{
    struct Row
    {
        bool disabled, unlocked, affordable, available;
        const char* sprite;
    };
    const Row rows[] = {
        {true, true, true, true, "round_button_grey"},     // disabled outranks everything
        {false, true, false, false, "round_button"},       // unlocked
        {false, false, true, true, "round_button_green"},  // can be unlocked now
        {false, false, false, true, "round_button_red"},   // needs more experience
        {false, false, true, false, "round_button_grey"},  // affordable but out of reach
        {false, false, false, false, "round_button_grey"}, // nothing
    };
    for (const Row& row : rows)
    {
        EXPECT_STREQ(CPowerTreeDisplay::StateSprite(row.disabled, row.unlocked, row.affordable, row.available),
                     row.sprite);
    }

    // The drawn buttons show their cells.
    SPowerTreeData data = TrackData();
    data.unlocked = {10};
    data.affordable = {11, 15};
    data.available = {11, 12};
    data.disabled = {19};
    auto tree = MakeTree(CVec2(400.0f, 200.0f), data);
    const auto& buttons = tree->GetPowerButtons();
    EXPECT_EQ(buttons.at(10).button->GetSpriteInfoStruct(), Cell("shared_sheet", "round_button"));
    EXPECT_EQ(buttons.at(11).button->GetSpriteInfoStruct(), Cell("shared_sheet", "round_button_green"));
    EXPECT_EQ(buttons.at(12).button->GetSpriteInfoStruct(), Cell("shared_sheet", "round_button_red"));
    EXPECT_EQ(buttons.at(15).button->GetSpriteInfoStruct(), Cell("shared_sheet", "round_button_grey"));
    EXPECT_EQ(buttons.at(19).button->GetSpriteInfoStruct(), Cell("shared_sheet", "round_button_grey"));
}

TEST_F(PowerTreeDisplayTest, LockedOrDisabledPowersShowTheGreyedIconOnlyWhereTheSheetHasOne)
{
    // Greyed cells for the icons of 11 and 19 only.
    for (const char* name : {"icon_11", "icon_11_greyed", "icon_12", "icon_19", "icon_19_greyed"})
        textures->AddSpriteInfoStruct("shared_sheet", name, new SSpriteInfo(*Cell("shared_sheet", "round_button")));
    SPowerTreeData data = TrackData();
    data.unlocked = {10, 19};
    data.disabled = {19};
    CCaptureLog log;
    auto tree = MakeTree(CVec2(400.0f, 200.0f), data);
    const auto& buttons = tree->GetPowerButtons();

    EXPECT_EQ(buttons.at(11).icon->GetSpriteInfoStruct(), Cell("shared_sheet", "icon_11_greyed")) << "locked";
    EXPECT_EQ(buttons.at(12).icon->GetSpriteInfoStruct(), Cell("shared_sheet", "icon_12")) << "no greyed cell";
    EXPECT_FALSE(log.HasLineContaining("icon_12_greyed")) << "a missing greyed cell is not an error";

    // Disabled though unlocked: grey state, greyed icon and the ban mark between icon and shine.
    const SPowerButton& banned = buttons.at(19);
    EXPECT_EQ(banned.button->GetSpriteInfoStruct(), Cell("shared_sheet", "round_button_grey"));
    EXPECT_EQ(banned.icon->GetSpriteInfoStruct(), Cell("shared_sheet", "icon_19_greyed"));
    std::vector<const SSpriteInfo*> layers;
    for (const CBasePositionableObject& child : banned.button->GetChildren())
        layers.push_back(dynamic_cast<CSprite&>(const_cast<CBasePositionableObject&>(child)).GetSpriteInfoStruct());
    EXPECT_EQ(layers, (std::vector<const SSpriteInfo*>{
                          Cell("lobby_screen", "yellow_button_flash"), Cell("shared_sheet", "icon_19_greyed"),
                          Cell("shared_sheet", "no_powers"), Cell("lobby_screen", "button_tab_shine")}));
    EXPECT_EQ(buttons.at(11).button->GetChildren().size(), 3u) << "no ban mark on a power that is only locked";
}

TEST_F(PowerTreeDisplayTest, ButtonsAreNamedAfterTheTreeAndThePowerAndTheSelectionComesFromTheData)
{
    SPowerTreeData data = TrackData();
    data.hasSelection = true;
    data.selected = 12;
    auto tree = MakeTree(CVec2(400.0f, 200.0f), data);
    EXPECT_EQ(tree->GetPowerButtons().at(12).button->GetName(), "LobbyPowerTree_power_12");
    EXPECT_EQ(tree->GetPowerButtons().at(10).button->GetName(), "LobbyPowerTree_power_10");
    EXPECT_EQ(Selected(*tree), std::vector<ePowerType>{12});

    // A click moves the selection; a refresh takes it back from the data.
    Click(*tree, 11);
    EXPECT_EQ(Selected(*tree), std::vector<ePowerType>{11});
    tree->Refresh();
    EXPECT_EQ(Selected(*tree), std::vector<ePowerType>{12});
}

TEST_F(PowerTreeDisplayTest, AClickOnAnUnlockedPowerReportsItThenMovesTheSelection)
{
    SPowerTreeData data = TrackData();
    data.hasSelection = true;
    data.selected = 10;
    auto tree = MakeTree(CVec2(400.0f, 200.0f), data);
    CPowerTreeEventLog log(events);

    Click(*tree, 12);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"clicked 12", "deselected 10", "selected 12"}));
    EXPECT_EQ(Selected(*tree), std::vector<ePowerType>{12});

    // Without toggle a second click on the selected power only reports.
    log.lines.clear();
    Click(*tree, 12);
    EXPECT_EQ(log.lines, std::vector<std::string>{"clicked 12"});
    EXPECT_EQ(Selected(*tree), std::vector<ePowerType>{12});
}

TEST_F(PowerTreeDisplayTest, WithToggleAClickOnTheSelectedPowerClearsItAndTheNextSetsItAgain)
{
    SPowerTreeData data = TrackData();
    data.hasSelection = true;
    data.selected = 11;
    auto tree = MakeTree(CVec2(400.0f, 200.0f), data, true);
    CPowerTreeEventLog log(events);

    Click(*tree, 11);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"clicked 11", "deselected 11"}));
    EXPECT_TRUE(Selected(*tree).empty());

    log.lines.clear();
    Click(*tree, 11);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"clicked 11", "selected 11"}));
    EXPECT_EQ(Selected(*tree), std::vector<ePowerType>{11});
}

TEST_F(PowerTreeDisplayTest, ClicksThatMayNotSelectOnlyReportTheClick)
{
    struct Row
    {
        const char* what;
        ePowerType power;
        bool selectable;
    };
    const Row rows[] = {
        {"locked", 13, true},
        {"disabled though unlocked", 11, true},
        {"selection turned off", 12, false},
    };
    for (const Row& row : rows)
    {
        SPowerTreeData data = TrackData();
        data.hasSelection = true;
        data.selected = 10;
        data.disabled = {11};
        auto tree = MakeTree(CVec2(400.0f, 200.0f), data);
        tree->SetSelectable(row.selectable);
        CPowerTreeEventLog log(events);
        Click(*tree, row.power);
        EXPECT_EQ(log.lines, std::vector<std::string>{"clicked " + std::to_string(row.power)}) << row.what;
        EXPECT_EQ(Selected(*tree), std::vector<ePowerType>{10}) << row.what;
    }
}

TEST_F(PowerTreeDisplayTest, NamesOfOtherOwnersAreIgnoredAndABadNumberIsLoggedAndIgnored)
{
    SPowerTreeData data = TrackData();
    data.hasSelection = true;
    data.selected = 10;
    auto tree = MakeTree(CVec2(400.0f, 200.0f), data);
    CPowerTreeEventLog log(events);

    // A power of no button in this tree: the click is reported and the selection stays.
    PressNamed(*tree, "LobbyPowerTree_power_40");
    EXPECT_EQ(log.lines, std::vector<std::string>{"clicked 40"});
    log.lines.clear();

    {
        CCaptureLog captured;
        PressNamed(*tree, "Back");
        PressNamed(*tree, "OtherTree_power_12");
        EXPECT_TRUE(captured.lines.empty()) << "another owner's button is no error";
    }
    for (const char* name : {"LobbyPowerTree_power_", "LobbyPowerTree_power_12x", "LobbyPowerTree_power_-3",
                             "LobbyPowerTree_power_99999999999"})
    {
        CCaptureLog captured;
        PressNamed(*tree, name);
        EXPECT_TRUE(captured.HasLineContaining(name)) << name;
    }
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Selected(*tree), std::vector<ePowerType>{10});
}

TEST_F(PowerTreeDisplayTest, SelectAndDeselectSendOnlyWhenAskedAndSendEvenForAPowerNotInTheTree)
{
    auto tree = MakeTree(CVec2(400.0f, 200.0f));
    CPowerTreeEventLog log(events);

    tree->SelectPower(12, false);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Selected(*tree), std::vector<ePowerType>{12});

    tree->SelectPower(64, true);
    tree->DeselectPower(12, true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"selected 64", "deselected 12"}));
    EXPECT_TRUE(Selected(*tree).empty());
}
} // namespace
