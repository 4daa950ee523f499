// Scissor objects: the clip rectangle they record around their children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"

namespace
{
class ScissorObjectTest : public ::testing::Test
{
protected:
    ScissorObjectTest() { ResetRenderSingletons(); }
    ~ScissorObjectTest() override { ResetRenderSingletons(); }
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
        EXPECT_EQ(RecordedScissors(), (std::vector<std::string>{begin, "end"}));
        parent.DeleteChildren();
    }
}

TEST_F(ScissorObjectTest, AnAbsoluteScissorUsesItsClipPosition)
{
    CScissorObject scissor(CVec2(10.0f, 20.0f), CVec2(30.0f, 40.0f));
    scissor.SetXY(CVec2(100.0f, 50.0f));
    scissor.Draw(true);
    EXPECT_EQ(RecordedScissors(), (std::vector<std::string>{"begin 10 20 30 40", "end"}));
}

TEST_F(ScissorObjectTest, ADisabledScissorIssuesNoScissorCalls)
{
    CScissorObject scissor(CVec2(10.0f, 20.0f), CVec2(30.0f, 40.0f));
    scissor.m_bEnabled = false;
    scissor.Draw(true);
    EXPECT_TRUE(RecordedScissors().empty());
}
