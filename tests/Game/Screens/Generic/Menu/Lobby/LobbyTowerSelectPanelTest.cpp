// The tower-select step's panel: paging through its own arrows, choosing and removing towers by
// their tiles, the power slots, the spy purchase and the farmer button.
#include <gtest/gtest.h>

#include <memory>

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/SpyPlayerCard.h"
#include "Game/Objects/UserInterface/TowerButton.h"
#include "Game/Screens/Generic/Menu/Lobby/LoadoutRandomiser.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "Game/Factories/PowerFactory.h"
#include "tests/Game/Objects/UserInterface/PowerTreeSupport.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyScreenWorld.h"

namespace
{
// A tower-select step over bare panels, the local player hosting.
struct STowerPanelStage
{
    explicit STowerPanelStage(const SLobbyRulesInfo& rules = SLobbyRulesInfo()) : side(1, MakeRoom(), rules)
    {
        for (CBasePositionableObject* panel : {&top, &bottom, &left, &right})
            panel->SetParent(&root);
        side.bag.m_pPlayerProfile = &profile;
        side.Open(false);
    }
    ~STowerPanelStage()
    {
        step.reset();
        for (CBasePositionableObject* panel : {&top, &bottom, &left, &right})
        {
            panel->DeleteChildren();
            panel->SetParent(nullptr);
        }
        side.bag.m_pPlayerProfile = nullptr;
    }
    static RoomInfo MakeRoom()
    {
        RoomInfo room;
        room.gameMode = 2;
        return room;
    }
    CLobbyModule_TowerSelect& Enter()
    {
        SLobbyModuleData data = side.ModuleData();
        data.pTopPanel = &top;
        data.pBottomPanel = &bottom;
        data.pLeftPanel = &left;
        data.pRightPanel = &right;
        step = std::make_unique<CLobbyModule_TowerSelect>(CLobbyModule::LOBBY_STATE_LOADOUT,
                                                          CLobbyModule::LOBBY_STATE_START_GAME, data);
        EnterStep(*step);
        return *step;
    }
    void Frame(float seconds = 0.05f)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        step->Process(time);
    }

    CPlayerProfileV1 profile;
    SLobbySide side;
    CBasePositionableObject root, top, bottom, left, right;
    std::unique_ptr<CLobbyModule_TowerSelect> step;
};
} // namespace

TEST(LobbyTowerSelectPanelTest, ThePageArrowsWalkAllTowersAndGreyOutAtEitherEnd)
{
    SLobbyRulesInfo rules;
    rules.UnlockAllTowers = true;
    STowerPanelStage stage(rules);
    CLobbyModule_TowerSelect& step = stage.Enter();
    CBaseButton* previous = step.GetPageButton(false);
    CBaseButton* next = step.GetPageButton(true);
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(step.GetPaging().GetColumns(), 11);
    EXPECT_TRUE(previous->IsDisabled());
    EXPECT_FALSE(next->IsDisabled());

    std::vector<float> positions;
    for (int i = 0; i < 3; ++i)
    {
        step.HandleButton(next);
        positions.push_back(step.GetPaging().GetPosition());
    }
    EXPECT_EQ(positions, (std::vector<float>{-4.5f, -7.5f, -8.5f}));
    EXPECT_TRUE(next->IsDisabled());
    positions.clear();
    for (int i = 0; i < 3; ++i)
    {
        step.HandleButton(previous);
        positions.push_back(step.GetPaging().GetPosition());
    }
    EXPECT_EQ(positions, (std::vector<float>{-5.5f, -2.5f, -1.5f}));
    EXPECT_TRUE(previous->IsDisabled());

    // Only the four columns in view are drawn.
    const std::vector<uint64_t> listed = step.GetListedTowers();
    ASSERT_EQ(listed.size(), 22u);
    EXPECT_TRUE(step.GetListButton(listed[0])->m_bVisible);
    EXPECT_TRUE(step.GetListButton(listed[7])->m_bVisible);
    EXPECT_FALSE(step.GetListButton(listed[8])->m_bVisible);
}

