#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Framework/NewFramework/Console/ConsoleCommand.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Math/Types/Vec2i.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class RenderSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRenderSingletons();
        queue = CRenderQueue::GetSingletonPtr();
    }
    void TearDown() override { ResetRenderSingletons(); }

    // The one operation recorded so far.
    const SRenderOperation& Only() const
    {
        const std::queue<SRenderOperation>& operations = queue->GetOperations(queue->GetRecordIndex());
        EXPECT_EQ(operations.size(), 1u);
        return operations.back();
    }
    const std::vector<STextureOperation>& TextureOperations() const
    {
        return queue->GetTextureOperations(queue->GetRecordIndex());
    }

    CRenderQueue* queue = nullptr;
};
} // namespace

TEST_F(RenderSystemTest, ResizeViewportRecordsTheFourEdges)
{
    CRenderSystem::ResizeViewport(CVec2i(10, 20), CVec2i(300, 200));
    const SRenderOperation& operation = Only();
    ASSERT_EQ(operation.type, RENDER_OP_RESIZE_VIEWPORT);
    const auto* rect = static_cast<const RectStruct*>(operation.value);
    EXPECT_EQ(rect->minX, 10.0f);
    EXPECT_EQ(rect->maxX, 310.0f);
    EXPECT_EQ(rect->maxY, 20.0f);
    EXPECT_EQ(rect->minY, 220.0f);
}

TEST_F(RenderSystemTest, ShaderParametersCarryEitherTheNameOrTheHash)
{
    CRenderSystem::SetShaderParameter(7, std::string("Tint"), std::malloc(4), 4, 0);
    CRenderSystem::SetShaderParameter(7, size_t{1234}, std::malloc(8), 8, 4);

    std::queue<SRenderOperation> operations = queue->GetOperations(queue->GetRecordIndex());
    ASSERT_EQ(operations.size(), 2u);
    const auto* byName = static_cast<const SShaderParameterOp*>(operations.front().value);
    EXPECT_EQ(byName->name, "Tint");
    EXPECT_EQ(byName->nameHash, 0u);
    operations.pop();
    const auto* byHash = static_cast<const SShaderParameterOp*>(operations.front().value);
    EXPECT_EQ(byHash->name, "");
    EXPECT_EQ(byHash->nameHash, 1234u);
    EXPECT_EQ(byHash->offset, 4u);
}

TEST_F(RenderSystemTest, DestroyBufferPointsAtItsOwnId)
{
    CRenderSystem::DestroyBuffer(0);
    const auto* op = static_cast<const SCreateBufferOp*>(Only().value);
    EXPECT_EQ(op->target, &op->id);
    EXPECT_EQ(op->id, 0u);
    EXPECT_FALSE(op->create);
}

TEST_F(RenderSystemTest, CreateBufferRemembersTheVariableAndItsOldName)
{
    unsigned int buffer = 42;
    CRenderSystem::CreateBuffer(&buffer);
    const auto* op = static_cast<const SCreateBufferOp*>(Only().value);
    EXPECT_EQ(op->target, &buffer);
    EXPECT_EQ(op->id, 42u);
    EXPECT_TRUE(op->create);
}

TEST_F(RenderSystemTest, ResettingTheCameraRecordsTheResetFlag)
{
    CRenderSystem::ResetCamera();
    const auto* op = static_cast<const SCameraOp*>(Only().value);
    EXPECT_TRUE(op->reset);
}

TEST_F(RenderSystemTest, TexturesMadeFromMemoryOwnTheirPixelsAndAreUploadedBetweenFrames)
{
    auto* pixels = static_cast<unsigned char*>(std::malloc(16));
    CTexture* texture = CRenderSystem::CreateTextureFromMemory(pixels, 2, 2);
    EXPECT_EQ(texture->m_pPixelData, pixels);
    EXPECT_EQ(texture->m_iWidth, 2);

    // New pixels replace the old block, which the texture releases even when it keeps pixels.
    texture->m_bKeepPixelData = true;
    CRenderSystem::CreateTextureFromMemory(texture, static_cast<unsigned char*>(std::malloc(16)));
    CRenderSystem::CreateTextureFromMemory(nullptr, nullptr);

    ASSERT_EQ(TextureOperations().size(), 2u);
    EXPECT_EQ(TextureOperations()[0].type, TEXTURE_OP_UPLOAD);
    EXPECT_EQ(TextureOperations()[1].Texture(), texture);
    delete texture;
}

TEST_F(RenderSystemTest, TheTextureCommandsQueueLoadsAndUnloads)
{
    CCaptureLog log;
    cmd::execute("load_texture menu_bg");
    cmd::execute("unload_texture title");
    cmd::execute("load_texture");
    cmd::execute("unload_texture a b");

    ASSERT_EQ(TextureOperations().size(), 2u);
    EXPECT_EQ(TextureOperations()[0].type, TEXTURE_OP_LOAD);
    EXPECT_EQ(TextureOperations()[0].Name(), "menu_bg");
    EXPECT_EQ(TextureOperations()[1].type, TEXTURE_OP_UNLOAD);
    EXPECT_TRUE(log.HasLineEndingWith("load_texture takes 1 argument"));
    EXPECT_TRUE(log.HasLineEndingWith("unload_texture takes 1 argument"));
}
