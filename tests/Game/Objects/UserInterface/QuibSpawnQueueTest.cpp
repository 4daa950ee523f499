// The send queue strip: a box per queued wave (the one spawning in red), or a mini card per card
// wave in a card match, rebuilt as the queue changes.
#include "Game/Objects/UserInterface/QuibSpawnQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/Factories/BattleCardDataList.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/UserInterface/QuibQueueButton.h"
#include "Game/Objects/Waves/QuibWave.h"
#include "tests/Game/Objects/UserInterface/HudWidgetWorld.h"

namespace
{
class QuibSpawnQueueTest : public ::testing::Test
{
protected:
    QuibSpawnQueueTest() : game(world.bag.get(), CGame::Remote, nullptr), strip(*world.bag, game) {}
    ~QuibSpawnQueueTest() override
    {
        // The world owns the profile the game would delete.
        world.bag->m_pGameProfile = nullptr;
    }

    // Queues waves 1 ... count of five quibs each, from the card when given.
    void Queue(int count, const SBattleCardInfo* card = nullptr)
    {
        for (int i = 0; i < count; ++i)
        {
            SWaveInfo info;
            info.Count = 5;
            info.Duration = 5.0f;
            const unsigned id = static_cast<unsigned>(queue.size() + 1);
            queue.push_back(std::make_unique<CQuibWave>(id, info, world.bag.get(), card));
        }
        Changed();
    }
    void Changed()
    {
        CQuibWaveQueueChanged event(&world.rounds, &queue);
        world.events->SendEvent(event);
    }
    std::vector<CQuibQueueButton*> Buttons()
    {
        std::vector<CQuibQueueButton*> buttons;
        for (CBasePositionableObject* childNode : HudChildrenOf(strip))
        {
            if (auto* button = dynamic_cast<CQuibQueueButton*>(childNode))
                buttons.push_back(button);
        }
        return buttons;
    }

    CHudWidgetWorld world;
    CGame game;
    QuibSpawnQueue strip;
    std::vector<std::unique_ptr<CQuibWave>> queue;
};
} // namespace

TEST_F(QuibSpawnQueueTest, SixWavesWithoutCardsShowFiveBoxesTheFirstInRed)
{
    Queue(6);
    const std::vector<CQuibQueueButton*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 5u);
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        EXPECT_EQ(buttons[i]->GetName(), "QuibWave");
        EXPECT_EQ(buttons[i]->GetWaveId(), i + 1);
        EXPECT_EQ(buttons[i]->GetXY(), CVec2(0.0f, 38.0f * static_cast<float>(i)));
        const char* frame = i == 0 ? "tower_thumbs_box_red" : "tower_thumbs_box";
        EXPECT_EQ(buttons[i]->GetSpriteInfoStruct(), &world.Cell("in_game_hud", frame)) << i;
    }

    // A wave leaves the queue: the boxes after it move up and the sixth comes in.
    queue.erase(queue.begin() + 1);
    Changed();
    ASSERT_EQ(Buttons().size(), 5u);
    EXPECT_EQ(Buttons()[1]->GetWaveId(), 3u);
    EXPECT_EQ(Buttons()[4]->GetWaveId(), 6u);

    queue.clear();
    Changed();
    EXPECT_TRUE(strip.GetChildren().empty());
    EXPECT_EQ(strip.GetNewestItemXYConcat(), strip.GetXYConcat());
}

TEST_F(QuibSpawnQueueTest, TwelveCardWavesShowTenCardsDroppedAsTheyAreSent)
{
    world.rules.GetInfo().UseCards = true;
    SBattleCardInfo card;
    card.m_sName = "9";
    card.m_Send = SBattleCardSendInfo{.quibType = 1, .flags = 0, .quantity = 5, .interval = 1.0f};
    Queue(1); // a wave that came from no card
    Queue(12, &card);

    const auto& items = strip.GetCardItems();
    ASSERT_EQ(items.size(), 10u);
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(items[i]->GetWaveId(), i + 2) << "the wave without a card is not shown";
        EXPECT_EQ(items[i]->GetXY(), CVec2(0.0f, 30.0f * static_cast<float>(i)));
    }
    EXPECT_EQ(&strip.GetChildren().back(), items.front()) << "the first card is drawn over the others";
    EXPECT_EQ(strip.GetNewestItemXYConcat(), items.back()->GetXYConcat());

    // The first card wave is sent: the others move up and the eleventh comes in at the bottom.
    queue.erase(queue.begin() + 1);
    Changed();
    ASSERT_EQ(strip.GetCardItems().size(), 10u);
    EXPECT_EQ(strip.GetCardItems().front()->GetWaveId(), 3u);
    EXPECT_EQ(strip.GetCardItems().back()->GetWaveId(), 12u);
    EXPECT_EQ(strip.GetCardItems().front()->GetXY(), CVec2(0.0f, 0.0f));
}
