// The card placement screen in a real card match: where a point sends the card, the drops that
// play, trash or cancel it, the tower a card turns into, the outcomes' payments, locks, events and
// analytics.
#include "Game/Screens/Generic/Game/BattleCardPlacementScreen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/CardPlacementDone.h"
#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/UserInterface/BattleCards/CardHandHolder.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/TowerPlacement.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"

using json = nlohmann::json;

namespace
{
// The pointer of a test: touch slot 0 as the mouse.
class CCardPointer
{
public:
    explicit CCardPointer(CInput& input) : m_Input(input) {}
    void Press(const CVec2& p) { m_Input.SetFirstTouch(0, p.x, p.y, &m_Handle, POINTER_MOUSE, 1.0f); }
    void Move(const CVec2& p) { m_Input.SetContinuedTouch(0, p.x, p.y, &m_Handle, POINTER_MOUSE, 1.0f); }
    void Release(const CVec2& p) { m_Input.SetReleasedTouch(0, p.x, p.y, &m_Handle, POINTER_MOUSE); }

private:
    CInput& m_Input;
    int m_Handle = 0;
};

// Opens the match as the world does, with the screen's own input set as a screen manager would.
CGameScreen* OpenWithInput(CGameScreenWorld& world, CInput& input, const SGameScreenPacket& packet)
{
    delete world.screen;
    world.screen = dynamic_cast<CGameScreen*>(GetScreenForParadigm("GameScreen", UIParadigm_Tablet, &world.bag));
    if (world.screen == nullptr)
        return nullptr;
    world.screen->m_pInput = &input;
    world.screen->Init(new SGameScreenPacket(packet));
    return world.screen;
}

// A tower-and-quib card, a quib card, a power card of each targeting side, and fillers.
json PlacementCards()
{
    json cards = json::array();
    cards.push_back({{"Name", "1"},
                     {"StartingCard", true},
                     {"Tower", {{"Type", "TackTower"}, {"Cost", 200}}},
                     {"Quib", {{"Type", "Red"}, {"NumQuibs", 5}, {"Interval", 0.3}, {"Cost", 50}}}});
    cards.push_back(
        {{"Name", "2"},
         {"StartingCard", true},
         {"Quib", {{"Type", "Blue"}, {"NumQuibs", 4}, {"Interval", 0.3}, {"Cost", 80}, {"IncomeChange", 2}}}});
    for (int n = 3; n <= 8; ++n)
        cards.push_back({{"Name", std::to_string(n)},
                         {"StartingCard", true},
                         {"Quib", {{"Type", "Red"}, {"NumQuibs", 3}, {"Interval", 0.3}, {"Cost", 10}}}});
    return cards;
}

class BattleCardPlacementScreenTest : public ::testing::Test
{
protected:
    BattleCardPlacementScreenTest() : pointer(input)
    {
        world.bag.m_pInput = &input;
        world.bag.m_pBattleCardDataList = &cardList;
        const json cards = PlacementCards();
        cardList.RebuildCache(JSONArray(cards.begin(), cards.end()), true);
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.gameModeNames.back() = "Modes/CardBattle.mode";
        OpenWithInput(world, input, packet);
        world.rounds.m_CurrentRound = 20; // every quib card's round has come
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Gameplay);
        hud = world.screen->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
    }

