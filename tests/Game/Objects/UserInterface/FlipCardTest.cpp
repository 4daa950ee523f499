// A card that turns over between its sides by playing flip animations.
#include "Game/Objects/UserInterface/FlipCard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Graphics/Sprites/StageObject.h"

namespace
{
// A flip layout: the part with id 1 turns away, the part with id 2 turns in, over half a second.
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

struct FlipCardTest : ::testing::Test
{
    // Three sides and two animations; 0 → 1 and 1 → 0 use animation 1 (the way back).
    void Build(bool buttons = false, CFlipCard::tTransitions transitions = {{1, {{0, 1}}}})
    {
        std::vector<CCompoundSprite*> sprites;
        for (int k = 0; k < 2; ++k)
        {
            CCompoundSprite* sprite = buttons ? new CCompoundSpriteButton(nullptr, "Card", CVec2(), layout.get(), false)
                                              : new CCompoundSprite(CVec2(), layout.get(), nullptr);
            sprites.push_back(sprite);
        }
        std::vector<CBasePositionableObject*> sides;
        for (int s = 0; s < 3; ++s)
            sides.push_back(new CBasePositionableObject());
        card = std::make_unique<CFlipCard>(sprites, sides, transitions);
    }

    ~FlipCardTest() override
    {
        if (card)
            card->DeleteChildren();
    }

    CBasePositionableObject* Part(uint32_t animation, unsigned int id) const
    {
        return card->m_Sprites[animation]->GetSpriteByID(id);
    }

    // Frames until the flip under way has ended (or a bound is reached).
    void PlayOut()
    {
        SGameTime time;
        time.fDeltaTime = 0.1f;
        for (int frame = 0; frame < 20 && card->m_bFlipping; ++frame)
            card->Process_r(time);
    }

    std::unique_ptr<SCompoundSprite> layout = FlipLayout();
    std::unique_ptr<CFlipCard> card;
};
} // namespace

TEST_F(FlipCardTest, AFreshCardShowsSideZeroOnTheFirstAnimationsEndAndDisablesTheOtherButtons)
{
    Build(true);
    EXPECT_EQ(card->m_iCurrentSide, 0u);
    EXPECT_EQ(card->m_Sides[0]->GetParent(), Part(0, 2));
    EXPECT_TRUE(card->m_Sides[0]->m_bVisible);
    for (int s : {1, 2})
    {
        EXPECT_EQ(card->m_Sides[s]->GetParent(), card->m_pSideHolder);
        EXPECT_FALSE(card->m_Sides[s]->m_bVisible);
    }
    EXPECT_TRUE(card->m_Sprites[0]->m_bVisible);
    EXPECT_FALSE(card->m_Sprites[1]->m_bVisible);
    EXPECT_FLOAT_EQ(card->m_Sprites[0]->GetAnimationSystem()->GetTime(), 0.5f - 0.00001f);
    EXPECT_FALSE(dynamic_cast<CCompoundSpriteButton*>(card->m_Sprites[0])->IsDisabled());
    EXPECT_TRUE(dynamic_cast<CCompoundSpriteButton*>(card->m_Sprites[1])->IsDisabled());
}

TEST_F(FlipCardTest, AFlipShowsBothSidesOnItsAnimationThenParksTheOldSide)
{
    Build(true);
    card->Flip(1);
    // 0 → 1 is not listed: animation 0, and the lookup adds the pair.
    EXPECT_EQ(card->m_Transitions.at(0).at(1), 0u);
    EXPECT_TRUE(card->m_bFlipping);
    EXPECT_EQ(card->m_Sides[0]->GetParent(), Part(0, 1));
    EXPECT_EQ(card->m_Sides[1]->GetParent(), Part(0, 2));
    EXPECT_TRUE(card->m_Sides[0]->m_bVisible);
    EXPECT_TRUE(card->m_Sides[1]->m_bVisible);
    EXPECT_EQ(card->m_Sprites[0]->GetAnimationSystem()->GetPlayMode(), CAnimationSystem::PLAY_TO_STOP_TIME);

    PlayOut();
    EXPECT_FALSE(card->m_bFlipping);
    EXPECT_EQ(card->m_iCurrentSide, 1u);
    EXPECT_EQ(card->m_Sides[0]->GetParent(), card->m_pSideHolder);
    EXPECT_FALSE(card->m_Sides[0]->m_bVisible);
    EXPECT_EQ(card->m_Sides[1]->GetParent(), Part(0, 2));

    // The way back is listed: animation 1 plays, animation 0 hides and its button goes off.
    card->Flip(0);
    EXPECT_TRUE(card->m_Sprites[1]->m_bVisible);
    EXPECT_FALSE(card->m_Sprites[0]->m_bVisible);
    EXPECT_TRUE(dynamic_cast<CCompoundSpriteButton*>(card->m_Sprites[0])->IsDisabled());
    EXPECT_FALSE(dynamic_cast<CCompoundSpriteButton*>(card->m_Sprites[1])->IsDisabled());
    EXPECT_EQ(card->m_Sides[1]->GetParent(), Part(1, 1));
    EXPECT_EQ(card->m_Sides[0]->GetParent(), Part(1, 2));
    PlayOut();
    EXPECT_EQ(card->m_iCurrentSide, 0u);
}

