// The tower shop's cards: the refresh that plays a face out and the new one in, the free-medallions
// card following the adverts, the upgrade scroller's draw order and its clipped items.
#include "Game/Objects/UserInterface/TowerShopItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/ParticleEmitterObject.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Graphics/Sprites/StageObject.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Objects/UserInterface/UpgradeScrollSorter.h"

namespace
{
// A card face: panels, title letters, the cells' recess and lit cells, all under one root.
struct TowerShopItemTest : ::testing::Test
{
    TowerShopItemTest() { CGlobalRandom::Reset(); }
    ~TowerShopItemTest() override
    {
        item.reset();
        face.DeleteChildren();
    }

    CBasePositionableObject* Node()
    {
        auto* node = new CBasePositionableObject();
        face.AddChild(node);
        return node;
    }

    void Fill(size_t panels, size_t letters, bool recess, size_t cells)
    {
        for (size_t i = 0; i < panels; ++i)
            item->m_Panels.push_back(Node());
        for (size_t i = 0; i < letters; ++i)
            item->m_TitleLetters.push_back(Node());
        if (recess)
            item->m_pCellRecess = Node();
        for (size_t i = 0; i < cells; ++i)
            item->m_LitCells.push_back(Node());
    }

    // One frame: the table advances the tweens, then the item looks at them.
    void Frame(float dt)
    {
        SGameTime time;
        time.fDeltaTime = dt;
        transitions.ProcessTransitions(dt);
        item->Process(time);
    }

    // The delay of each tween: the length of its first, holding segment.
    std::vector<float> Delays(const std::vector<CBasePositionableObject*>& nodes) const
    {
        std::vector<float> delays;
        for (CBasePositionableObject* node : nodes)
        {
            for (const auto& [tween, target] : item->m_ActiveTweens)
            {
                if (target == node)
                    delays.push_back(transitions.GetTransition(tween)->cores[0]->duration);
            }
        }
        return delays;
    }

    CTransitions transitions;
    CBasePositionableObject face;
    std::unique_ptr<CTowerShopItem> item =
        std::make_unique<CTowerShopItem>(8, nullptr, nullptr, nullptr, &transitions, nullptr);
};
} // namespace