    // The shipped sheets' cells, for what the screen shows.
    void LoadSheets()
    {
        // The desktop reads the tablet's sheets; the next test gets the scale it had.
        savedScale = CGlobalVariables::Instance()->deviceScale;
        CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
        ASSERT_TRUE(world.textures.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
    }
    CGameProfile& Profile() { return *world.Profile(0); }
    CGameRules& Rules() { return *world.bag.m_pGameRules; }
    CardHandHolder* Hand() const { return hud != nullptr ? hud->GetCardHand() : nullptr; }
    const SBattleCardInfo* Card(const char* name) { return cardList.GetInfo(name, true); }
    RectStruct Area(int side) const { return world.screen->GetSideGame(side)->GetMap()->GetBounds(); }
    CVec2 Centre(int side) const
    {
        const RectStruct area = Area(side);
        return CVec2((area.minX + area.maxX) * 0.5f, (area.minY + area.maxY) * 0.5f);
    }

    // The card put into slot 0 of the side's hand and the hand, and held by the pointer there.
    BattleCardPlacementScreen* Hold(const char* name, const CVec2& at)
    {
        const SBattleCardInfo* card = Card(name);
        Profile().m_Hand[0] = card;
        if (Hand() != nullptr)
            Hand()->ReplaceCard(0, card);
        sent0 = world.sent.size();
        BattleCardPlacementScreenData data;
        data.input = &input;
        data.card = card;
        data.opponentGame = world.screen->GetSideGame(1);
        data.hand = Hand();
        data.slot = 0;
        data.localSide = 0;
        data.playAreas = {Area(0), Area(1)};
        data.binPosition = CVec2(Area(0).minX + 24.0f, Area(0).maxY + 60.0f);
        data.startPosition = at;
        pointer.Press(at);
        auto* screen = dynamic_cast<BattleCardPlacementScreen*>(
            GetScreenForParadigm("BattleCardPlacementScreen", UIParadigm_Tablet, &world.bag));
        EXPECT_NE(screen, nullptr);
        world.screen->Load(screen, &data, -2.5f, {});
        screen->Show();
        // The frame of the press itself.
        SGameTime time;
        screen->Input(time);
        input.EndOfFrame();
        return screen;
    }

    void Frame(BattleCardPlacementScreen* screen, float dt = 1.0f / 60.0f)
    {
        SGameTime time;
        time.fDeltaTime = dt;
        screen->Input(time);
        screen->Process(time);
        input.EndOfFrame();
    }
    // The closed screen's hiding pass, then the clean-up that deletes it.
    void CleanUp(BattleCardPlacementScreen* screen)
    {
        SGameTime time;
        screen->_Process(time);
        world.screen->_Cleanup();
    }
    void DragAndDrop(BattleCardPlacementScreen* screen, const CVec2& to)
    {
        pointer.Move(to);
        Frame(screen);
        pointer.Release(to);
        Frame(screen);
    }

    ~BattleCardPlacementScreenTest() override
    {
        if (savedScale)
            CGlobalVariables::Instance()->deviceScale = *savedScale;
    }

    std::optional<decltype(CGlobalVariables::deviceScale)> savedScale;
    CInput input;
    CCardPointer pointer;
    // Outlives the match, whose hands point into it.
    CBattleCardDataList cardList{&world.bag};
    CGameScreenWorld world;
    CGameHudScreen* hud = nullptr;
    CEventRecorder<CCardPlacementDone> done{&world.events};
    size_t sent0 = 0;
};
} // namespace

TEST(BattleCardPlacementTypeTest, APointActsByItsHalfAndThePowersTarget)
{
    const RectStruct left{0.0f, 400.0f, 0.0f, 300.0f};
    const RectStruct right{400.0f, 800.0f, 0.0f, 300.0f};
    const RectStruct own = BattleCardPlacementScreen::ShrinkTowards(left, right, 10.0f);
    const RectStruct opponent = BattleCardPlacementScreen::ShrinkTowards(right, left, 10.0f);
    EXPECT_EQ(own.maxX, 390.0f);
    EXPECT_EQ(opponent.minX, 410.0f);
    const RectStruct both{0.0f, 800.0f, 0.0f, 300.0f};
    struct SCase
    {
        CVec2 point;
        int column; // 0 no power, 1 self, 2 opponent
        int type;
    };
    const SCase cases[] = {
        {{100.0f, 100.0f}, 0, 0},  {{600.0f, 100.0f}, 0, 1},  {{100.0f, 100.0f}, 1, 2},
        {{600.0f, 100.0f}, 1, 3},  {{100.0f, 100.0f}, 2, 3},  {{600.0f, 100.0f}, 2, 2},
        {{400.0f, 100.0f}, 0, -1}, {{395.0f, 100.0f}, 0, -1}, {{409.0f, 100.0f}, 1, -1}, // the middle strip
        {{0.0f, 100.0f}, 0, -1},   {{800.0f, 100.0f}, 0, 1},  {{100.0f, 0.0f}, 0, -1},   // edges
        {{100.0f, 300.0f}, 0, 0},  {{100.0f, 301.0f}, 0, -1},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(testing::Message() << row.point.x << "," << row.point.y << " column " << row.column);
        EXPECT_EQ(BattleCardPlacementScreen::PlacementTypeInArea(row.point, own, opponent, both, row.column), row.type);
    }
}