TEST(LobbyTowerSelectPanelTest, FiveUnlockedTowersFitOnePageWithNeitherArrowLive)
{
    STowerPanelStage stage;
    stage.profile.UnlockedTowers = LobbyTowers::SelectableTypes();
    stage.profile.UnlockedTowers.resize(5);
    CLobbyModule_TowerSelect& step = stage.Enter();
    EXPECT_EQ(step.GetListedTowers().size(), 5u);
    EXPECT_EQ(step.GetPaging().GetColumns(), 4);
    EXPECT_TRUE(step.GetPageButton(false)->IsDisabled());
    EXPECT_TRUE(step.GetPageButton(true)->IsDisabled());
}

TEST(LobbyTowerSelectPanelTest, ATowersTileFillsTheFirstSlotAndTheSlotsTileTakesItOut)
{
    SLobbyRulesInfo rules;
    rules.UnlockAllTowers = true;
    STowerPanelStage stage(rules);
    CLobbyModule_TowerSelect& step = stage.Enter();
    ASSERT_FALSE(step.GetOwnedCandidateTowers().empty());
    const uint64_t tower = step.GetOwnedCandidateTowers().front();
    CTowerButton* tile = step.GetListButton(tower);
    ASSERT_NE(tile, nullptr);
    // A usable tower's tile takes presses from the first frame on.
    stage.Frame();
    EXPECT_FALSE(tile->GetInnerButton()->IsDisabled());

    step.HandleButton(tile->GetInnerButton());
    EXPECT_EQ(stage.side.lobby->GetPlayerTower(0, 0), static_cast<int64_t>(tower));
    // Chosen, it is dimmed and takes no more presses.
    EXPECT_TRUE(tile->GetInnerButton()->IsDisabled());
    CTowerButton* slot = step.GetLoadoutButton(0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->m_TowerType, tower);
    EXPECT_FALSE(slot->IsDisabledFlag());

    step.HandleButton(slot->GetInnerButton());
    EXPECT_EQ(stage.side.lobby->GetPlayerTower(0, 0), 0);
    EXPECT_EQ(slot->m_TowerType, 0u);
}

