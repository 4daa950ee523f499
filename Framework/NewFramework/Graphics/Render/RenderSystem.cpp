#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "Framework/NewFramework/Console/ConsoleCommand.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Render/Allocator.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderOperation.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Math/Types/Matrix.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Math/Types/Vec2i.h"

bool CRenderSystem::m_bFlags = false;

namespace
{
void Record(SRenderOperation operation)
{
    CRenderManager* manager = CRenderManager::GetSingletonPtr();
    if (manager->IsBatching())
        manager->AddOperation(std::move(operation));
    else
        CRenderQueue::GetSingletonPtr()->AddOperation(std::move(operation));
}

void RecordTexture(uint32_t type, TextureOperationPayload payload)
{
    CRenderQueue::GetSingletonPtr()->AddTextureOperation(STextureOperation{type, std::move(payload)});
}

SBufferDataOp MakeBufferData(unsigned int id, eBufferTarget target, unsigned int size, const void* data,
                             eDataUsage usage, CEventManager* events)
{
    SBufferDataOp payload;
    payload.id = id;
    payload.target = target;
    payload.size = size;
    payload.data = data;
    payload.usage = usage;
    payload.events = events;
    return payload;
}
} // namespace

namespace render_system_commands
{
void load_texture_f(const CommandArgs& args)
{
    if (args.count != 2)
    {
        LOG_ERROR("load_texture takes 1 argument");
        return;
    }
    CRenderSystem::LoadTexture(args.tokens[1]);
}

void unload_texture_f(const CommandArgs& args)
{
    if (args.count != 2)
    {
        LOG_ERROR("unload_texture takes 1 argument");
        return;
    }
    CRenderSystem::UnloadTexture(args.tokens[1]);
}

ConsoleCommand g_loadTexture("load_texture", "Loads a texture into memory.", load_texture_f);
ConsoleCommand g_unloadTexture("unload_texture", "Unloads a texture into memory.", unload_texture_f);
} // namespace render_system_commands

void CRenderSystem::BindTexture(CTexture* texture, int unit)
{
    if (CRenderManager::GetSingletonPtr()->IsBatching())
        return;
    Record(SBindTextureOp{texture, unit});
}

void CRenderSystem::BeginScissor(float x, float y, float width, float height)
{
    Record(SScissorOp{x, y, width, height, false});
}

void CRenderSystem::BeginScissorScaledToFrameBuffer(float x, float y, float width, float height)
{
    Record(SScissorOp{x, y, width, height, true});
}

void CRenderSystem::EndScissor()
{
    Record(SEndScissorOp{});
}

void CRenderSystem::RecreateBuffers()
{
    Record(SRecreateBuffersOp{});
}

void CRenderSystem::ResizeViewport(const CVec2i& position, const CVec2i& size)
{
    SResizeViewportOp op;
    op.rect.minX = static_cast<float>(position.x);
    op.rect.maxX = static_cast<float>(position.x + size.x);
    op.rect.maxY = static_cast<float>(position.y);
    op.rect.minY = static_cast<float>(position.y + size.y);
    Record(op);
}

void CRenderSystem::ChangeState(eChangeState state, unsigned int value)
{
    Record(SChangeStateOp{state, value});
}

void CRenderSystem::AddShader(const std::string& name, const std::string& vertexSource,
                              const std::string& fragmentSource)
{
    Record(SAddShader(name, vertexSource, fragmentSource));
}

void CRenderSystem::SetShader(size_t shaderId)
{
    Record(SSetShaderOp{shaderId});
}

void CRenderSystem::SetShaderParameter(size_t shaderId, const std::string& name, void* data, unsigned int size,
                                       unsigned int offset)
{
    SShaderParameterOp op;
    op.shaderId = shaderId;
    op.name = name;
    op.nameHash = 0;
    op.data = std::shared_ptr<void>(data, std::free);
    op.size = size;
    op.offset = offset;
    Record(std::move(op));
}

void CRenderSystem::SetShaderParameter(size_t shaderId, size_t nameHash, void* data, unsigned int size,
                                       unsigned int offset)
{
    SShaderParameterOp op;
    op.shaderId = shaderId;
    op.nameHash = nameHash;
    op.data = std::shared_ptr<void>(data, std::free);
    op.size = size;
    op.offset = offset;
    Record(std::move(op));
}

void CRenderSystem::SetShaderFloats(size_t shaderId, std::string name, const float* values, unsigned int count)
{
    const size_t size = static_cast<size_t>(count) * sizeof(float);
    SShaderParameterOp op;
    op.shaderId = shaderId;
    op.name = std::move(name);
    op.size = static_cast<uint32_t>(size);
    if (void* block = CRenderQueue::GetSingletonPtr()->GetAllocator()->Allocate(size, alignof(float)))
    {
        std::memcpy(block, values, size);
        // The slot's arena is reset only once the frame has been drawn: nothing owns the block.
        op.data = std::shared_ptr<void>(std::shared_ptr<void>(), block);
    }
    else if (void* copy = std::malloc(size))
    {
        std::memcpy(copy, values, size);
        op.data = std::shared_ptr<void>(copy, std::free);
    }
    else
    {
        LOG_ERROR("No memory for the %u values of shader parameter '%s'", count, op.name.c_str());
        return;
    }
    Record(std::move(op));
}