TEST_F(BattleCardPlacementScreenTest, TheMatchDealsTheHandTheHudShows)
{
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(Rules().GetInfo().UseCards);
    EXPECT_NE(Profile().m_Hand[0], nullptr);
    ASSERT_NE(Hand(), nullptr);
    for (long slot = 0; slot < 5; ++slot)
    {
        EXPECT_NE(Profile().m_Hand[static_cast<size_t>(slot)], nullptr) << slot;
        EXPECT_EQ(Hand()->GetBattleCardInfo(slot), Profile().m_Hand[static_cast<size_t>(slot)]) << slot;
    }
    EXPECT_NE(Profile().m_pNextCard, nullptr);
    EXPECT_EQ(Hand()->GetNextCard(), Profile().m_pNextCard);
    EXPECT_GE(world.CountSent(eNET_OpponentCardsChanged), 1u) << "the opponent hears the dealt hand";
}

TEST_F(BattleCardPlacementScreenTest, AQuibCardSentPaysQueuesTellsAndDealsTheNext)
{
    Profile().m_Money = 500.0;
    Profile().m_TimePlayed = 12.9;
    const SBattleCardInfo* next = Profile().m_pNextCard;
    BattleCardPlacementScreen* screen = Hold("2", Centre(0));
    DragAndDrop(screen, Centre(1));

    EXPECT_DOUBLE_EQ(Profile().m_Money, 420.0);
    CRoundManager* opponentRounds = world.screen->GetSideGame(1)->GetGameSystemPointers()->m_pRoundManager;
    ASSERT_EQ(opponentRounds->GetSendQueue().size(), 1u);
    const auto waves = world.Sent<SOpponentSentCardQuibWave>();
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves[0].cardName, "2");
    EXPECT_EQ(Profile().m_Hand[0], next) << "the next card takes the slot";
    EXPECT_EQ(Hand()->GetBattleCardInfo(0), next);
    EXPECT_GT(world.CountSent(eNET_OpponentCardsChanged), 0u);
    ASSERT_EQ(done.seen.size(), 1u);
    EXPECT_TRUE(done.seen[0].m_bUsed);
    EXPECT_TRUE(screen->IsClosed());
}

TEST_F(BattleCardPlacementScreenTest, AQueueThatFilledBeforeTheDropSendsTheCardBackFree)
{
    Profile().m_Money = 500.0;
    BattleCardPlacementScreen* screen = Hold("2", Centre(0));
    pointer.Move(Centre(1));
    Frame(screen);
    // The opponent's queue fills while the card is held.
    CRoundManager* opponentRounds = world.screen->GetSideGame(1)->GetGameSystemPointers()->m_pRoundManager;
    for (unsigned id = 900; opponentRounds->GetSendQueue().size() < Rules().GetInfo().QuibSendQueueLimit; ++id)
        opponentRounds->SendQuibWave(id, *Card("3"), false, false);
    pointer.Release(Centre(1));
    Frame(screen);
    EXPECT_DOUBLE_EQ(Profile().m_Money, 500.0);
    EXPECT_EQ(Profile().m_Hand[0], Card("2"));
    ASSERT_EQ(done.seen.size(), 1u);
    EXPECT_FALSE(done.seen[0].m_bUsed);
    EXPECT_TRUE(world.Sent<SOpponentSentCardQuibWave>().empty());
}

TEST_F(BattleCardPlacementScreenTest, AReleaseInTheMiddleStripCancels)
{
    Profile().m_Money = 500.0;
    BattleCardPlacementScreen* screen = Hold("1", Centre(0));
    const CVec2 strip((Area(0).maxX + Area(1).minX) * 0.5f, Centre(0).y);
    pointer.Move(strip);
    Frame(screen);
    EXPECT_EQ(screen->GetPlacementType(), -1)
        << Area(0).minX << " " << Area(0).maxX << " " << Area(1).minX << " " << Area(1).maxX << " " << Area(0).minY
        << " " << Area(0).maxY << " at " << strip.x;
    EXPECT_FLOAT_EQ(screen->GetOverlayAlpha(0), 0.0f);
    pointer.Release(strip);
    Frame(screen);
    ASSERT_EQ(done.seen.size(), 1u);
    EXPECT_FALSE(done.seen[0].m_bUsed);
    EXPECT_DOUBLE_EQ(Profile().m_Money, 500.0);
    EXPECT_EQ(Profile().m_Hand[0], Card("1"));
}

