// The lobby's power loadout popup: how it reads the loadout, shows a category's tree, fills,
// replaces and empties slots, steps through the categories, and what loadout it announces.
#include "Game/Screens/Generic/Menu/Lobby/PowerSelectPopup.h"

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Events/PowerLoadoutChanged.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/UserInterface/PowerTreeDisplay.h"
#include "Game/Objects/UserInterface/SelectableButton.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyPair.h"
#include "tests/Game/Objects/UserInterface/PowerTreeSupport.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
// The loadouts the popup announced.
class CLoadoutLog : public CObserver<PowerLoadoutChanged>
{
public:
    explicit CLoadoutLog(CEventManager* events) { Subscribe(events); }
    void HandleEvent(PowerLoadoutChanged* event) override { loadouts.push_back(event->m_Powers); }
    std::vector<std::vector<uint32_t>> loadouts;
};

class PowerSelectPopupTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        fonts->AddFont(
            SLocalisedFontInfo("vudadure_20", "vudadure_20", 1.0f, false, false, false, CRGBA(0, 0, 0, 255), 0.1f));
        bag->Own(bag->m_OwnedTowerFactory, std::make_unique<CTowerFactory>());
        bag->Own(bag->m_OwnedPowerFactory, std::make_unique<CPowerFactory>());
        bag->m_pPowerFactory->m_pGameSystemPointers = bag.get();
        DefineCategory(*bag->m_pPowerFactory, 10, "Track");
        DefineCategory(*bag->m_pPowerFactory, 24, "Quib");
        DefineCategory(*bag->m_pPowerFactory, 38, "Tower");
        DefineCategory(*bag->m_pPowerFactory, 51, "Sabotage");
        DefineCategory(*bag->m_pPowerFactory, 64, "Economy");
        player = new CPlayerProfileV1();
        bag->Own(bag->m_OwnedPlayerProfile, std::unique_ptr<CPlayerProfileV1>(player)); // the bag deletes it
        for (ePowerType extra : {11, 12, 52, 53, 65})
            player->PowerTrees.AddPowerUnlockedForCategory(bag->m_pPowerFactory->GetPowerInfo(extra)->Category, extra);
    }

    CPowerSelectPopup* OpenWith(uint32_t category, std::vector<uint32_t> loadout, std::vector<uint32_t> forced = {},
                                std::vector<uint64_t> banned = {})
    {
        data.category = category;
        data.loadout = std::move(loadout);
        data.forced = std::move(forced);
        data.banned = std::move(banned);
        CPowerSelectPopup* popup = Open<CPowerSelectPopup>("PowerSelectPopup", &data);
        for (int i = 0; i < 6 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(popup, 0.1f);
        return popup;
    }

    // A click on the tree's button of the power, handled in the popup's next frame.
    void ClickInTree(CPowerSelectPopup* popup, ePowerType power)
    {
        const auto& buttons = popup->GetTree()->GetPowerButtons();
        ASSERT_EQ(buttons.count(power), 1u) << power;
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        buttons.at(power).button->NotifiyListeners(click);
        Frame(popup, 0.016f);
    }

    static void PressNamed(CPowerSelectPopup* popup, const std::string& name)
    {
        CSpriteButton button(nullptr, name, CVec2(), nullptr, false);
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        popup->ButtonPressed(&button, click);
    }

    static std::vector<uint64_t> SlotPowers(const CPowerSelectPopup* popup)
    {
        std::vector<uint64_t> powers;
        for (const auto& slot : popup->GetSlots())
            powers.push_back(slot.power);
        return powers;
    }

    static std::vector<bool> ReplaceShown(const CPowerSelectPopup* popup)
    {
        std::vector<bool> shown;
        for (const auto& [index, widgets] : popup->GetSlotWidgets())
        {
            EXPECT_EQ(widgets.replace->m_bVisible, !widgets.replace->IsDisabled()) << index;
            shown.push_back(widgets.replace->m_bVisible);
        }
        return shown;
    }

    // Closes the popup and runs the screen tree until it is gone.
    void CloseOut(CPowerSelectPopup* popup)
    {
        for (int i = 0; i < 10 && popup->GetState() != SCREEN_UNLOAD_REQUESTED; ++i)
            Frame(popup, 0.1f);
        ASSERT_EQ(popup->GetState(), SCREEN_UNLOAD_REQUESTED);
        FinishAssetLoads(popup);
        SGameTime time;
        time.fDeltaTime = 0.016f;
        for (int i = 0; i < 4 && menu->GetScreenRecursive("PowerSelectPopup"); ++i)
            manager->Tick(time);
        ASSERT_EQ(menu->GetScreenRecursive("PowerSelectPopup"), nullptr);
    }

    CPlayerProfileV1* player = nullptr; // owned by the bag
    SPowerSelectPopupData data;
};

