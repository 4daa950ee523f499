#include "Framework/NewFramework/Graphics/Render/RenderManager.h"

#include <utility>

#include "Framework/NewFramework/Console/ConsoleVariable.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/RenderableTextureObject.h"
#include "Framework/NewFramework/Graphics/Render/DrawWatcher.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/VBOHelper.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

CRenderManager* CRenderManager::s_pInstance = nullptr;

namespace
{
ConsoleVariable g_noBatch("render.no_batch", "Flag if we should force a broken batch at every draw call", "0");

size_t ColouredShaderId()
{
    static const size_t id = StringHelper::CalculateFNV("coloured");
    return id;
}

// How an object kind is drawn.
struct SKindInfo
{
    eRenderMode mode;
    eRenderPrimitive primitive;
    const SVertexElement* format;
    bool usesObjectMaterial; // the object's texture and shader; otherwise "coloured" without texture
};

bool LookUpKind(eBaseObjectType kind, SKindInfo& info)
{
    switch (kind)
    {
    case BASE_OBJECT_TEXTURED:
        info = {RENDER_MODE_TEXTURED, PRIMITIVE_TRIANGLES, STexturedVertex::VertexFormat, true};
        return true;
    case BASE_OBJECT_COLOURED:
        info = {RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES, SColouredVertex::VertexFormat, false};
        return true;
    case BASE_OBJECT_DEBUG_LINES:
        info = {RENDER_MODE_DEBUG_LINES, PRIMITIVE_LINES, SColouredVertex::VertexFormat, false};
        return true;
    case BASE_OBJECT_DEBUG_LINE_STRIP:
        info = {RENDER_MODE_DEBUG_LINE_STRIP, PRIMITIVE_LINE_STRIP, SColouredVertex::VertexFormat, false};
        return true;
    case BASE_OBJECT_DEBUG_POINTS:
        info = {RENDER_MODE_DEBUG_POINTS, PRIMITIVE_POINTS, SColouredVertex::VertexFormat, false};
        return true;
    case BASE_OBJECT_DEBUG_CIRCLE:
        info = {RENDER_MODE_DEBUG_CIRCLE, PRIMITIVE_TRIANGLE_FAN, SColouredVertex::VertexFormat, false};
        return true;
    case BASE_OBJECT_DEBUG_BOX:
        info = {RENDER_MODE_DEBUG_BOX, PRIMITIVE_TRIANGLE_STRIP, SColouredVertex::VertexFormat, false};
        return true;
    case BASE_OBJECT_3D:
        info = {RENDER_MODE_3D, PRIMITIVE_TRIANGLES, S3dVertex::VertexFormat, true};
        return true;
    case BASE_OBJECT_VBO:
        info = {RENDER_MODE_VBO, PRIMITIVE_TRIANGLES, S3dVertex::VertexFormat, true};
        return true;
    default:
        return false;
    }
}

// Strips, fans and loops cannot be joined to what came before.
bool CanConcatenate(eRenderPrimitive primitive)
{
    return primitive == PRIMITIVE_TRIANGLES || primitive == PRIMITIVE_LINES || primitive == PRIMITIVE_POINTS;
}
} // namespace

CRenderManager* CRenderManager::GetSingletonPtr()
{
    if (!s_pInstance)
        s_pInstance = new CRenderManager();
    return s_pInstance;
}

void CRenderManager::DestroySingleton()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

IRenderBatch* CRenderManager::GetCurrentBatch(CBasePositionableObject* object, uint32_t vertexCount)
{
    if (m_pDrawWatcher && object)
        m_pDrawWatcher->ObjectDrawn(*object);
    if (!m_bBatching)
        return m_pCurrentBatch;

    const eBaseObjectType kind = object->GetBaseObjectType();
    SKindInfo info{};
    RenderMaterial material;
    if (!LookUpKind(kind, info))
    {
        LOG_ERROR("Unknown base object type (%d)", static_cast<int>(kind));
        LOG_ERROR("Unknown render mode (%d)", static_cast<int>(RENDER_MODE_UNKNOWN));
        LOG_ERROR("Unknown base object type (%d)", static_cast<int>(kind));
        LOG_ERROR("Unknown base object type (%d)", static_cast<int>(kind));
        LOG_ERROR("Unknown render mode (%d)", static_cast<int>(RENDER_MODE_UNKNOWN));
        info = {RENDER_MODE_UNKNOWN, PRIMITIVE_TRIANGLES, nullptr, false};
    }
    else if (kind == BASE_OBJECT_VBO)
    {
        // The kind is set by the class's own constructor, so it tells the class.
        auto* helper = static_cast<CVBOHelper*>(object);
        if (helper->m_bShaderParamsPending)
            helper->SetupShaderParameters();
        material.shader = helper->m_uShaderId;
        material.textures[0] = helper->m_pTexture;
    }
    else if (info.usesObjectMaterial)
    {
        auto* textured = static_cast<CRenderableTextureObject*>(object);
        material.shader = textured->GetShader();
        material.textures[0] = textured->GetTexture();
    }
    else
    {
        material.shader = ColouredShaderId();
    }
    material.textureCount = 1;

    return GetBatch(info.mode, info.primitive, info.format, material, vertexCount);
}

