#pragma once

#include <mutex>
#include <queue>
#include <string>
#include <vector>

#include <functional>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Console/ConsoleVariable.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderLayer.h"
#include "Framework/NewFramework/Graphics/Render/RenderOperation.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

// Puts the render singletons and the batching switch back to their start, before and after a test.
inline void ResetRenderSingletons()
{
    CRenderQueue::DestroySingleton();
    CRenderManager::DestroySingleton();
    CRenderToTexture::DestroyInstance();
    CGlobalVariables::DestroyInstance();
    if (ConsoleVariable* noBatch = cvar::get("render.no_batch"))
        cvar::set(noBatch, "0");
}

// A short text for a render operation: its type, and the state and value of a state change.
inline std::string DescribeOperation(const SRenderOperation& operation)
{
    if (operation.Type() == RENDER_OP_CHANGE_STATE)
    {
        const auto* change = operation.Get<SChangeStateOp>();
        return StringHelper::Format("state %u=%u", static_cast<unsigned>(change->state), change->value);
    }
    return StringHelper::Format("op %u", static_cast<unsigned>(operation.Type()));
}

// The scissor operations the main thread has recorded this frame, as "begin x y w h" and "end".
// With a callback, each drawn batch is listed in its place as the text the callback gives it.
inline std::vector<std::string>
RecordedScissors(const std::function<std::string(const IRenderBatch*)>& describeBatch = {})
{
    std::vector<std::string> found;
    CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
    RenderOperationQueue operations = queue->GetOperations(queue->GetRecordIndex());
    for (; !operations.empty(); operations.pop())
    {
        const SRenderOperation& operation = operations.front();
        if (operation.Type() == RENDER_OP_BEGIN_SCISSOR)
        {
            const auto* op = operation.Get<SScissorOp>();
            found.push_back(StringHelper::Format("begin %g %g %g %g", op->x, op->y, op->width, op->height));
        }
        else if (operation.Type() == RENDER_OP_END_SCISSOR)
        {
            found.push_back("end");
        }
        else if (operation.Type() == RENDER_OP_DRAW_BATCH && describeBatch)
        {
            found.push_back(describeBatch(operation.Get<SDrawBatchOp>()->batch));
        }
    }
    return found;
}

// Everything a recording layer saw, in order; shared with the test, which outlives the layer.
struct SRenderLayerLog
{
    std::vector<std::string> Events() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }

    mutable std::mutex mutex;
    std::vector<std::string> events;
};

// A render layer that writes down what the render thread asks of it instead of drawing.
class CRecordingRenderLayer : public CRenderLayer
{
public:
    explicit CRecordingRenderLayer(SRenderLayerLog* log) : m_pLog(log) {}

    void BeginThread() override { m_pLog->Add("BeginThread"); }
    void EndThread() override { m_pLog->Add("EndThread"); }
    void LoadAPI(CApp*, void*) override { m_pLog->Add("LoadAPI"); }
    bool SetShader(const size_t&) override { return true; }
    void SetVertexAttribs(unsigned int) override {}
    void UpdateModelViewProj(SShaderInfo*) override {}
    void BeginFrame() override { m_pLog->Add("BeginFrame"); }
    void EndFrame() override { m_pLog->Add("EndFrame"); }
    void Draw(RenderOperationQueue* queue) override
    {
        while (!queue->empty())
        {
            m_pLog->Add(DescribeOperation(queue->front()));
            queue->pop();
        }
    }
    CVec2 GetScreenOrthof() override { return CVec2(512.0f, 384.0f); }
    unsigned int GenericToAPI_BufferTarget(eBufferTarget) override { return 0; }
    unsigned int GenericToAPI_DataUsage(eDataUsage) override { return 0; }
    unsigned int GenericToAPI_CullFaceMode(eCullFaceMode) override { return 0; }
    unsigned int GenericToAPI_PixelDataFormat(ePixelDataFormat) override { return 0; }
    unsigned int GenericToAPI_PixelDataType(ePixelDataType) override { return 0; }
    unsigned int GenericToAPI_BlendEquation(eBlendEquation) override { return 0; }
    unsigned int GenericToAPI_BlendFunction(eBlendFunc) override { return 0; }
    void CheckGraphicsAPIError() override {}
    void RecreateBuffers() override {}
    void Resize(RectStruct*) override {}
    void Scissor(SRect*) override {}
    void VSync(bool) override {}
    void PlatformSetup() override {}
    void UpdateTextureSubImage(const STextureSubImage& image) override
    {
        m_pLog->Add(StringHelper::Format("sub-image x=%d", image.x));
    }

private:
    SRenderLayerLog* m_pLog;
};