TEST_F(FlipCardTest, FlipsToTheSideOnShowPastTheSidesOrDuringAFlipChangeNothing)
{
    Build();
    card->Flip(0);
    EXPECT_FALSE(card->m_bFlipping);
    card->Flip(3);
    EXPECT_FALSE(card->m_bFlipping);
    EXPECT_EQ(card->m_iTargetSide, 0u);

    card->Flip(1);
    card->Flip(2);
    EXPECT_EQ(card->m_iTargetSide, 1u) << "a flip under way is not redirected";
    EXPECT_EQ(card->m_Sides[2]->GetParent(), card->m_pSideHolder);
    PlayOut();
    EXPECT_EQ(card->m_iCurrentSide, 1u);
}

TEST_F(FlipCardTest, AForcedSideShowsAtOnceAtTheEndPoseAndEndsAFlipUnderWay)
{
    Build();
    card->ForceFlip(0);
    EXPECT_EQ(card->m_Sides[0]->GetParent(), Part(0, 2)) << "the side on show, forced, rests on part 2";
    card->ForceFlip(3);
    EXPECT_EQ(card->m_iCurrentSide, 0u);

    card->ForceFlip(2);
    EXPECT_EQ(card->m_iCurrentSide, 2u);
    EXPECT_FALSE(card->m_bFlipping);
    EXPECT_EQ(card->m_Sides[2]->GetParent(), Part(0, 2));
    EXPECT_TRUE(card->m_Sides[2]->m_bVisible);
    EXPECT_EQ(card->m_Sprites[0]->GetAnimationSystem()->GetPlayMode(), CAnimationSystem::PLAY_STOPPED);
    EXPECT_FLOAT_EQ(card->m_Sprites[0]->GetAnimationSystem()->GetTime(), 0.5f - 0.00001f);

    // Forced in the middle of a flip: the flip's end must not park the forced side.
    card->Flip(1);
    card->ForceFlip(2);
    EXPECT_FALSE(card->m_bFlipping);
    PlayOut();
    SGameTime time;
    time.fDeltaTime = 0.1f;
    card->Process_r(time);
    EXPECT_EQ(card->m_iCurrentSide, 2u);
    EXPECT_TRUE(card->m_Sides[2]->m_bVisible);
    EXPECT_NE(card->m_Sides[2]->GetParent(), card->m_pSideHolder);
}

TEST_F(FlipCardTest, ReplacingTheSideOnShowPutsTheNewOneOnTheSamePartAndAnEmptySlotOnlyStoresIt)
{
    Build();
    auto* front = new CBasePositionableObject();
    front->AddChild(new CBasePositionableObject()); // deleted with the old side's subtree
    card->ReplaceSide(0, front);
    EXPECT_EQ(card->m_Sides[0], front);
    EXPECT_EQ(front->GetParent(), Part(0, 2));

    card->m_Sides[2]->SetParent(nullptr);
    delete card->m_Sides[2];
    card->m_Sides[2] = nullptr;
    auto* stored = new CBasePositionableObject();
    card->ReplaceSide(2, stored);
    EXPECT_EQ(card->m_Sides[2], stored);
    EXPECT_EQ(stored->GetParent(), nullptr);
    card->ReplaceSide(7, nullptr); // past the sides: nothing
    stored->SetParent(card->m_pSideHolder);
}

TEST_F(FlipCardTest, ARebuiltAnimationKeepsTheSidesAndStartsAtItsStartPose)
{
    Build();
    std::unique_ptr<SCompoundSprite> greyed = FlipLayout();
    card->UpdateSideSprite(0, greyed.get());
    EXPECT_EQ(card->m_Sprites[0]->GetDefinition(), greyed.get());
    EXPECT_EQ(card->m_Sides[0]->GetParent(), Part(0, 1));
    EXPECT_TRUE(card->m_Sides[0]->m_bVisible);
    EXPECT_FLOAT_EQ(card->m_Sprites[0]->GetAnimationSystem()->GetTime(), 0.00001f);
    card->DeleteChildren();
    card.reset();
}
