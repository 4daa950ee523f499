// The in-game card hand: the lock countdown of a trashed slot, dragging a card off, the fan's
// hold, focus, the cards greyed when they cannot be played, and the hand told to the opponent.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/CardHandUnlockedEvent.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/BattleCards/CardHandHolder.h"
#include "tests/Game/Objects/UserInterface/HudWidgetWorld.h"
#include "tests/Support/SceneSearch.h"

namespace
{
class CHandButtons : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton* /*button*/, SButtonCB& /*cb*/) override {}
};

std::unique_ptr<SBattleCardInfo> QuibCard(const std::string& name, int cost, int unlockRound)
{
    auto card = std::make_unique<SBattleCardInfo>();
    card->m_sName = name;
    auto quib = std::make_unique<SBattleCardQuibSection>();
    quib->m_iSectionType = eBattleCardType_Quib;
    quib->m_iCost = cost;
    quib->m_iUnlockRound = unlockRound;
    quib->m_iNumQuibs = 2;
    card->m_Sections[eBattleCardType_Quib] = std::move(quib);
    card->m_Send = SBattleCardSendInfo{2, 0, 2, 0.5f};
    return card;
}

SGameTime HandSeconds(float seconds)
{
    SGameTime time;
    time.fDeltaTime = seconds;
    return time;
}

class CardHandHolderTest : public ::testing::Test
{
protected:
    CardHandHolderTest()
    {
        // The desktop's hand; the phone's pieces have a test of their own.
        CGlobalVariables::Instance()->uiParadigm = UIParadigm_Tablet;
        SetNetworkEventRecorder(&sent);
        rules.GetInfo().QuibUnlockRoundOffset = 0;
        rules.GetInfo().QuibUnlockRoundMultiplier = 1.0f;
        bag.m_pEventManager = &events;
        bag.m_pGameProfile = &profile;
        bag.m_pRoundManager = &rounds;
        bag.m_pGameRules = &rules;
        bag.m_pPlayerProfile = &player;
        for (int i = 0; i < 6; ++i)
            cards.push_back(QuibCard(std::to_string(i + 1), 100 * (i + 1), 0));
        for (size_t slot = 0; slot < CardHandHolder::kSlots; ++slot)
            profile.m_Hand[slot] = cards[slot].get();
        profile.m_pNextCard = cards[5].get();
        profile.m_Money = 250.0;
    }
    ~CardHandHolderTest() override
    {
        hand.reset();
        SetNetworkEventRecorder(nullptr);
        bag.Nullify();
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }

    CardHandHolder& Hand()
    {
        if (!hand)
            hand = std::make_unique<CardHandHolder>(bag, opponentRounds, nullptr, input, buttons, profile.m_Hand,
                                                    profile.m_pNextCard, false);
        return *hand;
    }
    SOpponentCardsChanged SentHand(size_t index) const
    {
        SOpponentCardsChanged payload;
        CNetworkEventReader reader(sent.at(index).bytes.data(), sent.at(index).bytes.size());
        payload.Deserialise(reader);
        return payload;
    }

    std::vector<SSentNetworkEvent> sent;
    CEventManager events;
    CGameRules rules;
    CGameProfile profile;
    CRoundManager rounds;
    CRoundManager opponentRounds;
    CPlayerProfileV1 player;
    CGameSystemPointers bag{IBasePointers()};
    CInput input;
    CHandButtons buttons;
    std::vector<std::unique_ptr<SBattleCardInfo>> cards;
    std::unique_ptr<CardHandHolder> hand;
};
} // namespace

