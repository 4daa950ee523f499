// Scissor objects: the clip rectangle they record around their children.
#include <gtest/gtest.h>

#include <queue>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderOperation.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"

namespace
{
class ScissorObjectTest : public ::testing::Test
{
protected:
    ScissorObjectTest() { ResetRenderSingletons(); }
    ~ScissorObjectTest() override { ResetRenderSingletons(); }

    // The scissor operations recorded so far, as text.
    static std::vector<std::string> Scissors()
    {
        std::vector<std::string> found;
        CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
        std::queue<SRenderOperation> operations = queue->GetOperations(queue->GetRecordIndex());
        for (; !operations.empty(); operations.pop())
        {
            const SRenderOperation& operation = operations.front();
            if (operation.type == RENDER_OP_BEGIN_SCISSOR)
            {
                const auto* op = static_cast<const SScissorOp*>(operation.value);
                found.push_back(StringHelper::Format("begin %g %g %g %g", op->x, op->y, op->width, op->height));
            }
            else if (operation.type == RENDER_OP_END_SCISSOR)
            {
                found.push_back("end");
            }
        }
        return found;
    }
};
} // namespace

TEST_F(ScissorObjectTest, ARelativeScissorAddsItsWorldOriginButNotItsScale)
{
    for (float parentScale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(parentScale);
        ResetRenderSingletons();
        CBasePositionableObject parent;
        auto* scissor = new CScissorObject(CVec2(10.0f, 10.0f), CVec2(200.0f, 80.0f));
        scissor->SetParent(&parent);
        scissor->SetXY(CVec2(100.0f, 50.0f));
        scissor->m_bRelative = true;
        parent.SetScale(parentScale, parentScale);
        parent.UpdateTransform(true);
        scissor->Draw(false);
        const std::string begin = parentScale == 1.0f ? "begin 110 60 200 80" : "begin 210 110 200 80";
        EXPECT_EQ(Scissors(), (std::vector<std::string>{begin, "end"}));
        parent.DeleteChildren();
    }
}

TEST_F(ScissorObjectTest, AnAbsoluteScissorUsesItsClipPosition)
{
    CScissorObject scissor(CVec2(10.0f, 20.0f), CVec2(30.0f, 40.0f));
    scissor.SetXY(CVec2(100.0f, 50.0f));
    scissor.Draw(true);
    EXPECT_EQ(Scissors(), (std::vector<std::string>{"begin 10 20 30 40", "end"}));
}

TEST_F(ScissorObjectTest, ADisabledScissorIssuesNoScissorCalls)
{
    CScissorObject scissor(CVec2(10.0f, 20.0f), CVec2(30.0f, 40.0f));
    scissor.m_bEnabled = false;
    scissor.Draw(true);
    EXPECT_TRUE(Scissors().empty());
}
