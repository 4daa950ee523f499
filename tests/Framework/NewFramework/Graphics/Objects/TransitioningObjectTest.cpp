// Transitioning object: a node whose processing runs its handler's animations.
#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/TransitioningObject.h"

TEST(TransitioningObjectTest, ProcessingTheTreeAnimatesTheItem)
{
    CTransitions table;
    CBasePositionableObject root;
    auto* node = new CTransitioningObject(&table);
    node->SetParent(&root);
    auto* label = new CBasePositionableObject();
    label->SetParent(node);
    node->SetItem(label);
    node->AddAnimation(CTransitionHandler::Transform::Position, CVec2(40.0f, 0.0f), 1.0f, TRANSITION_LINEAR, nullptr,
                       false);

    SGameTime time;
    time.fDeltaTime = 0.5f;
    for (int frame = 0; frame < 2; ++frame)
    {
        table.ProcessTransitions(time.fDeltaTime);
        root.Process_r(time);
    }
    EXPECT_EQ(label->GetXY(), CVec2(20.0f, 0.0f));
    EXPECT_TRUE(node->IsAnimating());
    root.DeleteChildren();
    EXPECT_EQ(table.GetNumTransitions(), 0);
}