TEST_F(CardHandHolderTest, ATrashedSlotCountsItsLockDownAndTheBadgeGrowsAway)
{
    CardHandHolder& hand = Hand();
    profile.m_TimePlayed = 0.0;
    profile.LockHandCard(1, 10.0);
    hand.SetCardLocked(1, true);
    hand.Process(HandSeconds(0.0f));
    EXPECT_FLOAT_EQ(hand.GetLockSweep(1), 0.0f) << "the circle is whole right after the trash";
    EXPECT_TRUE(hand.IsLockShown(1));

    profile.m_TimePlayed = 5.0;
    hand.Process(HandSeconds(0.0f));
    EXPECT_FLOAT_EQ(hand.GetLockSweep(1), 180.0f) << "half the lock gone, half the circle";

    // The match unlocks it: the badge grows to three times its size over half a second and goes.
    profile.m_TimePlayed = 10.0;
    profile.UnlockHandCard(1);
    CEventManager::SendEvent(&events, std::make_unique<CardHandUnlockedEvent>());
    EXPECT_FALSE(hand.IsSlotLocked(1));
    EXPECT_FLOAT_EQ(hand.GetLockSweep(1), 360.0f);
    hand.Process(HandSeconds(0.25f));
    EXPECT_FLOAT_EQ(hand.GetLockBadgeScale(1), 2.5f);
    EXPECT_TRUE(hand.IsLockShown(1));
    hand.Process(HandSeconds(0.26f));
    EXPECT_FALSE(hand.IsLockShown(1));
    EXPECT_FLOAT_EQ(hand.GetLockBadgeScale(1), 1.0f);
}

TEST_F(CardHandHolderTest, OnlyADragUpwardsTakesAFreeCardOff)
{
    CardHandHolder& hand = Hand();
    CBaseButton* card = hand.GetCardButton(0);
    const CVec2 start(100.0f, 300.0f);
    const auto at = [&](float degrees)
    {
        const float radians = degrees * 3.14159265f / 180.0f;
        return start + CVec2(std::cos(radians), -std::sin(radians)) * 40.0f;
    };
    struct SCase
    {
        float degrees;
        bool off;
    };
    const SCase cases[] = {{0.0f, false}, {180.0f, false}, {15.0f, false}, {20.0f, true},
                           {90.0f, true}, {160.0f, true},  {-45.0f, false}};
    for (const SCase& row : cases)
        EXPECT_EQ(hand.HasDraggedOffCard(start, at(row.degrees), card), row.off) << row.degrees << " degrees";
    EXPECT_FALSE(hand.HasDraggedOffCard(start, start, card)) << "no travel";
    EXPECT_FALSE(hand.HasDraggedOffCard(start, at(90.0f), nullptr));

    hand.SetCardLocked(0, true);
    EXPECT_FALSE(hand.HasDraggedOffCard(start, at(90.0f), card)) << "a locked slot stays";
    hand.FanOut();
    hand.FocusOnCard(card);
    EXPECT_EQ(hand.GetFocusedCard(), nullptr) << "nor can it be focused";
    hand.FocusOnCard(hand.GetCardButton(2));
    EXPECT_EQ(hand.GetFocusedCard(), hand.GetCardButton(2));
}

TEST_F(CardHandHolderTest, TheFanClosesAfterThePointerLeft)
{
    CardHandHolder& hand = Hand();
    hand.FanOut();
    ASSERT_TRUE(hand.IsFanned());
    // The layout tween runs first; the hold waits for it.
    for (int frame = 0; frame < 4; ++frame)
        hand.Process(HandSeconds(0.02f));
    EXPECT_FLOAT_EQ(hand.GetFanHoldRemaining(), 1.5f - 0.02f);
    hand.Process(HandSeconds(1.3f));
    EXPECT_TRUE(hand.IsFanned());
    hand.FanOut(); // the pointer came back
    hand.Process(HandSeconds(1.4f));
    EXPECT_TRUE(hand.IsFanned());
    hand.Process(HandSeconds(0.11f));
    EXPECT_FALSE(hand.IsFanned());
}

