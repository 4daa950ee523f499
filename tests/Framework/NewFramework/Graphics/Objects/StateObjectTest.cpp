// State objects: render-state changes recorded around a subtree.
#include <gtest/gtest.h>

#include <cstring>
#include <queue>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/StateObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderOperation.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class StateObjectTest : public ::testing::Test
{
protected:
    StateObjectTest() { ResetRenderSingletons(); }
    ~StateObjectTest() override { ResetRenderSingletons(); }

    static RenderOperationQueue Recorded()
    {
        CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
        return queue->GetOperations(queue->GetRecordIndex());
    }
};

TEST_F(StateObjectTest, BeforeAndAfterChangesAreRecordedInOrder)
{
    CStateObject state;
    state.AddStateBefore(CHANGE_STATE_BLEND_FUNC, 3);
    state.AddStateBeforemat(static_cast<eChangeState>(13), CMatrix(1));
    state.AddStateAfter(CHANGE_STATE_BLEND_FUNC, 1);
    state.AddStateAfterf(CHANGE_STATE_POLYGON_OFFSET_FACTOR, 1.5f);
    state.Draw(false);

    RenderOperationQueue operations = Recorded();
    std::vector<std::string> described;
    for (; !operations.empty(); operations.pop())
        described.push_back(DescribeOperation(operations.front()));
    uint32_t bits = 0;
    const float factor = 1.5f;
    std::memcpy(&bits, &factor, sizeof(bits));
    const std::vector<std::string> expected = {"state 6=3", "op 12", "state 6=1", "state 11=" + std::to_string(bits)};
    EXPECT_EQ(described, expected);
}

TEST_F(StateObjectTest, AnInvisibleStateObjectAppliesNothing)
{
    CStateObject state;
    state.AddStateBefore(CHANGE_STATE_BLEND_FUNC, 3);
    state.AddStateAfter(CHANGE_STATE_BLEND_FUNC, 1);
    state.m_bVisible = false;
    state.Draw(true);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(StateObjectTest, AMatrixWithAnotherKindIsLoggedAndSkipped)
{
    CStateObject state;
    state.AddStateBeforemat(CHANGE_STATE_BLEND_FUNC, CMatrix(1));
    CCaptureLog log;
    state.Draw(true);
    EXPECT_TRUE(log.HasLineEndingWith("Unhandled eChangeState '6' for state with matrix."));
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(StateObjectTest, AShaderParameterIsSentWithItsCurrentValue)
{
    CStateObject state;
    std::shared_ptr<float> value = state.AddStateShaderParamaterBefore<float>(77, 1234, 0.25f, 5);
    *value = 0.75f;
    state.Draw(true);

    RenderOperationQueue operations = Recorded();
    ASSERT_EQ(operations.size(), 1u);
    ASSERT_EQ(operations.front().Type(), RENDER_OP_SET_SHADER_PARAMETER);
    const auto* parameter = operations.front().Get<SShaderParameterOp>();
    EXPECT_EQ(parameter->shaderId, 77u);
    EXPECT_EQ(parameter->nameHash, 1234u);
    EXPECT_EQ(parameter->size, 4u);
    EXPECT_EQ(parameter->offset, 5u);
    float sent = 0.0f;
    std::memcpy(&sent, parameter->data.get(), sizeof(sent));
    EXPECT_FLOAT_EQ(sent, 0.75f);

    state.ClearBeforeStates();
    EXPECT_TRUE(state.GetBeforeStates().empty());
}
} // namespace
