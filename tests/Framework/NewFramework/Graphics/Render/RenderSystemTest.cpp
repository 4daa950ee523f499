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
        const RenderOperationQueue& operations = queue->GetOperations(queue->GetRecordIndex());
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
    ASSERT_EQ(operation.Type(), RENDER_OP_RESIZE_VIEWPORT);
    const auto* rect = &operation.Get<SResizeViewportOp>()->rect;
    EXPECT_EQ(rect->minX, 10.0f);
    EXPECT_EQ(rect->maxX, 310.0f);
    EXPECT_EQ(rect->maxY, 20.0f);
    EXPECT_EQ(rect->minY, 220.0f);
}

TEST_F(RenderSystemTest, ShaderParametersCarryEitherTheNameOrTheHash)
{
    CRenderSystem::SetShaderParameter(7, std::string("Tint"), std::malloc(4), 4, 0);
    CRenderSystem::SetShaderParameter(7, size_t{1234}, std::malloc(8), 8, 4);

    RenderOperationQueue operations = queue->GetOperations(queue->GetRecordIndex());
    ASSERT_EQ(operations.size(), 2u);
    const auto* byName = operations.front().Get<SShaderParameterOp>();
    EXPECT_EQ(byName->name, "Tint");
    EXPECT_EQ(byName->nameHash, 0u);
    operations.pop();
    const auto* byHash = operations.front().Get<SShaderParameterOp>();
    EXPECT_EQ(byHash->name, "");
    EXPECT_EQ(byHash->nameHash, 1234u);
    EXPECT_EQ(byHash->offset, 4u);
}

TEST_F(RenderSystemTest, ShaderFloatsAreCopiedToLastUntilTheirFrameHasBeenDrawn)
{
    float values[3] = {0.25f, 0.5f, 2.0f};
    CRenderSystem::SetShaderFloats(7, "GradMarginBottom", values, 3);
    values[0] = 9.0f; // the caller's array is its own again

    const auto* parameter = Only().Get<SShaderParameterOp>();
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->shaderId, 7u);
    EXPECT_EQ(parameter->name, "GradMarginBottom");
    EXPECT_EQ(parameter->nameHash, 0u);
    EXPECT_EQ(parameter->size, 3 * sizeof(float));
    EXPECT_EQ(parameter->offset, 0u);
    ASSERT_NE(parameter->data, nullptr);

    // The frame is handed over to be drawn; the next one records into the other slot.
    const uint32_t recorded = queue->GetRecordIndex();
    queue->SwapBuffers();
    float next = 4.0f;
    CRenderSystem::SetShaderFloats(7, "OutlineWidth", &next, 1);
    const auto* drawn = queue->GetOperations(recorded).front().Get<SShaderParameterOp>();
    ASSERT_NE(drawn, nullptr);
    const auto* kept = static_cast<const float*>(drawn->data.get());
    EXPECT_EQ(kept[0], 0.25f);
    EXPECT_EQ(kept[1], 0.5f);
    EXPECT_EQ(kept[2], 2.0f);
}

TEST_F(RenderSystemTest, DestroyBufferNamesTheBufferByIdAlone)
{
    // The operation is copied on its way to the render thread: a pointer into itself would dangle.
    CRenderSystem::DestroyBuffer(7);
    const auto* op = Only().Get<SCreateBufferOp>();
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->target, nullptr);
    EXPECT_EQ(op->id, 7u);
    EXPECT_FALSE(op->create);
}

TEST_F(RenderSystemTest, APayloadIsReadOnlyAsItsOwnKind)
{
    CRenderSystem::SetShader(5);
    const SRenderOperation& operation = Only();
    EXPECT_EQ(operation.Type(), RENDER_OP_SET_SHADER);
    ASSERT_NE(operation.Get<SSetShaderOp>(), nullptr);
    EXPECT_EQ(operation.Get<SSetShaderOp>()->shaderId, 5u);
    EXPECT_EQ(operation.Get<SBindTextureOp>(), nullptr);
}

TEST_F(RenderSystemTest, ShaderParameterDataLivesWhileAnyCopyOfTheOperationDoes)
{
    auto* block = static_cast<float*>(std::malloc(sizeof(float)));
    *block = 0.5f;
    CRenderSystem::SetShaderParameter(7, std::string("Tint"), block, sizeof(float), 0);
    SRenderOperation copy = Only();
    CRenderQueue::DestroySingleton();
    queue = CRenderQueue::GetSingletonPtr();
    const auto* parameter = copy.Get<SShaderParameterOp>();
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->data.get(), block);
    EXPECT_EQ(*static_cast<const float*>(parameter->data.get()), 0.5f);
}

TEST_F(RenderSystemTest, CreateBufferRemembersTheVariableAndItsOldName)
{
    unsigned int buffer = 42;
    CRenderSystem::CreateBuffer(&buffer);
    const auto* op = Only().Get<SCreateBufferOp>();
    EXPECT_EQ(op->target, &buffer);
    EXPECT_EQ(op->id, 42u);
    EXPECT_TRUE(op->create);
}

TEST_F(RenderSystemTest, ResettingTheCameraRecordsTheResetFlag)
{
    CRenderSystem::ResetCamera();
    const auto* op = Only().Get<SCameraOp>();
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