TEST_F(BattleCardPlacementScreenTest, AHalfWhereTheCardCannotBePaidTurnsRed)
{
    LoadSheets();
    Profile().m_Money = 0.0;
    BattleCardPlacementScreen* screen = Hold("1", Centre(0));
    for (int frame = 0; frame < 20; ++frame)
        Frame(screen, 0.03f);
    EXPECT_EQ(screen->GetPlacementType(), 0);
    EXPECT_FLOAT_EQ(screen->GetOverlayAlpha(0), 0.5f) << "half a second on the half";
    ASSERT_NE(screen->GetHint(0), nullptr);
    EXPECT_EQ(screen->GetHint(0)->GetCornerColour(SPRITE_CORNER_TOP_LEFT), CRGBA(255, 0, 0, 204)) << "its hint too";
    EXPECT_EQ(screen->GetHint(1)->GetCornerColour(SPRITE_CORNER_TOP_LEFT), CRGBA(255, 255, 255, 204));
    pointer.Move(Centre(1));
    Frame(screen);
    EXPECT_FLOAT_EQ(screen->GetRejectionTimer(0), 0.0f) << "moving to the other half resets both";
    EXPECT_FLOAT_EQ(screen->GetRejectionTimer(1), 0.0f);
    EXPECT_EQ(screen->GetHint(0)->GetCornerColour(SPRITE_CORNER_TOP_LEFT), CRGBA(255, 255, 255, 204));
}

TEST_F(BattleCardPlacementScreenTest, EachHalfShowsTheHintOfWhatTheCardDoesThereAndTheBinIsItsCell)
{
    LoadSheets();
    BattleCardPlacementScreen* screen = Hold("1", Centre(0));
    struct SCase
    {
        int type;
        int side;
        const char* cell;
    };
    const SCase cases[] = {{0, 0, "placement_towers"}, {1, 1, "placement_quibs"}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.cell);
        CSprite* hint = screen->GetHint(row.type);
        ASSERT_NE(hint, nullptr);
        ASSERT_NE(hint->GetSpriteInfoStruct(), nullptr);
        EXPECT_EQ(hint->GetSpriteInfoStruct()->name, row.cell);
        const RectStruct half = row.side == 0 ? screen->GetOwnArea() : screen->GetOpponentArea();
        EXPECT_FLOAT_EQ(hint->GetX(), (half.minX + half.maxX) * 0.5f) << "centred in its half";
        EXPECT_FLOAT_EQ(hint->GetY(), half.minY + 140.0f);
    }
    EXPECT_EQ(screen->GetHint(2), nullptr) << "a card without a power has no power hints";
    EXPECT_EQ(screen->GetHint(3), nullptr);

    // The bin is the HUD sheet's cell, and the card counts as over it within the cell's size
    // and 20 points above it.
    ASSERT_NE(screen->GetBin(), nullptr);
    ASSERT_NE(screen->GetBin()->GetSpriteInfoStruct(), nullptr);
    EXPECT_EQ(screen->GetBin()->GetSpriteInfoStruct()->name, "bin");
    const CVec2 bin = screen->GetData().binPosition;
    const float halfW = screen->GetBin()->GetW() * 0.5f;
    const float halfH = screen->GetBin()->GetH() * 0.5f;
    EXPECT_TRUE(screen->IsTouchingCardTrashButton(bin + CVec2(halfW - 0.5f, 0.0f)));
    EXPECT_FALSE(screen->IsTouchingCardTrashButton(bin + CVec2(halfW + 0.5f, 0.0f)));
    EXPECT_TRUE(screen->IsTouchingCardTrashButton(bin - CVec2(0.0f, halfH + 19.5f)));
    EXPECT_FALSE(screen->IsTouchingCardTrashButton(bin - CVec2(0.0f, halfH + 20.5f)));
}

TEST_F(BattleCardPlacementScreenTest, ATowerCardHeldStillBecomesItsTower)
{
    Profile().m_Money = 5000.0;
    BattleCardPlacementScreen* screen = Hold("1", Centre(0));
    // Moving 3 points a frame or more keeps it a card.
    for (int frame = 0; frame < 30; ++frame)
    {
        pointer.Move(Centre(0) + CVec2(frame % 2 == 0 ? 3.0f : 0.0f, 0.0f));
        Frame(screen, 0.02f);
    }
    EXPECT_FALSE(screen->IsTowerMode());
    // Held still for a quarter of a second.
    for (int frame = 0; frame < 14 && !screen->IsTowerMode(); ++frame)
        Frame(screen, 0.02f);
    ASSERT_TRUE(screen->IsTowerMode());
    ASSERT_NE(screen->GetTower(), nullptr);
    EXPECT_DOUBLE_EQ(Profile().m_Money, 5000.0) << "nothing paid before the drop";
}

