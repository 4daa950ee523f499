#include "Game/Objects/Weapons/WeaponTasks/AddChildSprite.h"

#include <memory>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/EffectsWorld.h"

TEST(AddChildSpriteTest, EachFiringHandsTheTowerASpriteOfItsOwnAndEnds)
{
    CEffectsWorld world;
    SCompoundSprite layout;
    SWeaponInfo* info = world.Define({{"Type", "AddChildSprite"}, {"SpriteName", "badge.json"}});
    ASSERT_NE(info, nullptr);
    auto* prototype = dynamic_cast<CAddChildSprite*>(info->taskTree->children.at(0)->task.get());
    ASSERT_NE(prototype, nullptr);
    prototype->Load(&layout);
    CBaseTower* tower = world.Armed(CVec2(40.0f, 40.0f), info);

    for (int firing = 0; firing < 2; ++firing)
    {
        auto* task = static_cast<CAddChildSprite*>(world.Fire(tower, nullptr, CVec2()).front());
        EXPECT_TRUE(task->IsTerminated());
        EXPECT_EQ(task->GetParentTower(), tower);
        EXPECT_EQ(task->GetChildSprite(), nullptr) << "the tower has it now";
    }
    ASSERT_EQ(tower->GetChildSprites().size(), 2u);
    EXPECT_NE(tower->GetChildSprites()[0].get(), tower->GetChildSprites()[1].get());
    EXPECT_EQ(tower->GetChildSprites()[1]->GetParent(), tower);
    EXPECT_EQ(tower->GetChildSprites()[1]->GetDefinition(), &layout);
    EXPECT_NE(prototype->GetChildSprite(), nullptr) << "the prototype keeps its own";
}

TEST(AddChildSpriteTest, WithoutAWeaponOrTowerNothingIsAttachedAndItStillEnds)
{
    SCompoundSprite layout;
    CAddChildSprite prototype;
    prototype.Load(&layout);
    tWeaponTaskPtr clone = prototype.CloneInto(nullptr);
    auto* task = static_cast<CAddChildSprite*>(clone.get());
    ASSERT_NE(task->GetChildSprite(), nullptr);
    task->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_EQ(task->GetParentTower(), nullptr);
    EXPECT_NE(task->GetChildSprite(), nullptr);
}