TEST_F(CardHandHolderTest, TheFanStandsOnItsArcAroundTheCentre)
{
    CardHandHolder& hand = Hand();
    hand.FanOut();
    for (int frame = 0; frame < 5; ++frame)
        hand.Process(HandSeconds(0.02f));
    // The middle card stands straight above the centre, upright; the others turn away from it.
    EXPECT_NEAR(hand.GetCardAngle(2), 0.0f, 1e-3f);
    EXPECT_NEAR(hand.GetCardAngle(0), -0.35f, 1e-3f);
    EXPECT_NEAR(hand.GetCardAngle(4), 0.35f, 1e-3f);
    const CVec2 middle = hand.GetCardGraphicXYConcat(2) - hand.GetXYConcat();
    EXPECT_NEAR(middle.x, hand.GetFanCentre().x, 1e-2f);
    EXPECT_NEAR(middle.y, hand.GetFanCentre().y - CardHandHolder::kFanRadius, 1e-2f);
    // The nearest card by angle is the one under the point.
    EXPECT_EQ(hand.FindNearestCard(hand.GetXYConcat() + middle), hand.GetCardButton(2));
}

TEST_F(CardHandHolderTest, CardsThatCannotBePlayedAreShaded)
{
    CardHandHolder& hand = Hand();
    hand.Process(HandSeconds(0.0f));
    // 250 buys the cards of 100 and 200 only.
    EXPECT_FALSE(hand.GetCardFace(0)->IsCantAffordShown(eBCDP_Quib));
    EXPECT_FALSE(hand.GetCardFace(1)->IsCantAffordShown(eBCDP_Quib));
    EXPECT_TRUE(hand.GetCardFace(2)->IsCantAffordShown(eBCDP_Quib));

    // A locked slot shows no shade.
    profile.LockHandCard(2, 100.0);
    hand.SetCardLocked(2, true);
    hand.Process(HandSeconds(0.0f));
    EXPECT_FALSE(hand.GetCardFace(2)->IsCantAffordShown(eBCDP_Quib));
}

TEST_F(CardHandHolderTest, TheOpponentHearsTheHandAndEveryChange)
{
    CardHandHolder& hand = Hand();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, static_cast<uint32_t>(eNET_OpponentCardsChanged));
    const SOpponentCardsChanged dealt = SentHand(0);
    EXPECT_EQ(dealt.cards, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(dealt.locked.empty()) << "no locks listed when first dealt";

    hand.SetCardLocked(3, true);
    hand.ReplaceCard(3, cards[5].get());
    ASSERT_EQ(sent.size(), 2u);
    const SOpponentCardsChanged changed = SentHand(1);
    EXPECT_EQ(changed.cards, (std::vector<std::string>{"1", "2", "3", "6", "5"}));
    EXPECT_EQ(changed.locked, (std::vector<uint8_t>{0, 0, 0, 1, 0}));
    EXPECT_EQ(hand.GetBattleCardInfo(3), cards[5].get());

    // The next card again changes nothing.
    hand.ReplaceNextCard(hand.GetNextCard());
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(CardHandHolderTest, FannedCardsStandAtHalfTheirLargeSizeAndTheLineShowsTheSmallFaces)
{
    CardHandHolder& hand = Hand();
    struct SCase
    {
        bool fanned;
        eBattleCardDisplaySize size;
        float scale;
    };
    const SCase cases[] = {{true, eBCDS_Full, CardHandHolder::kFanScale}, {false, eBCDS_Mini, 1.0f}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.fanned ? "fanned" : "lined out");
        if (row.fanned)
            hand.FanOut();
        else
            hand.LineOut();
        hand.Process(HandSeconds(CardHandHolder::kLayoutTweenSeconds));
        ASSERT_EQ(hand.IsFanned(), row.fanned);
        for (long slot = 0; slot < static_cast<long>(CardHandHolder::kSlots); ++slot)
        {
            const CBattleCardDisplayItem* face = hand.GetCardFace(slot);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(face->GetDisplaySize(), row.size) << slot;
            EXPECT_FLOAT_EQ(face->GetScale().x, row.scale) << slot;
            // A point just inside the face's drawn edge is on the cards, one just beyond it is not.
            const CVec2 half = CBattleCardDisplayItem::CardSize(row.size) * (row.scale * 0.5f);
            const CVec2 centre = hand.GetCardGraphicXYConcat(slot);
            EXPECT_TRUE(hand.IsPointInsideCards(centre + CVec2(0.0f, half.y - 0.5f))) << slot;
            EXPECT_FALSE(hand.IsPointInsideCards(centre + CVec2(0.0f, half.y + 0.5f))) << slot;
        }
    }
}