TEST_F(BattleCardPlacementScreenTest, TheBackButtonOfATutorialMatchDoesNothing)
{
    BattleCardPlacementScreen* screen = Hold("1", Centre(0));
    Rules().GetInfo().LoadTutorialScreens = true;
    EXPECT_FALSE(screen->HandleBackButton());
    EXPECT_TRUE(done.seen.empty());
    Rules().GetInfo().LoadTutorialScreens = false;
    EXPECT_TRUE(screen->HandleBackButton());
    ASSERT_EQ(done.seen.size(), 1u);
    EXPECT_FALSE(done.seen[0].m_bUsed);
}

TEST_F(BattleCardPlacementScreenTest, TrashingPaysTheFeeAndLocksTheSlot)
{
    struct SCase
    {
        int cost;
        float lock;
        double money;
        double left;
        bool locked;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const SCase cases[] = {
        {50, 10.0f, 50.0, 0.0, true},   // cash equal to the fee
        {50, 10.0f, 49.0, 49.0, false}, // one short: the card goes back
        {-20, 10.0f, 5.0, 5.0, true},   // a negative fee is no fee
        {0, 0.0f, 5.0, 5.0, false},     // no lock, no division
        {0, -3.0f, 5.0, 5.0, false},    {0, static_cast<float>(nan), 5.0, 5.0, false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(testing::Message() << "fee " << row.cost << " lock " << row.lock << " cash " << row.money);
        done.seen.clear();
        Profile().m_HandLocked.fill(false);
        Hand()->SetCardLocked(0, false);
        Rules().GetInfo().CardTrashCost = row.cost;
        Rules().GetInfo().CardTrashLockDurationSecs = row.lock;
        Profile().m_Money = row.money;
        Profile().m_TimePlayed = 20.0;
        BattleCardPlacementScreen* screen = Hold("1", Centre(0));
        const CVec2 bin = screen->GetData().binPosition;
        DragAndDrop(screen, bin);
        EXPECT_DOUBLE_EQ(Profile().m_Money, row.left);
        EXPECT_EQ(Profile().IsHandCardLocked(0), row.locked);
        EXPECT_EQ(Hand()->IsSlotLocked(0), row.locked);
        ASSERT_EQ(done.seen.size(), 1u);
        const bool trashed = row.money >= std::max(0, row.cost);
        EXPECT_EQ(done.seen[0].m_bUsed, trashed);
        if (row.locked)
        {
            EXPECT_DOUBLE_EQ(Profile().m_HandLockTimes[0].second, 20.0 + row.lock);
            EXPECT_DOUBLE_EQ(Profile().GetHandCardLockedTimeRemaining(0), 1.0);
        }
        EXPECT_FALSE(std::isnan(Profile().GetHandCardLockedTimeRemaining(0)));
        CleanUp(screen);
    }
}

// A point of the own half where the tower may (or may not) stand, or the centre when none is found.
static CVec2 SpotWhere(CBaseTower& tower, CMap& map, const RectStruct& area, bool allowed)
{
    const CVec2 kept = tower.GetXY();
    CVec2 found((area.minX + area.maxX) * 0.5f, (area.minY + area.maxY) * 0.5f);
    bool done = false;
    for (float y = area.minY + 20.0f; y < area.maxY - 20.0f && !done; y += 7.0f)
    {
        for (float x = area.minX + 20.0f; x < area.maxX - 20.0f && !done; x += 7.0f)
        {
            tower_placement::set_tower_position(tower, CVec2(x, y));
            if (tower_placement::can_place(tower, map, {}).allowed == allowed)
            {
                found = CVec2(x, y);
                done = true;
            }
        }
    }
    tower_placement::set_tower_position(tower, kept);
    return found;
}

TEST_F(BattleCardPlacementScreenTest, APathTowerDroppedOffThePathSnapsOntoTheNearestPath)
{
    Profile().m_Money = 5000.0;
    BattleCardPlacementScreen* screen = Hold("1", Centre(0));
    for (int frame = 0; frame < 90 && !screen->IsTowerMode(); ++frame)
        Frame(screen, 0.02f);
    ASSERT_TRUE(screen->IsTowerMode());
    CBaseTower* tower = screen->GetTower();
    ASSERT_NE(tower, nullptr);
    // The card's tower stands on the path, as road spikes do.
    tower->m_bCanBePlacedOnPath = true;
    CMap& map = *world.screen->GetSideGame(0)->GetMap();
    const CVec2 drop = SpotWhere(*tower, map, Area(0), false);

    pointer.Move(drop);
    Frame(screen);
    ASSERT_FALSE(tower_placement::can_place(*tower, map, {}).allowed) << "the drop is off the path";
    const CVec2 onPath = tower_placement::find_nearest_path_pos(world.paths, *tower);
    ASSERT_GT((onPath - tower->GetXY()).Length(), 1.0f);
    pointer.Release(drop);
    Frame(screen);

    ASSERT_EQ(done.seen.size(), 1u) << "the snapped tower is placed, not left on the board";
    EXPECT_TRUE(done.seen[0].m_bUsed);
    EXPECT_FLOAT_EQ(tower->GetXY().x, onPath.x);
    EXPECT_FLOAT_EQ(tower->GetXY().y, onPath.y);
    EXPECT_LT(Profile().m_Money, 5000.0) << "the tower was paid for";
    const auto& placed = world.towerManager.GetTowers();
    EXPECT_NE(std::find(placed.begin(), placed.end(), tower), placed.end());
}

TEST_F(BattleCardPlacementScreenTest, ATempleAtLevelFourAsksBeforeItsSacrifice)
{
    struct SCase
    {
        bool confirm;
        bool used;
    };
    const SCase cases[] = {{false, false}, {true, true}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.confirm ? "DO IT!" : "CANCEL");
        done.seen.clear();
        Profile().m_Money = 5000.0;
        BattleCardPlacementScreen* screen = Hold("1", Centre(0));
        for (int frame = 0; frame < 90 && !screen->IsTowerMode(); ++frame)
            Frame(screen, 0.02f);
        ASSERT_TRUE(screen->IsTowerMode());
        CBaseTower* tower = screen->GetTower();
        ASSERT_NE(tower, nullptr);
        // The card now names the temple at path-0 level 4 (the pack ships no temple to drag).
        auto* section = const_cast<SBattleCardTowerSection*>(Card("1")->GetTowerSection());
        const uint64_t type = section->m_uType;
        const int level = section->m_iUpgrades[0];
        section->m_uType = 2048;
        section->m_iUpgrades[0] = 4;
        const size_t towersBefore = world.towerManager.GetTowers().size();
        const SBattleCardInfo* next = Profile().m_pNextCard;

        const CVec2 spot = SpotWhere(*tower, *world.screen->GetSideGame(0)->GetMap(), Area(0), true);
        pointer.Move(spot);
        Frame(screen);
        pointer.Release(spot);
        Frame(screen);
        auto* popup = screen->GetScreenRecursive<CConfirmationScreen>("ConfirmationScreen");
        ASSERT_NE(popup, nullptr) << "the drop asks first";
        ASSERT_NE(popup->GetTitleText(), nullptr);
        EXPECT_EQ(popup->GetTitleText()->GetText(), "Temple Sacrifice");
        EXPECT_EQ(popup->GetYesLabel()->GetText(), "DO IT!");
        EXPECT_EQ(popup->GetNoLabel()->GetText(), "CANCEL");
        EXPECT_TRUE(done.seen.empty()) << "nothing is decided while the question is open";
        EXPECT_DOUBLE_EQ(Profile().m_Money, 5000.0);

        CBaseButton* answer = row.confirm ? popup->GetYesButton() : popup->GetNoButton();
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->GetName(), std::string(row.confirm ? "ConfirmYes" : "ConfirmNo") + "_TempleCardSacrifice");
        SButtonCB cb;
        screen->ButtonPressed(answer, cb);
        section->m_uType = type;
        section->m_iUpgrades[0] = level;

        ASSERT_EQ(done.seen.size(), 1u);
        EXPECT_EQ(done.seen[0].m_bUsed, row.used);
        EXPECT_EQ(world.towerManager.GetTowers().size(), towersBefore + (row.used ? 1u : 0u));
        if (row.used)
        {
            EXPECT_LT(Profile().m_Money, 5000.0);
            EXPECT_EQ(Profile().m_Hand[0], next) << "the next card took the slot";
        }
        else
        {
            EXPECT_DOUBLE_EQ(Profile().m_Money, 5000.0);
            EXPECT_EQ(Profile().m_Hand[0], Card("1")) << "the card went back to its slot";
            EXPECT_EQ(Hand()->GetBattleCardInfo(0), Card("1"));
        }
        CleanUp(screen);
    }
}