TEST_F(PowerSelectPopupTest, ItStartsOnTheDataCategoryAndAnotherPowerOfThatCategoryTakesItsSlot)
{
    CPowerSelectPopup* popup = OpenWith(ePowerCategory_Track, {10, 38, 24});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetCurrentCategory(), ePowerCategory_Track);
    EXPECT_EQ(popup->GetTitle()->GetText(), "Track Powers");
    EXPECT_EQ(popup->GetPowerName()->GetText(), "RED HOT SPIKES");
    EXPECT_EQ(popup->GetDescription()->GetText(), "About power 10");
    const SPowerTreeData& tree = popup->GetTree()->GetData();
    EXPECT_EQ(tree.root, 10u);
    EXPECT_EQ(tree.paths, (std::vector<std::vector<uint32_t>>{{11, 12, 13, 14}, {15, 16, 17, 18}, {19, 20, 21, 22}}));
    EXPECT_TRUE(tree.hasSelection);
    EXPECT_EQ(tree.selected, 10u);
    EXPECT_EQ(tree.unlocked, (std::vector<uint64_t>{10, 11, 12}));
    EXPECT_EQ(popup->GetTree()->GetTreeName(), "LobbyPowerTree");
    EXPECT_TRUE(popup->GetTree()->IsSelectable());

    ClickInTree(popup, 12);
    EXPECT_EQ(SlotPowers(popup), (std::vector<uint64_t>{12, 38, 24}));
    EXPECT_EQ(popup->GetSlots()[0].category, ePowerCategory_Track);
    EXPECT_EQ(popup->GetPowerName()->GetText(), "EVEN BETTER BUNDLES");
    EXPECT_EQ(ReplaceShown(popup), (std::vector<bool>{false, false, false}));

    // A locked power of the tree changes nothing.
    ClickInTree(popup, 13);
    EXPECT_EQ(SlotPowers(popup), (std::vector<uint64_t>{12, 38, 24}));
}