IRenderBatch* CRenderManager::GetBatch(eRenderMode mode, eRenderPrimitive primitive, const SVertexElement* format,
                                       const RenderMaterial& material, uint32_t vertexCount)
{
    if (!m_bBatching)
        return m_pCurrentBatch;

    const uint32_t reserve = vertexCount > 0 ? vertexCount : kDefaultVertexReserve;
    bool needNew = !m_pCurrentBatch || mode == RENDER_MODE_3D || mode == RENDER_MODE_VBO || g_noBatch.GetInt() != 0 ||
                   !CanConcatenate(primitive);
    if (!needNew)
    {
        needNew =
            m_pCurrentBatch->m_ePrimitive != primitive || m_pCurrentBatch->m_pVertexFormat != format ||
            // A new batch before 16-bit indices could no longer address the vertices.
            m_pCurrentBatch->m_uVertexCount + static_cast<uint64_t>(reserve) > IRenderBatch::kMaxAddressableVertices;
    }

    const bool changed = ChangeMaterial(material);
    if (needNew || changed)
    {
        EndBatch();
        BeginBatch(format, mode, primitive);
    }
    return m_pCurrentBatch;
}

void CRenderManager::BeginBatch(const SVertexElement* format, eRenderMode mode, eRenderPrimitive primitive)
{
    CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
    if (mode == RENDER_MODE_VBO)
        m_pCurrentBatch = queue->GetVBORenderBatch(format, primitive);
    else
        m_pCurrentBatch = queue->AddGenericRenderBatch(format, mode, primitive);
}

void CRenderManager::EndBatch()
{
    if (m_pCurrentBatch && m_pCurrentBatch->m_uVertexCount > 0)
    {
        CRenderQueue::GetSingletonPtr()->AddOperation(SDrawBatchOp{m_pCurrentBatch});
    }
    m_pCurrentBatch = nullptr;
}

void CRenderManager::AddOperation(SRenderOperation operation)
{
    EndBatch();
    CRenderQueue::GetSingletonPtr()->AddOperation(std::move(operation));
}

bool CRenderManager::ChangeShader(size_t id)
{
    if (m_uShaderOverride != 0 || id == m_uCurrentShader)
        return false;
    m_uCurrentShader = id;

    AddOperation(SSetShaderOp{id});
    return true;
}

bool CRenderManager::ChangeTexture(CTexture* texture, size_t unit)
{
    if (unit >= kTextureUnits || m_apTextures[unit] == texture)
        return false;
    m_apTextures[unit] = texture;

    AddOperation(SBindTextureOp{texture, static_cast<int32_t>(unit)});
    return true;
}

bool CRenderManager::ChangeMaterial(const RenderMaterial& material)
{
    bool changed = ChangeShader(material.shader);
    for (size_t unit = 0; unit < material.textureCount && unit < kTextureUnits; ++unit)
    {
        if (material.textures[unit])
            changed |= ChangeTexture(material.textures[unit], unit);
    }
    return changed;
}

void CRenderManager::ApplyMaterial(const RenderMaterial& material)
{
    if (ChangeMaterial(material))
        EndBatch();
}

void CRenderManager::SetShaderOverride(size_t id)
{
    if (id != 0)
        ChangeShader(id);
    m_uShaderOverride = id;
}

void CRenderManager::EndFrame()
{
    for (CTexture*& texture : m_apTextures)
        texture = nullptr;
    m_uCurrentShader = 0;
    EndBatch();
}