void CRenderSystem::SetCamera(const RectStruct& rect)
{
    Record(SCameraOp{rect, false});
}

void CRenderSystem::ResetCamera()
{
    Record(SCameraOp{RectStruct(), true});
}

void CRenderSystem::SetCameraMatrix(const CMatrix& matrix)
{
    Record(SSetCameraMatrixOp{matrix});
}

void CRenderSystem::PushCameraMatrix()
{
    Record(SPushCameraMatrixOp{});
}

void CRenderSystem::PopCameraMatrix()
{
    Record(SPopCameraMatrixOp{});
}

void CRenderSystem::SetFrameBuffer(const std::string& name, const CVec2& offset, float scale, bool clear)
{
    Record(SFrameBufferOp{name, offset, scale, clear});
}

void CRenderSystem::CreateBuffer(unsigned int* buffer)
{
    Record(SCreateBufferOp{buffer, buffer ? *buffer : 0u, true});
}

void CRenderSystem::DestroyBuffer(unsigned int id)
{
    Record(SCreateBufferOp{nullptr, id, false});
}

void CRenderSystem::BindBuffer(eBufferTarget target, unsigned int id)
{
    Record(SBindBufferOp{target, id});
}

void CRenderSystem::BufferData(unsigned int id, eBufferTarget target, unsigned int size, const void* data,
                               eDataUsage usage, CEventManager* events)
{
    Record(MakeBufferData(id, target, size, data, usage, events));
}

void CRenderSystem::VBOSetup(unsigned int id, eBufferTarget target, unsigned int size, const void* data,
                             eDataUsage usage, CEventManager* events)
{
    Record(SVBOSetupOp{MakeBufferData(id, target, size, data, usage, events)});
}

void CRenderSystem::DrawIndexed(eRenderPrimitive primitive, const SVertexElement* format, unsigned int vertexBuffer,
                                unsigned int indexBuffer, size_t count, const void* offset)
{
    Record(SDrawIndexedOp{primitive, format, vertexBuffer, indexBuffer, count, offset});
}

void CRenderSystem::LoadTexture(const std::string& name)
{
    RecordTexture(TEXTURE_OP_LOAD, name);
}

void CRenderSystem::UnloadTexture(const std::string& name)
{
    RecordTexture(TEXTURE_OP_UNLOAD, name);
}

CTexture* CRenderSystem::CreateTextureFromMemory(unsigned char* pixels, unsigned int width, unsigned int height)
{
    auto* texture = new CTexture();
    texture->m_iWidth = static_cast<int32_t>(width);
    texture->m_iHeight = static_cast<int32_t>(height);
    texture->ReplacePixelData(pixels);
    texture->m_eType = TEXTURE_TYPE_PNG;
    RecordTexture(TEXTURE_OP_UPLOAD, texture);
    return texture;
}

void CRenderSystem::CreateTextureFromMemory(CTexture* texture, unsigned char* pixels)
{
    if (!texture)
        return;
    // The texture owns its pixel block whether or not it keeps it after upload, so the old one
    // is released here rather than orphaned.
    texture->ReplacePixelData(pixels);
    RecordTexture(TEXTURE_OP_UPLOAD, texture);
}

void CRenderSystem::UpdateTexture(CTexture* texture)
{
    RecordTexture(TEXTURE_OP_UPDATE, texture);
}

void CRenderSystem::UpdateTextureSubImage(CTexture* texture, int x, int y, unsigned int width, unsigned int height,
                                          ePixelDataFormat format, ePixelDataType type, void* pixels, bool freePixels)
{
    auto image = std::make_unique<STextureSubImage>();
    image->texture = texture;
    image->x = x;
    image->y = y;
    image->width = width;
    image->height = height;
    image->format = format;
    image->type = type;
    image->pixels = pixels;
    image->freePixels = freePixels;
    RecordTexture(TEXTURE_OP_SUB_IMAGE, std::move(image));
}

void CRenderSystem::CreateFrameBuffer(const std::string& name, CTexture* texture, bool depthStencil)
{
    auto setup = std::make_unique<SFrameBufferSetup>();
    setup->sName = name;
    setup->pTexture = texture;
    setup->bDepthStencil = depthStencil;
    RecordTexture(TEXTURE_OP_CREATE_FRAME_BUFFER, std::move(setup));
}

void CRenderSystem::DestroyFrameBuffer(const std::string& name)
{
    RecordTexture(TEXTURE_OP_DESTROY_FRAME_BUFFER, name);
}