TEST_F(CardHandHolderTest, ACardDealtIntoTheOpenFanGrowsToTheFanScale)
{
    CardHandHolder& hand = Hand();
    hand.FanOut();
    hand.Process(HandSeconds(CardHandHolder::kLayoutTweenSeconds));
    hand.ReplaceCard(1, cards[5].get());
    for (int frame = 0; frame < 30; ++frame)
        hand.Process(HandSeconds(1.0f / 60.0f));
    ASSERT_NE(hand.GetCardFace(1), nullptr);
    EXPECT_EQ(hand.GetCardFace(1)->GetDisplaySize(), eBCDS_Full);
    EXPECT_NEAR(hand.GetCardFace(1)->GetScale().x, CardHandHolder::kFanScale, 1e-4f);
}

// On the phone the hand sits on drawn pieces: the "ToggleCardSelection" point with the cards' icon,
// the "CardHolder" middle and an end, mirrored for the right-hand hand, greyed while fanned, the
// toggle switched off with the cards; the cards' row and fan stand where the phone puts them.
TEST(CardHandHolderPhone, TheHandSitsOnThePointTheMiddleAndTheEndMirroredOnTheRight)
{
    struct SCase
    {
        bool mirrored;
        float direction;
    };
    const SCase cases[] = {{false, 1.0f}, {true, -1.0f}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.mirrored ? "right-hand hand" : "left-hand hand");
        CHudWidgetWorld world(UIParadigm_Phone);
        CPlayerProfileV1 player;
        CRoundManager opponent;
        CHandButtons buttons;
        world.bag->m_pPlayerProfile = &player;
        std::vector<std::unique_ptr<SBattleCardInfo>> cards;
        std::array<const SBattleCardInfo*, CardHandHolder::kSlots> dealt{};
        for (size_t slot = 0; slot < CardHandHolder::kSlots + 1; ++slot)
            cards.push_back(QuibCard(std::to_string(slot + 1), 100, 0));
        for (size_t slot = 0; slot < CardHandHolder::kSlots; ++slot)
            dealt[slot] = cards[slot].get();
        auto hand = std::make_unique<CardHandHolder>(*world.bag, opponent, world.textures.get(), world.input, buttons,
                                                     dealt, cards.back().get(), row.mirrored);

        // 1. The pieces and their frames.
        auto* toggle = dynamic_cast<CSpriteButton*>(FindButtonUnder(hand.get(), "ToggleCardSelection"));
        auto* middle = dynamic_cast<CSpriteButton*>(hand->GetHolderButton());
        ASSERT_NE(toggle, nullptr);
        ASSERT_NE(middle, nullptr);
        EXPECT_EQ(middle->GetName(), "CardHolder");
        CSprite* end = nullptr;
        for (CBasePositionableObject* child : HudChildrenOf(*hand))
        {
            auto* sprite = dynamic_cast<CSprite*>(child);
            if (sprite != nullptr && sprite->GetSpriteInfoStruct() == &world.Cell("battle_cards", "card_holder_end"))
                end = sprite;
        }
        ASSERT_NE(end, nullptr) << "no end piece";
        auto* icon = FirstChildAs<CSprite>(*toggle);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(toggle->GetSpriteInfoStruct(), &world.Cell("battle_cards", "card_holder_point"));
        EXPECT_EQ(middle->GetSpriteInfoStruct(), &world.Cell("battle_cards", "card_holder_mid"));
        EXPECT_EQ(icon->GetSpriteInfoStruct(), &world.Cell("battle_cards", "icon_vornix_cards"));
        EXPECT_FLOAT_EQ(std::fabs(icon->GetScale().x), 0.7f);
        EXPECT_FLOAT_EQ(icon->GetScale().y, 0.7f);
        // The toggle's presses reach the HUD with the cards' and the holder's.
        const std::vector<CBaseButton*>& registered = buttons.GetButtons();
        EXPECT_NE(std::find(registered.begin(), registered.end(), toggle), registered.end());
        EXPECT_NE(std::find(registered.begin(), registered.end(), middle), registered.end());

        // 2. Side by side, the point at the outer edge; both ends mirrored on the right.
        const float pointWidth = toggle->GetSize().x;
        const float middleWidth = middle->GetSize().x;
        const float endWidth = end->GetSize().x;
        ASSERT_GT(pointWidth, 0.0f);
        ASSERT_GT(endWidth, 0.0f);
        EXPECT_FLOAT_EQ(middleWidth, CardHandHolder::kHolderWidth);
        EXPECT_FLOAT_EQ(hand->GetWidth(), middleWidth + pointWidth + endWidth);
        EXPECT_FLOAT_EQ(toggle->GetXY().x, -(middleWidth + pointWidth) * 0.5f * row.direction);
        EXPECT_FLOAT_EQ(end->GetXY().x, (middleWidth + endWidth) * 0.5f * row.direction);
        EXPECT_FLOAT_EQ(toggle->GetScale().x, row.direction);
        EXPECT_FLOAT_EQ(end->GetScale().x, row.direction);
        EXPECT_FLOAT_EQ(middle->GetScale().x, 1.0f);

        // 3. What a point touches.
        const CVec2 origin = hand->GetXYConcat();
        EXPECT_TRUE(hand->IsPointInsideToggleButton(origin + toggle->GetXY()));
        EXPECT_FALSE(hand->IsPointInsideToggleButton(origin));
        EXPECT_TRUE(hand->IsPointInside(origin + toggle->GetXY() + CVec2(0.0f, 10.0f)));
        EXPECT_TRUE(hand->IsPointInside(origin + end->GetXY() + CVec2(0.0f, 10.0f)));
        const float beyond = (middleWidth * 0.5f + endWidth + 2.0f) * row.direction;
        EXPECT_FALSE(hand->IsPointInside(origin + CVec2(beyond, 10.0f)));

        // 4. The phone's row: a gap of 1 and 19 above the holder; its fan centre.
        const float small = CBattleCardDisplayItem::CardSize(eBCDS_Mini).x;
        const CVec2 first = hand->GetCardGraphicXYConcat(0) - origin;
        const CVec2 second = hand->GetCardGraphicXYConcat(1) - origin;
        EXPECT_FLOAT_EQ(first.y, -19.0f);
        EXPECT_FLOAT_EQ((second.x - first.x) * row.direction, small + 1.0f);
        EXPECT_FLOAT_EQ(hand->GetFanCentre().x, 12.0f * row.direction);
        EXPECT_FLOAT_EQ(hand->GetFanCentre().y, 9960.0f);

        // 5. Greyed while fanned, white again in the line.
        hand->FanOut();
        for (CSprite* piece : {static_cast<CSprite*>(toggle), static_cast<CSprite*>(middle), end})
            EXPECT_EQ(piece->GetCornerColour(SPRITE_CORNER_TOP_LEFT).R(), 128);
        hand->LineOut();
        for (CSprite* piece : {static_cast<CSprite*>(toggle), static_cast<CSprite*>(middle), end})
            EXPECT_EQ(piece->GetCornerColour(SPRITE_CORNER_TOP_LEFT).R(), 255);

        // 6. The toggle goes off and on with the cards.
        hand->DisableCards();
        EXPECT_TRUE(toggle->IsDisabled());
        hand->EnableCards();
        EXPECT_FALSE(toggle->IsDisabled());
        hand.reset();
        world.bag->m_pPlayerProfile = nullptr;
    }
}