TEST(LobbyTowerSelectPanelTest, ThePowerSlotsFollowTheRules)
{
    const struct
    {
        const char* what;
        bool disablePowers;
        bool forceSame;
        size_t slots;
        bool locked;
    } rows[] = {{"free choice", false, false, 3, false},
                {"forced the same for both", false, true, 3, true},
                {"no powers", true, false, 0, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        SLobbyRulesInfo rules;
        rules.DisablePowers = row.disablePowers;
        rules.ForceRandomisePowersSame = row.forceSame;
        STowerPanelStage stage(rules);
        CLobbyModule_TowerSelect& step = stage.Enter();
        ASSERT_EQ(step.GetPowerSlots().size(), row.slots);
        for (size_t slot = 0; slot < row.slots; ++slot)
        {
            EXPECT_EQ(step.GetPowerSlots()[slot].bLocked, row.locked);
            ASSERT_NE(step.GetPowerSlots()[slot].pButton, nullptr);
            EXPECT_EQ(step.GetPowerSlots()[slot].pButton->GetName(), "SetPowerSlot_" + std::to_string(slot));
        }
    }
}

TEST(LobbyTowerSelectPanelTest, TheSpyGroupExistsOnlyWhereTheRulesShowTheOpponentsTowers)
{
    const struct
    {
        bool canSpy;
        bool showTowers;
        bool card;
        bool button;
    } rows[] = {{false, false, false, false}, {false, true, true, false}, {true, false, true, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.canSpy << row.showTowers);
        SLobbyRulesInfo rules;
        rules.CanSpy = row.canSpy;
        rules.ShouldShowOpponentsTowers = row.showTowers;
        STowerPanelStage stage(rules);
        CLobbyModule_TowerSelect& step = stage.Enter();
        EXPECT_EQ(step.GetSpyCard() != nullptr, row.card);
        EXPECT_EQ(step.GetSpyButton() != nullptr, row.button);
    }
}

TEST(LobbyTowerSelectPanelTest, TheSpyCardShowsTheOpponentsSlots)
{
    SLobbyRulesInfo rules;
    rules.ShouldShowOpponentsTowers = true;
    STowerPanelStage stage(rules);
    CLobbyModule_TowerSelect& step = stage.Enter();
    ASSERT_NE(step.GetSpyCard(), nullptr);
    stage.side.lobby->SetPlayerTower(1, 2, 0);
    stage.Frame();
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(step.GetSpyCard()->GetTower(slot), 0u) << "nothing chosen yet";
    // The card waits off screen on the opponent's side until it is shown.
    EXPECT_FALSE(step.IsSpyCardIn());
    step.ShowOpponentTowers(true);
    for (int i = 0; i < 10; ++i)
        stage.Frame();
    EXPECT_TRUE(step.IsSpyCardIn());
}

TEST(LobbyTowerSelectPanelTest, BuyingTheSpyTakesItsPriceOrSaysThereIsNotEnoughEnergy)
{
    for (int64_t energy : {5, 1})
    {
        SCOPED_TRACE(energy);
        CLobbyScreenWorld lobby(0, 0);
        lobby.profile.m_uEnergy = static_cast<unsigned long long>(energy);
        lobby.Open(lobby.Record());
        lobby.Lobby().opponentLobbyLoaded = true;
        lobby.Lobby().opponentPresent = true;
        CLobbyModule_TowerSelect* step = nullptr;
        for (int i = 0; i < 400 && !step; ++i)
        {
            lobby.Frame(0.05f);
            if (auto* map = lobby.screen.GetModule(); map && map->GetStatus() == CLobbyModule::STATUS_INTERACTIVE &&
                                                      map->GetLobbyState() == CLobbyModule::LOBBY_STATE_MAP)
            {
                CBaseButton confirm(nullptr, "Confirm", false);
                lobby.screen.HandleButton(&confirm);
            }
            step = dynamic_cast<CLobbyModule_TowerSelect*>(lobby.screen.GetModule());
            if (step != nullptr && step->GetStatus() != CLobbyModule::STATUS_INTERACTIVE)
                step = nullptr;
        }
        ASSERT_NE(step, nullptr) << "the lobby never reached its towers";
        ASSERT_NE(step->GetSpyButton(), nullptr);
        const int cost = lobby.Rules().CostToSpy;
        ASSERT_GT(cost, 1);
        const int64_t before = lobby.screen.GetCurrentEnergy();
        step->HandleButton(step->GetSpyButton());
        if (before >= cost)
        {
            EXPECT_TRUE(lobby.Lobby().spyUsed);
            EXPECT_EQ(lobby.screen.GetCurrentEnergy(), before - cost);
        }
        else
        {
            EXPECT_FALSE(lobby.Lobby().spyUsed);
            EXPECT_EQ(lobby.screen.GetCurrentEnergy(), before);
            EXPECT_EQ(lobby.screen.GetLastNotificationTitle(), "NOT ENOUGH ENERGY!");
        }
    }
}

TEST(LobbyTowerSelectPanelTest, TheFarmerIsOfferedToQualifiedPlayersAndRobotFarmersGreyItOut)
{
    constexpr uint64_t kFarmer = uint64_t{1} << 33;
    constexpr uint64_t kRobot = uint64_t{1} << 34;
    const struct
    {
        const char* what;
        bool farmUnlocked;
        uint32_t farmers;
        uint32_t robots;
        bool offered;
        bool connected;
        const char* count;
    } rows[] = {
        {"a new player", false, 2, 0, false, false, ""},
        {"the farm unlocked", true, 2, 0, true, true, "2"},
        {"robot farmers in store", true, 2, 3, true, false, "3"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        STowerPanelStage stage;
        if (row.farmUnlocked)
            stage.profile.UnlockedTowers.push_back(LobbyTowers::kFarmMask);
        for (uint32_t i = 0; i < row.farmers; ++i)
            stage.profile.AddInventoryTower(kFarmer);
        for (uint32_t i = 0; i < row.robots; ++i)
            stage.profile.AddInventoryTower(kRobot);
        CLobbyModule_TowerSelect& step = stage.Enter();
        stage.Frame();
        EXPECT_EQ(step.GetFarmerButton() != nullptr, row.offered);
        EXPECT_EQ(step.IsFarmerButtonConnected(), row.connected);
        EXPECT_EQ(step.GetFarmerCountText(), row.count);
    }
}

namespace
{
TEST(LobbyTowerSelectPanelGeometryTest, ThePowerSlotsLieInsideThePanelArtAndTheBackdropEdgesOffScreen)
{
    // The desktop's 4:3 design screen and the widest letterboxed one.
    const struct
    {
        float width;
        float height;
    } screens[] = {{512.0f, 384.0f}, {683.0f, 384.0f}};
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(screen.width);
        const auto art = CLobbyModule_TowerSelect::GetPanelArtRect(screen.width, screen.height);
        for (int slot = 0; slot < SLobbyData::kPowerSlots; ++slot)
        {
            SCOPED_TRACE(slot);
            const auto recess = CLobbyModule_TowerSelect::GetPowerSlotRect(slot, screen.width, screen.height);
            EXPECT_GE(recess.left, art.left);
            EXPECT_LE(recess.right, art.right);
            EXPECT_GE(recess.top, art.top);
            EXPECT_LE(recess.bottom, art.bottom) << "the slot hangs below the panel";
        }
        // The backdrop's blended outer point on each side lies beyond the screen's edge.
        const float cell = 16.0f;
        const CVec2 scale = CLobbyScreen::GetBackdropScale(screen.width, screen.height, cell, cell);
        EXPECT_GE((cell - 2.0f) * scale.x, screen.width);
        EXPECT_GE((cell - 2.0f) * scale.y, screen.height);
    }
}
} // namespace

namespace
{
// The lobby screen on its tower step, the host confirming the map; null when it never got there.
CLobbyModule_TowerSelect* ReachTowers(CLobbyScreenWorld& lobby)
{
    lobby.Lobby().opponentLobbyLoaded = true;
    lobby.Lobby().opponentPresent = true;
    CLobbyModule_TowerSelect* step = nullptr;
    for (int i = 0; i < 400 && !step; ++i)
    {
        lobby.Frame(0.05f);
        if (auto* map = lobby.screen.GetModule(); map && map->GetStatus() == CLobbyModule::STATUS_INTERACTIVE &&
                                                  map->GetLobbyState() == CLobbyModule::LOBBY_STATE_MAP)
        {
            CBaseButton confirm(nullptr, "Confirm", false);
            lobby.screen.HandleButton(&confirm);
        }
        // Once its corner buttons have slid in, the step takes input.
        step = dynamic_cast<CLobbyModule_TowerSelect*>(lobby.screen.GetModule());
        if (step != nullptr && step->GetStatus() != CLobbyModule::STATUS_INTERACTIVE)
            step = nullptr;
    }
    return step;
}
} // namespace

TEST(LobbyTowerSelectPanelTest, TooLittleEnergyForTheSpyOpensTheLobbysEnergyMessage)
{
    CLobbyScreenWorld lobby(0, 0);
    lobby.profile.m_uEnergy = 1;
    lobby.Open(lobby.Record());
    CLobbyModule_TowerSelect* step = ReachTowers(lobby);
    ASSERT_NE(step, nullptr) << "the lobby never reached its towers";
    ASSERT_NE(step->GetSpyButton(), nullptr);
    const int asked = lobby.screen.GetPopupsAsked();
    step->HandleButton(step->GetSpyButton());
    EXPECT_EQ(lobby.screen.GetPopupsAsked(), asked + 1);
    EXPECT_EQ(lobby.screen.GetLastPopupName(), "AlertScreen");
    EXPECT_EQ(lobby.screen.GetLastNotificationTitle(), "NOT ENOUGH ENERGY!");
    EXPECT_FALSE(lobby.Lobby().spyUsed);
}

TEST(LobbyTowerSelectPanelTest, APowerSlotExplainsAFixedPowerOffersTheChoiceOtherwiseAndNothingOnceReady)
{
    const struct
    {
        const char* what;
        bool forceSame;
        bool forcedByName;
        bool ready;
        const char* popup; // null: none opens
    } rows[] = {{"free choice", false, false, false, "PowerSelectPopup"},
                {"the same powers for both", true, false, false, "PowerInfoPopup"},
                {"a forced power", false, true, false, "PowerInfoPopup"},
                {"ready", false, false, true, nullptr}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        CLobbyScreenWorld lobby(0, 0);
        lobby.Open(lobby.Record());
        CLobbyModule_TowerSelect* step = ReachTowers(lobby);
        ASSERT_NE(step, nullptr) << "the lobby never reached its towers";
        CPowerFactory powers;
        DefinePower(powers, 38, "icon_38", "A tower power", {{"Category", "Tower"}});
        lobby.bag.m_pPowerFactory = &powers;
        SLobbyData& data = lobby.Lobby();
        data.SetPlayerPower(data.LocalPlayerIndex(), 0, 38);
        lobby.Rules().ForceRandomisePowersSame = row.forceSame;
        if (row.forcedByName)
            lobby.Rules().ForcedPowers = {powers.FlagToString(CPowerFactory::eCategory_PowerType, 38)};
        if (row.ready)
            step->SetReady(step->GetData().pLobbyData->LocalPlayerIndex(), true);
        // The loadout popup's own introduction has been seen.
        lobby.profile.AddFeature("POWERS_TUTORIAL_FEATURE", false);
        lobby.profile.SeenNewFeature("POWERS_TUTORIAL_FEATURE");
        const int asked = lobby.screen.GetPopupsAsked();
        CBaseButton slot(nullptr, "SetPowerSlot_0", false);
        step->HandleButton(&slot);
        if (row.popup)
        {
            EXPECT_EQ(lobby.screen.GetPopupsAsked(), asked + 1);
            EXPECT_EQ(lobby.screen.GetLastPopupName(), row.popup);
        }
        else
            EXPECT_EQ(lobby.screen.GetPopupsAsked(), asked);
        lobby.bag.m_pPowerFactory = nullptr;
    }
}

TEST(LobbyTowerSelectPanelTest, PowersTheRulesChangedAreToldOnEntryUnlessTheRulesHaveNoPowers)
{
    for (bool disablePowers : {false, true})
    {
        SCOPED_TRACE(disablePowers);
        CLobbyScreenWorld lobby(0, 0);
        lobby.Open(lobby.Record());
        lobby.Rules().DisablePowers = disablePowers;
        SLobbyData& data = lobby.Lobby();
        data.powerLoadoutOverridden[static_cast<size_t>(data.LocalPlayerIndex())] = true;
        CLobbyModule_TowerSelect* step = ReachTowers(lobby);
        ASSERT_NE(step, nullptr) << "the lobby never reached its towers";
        EXPECT_EQ(lobby.screen.GetLastPopupName() == "AlertScreen", !disablePowers) << lobby.screen.GetLastPopupName();
    }
}

TEST(LobbyTowerSelectPanelTest, AForbiddenTowerIsCrossedOutAndTheListRestsWhileTheLoadoutIsFixedOrTheSharedBonusAwaited)
{
    enum class eLook
    {
        Plain,
        Dimmed,
        CrossedOut,
    };
    const struct
    {
        const char* lobby;
        bool lockLoadout;
        bool sharedBonus;
        eLook free, chosen, forbidden;
    } rows[] = {
        {"an open loadout", false, false, eLook::Plain, eLook::Dimmed, eLook::CrossedOut},
        {"a fixed loadout", true, false, eLook::Dimmed, eLook::Dimmed, eLook::Dimmed},
        {"a shared bonus tower not yet drawn", false, true, eLook::Dimmed, eLook::Dimmed, eLook::Dimmed},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.lobby);
        const std::vector<uint64_t> types = LobbyTowers::SelectableTypes();
        SLobbyRulesInfo rules;
        rules.LockedTowers = types[2]; // listed, but the rules forbid it
        rules.ShouldForceSameLastTower = row.sharedBonus;
        STowerPanelStage stage(rules);
        stage.profile.UnlockedTowers.assign(types.begin(), types.begin() + 5);
        CLobbyModule_TowerSelect& step = stage.Enter();
        if (!row.sharedBonus)
            step.AddLoadoutTower(types[0], true, true, false);
        else
            stage.side.lobby->SetPlayerTower(0, 0, static_cast<int64_t>(types[0]));
        if (row.lockLoadout)
            step.LockLoadoutDisplay(-1);
        stage.Frame();
        const auto look = [&](uint64_t type)
        {
            const CTowerButton* tile = step.GetListButton(type);
            EXPECT_NE(tile, nullptr);
            if (tile == nullptr)
                return eLook::Plain;
            EXPECT_FALSE(tile->IsCrossedOut() && tile->GetTargetAlpha() < 1.0f) << "never both";
            return tile->IsCrossedOut() ? eLook::CrossedOut
                                        : (tile->GetTargetAlpha() < 1.0f ? eLook::Dimmed : eLook::Plain);
        };
        EXPECT_EQ(look(types[1]), row.free);
        EXPECT_EQ(look(types[0]), row.chosen);
        EXPECT_EQ(look(types[2]), row.forbidden);
        // A resting or chosen tile takes no press; a plain one does.
        EXPECT_EQ(step.GetListButton(types[1])->GetInnerButton()->IsDisabled(), row.free == eLook::Dimmed);
    }
}