namespace
{
// A card-battle tutorial match over the shipped cards.
class CardBattleTutorialMatchTest : public ::testing::Test
{
protected:
    CardBattleTutorialMatchTest()
    {
        world.bag.m_pInput = &input;
        world.bag.m_pBattleCardDataList = &cardList;
        cardList.RebuildCacheIncludingFolderData(JSONArray(), "Assets/JSON/BattleCardDefinitions/", &world.bag, true);
    }
    CGameScreen* Open(const char* mode)
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.gameModeNames.back() = mode;
        return OpenWithInput(world, input, packet);
    }
    // Whole frames of the screen tree: input, then process, then the clean-up.
    void TreeFrames(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            SGameTime time;
            time.fDeltaTime = 1.0f / 30.0f;
            world.screen->_InputVector(time);
            world.screen->_ProcessVector(time);
            world.screen->_Cleanup();
        }
    }

    CInput input;
    CBattleCardDataList cardList{&world.bag};
    CGameScreenWorld world;
};
} // namespace

TEST_F(CardBattleTutorialMatchTest, TheOverlayComesWithADealtHandInACardTutorialOnly)
{
    struct SCase
    {
        const char* mode;
        bool overlay;
    };
    const SCase cases[] = {
        {"Modes/CardBattleTutorial.mode", true},
        {"Modes/CardBattle.mode", false},
        {"Modes/Tutorial.mode", false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.mode);
        ASSERT_NE(Open(row.mode), nullptr);
        EXPECT_EQ(world.screen->GetScreenRecursive("CardBattleTutorialOverlay") != nullptr, row.overlay);
    }

    // The tutorial's fixed start: the deck's first five and the tutorial card next.
    ASSERT_NE(Open("Modes/CardBattleTutorial.mode"), nullptr);
    const CGameProfile& profile = *world.Profile(0);
    for (size_t slot = 0; slot < 5; ++slot)
        EXPECT_EQ(profile.m_Hand[slot]->m_sName, std::to_string(slot));
    EXPECT_EQ(profile.m_pNextCard->m_sName, "9");

    // Without a card list there is no hand to show, and no overlay.
    world.bag.m_pBattleCardDataList = nullptr;
    ASSERT_NE(Open("Modes/CardBattleTutorial.mode"), nullptr);
    EXPECT_EQ(world.screen->GetScreenRecursive("CardBattleTutorialOverlay"), nullptr);
    world.bag.m_pBattleCardDataList = &cardList;
}