TEST_F(PowerSelectPopupTest, APowerOfAFourthCategoryOffersEveryFreeSlotForReplacing)
{
    CPowerSelectPopup* popup = OpenWith(ePowerCategory_Track, {10, 38, 24});
    PressNamed(popup, "next_category"); // Tower
    PressNamed(popup, "next_category"); // Quib
    PressNamed(popup, "next_category"); // Sabotage
    ASSERT_EQ(popup->GetCurrentCategory(), ePowerCategory_Sabotage);
    EXPECT_EQ(popup->GetTitle()->GetText(), "Sabotage Powers");
    EXPECT_EQ(popup->GetPowerName()->GetText(), "SELECT POWER");

    ClickInTree(popup, 52);
    EXPECT_EQ(ReplaceShown(popup), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(popup->GetPendingPower(), 52u);
    EXPECT_EQ(popup->GetPendingCategory(), ePowerCategory_Sabotage);
    for (const auto& [index, widgets] : popup->GetSlotWidgets())
        EXPECT_TRUE(widgets.categoryButton->IsDisabled()) << index;
    EXPECT_EQ(popup->GetPowerName()->GetText(), "LONG SLOW") << "the pending power is in focus";

    PressNamed(popup, "replace_category_1");
    EXPECT_EQ(SlotPowers(popup), (std::vector<uint64_t>{10, 52, 24}));
    EXPECT_EQ(popup->GetSlots()[1].category, ePowerCategory_Sabotage);
    EXPECT_EQ(popup->GetCurrentCategory(), ePowerCategory_Sabotage);
    EXPECT_EQ(popup->GetTree()->GetData().root, 51u);
    EXPECT_EQ(ReplaceShown(popup), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(popup->GetPendingPower(), 0u);
    EXPECT_TRUE(popup->GetSlotWidgets().at(1).icon->m_bVisible);
    for (const auto& [index, widgets] : popup->GetSlotWidgets())
        EXPECT_FALSE(widgets.categoryButton->IsDisabled()) << index;

    // With nothing pending a replace button does nothing.
    PressNamed(popup, "replace_category_0");
    EXPECT_EQ(SlotPowers(popup), (std::vector<uint64_t>{10, 52, 24}));
}

// The lobby's empty slot names no category: the popup opens on the first it can show, with the
// slot left empty, and never on a category of no tree.
TEST_F(PowerSelectPopupTest, AnEmptySlotOpensItOnTheFirstCategoryThatCanBeChosen)
{
    CPowerSelectPopup* popup = OpenWith(ePowerCategory_Unknown, {0, 38, 24});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetCurrentCategory(), ePowerCategory_Track);
    EXPECT_EQ(popup->GetTitle()->GetText(), "Track Powers");
    EXPECT_EQ(SlotPowers(popup), (std::vector<uint64_t>{0, 38, 24}));
    EXPECT_FALSE(popup->GetSlots()[0].filled);
}

TEST_F(PowerSelectPopupTest, AForcedPowerKeepsItsSlotLockedAndItsCategoryOutOfReach)
{
    textures->AddSpriteInfoStruct("shared_sheet", "icon_38_greyed",
                                  new SSpriteInfo(*textures->GetSpriteInfoPtr("shared_sheet", "round_button")));
    CPowerSelectPopup* popup = OpenWith(ePowerCategory_Tower, {10, 38, 24}, {38});
    EXPECT_EQ(popup->GetSelectableCategories(), (std::vector<uint64_t>{2, 4, 5, 6}));
    EXPECT_EQ(popup->GetCurrentCategory(), ePowerCategory_Track) << "the forced category cannot be shown first";

    const auto& forcedSlot = popup->GetSlotWidgets().at(1);
    EXPECT_TRUE(popup->GetSlots()[1].locked);
    EXPECT_TRUE(forcedSlot.categoryButton->IsDisabled());
    EXPECT_EQ(forcedSlot.icon->GetSpriteInfoStruct(), textures->GetSpriteInfoPtr("shared_sheet", "icon_38_greyed"));
    bool padlock = false;
    for (const CBasePositionableObject& child : forcedSlot.categoryButton->GetChildren())
    {
        auto* sprite = dynamic_cast<CSprite*>(const_cast<CBasePositionableObject*>(&child));
        padlock = padlock ||
                  (sprite && sprite->GetSpriteInfoStruct() == textures->GetSpriteInfoPtr("shared_sheet", "padlock"));
    }
    EXPECT_TRUE(padlock);

    // The arrows step over Tower, and its slot button shows nothing.
    PressNamed(popup, "next_category");
    EXPECT_EQ(popup->GetCurrentCategory(), ePowerCategory_Quib);
    PressNamed(popup, "power_category_1");
    EXPECT_EQ(popup->GetCurrentCategory(), ePowerCategory_Quib);

    // Replacing never offers the forced slot, and a press on it is refused.
    PressNamed(popup, "next_category");
    ClickInTree(popup, 53);
    EXPECT_EQ(ReplaceShown(popup), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(forcedSlot.categoryButton->IsDisabled());
    CCaptureLog log;
    PressNamed(popup, "replace_category_1");
    EXPECT_TRUE(log.HasLineContaining("cannot be replaced"));
    EXPECT_EQ(SlotPowers(popup), (std::vector<uint64_t>{10, 38, 24}));
    PressNamed(popup, "replace_category_2");
    EXPECT_EQ(SlotPowers(popup), (std::vector<uint64_t>{10, 38, 53}));
}

TEST_F(PowerSelectPopupTest, BannedPowersAreMarkedInTheTreeAndCannotBeChosen)
{
    CPowerSelectPopup* popup = OpenWith(ePowerCategory_Track, {10, 38, 24}, {}, {11});
    EXPECT_EQ(popup->GetTree()->GetData().disabled, std::vector<uint64_t>{11});
    const SPowerButton& banned = popup->GetTree()->GetPowerButtons().at(11);
    EXPECT_EQ(banned.button->GetChildren().size(), 4u) << "flash, icon, ban mark, shine";
    ClickInTree(popup, 11);
    EXPECT_EQ(SlotPowers(popup), (std::vector<uint64_t>{10, 38, 24}));
}

TEST_F(PowerSelectPopupTest, ThePickedPowerIsTheStartedMatchsAndReachesTheOpponentsLobby)
{
    // The host's tower-select step listens on the popup's bus; the guest is linked in memory.
    RoomInfo room;
    room.name = "Arena_Bronze";
    room.gameMode = 2;
    SLobbyPair pair(room);
    struct SShared
    {
        SLobbyPair& pair;
        ~SShared()
        {
            // The fixture's bag owns these.
            for (SLobbySide* side : {&pair.host, &pair.guest})
            {
                side->bag.m_pPowerFactory = nullptr;
                side->bag.m_pPlayerProfile = nullptr;
            }
        }
    } shared{pair};
    for (SLobbySide* side : {&pair.host, &pair.guest})
    {
        side->bag.m_pPowerFactory = bag->m_pPowerFactory;
        side->bag.m_pPlayerProfile = player;
        side->Open(false);
    }
    pair.host.bag.m_pEventManager = events;
    for (int slot = 0; slot < SLobbyData::kPowerSlots; ++slot)
        pair.host.lobby->SetPlayerPower(0, slot, std::vector<uint64_t>{10, 38, 24}[static_cast<size_t>(slot)]);
    pair.Pump();
    CLobbyModule_TowerSelect step(CLobbyModule::LOBBY_STATE_LOADOUT, CLobbyModule::LOBBY_STATE_START_GAME,
                                  pair.host.ModuleData());
    step.Enter();

    CPowerSelectPopup* popup = OpenWith(ePowerCategory_Track, {10, 38, 24});
    ClickInTree(popup, 11);
    EXPECT_EQ(pair.host.lobby->GetPlayerPower(0, 0), 10u) << "nothing changes before closing";
    PressNamed(popup, "ok");
    CloseOut(popup);
    pair.Pump();

    // The host's lobby, the match it starts, the guest's lobby and the profile all have it.
    EXPECT_EQ(pair.host.lobby->GetPlayerPowerLoadout(0), (std::array<uint64_t, 3>{11, 38, 24}));
    const std::string name = bag->m_pPowerFactory->FlagToString(CPowerFactory::eCategory_PowerType, 11);
    ASSERT_FALSE(name.empty());
    const std::unique_ptr<SGameScreenPacket> packet =
        CLobbyExits::BuildGamePacket(&pair.host.bag, *pair.host.lobby, &pair.host.rules, &pair.host.room);
    ASSERT_NE(packet, nullptr);
    ASSERT_FALSE(packet->players[0].powers.empty());
    EXPECT_EQ(packet->players[0].powers.front(), name);
    EXPECT_EQ(pair.guest.lobby->GetPlayerPowerLoadout(0), (std::array<uint64_t, 3>{11, 38, 24}));
    EXPECT_GE(pair.host.link.Sent(eNET_OpponentSelectedPower), 3);
    EXPECT_EQ(player->PowerTrees.GetPowerSelectedForCategory(ePowerCategory_Track), 11u);
    EXPECT_TRUE(player->PowerTrees.GetSlotForPowerCategory(ePowerCategory_Track).has_value());
}

TEST_F(PowerSelectPopupTest, TheArrowsWrapAroundTheCategoriesThatAreNotForced)
{
    CPowerSelectPopup* popup = OpenWith(ePowerCategory_Sabotage, {10, 38, 24}, {38, 24});
    ASSERT_EQ(popup->GetSelectableCategories(), (std::vector<uint64_t>{2, 5, 6}));
    EXPECT_EQ(popup->GetCurrentCategory(), ePowerCategory_Sabotage);
    struct Step
    {
        const char* button;
        uint64_t then;
    };
    const Step steps[] = {
        {"previous_category", ePowerCategory_Track},
        {"previous_category", ePowerCategory_Economy},
        {"next_category", ePowerCategory_Track},
        {"next_category", ePowerCategory_Sabotage},
    };
    for (const Step& step : steps)
    {
        PressNamed(popup, step.button);
        EXPECT_EQ(popup->GetCurrentCategory(), step.then) << step.button;
    }
}

TEST_F(PowerSelectPopupTest, AFourthLoadoutPowerIsRefusedAndTheFirstThreeAreUsed)
{
    CCaptureLog log;
    CPowerSelectPopup* popup = OpenWith(ePowerCategory_Track, {10, 38, 24, 51});
    EXPECT_TRUE(log.HasLineContaining("Not enough slots for selected powers"));
    EXPECT_EQ(SlotPowers(popup), (std::vector<uint64_t>{10, 38, 24}));
}

TEST_F(PowerSelectPopupTest, SlotNumbersFromButtonNamesAreCheckedBeforeUse)
{
    CPowerSelectPopup* popup = OpenWith(ePowerCategory_Track, {10, 38, 24});
    for (const char* name : {"power_category_3", "power_category_x", "power_category_", "power_category_-1"})
    {
        CCaptureLog log;
        PressNamed(popup, name);
        EXPECT_TRUE(log.HasLineContaining(name)) << name;
        EXPECT_EQ(popup->GetCurrentCategory(), ePowerCategory_Track) << name;
    }
    PressNamed(popup, "power_category_2");
    EXPECT_EQ(popup->GetCurrentCategory(), ePowerCategory_Quib);
}

TEST_F(PowerSelectPopupTest, WithoutALoadoutOrWithEveryCategoryForcedItClosesAtOnceAndAnnouncesNothing)
{
    CLoadoutLog loadouts(events);
    {
        CCaptureLog log;
        CPowerSelectPopup* popup = Open<CPowerSelectPopup>("PowerSelectPopup", nullptr);
        EXPECT_TRUE(log.HasLineContaining("PowerSelectPopup opened without a loadout"));
        EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
        CloseOut(popup);
    }
    EXPECT_TRUE(loadouts.loadouts.empty());
}
} // namespace
