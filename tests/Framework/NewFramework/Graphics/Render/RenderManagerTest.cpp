#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Objects/RenderableTextureObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Render/VBOHelper.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// A drawable of any kind without a material of its own.
class CKindObject : public CBasePositionableObject
{
public:
    explicit CKindObject(eBaseObjectType kind) { m_eBaseObjectType = kind; }
};

size_t Id(const char* shader)
{
    return StringHelper::CalculateFNV(shader);
}

class RenderManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRenderSingletons();
        manager = CRenderManager::GetSingletonPtr();
        sheet.m_sName = "sheet";
        other.m_sName = "other";
        sprite.SetTexture(&sheet);
        secondSprite.SetTexture(&sheet);
    }
    void TearDown() override { ResetRenderSingletons(); }

    // Appends a quad's worth of vertices and indices to the object's batch.
    template <class T> IRenderBatch* Draw(CBasePositionableObject& object, unsigned int vertices = 4)
    {
        IRenderBatch* batch = manager->GetCurrentBatch(&object);
        if (batch)
        {
            batch->AddVertexData<T>(nullptr, vertices);
            batch->AddIndices(nullptr, 6);
        }
        return batch;
    }

    // The recorded render operations in words.
    std::vector<std::string> Recorded() const
    {
        const std::map<size_t, std::string> shaders = {
            {Id("default"), "default"}, {Id("coloured"), "coloured"}, {Id("glow"), "glow"}};
        std::vector<std::string> out;
        CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
        RenderOperationQueue operations = queue->GetOperations(queue->GetRecordIndex());
        for (; !operations.empty(); operations.pop())
        {
            const SRenderOperation& operation = operations.front();
            switch (operation.Type())
            {
            case RENDER_OP_SET_SHADER:
            {
                auto it = shaders.find(operation.Get<SSetShaderOp>()->shaderId);
                out.push_back("shader " + (it == shaders.end() ? std::string("?") : it->second));
                break;
            }
            case RENDER_OP_BIND_TEXTURE:
            {
                const auto* bind = operation.Get<SBindTextureOp>();
                out.push_back(StringHelper::Format("texture %s@%d", bind->texture->m_sName.c_str(), bind->unit));
                break;
            }
            case RENDER_OP_DRAW_BATCH:
                out.push_back(StringHelper::Format("batch %u", operation.Get<SDrawBatchOp>()->batch->m_uVertexCount));
                break;
            default:
                out.push_back(DescribeOperation(operation));
                break;
            }
        }
        return out;
    }

    CRenderManager* manager = nullptr;
    CTexture sheet;
    CTexture other;
    CRenderableTextureObject sprite;
    CRenderableTextureObject secondSprite;
    CKindObject quad{BASE_OBJECT_COLOURED};
};
} // namespace

TEST_F(RenderManagerTest, TwoSpritesWithOneMaterialShareOneBatch)
{
    IRenderBatch* first = Draw<STexturedVertex>(sprite);
    IRenderBatch* second = Draw<STexturedVertex>(secondSprite);
    manager->EndFrame();

    EXPECT_EQ(first, second);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"shader default", "texture sheet@0", "batch 8"}));
}

TEST_F(RenderManagerTest, WithNoBatchSetEveryDrawHasItsOwnBatch)
{
    cvar::set(cvar::get("render.no_batch"), "1");
    IRenderBatch* first = Draw<STexturedVertex>(sprite);
    IRenderBatch* second = Draw<STexturedVertex>(secondSprite);
    manager->EndFrame();

    EXPECT_NE(first, second);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"shader default", "texture sheet@0", "batch 4", "batch 4"}));
}

TEST_F(RenderManagerTest, AColouredQuadBetweenSpritesSplitsThemButLeavesTheTextureBound)
{
    Draw<STexturedVertex>(sprite);
    Draw<SColouredVertex>(quad);
    Draw<STexturedVertex>(secondSprite);
    manager->EndFrame();

    EXPECT_EQ(Recorded(), (std::vector<std::string>{"shader default", "texture sheet@0", "batch 4", "shader coloured",
                                                    "batch 4", "shader default", "batch 4"}));
}

TEST_F(RenderManagerTest, ATextureChangeClosesTheBatch)
{
    Draw<STexturedVertex>(sprite);
    secondSprite.SetTexture(&other);
    Draw<STexturedVertex>(secondSprite);
    manager->EndFrame();

    EXPECT_EQ(Recorded(),
              (std::vector<std::string>{"shader default", "texture sheet@0", "batch 4", "texture other@0", "batch 4"}));
}