TEST_F(TowerShopItemTest, AnEmptyFacePassesOutThenInThenIdleInTwoFramesCallingTheRebuildOnce)
{
    int rebuilds = 0;
    item->m_OnRefresh = [&](CTowerShopItem* refreshed)
    {
        EXPECT_EQ(refreshed, item.get());
        ++rebuilds;
    };
    item->RefreshOut();
    EXPECT_EQ(item->m_eRefreshState, CTowerShopItem::REFRESH_OUT);
    Frame(0.0f);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(item->m_eRefreshState, CTowerShopItem::REFRESH_IN);
    Frame(0.0f);
    EXPECT_EQ(item->m_eRefreshState, CTowerShopItem::REFRESH_IDLE);
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(TowerShopItemTest, ARefreshUnderWayIsNeverRestartedAndRefreshInWaitsForTheOutState)
{
    Fill(2, 3, false, 0);
    item->RefreshIn(); // idle: ignored
    EXPECT_EQ(item->m_eRefreshState, CTowerShopItem::REFRESH_IDLE);
    EXPECT_TRUE(item->m_ActiveTweens.empty());
    item->RefreshOut();
    const size_t tweens = item->m_ActiveTweens.size();
    EXPECT_EQ(tweens, 5u);
    item->RefreshOut();
    EXPECT_EQ(item->m_ActiveTweens.size(), tweens);
    EXPECT_EQ(transitions.GetNumTransitions(), 5);
}

TEST_F(TowerShopItemTest, NodesGoingOutEndHiddenAndNodesComingInEndVisibleAtFullSize)
{
    Fill(2, 4, true, 2);
    bool rebuilt = false;
    item->m_OnRefresh = [&](CTowerShopItem*)
    {
        rebuilt = true;
        // Everything that went out is hidden by now; the cells and recess never left.
        for (CBasePositionableObject* node : item->m_Panels)
            EXPECT_FALSE(node->m_bVisible);
        for (CBasePositionableObject* node : item->m_TitleLetters)
            EXPECT_FALSE(node->m_bVisible);
        EXPECT_TRUE(item->m_pCellRecess->m_bVisible);
    };
    item->RefreshOut();
    bool overshot = false;
    for (int frame = 0; frame < 400 && item->m_eRefreshState != CTowerShopItem::REFRESH_IDLE; ++frame)
    {
        Frame(1.0f / 60.0f);
        for (const auto& [tween, node] : item->m_ActiveTweens)
            overshot = overshot || node->GetScale().x > 1.0f;
    }
    EXPECT_TRUE(rebuilt);
    EXPECT_TRUE(overshot) << "the pop-in eases back out past full size";
    EXPECT_EQ(item->m_eRefreshState, CTowerShopItem::REFRESH_IDLE);
    std::vector<CBasePositionableObject*> all = item->m_Panels;
    all.insert(all.end(), item->m_TitleLetters.begin(), item->m_TitleLetters.end());
    all.insert(all.end(), item->m_LitCells.begin(), item->m_LitCells.end());
    all.push_back(item->m_pCellRecess);
    for (CBasePositionableObject* node : all)
    {
        EXPECT_TRUE(node->m_bVisible);
        EXPECT_FLOAT_EQ(node->GetScale().x, 1.0f);
        EXPECT_FLOAT_EQ(node->GetScale().y, 1.0f);
    }
    EXPECT_EQ(transitions.GetNumTransitions(), 0) << "finished tweens leave the table";
}

TEST_F(TowerShopItemTest, OutDelaysAreTheShuffledLetterStepsAfterThePanelsAndInDelaysFollowTheCounts)
{
    Fill(2, 7, true, 3);
    item->RefreshOut();
    // Panels leave 0.15 s apart; the letters' steps {0.1, 0.15, 0.2, 0.25, 0.3, 0.1, 0.15} come
    // after 0.15 s per panel, in any order.
    EXPECT_EQ(Delays(item->m_Panels), (std::vector<float>{0.0f, 0.15f}));
    std::vector<float> letters = Delays(item->m_TitleLetters);
    std::sort(letters.begin(), letters.end());
    const std::vector<float> expected = {0.4f, 0.4f, 0.45f, 0.45f, 0.5f, 0.55f, 0.6f};
    ASSERT_EQ(letters.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(letters[k], expected[k], 1e-5f) << k;

    // Let the out animation finish; the in animation is then under way.
    for (int frame = 0; frame < 120 && item->m_eRefreshState == CTowerShopItem::REFRESH_OUT; ++frame)
        Frame(1.0f / 60.0f);
    ASSERT_EQ(item->m_eRefreshState, CTowerShopItem::REFRESH_IN);
    // Panels: 0.1·(7 mod 5) + 0.25·i + 0.25·3 + 1.5; recess 0.65; lit cell k at 0.4·k + 1.
    const std::vector<float> panels = Delays(item->m_Panels);
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_NEAR(panels[0], 2.45f, 1e-5f);
    EXPECT_NEAR(panels[1], 2.7f, 1e-5f);
    EXPECT_NEAR(Delays({item->m_pCellRecess})[0], 0.65f, 1e-5f);
    const std::vector<float> cells = Delays(item->m_LitCells);
    ASSERT_EQ(cells.size(), 3u);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(cells[k], 0.4f * static_cast<float>(k) + 1.0f, 1e-5f);
}

TEST_F(TowerShopItemTest, EachLitCellsSparklesFireAsItsPopEnds)
{
    Fill(0, 0, false, 3);
    item->RefreshOut();
    Frame(0.0f); // nothing to play out: straight in
    ASSERT_EQ(item->m_eRefreshState, CTowerShopItem::REFRESH_IN);
    for (size_t k = 0; k < item->m_LitCells.size(); ++k)
    {
        CParticleEmitterObject* sparkles = item->m_LitCells[k]->GetDescendantByType<CParticleEmitterObject>();
        ASSERT_NE(sparkles, nullptr) << k;
        EXPECT_NEAR(sparkles->m_fEmitDelay, 1.15f + 0.4f * static_cast<float>(k), 1e-5f);
        EXPECT_EQ(sparkles->GetEmitter()->m_uParticlesPerBurst, 40u);
        // Nothing flies before the burst.
        EXPECT_FALSE(sparkles->GetEmitter()->m_bEmitting);
    }
}

TEST_F(TowerShopItemTest, DeletingTheItemDeletesItsRunningTweens)
{
    Fill(3, 2, false, 0);
    item->RefreshOut();
    EXPECT_EQ(transitions.GetNumTransitions(), 5);
    item.reset();
    EXPECT_EQ(transitions.GetNumTransitions(), 0);
}

namespace
{
class CAdvertsSwitch : public C_AdHandler
{
public:
    explicit CAdvertsSwitch(CGameSystemPointers* pointers) : C_AdHandler(pointers) {}
    bool CanShowAds(const std::string& kind) const override { return available && kind == "medallions"; }
    bool available = false;
};

// A layout of the two flip parts, half a second long.
std::unique_ptr<SCompoundSprite> FlipLayout()
{
    auto layout = std::make_unique<SCompoundSprite>();
    for (uint32_t id : {1u, 2u})
    {
        auto* actor = new CSpriteObject();
        actor->uid = id;
        layout->actors.push_back(actor);
    }
    layout->pAnimation = new CAnimationSystem(nullptr);
    layout->pAnimation->SetLength(0.5f);
    return layout;
}
} // namespace

TEST(TowerShopFreeMedallionsCard, TurnsToTheGreyedFaceWithoutAdvertsAndBackWhenOneCanBeShownNeverMidFlip)
{
    CGameSystemPointers pointers{IBasePointers()};
    CAdvertsSwitch adverts(&pointers);
    pointers.m_pAdHandler = &adverts;
    std::unique_ptr<SCompoundSprite> layout = FlipLayout();
    std::vector<CCompoundSprite*> sprites = {new CCompoundSprite(CVec2(), layout.get(), nullptr),
                                             new CCompoundSprite(CVec2(), layout.get(), nullptr)};
    auto* live = new CBasePositionableObject();
    auto* greyed = new CBasePositionableObject();
    auto card = std::make_unique<CFlipCard>(sprites, std::vector<CBasePositionableObject*>{live, greyed},
                                            CFlipCard::tTransitions{});
    auto* button = new CSpriteChangeButton(nullptr, "FreeMedallions", CVec2(), nullptr, "TAP", false);
    live->AddChild(button);
    CTowerShopItem item(0, nullptr, nullptr, nullptr, nullptr, &pointers);
    item.m_pFreeMedallionsButton = button;
    SGameTime time;
    time.fDeltaTime = 0.1f;

    // No adverts on this platform: the greyed face, from the first frame.
    item.Process(time);
    EXPECT_TRUE(card->m_bFlipping);
    EXPECT_EQ(card->m_iTargetSide, 1u);
    // While the flip runs, a change of the answer waits.
    adverts.available = true;
    item.Process(time);
    EXPECT_EQ(card->m_iTargetSide, 1u);
    for (int frame = 0; frame < 20 && card->m_bFlipping; ++frame)
        card->Process_r(time);
    ASSERT_EQ(card->m_iCurrentSide, 1u);
    item.Process(time);
    EXPECT_TRUE(card->m_bFlipping);
    EXPECT_EQ(card->m_iTargetSide, 0u);
    for (int frame = 0; frame < 20 && card->m_bFlipping; ++frame)
        card->Process_r(time);
    EXPECT_EQ(card->m_iCurrentSide, 0u);
    item.Process(time);
    EXPECT_FALSE(card->m_bFlipping) << "the face already matches";
    card->DeleteChildren();
}

TEST(TowerShopFreeMedallionsCard, SettlesOnItsGreyedFaceWithTheGamesOwnAdHandler)
{
    CGameSystemPointers pointers{IBasePointers()};
    C_AdHandler adverts(&pointers);
    pointers.m_pAdHandler = &adverts;
    std::unique_ptr<SCompoundSprite> layout = FlipLayout();
    std::vector<CCompoundSprite*> sprites = {new CCompoundSprite(CVec2(), layout.get(), nullptr)};
    auto* live = new CBasePositionableObject();
    auto card = std::make_unique<CFlipCard>(
        sprites, std::vector<CBasePositionableObject*>{live, new CBasePositionableObject()}, CFlipCard::tTransitions{});
    auto* button = new CSpriteChangeButton(nullptr, "FreeMedallions", CVec2(), nullptr, "TAP", false);
    live->AddChild(button);
    CTowerShopItem item(0, nullptr, nullptr, nullptr, nullptr, &pointers);
    item.m_pFreeMedallionsButton = button;
    SGameTime time;
    time.fDeltaTime = 0.1f;
    for (int frame = 0; frame < 30; ++frame)
    {
        item.Process(time);
        card->Process_r(time);
    }
    EXPECT_EQ(card->m_iCurrentSide, 1u);
    EXPECT_FALSE(card->m_bFlipping);
    card->DeleteChildren();
}

TEST(TowerShopButtons, SetDisabledReachesEveryButtonOfTheSubtreeButTheTowerCard)
{
    CBasePositionableObject root;
    auto* buy = new CSpriteButton(nullptr, "Buy", CVec2(), nullptr, false);
    auto* towerCard = new CSpriteButton(nullptr, "TowerCard", CVec2(), nullptr, false);
    auto* nested = new CBasePositionableObject();
    auto* deep = new CSpriteButton(nullptr, "Upgrade", CVec2(), nullptr, false);
    root.AddChild(buy);
    root.AddChild(nested);
    nested->AddChild(towerCard);
    nested->AddChild(deep);
    SetDisabled_r(&root, true);
    EXPECT_TRUE(buy->IsDisabled());
    EXPECT_TRUE(deep->IsDisabled());
    EXPECT_FALSE(towerCard->IsDisabled());
    SetDisabled_r(nested, false);
    EXPECT_TRUE(buy->IsDisabled());
    EXPECT_FALSE(deep->IsDisabled());
    SetDisabled_r(nullptr, true); // nothing
    root.DeleteChildren();
}

namespace
{
std::vector<unsigned> DrawOrder(int items, float scroll)
{
    CDynamicScroller scroller(nullptr, CVec2(), CVec2(400.0f, 100.0f));
    scroller.m_vStep = CVec2(50.0f, 0.0f);
    scroller.m_fStepLength = 50.0f;
    for (int i = 0; i < items; ++i)
        scroller.AddItem(new CBaseScrollerItem());
    scroller.SetIncrementalScroll(scroll);
    CUpgradeScrollSorter sorter;
    sorter.SetScroller(&scroller);
    EXPECT_EQ(sorter.GetScroller(), &scroller);
    std::vector<unsigned> order;
    sorter.GetDrawOrder(scroller.GetItems(), order);
    return order;
}
} // namespace

TEST(UpgradeScrollSorter, DrawsTheFarthestFirstAndTheCentreCardLast)
{
    const struct
    {
        int items;
        float scroll; // −k centres item k
        std::vector<unsigned> order;
    } rows[] = {
        {5, -2.0f, {4, 0, 3, 1, 2}}, // right of the centre before left at each distance
        {5, 0.0f, {4, 3, 2, 1, 0}},
        {5, -4.0f, {0, 1, 2, 3, 4}},
        {4, -1.0f, {3, 2, 0, 1}}, // the far right alone, then right before left again
        {1, 0.0f, {0}},
        {0, 0.0f, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.items) + " items, scroll " + std::to_string(row.scroll));
        EXPECT_EQ(DrawOrder(row.items, row.scroll), row.order);
    }
}

TEST(UpgradeScrollSorter, WithoutACentreYetItDrawsFromTheFirstItemAndNamesOnlyRealItems)
{
    std::vector<CBaseScrollerItem*> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(new CBaseScrollerItem());
    // A scroller that has never placed its items names no centre (−1).
    CDynamicScroller scroller(nullptr, CVec2(), CVec2(400.0f, 100.0f));
    CUpgradeScrollSorter sorter;
    sorter.SetScroller(&scroller);
    std::vector<unsigned> order;
    sorter.GetDrawOrder(items, order);
    EXPECT_EQ(order, (std::vector<unsigned>{2, 1, 0}));
    // No scroller at all: the same.
    CUpgradeScrollSorter alone;
    order.clear();
    alone.GetDrawOrder(items, order);
    EXPECT_EQ(order, (std::vector<unsigned>{2, 1, 0}));
    for (CBaseScrollerItem* item : items)
        delete item;
}