TEST_F(CardBattleTutorialMatchTest, TheOverlayPlaysTheFirstCardOntoTheOwnMap)
{
    ASSERT_NE(Open("Modes/CardBattleTutorial.mode"), nullptr);
    CEventRecorder<CCardPlacementDone> done(&world.events);
    CGameProfile& profile = *world.Profile(0);
    const SBattleCardInfo* first = profile.m_Hand[0];
    // Time enough for the greeting and the first drag.
    for (int second = 0; second < 16 && done.seen.empty(); ++second)
    {
        profile.m_Money = 5000.0;
        TreeFrames(30);
    }
    ASSERT_FALSE(done.seen.empty()) << "no card was played";
    EXPECT_TRUE(done.seen[0].m_bUsed);
    EXPECT_NE(profile.m_Hand[0], first) << "the next card took the slot";
    EXPECT_GE(world.towerManager.GetTowers().size(), 1u) << "the card's tower stands on the own map";
}

TEST(BattleCardPowerTargetTest, AnOpponentPowerActsOnTheOtherSide)
{
    EXPECT_EQ(BattleCardPlacementScreen::PowerTargetSide(1, ePowerTargetingSide_Opponent), 0);
    EXPECT_EQ(BattleCardPlacementScreen::PowerTargetSide(0, ePowerTargetingSide_Opponent), 1);
    EXPECT_EQ(BattleCardPlacementScreen::PowerTargetSide(1, ePowerTargetingSide_Self), 1);
    EXPECT_EQ(BattleCardPlacementScreen::PowerTargetSide(0, ePowerTargetingSide_Invalid), 0);
}