TEST_F(RenderManagerTest, KindsThatCannotBeJoinedAlwaysStartANewBatch)
{
    struct SCase
    {
        eBaseObjectType kind;
        bool shared;
    };
    const SCase cases[] = {
        {BASE_OBJECT_COLOURED, true},          {BASE_OBJECT_DEBUG_LINES, true},   {BASE_OBJECT_DEBUG_POINTS, true},
        {BASE_OBJECT_DEBUG_LINE_STRIP, false}, {BASE_OBJECT_DEBUG_CIRCLE, false}, {BASE_OBJECT_DEBUG_BOX, false},
    };
    for (const SCase& c : cases)
    {
        ResetRenderSingletons();
        manager = CRenderManager::GetSingletonPtr();
        CKindObject first(c.kind);
        CKindObject second(c.kind);
        IRenderBatch* a = Draw<SColouredVertex>(first);
        IRenderBatch* b = Draw<SColouredVertex>(second);
        EXPECT_EQ(a == b, c.shared) << "kind " << c.kind;
    }
}

TEST_F(RenderManagerTest, StaticBuffersAreNeverSharedAndSendTheirShaderParametersFirst)
{
    CVBOHelper first(16, nullptr, nullptr);
    CVBOHelper second(16, nullptr, nullptr);
    float offset[2] = {0.5f, 0.25f};
    std::vector<SShaderCellParameter> parameters{{"Offset", 0, offset, false}};
    first.SetShader("default", parameters);
    IRenderBatch* a = manager->GetCurrentBatch(&first);
    IRenderBatch* b = manager->GetCurrentBatch(&second);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->m_eRenderMode, RENDER_MODE_VBO);
    const std::vector<std::string> recorded = Recorded();
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.front(), StringHelper::Format("op %u", static_cast<unsigned>(RENDER_OP_SET_SHADER_PARAMETER)));
    // Still pending: animated parameters follow the timer, so they are sent at every batching.
    EXPECT_TRUE(first.m_bShaderParamsPending);
}

TEST_F(RenderManagerTest, ABatchWithNothingInItIsNotQueued)
{
    manager->GetCurrentBatch(&sprite);
    manager->EndFrame();
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"shader default", "texture sheet@0"}));
}

TEST_F(RenderManagerTest, AfterTheFrameTheSameShaderAndTextureAreRecordedAgain)
{
    Draw<STexturedVertex>(sprite);
    manager->EndFrame();
    Draw<STexturedVertex>(sprite);
    manager->EndFrame();

    EXPECT_EQ(Recorded(), (std::vector<std::string>{"shader default", "texture sheet@0", "batch 4", "shader default",
                                                    "texture sheet@0", "batch 4"}));
}

TEST_F(RenderManagerTest, OtherOperationsFollowTheBatchThatWasOpen)
{
    Draw<STexturedVertex>(sprite);
    CRenderSystem::ChangeState(CHANGE_STATE_BLEND_ENABLED, 0);
    CRenderSystem::BindTexture(&other, 1); // the manager binds textures itself while batching
    Draw<STexturedVertex>(secondSprite);
    manager->EndFrame();

    EXPECT_EQ(Recorded(),
              (std::vector<std::string>{"shader default", "texture sheet@0", "batch 4", "state 5=0", "batch 4"}));
}

TEST_F(RenderManagerTest, AShaderOverrideHoldsUntilItIsRemoved)
{
    manager->SetShaderOverride(Id("glow"));
    Draw<STexturedVertex>(sprite);
    Draw<SColouredVertex>(quad);
    manager->SetShaderOverride(0);
    Draw<SColouredVertex>(quad);
    manager->EndFrame();

    EXPECT_EQ(Recorded(), (std::vector<std::string>{"shader glow", "texture sheet@0", "batch 4", "batch 4",
                                                    "shader coloured", "batch 4"}));
}

TEST_F(RenderManagerTest, TexturesOnUnitsPastSevenAreIgnored)
{
    EXPECT_FALSE(manager->ChangeTexture(&sheet, 8));
    EXPECT_TRUE(manager->ChangeTexture(&sheet, 7));
    EXPECT_FALSE(manager->ChangeTexture(&sheet, 7));
}

TEST_F(RenderManagerTest, AnUnknownKindIsReportedAndGetsABatchOfModeNine)
{
    CCaptureLog log;
    CKindObject node(BASE_OBJECT_NODE);
    IRenderBatch* batch = manager->GetCurrentBatch(&node);

    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->m_eRenderMode, RENDER_MODE_UNKNOWN);
    EXPECT_EQ(log.lines.size(), 5u);
    EXPECT_TRUE(log.HasLineEndingWith("Unknown base object type (9)"));
    EXPECT_TRUE(log.HasLineEndingWith("Unknown render mode (9)"));
}

TEST_F(RenderManagerTest, ABatchNearTheSixteenBitLimitMakesWayForANewOne)
{
    IRenderBatch* full = Draw<STexturedVertex>(sprite, 62000);
    IRenderBatch* next = Draw<STexturedVertex>(secondSprite);
    EXPECT_NE(full, next);

    // A caller that says how much it adds may fill the batch further.
    IRenderBatch* more = manager->GetCurrentBatch(&sprite, 60000);
    EXPECT_EQ(more, next);
    more->AddVertexData<STexturedVertex>(nullptr, 60000);
    EXPECT_NE(manager->GetCurrentBatch(&sprite, 5537), more);
}
