#include "Framework/NewFramework/Graphics/Render/VBOHelper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Render/VBORenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

int32_t CVBOHelper::s_iIDPool = 0;
std::vector<CVBOHelper*> CVBOHelper::s_vecVBOHelpers;

namespace
{
// Clamped to [0, 1]; not a number counts as 0.
float Clamp01(float value)
{
    if (!(value > 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

// A colour channel from a float, truncated and kept within a byte.
unsigned char ClampToByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<unsigned char>(static_cast<int>(value));
}

// How many elements an array of that capacity must grow by to hold needed, in whole steps. A step
// below 1 would never get there: then the array grows by exactly what is missing.
int GrowthFor(int capacity, int needed, int step)
{
    if (capacity >= needed)
        return 0;
    const int missing = needed - capacity;
    if (step < 1)
        return missing;
    return ((missing + step - 1) / step) * step;
}

// The numbers of the vertices a range covers: [first × stride, (first + count) × stride).
bool VertexRange(int first, int count, int stride, int64_t& begin, int64_t& end)
{
    if (first < 0 || count <= 0 || stride <= 0)
        return false;
    begin = static_cast<int64_t>(first) * stride;
    end = (static_cast<int64_t>(first) + count) * stride;
    return true;
}

// Calls visit(vertex) for every CPU vertex whose number lies in [begin, end).
template <typename Visit>
void ForVertexRange(const std::vector<std::unique_ptr<SVBOSubHelper>>& subs, int64_t begin, int64_t end, Visit visit)
{
    int64_t base = 0;
    for (const auto& sub : subs)
    {
        const int64_t count = sub->m_iVertexCount;
        if (sub->m_pVertices)
        {
            const int64_t from = std::max<int64_t>(begin - base, 0);
            const int64_t to = std::min<int64_t>(end - base, count);
            for (int64_t i = from; i < to; ++i)
                visit(sub->m_pVertices[static_cast<size_t>(i)]);
        }
        base += count;
    }
}
} // namespace

// --- SVBOSubHelper ---

void SVBOSubHelper::ExpandVertices(int step)
{
    auto grown = std::make_unique<S3dVertex[]>(static_cast<size_t>(m_iVertexCapacity + step));
    if (m_pVertices && m_iVertexCount > 0)
        std::memcpy(static_cast<void*>(grown.get()), m_pVertices.get(), sizeof(S3dVertex) * m_iVertexCount);
    m_pVertices = std::move(grown);
    m_iVertexCapacity += step;
}

void SVBOSubHelper::ExpandIndices(int step)
{
    auto grown = std::make_unique<uint16_t[]>(static_cast<size_t>(m_iIndexCapacity + step));
    if (m_pIndices && m_iIndexCount > 0)
        std::memcpy(grown.get(), m_pIndices.get(), sizeof(uint16_t) * m_iIndexCount);
    m_pIndices = std::move(grown);
    m_iIndexCapacity += step;
}

void SVBOSubHelper::ExpandNormals(int step)
{
    auto grown = std::make_unique<CVec3[]>(static_cast<size_t>(m_iNormalCapacity + step));
    if (m_pNormals)
        std::copy(m_pNormals.get(), m_pNormals.get() + m_iNormalCount, grown.get());
    m_pNormals = std::move(grown);
    m_iNormalCapacity += step;
}

void SVBOSubHelper::ClearData()
{
    m_pVertices.reset();
    m_pIndices.reset();
    m_pNormals.reset();
}

// --- Construction ---

CVBOHelper::CVBOHelper(int growStep, CTexture* texture, CEventManager* events)
    : m_iGrowStep(growStep), m_sTextureName(texture ? texture->m_sName : "error"), m_pTexture(texture),
      m_uShaderId(StringHelper::CalculateFNV(m_sShaderName.c_str(), 2166136261ull, 16777619ull)),
      m_pEventManager(events)
{
    m_eBaseObjectType = BASE_OBJECT_VBO;
    CreateNewSubVBOHelper();
    CObserver<CVBOCreatedEvent>::Subscribe(events);
    CObserver<CVBODataEvent>::Subscribe(events);
}

CVBOHelper::~CVBOHelper()
{
    for (auto& sub : m_SubHelpers)
    {
        const uint32_t vertexBuffer = sub->m_uVertexBuffer;
        const uint32_t indexBuffer = sub->m_uIndexBuffer;
        sub.reset();
        if (vertexBuffer != 0)
            CRenderSystem::DestroyBuffer(vertexBuffer);
        if (indexBuffer != 0)
            CRenderSystem::DestroyBuffer(indexBuffer);
    }
    m_SubHelpers.clear();
    m_pCurrentSub = nullptr;
    // The bus may have gone first; the observers then know it and leave nothing to undo.
    CObserver<CVBOCreatedEvent>::Unsubscribe(CObserver<CVBOCreatedEvent>::GetSubscribedManager());
    CObserver<CVBODataEvent>::Unsubscribe(CObserver<CVBODataEvent>::GetSubscribedManager());

    // An owner may delete a static buffer it had put up for deferred deletion.
    s_vecVBOHelpers.erase(std::remove(s_vecVBOHelpers.begin(), s_vecVBOHelpers.end(), this), s_vecVBOHelpers.end());
}

void CVBOHelper::CreateNewSubVBOHelper()
{
    m_SubHelpers.push_back(std::make_unique<SVBOSubHelper>(++s_iIDPool));
    m_pCurrentSub = m_SubHelpers.back().get();
}

// --- Geometry ---

void CVBOHelper::AddVertices(S3dVertex* vertices, int count, CVec3* normals)
{
    if (!vertices)
        return;
    // Larger calls are taken a sub-buffer's worth at a time, so no sub-buffer outgrows its
    // 16-bit indices.
    while (count > 0)
    {
        const int chunk = std::min(count, kMaxSubVertices);
        AppendVertices(vertices, chunk, normals, false, true);
        vertices += chunk;
        if (normals)
            normals += chunk;
        count -= chunk;
    }
}

void CVBOHelper::AddVertices(S3dVertex* vertices, int count, CMatrix& /*matrix*/, CVec3* normals)
{
    if (!vertices)
        return;
    while (count > 0)
    {
        const int chunk = std::min(count, kMaxSubVertices);
        AppendVertices(vertices, chunk, normals, true, false);
        vertices += chunk;
        if (normals)
            normals += chunk;
        count -= chunk;
    }
}

void CVBOHelper::AppendVertices(const S3dVertex* vertices, int count, const CVec3* normals, bool byCapacity,
                                bool countPosition)
{
    // Released arrays were uploaded already; new geometry starts a sub-buffer of its own.
    if (m_pCurrentSub->HasReleasedData())
        CreateNewSubVBOHelper();

    // Start a new sub-buffer when this one would pass its limit.
    SVBOSubHelper* sub = m_pCurrentSub;
    const int reach = byCapacity ? sub->m_iVertexCapacity : sub->m_iVertexCount;
    if (reach + count > kMaxSubVertices)
    {
        CreateNewSubVBOHelper();
        sub = m_pCurrentSub;
    }
    const int start = sub->m_iVertexCount;

    // Grow the arrays to fit.
    if (const int growth = GrowthFor(sub->m_iVertexCapacity, start + count, m_iGrowStep))
        sub->ExpandVertices(growth);
    if (const int growth = GrowthFor(sub->m_iIndexCapacity, sub->m_iIndexCount + count, m_iGrowStep))
        sub->ExpandIndices(growth);

    // Each normal goes beside its vertex; vertices added without normals keep zero ones.
    if (normals)
    {
        if (const int growth = GrowthFor(sub->m_iNormalCapacity, start + count, m_iGrowStep))
            sub->ExpandNormals(growth);
        std::copy(normals, normals + count, sub->m_pNormals.get() + start);
        sub->m_iNormalCount = start + count;
    }

    // Each index points at its own vertex, also after triangles were stripped.
    for (int i = 0; i < count; ++i)
        sub->m_pIndices[static_cast<size_t>(sub->m_iIndexCount + i)] = static_cast<uint16_t>(start + i);
    sub->m_iIndexCount += count;

    // Append the vertices and sum their positions when asked.
    std::memcpy(static_cast<void*>(sub->m_pVertices.get() + start), vertices, sizeof(S3dVertex) * count);
    sub->m_iVertexCount += count;
    if (countPosition)
    {
        for (int i = 0; i < count; ++i)
            m_vPositionSum += CVec3(vertices[i].x, vertices[i].y, vertices[i].z);
        m_iPositionCount += count;
    }
}

void CVBOHelper::AddHeightGradient(float minZ, float maxZ, float r, float g, float b)
{
    for (auto& sub : m_SubHelpers)
    {
        if (!sub->m_pVertices)
            continue;
        for (int i = 0; i < sub->m_iVertexCount; ++i)
        {
            S3dVertex& vertex = sub->m_pVertices[static_cast<size_t>(i)];
            const float t = Clamp01((vertex.z - minZ) / (maxZ - minZ));
            auto blend = [t](unsigned char c, float k)
            {
                const float value = static_cast<float>(c);
                return ClampToByte((value * k / 255.0f) * (1.0f - t) + value * t);
            };
            vertex.colour = CRGBA(blend(vertex.colour.R(), r), blend(vertex.colour.G(), g), blend(vertex.colour.B(), b),
                                  vertex.colour.A());
        }
    }
}

void CVBOHelper::AddLighting(CVec3 direction, float r, float g, float b, float low, float high)
{
    const CVec3 light = direction.Normalised();
    const float a = low / 360.0f;
    float w = 1.0f - low / 360.0f - high / 360.0f;
    if (w == 0.0f)
        w = 0.0001f;

    for (auto& sub : m_SubHelpers)
    {
        if (!sub->m_pVertices || !sub->m_pNormals || sub->m_iNormalCount <= 0)
            continue;
        const int lit = std::min(sub->m_iVertexCount, sub->m_iNormalCount);
        for (int i = 0; i < lit; ++i)
        {
            S3dVertex& vertex = sub->m_pVertices[static_cast<size_t>(i)];
            const CVec3 normal = sub->m_pNormals[static_cast<size_t>(i)].Normalised();
            // Rounding may put the product of two unit vectors a hair outside acos's domain.
            const float cosine = std::clamp(light.Dot(normal), -1.0f, 1.0f);
            const float angle = MATHS::acosf(cosine);
            const float t = Clamp01(((1.0f - angle / MATHS::kPi) - a) / w);
            auto blend = [t](unsigned char c, float k)
            {
                const float value = static_cast<float>(c);
                return ClampToByte((value * k / 255.0f) * t + value * (1.0f - t));
            };
            vertex.colour = CRGBA(blend(vertex.colour.R(), r), blend(vertex.colour.G(), g), blend(vertex.colour.B(), b),
                                  vertex.colour.A());
        }
    }
}

void CVBOHelper::StripTrianglesOutside(CVec3 min, CVec3 max)
{
    for (auto& sub : m_SubHelpers)
    {
        if (!sub->m_pVertices || !sub->m_pIndices || sub->m_iIndexCount < 48)
            continue;
        auto outside = [&](uint16_t index)
        {
            if (index >= sub->m_iVertexCount)
                return false;
            const S3dVertex& v = sub->m_pVertices[index];
            return v.x < min.x || v.x > max.x || v.y < min.y || v.y > max.y || v.z < min.z || v.z > max.z;
        };

        uint16_t* indices = sub->m_pIndices.get();
        int triangles = sub->m_iIndexCount / 3;
        int i = 0;
        while (i < triangles)
        {
            uint16_t* triangle = indices + 3 * i;
            if (outside(triangle[0]) && outside(triangle[1]) && outside(triangle[2]))
            {
                // The last triangle takes the slot, which is then looked at again.
                --triangles;
                std::copy(indices + 3 * triangles, indices + 3 * triangles + 3, triangle);
                continue;
            }
            ++i;
        }
        sub->m_iIndexCount = triangles * 3;
    }
}

void CVBOHelper::SortLayers()
{
    for (auto& sub : m_SubHelpers)
    {
        if (!sub->m_pVertices || !sub->m_pIndices)
            continue;
        const int triangleCount = sub->m_iIndexCount / 3;
        std::vector<std::array<uint16_t, 3>> triangles(static_cast<size_t>(triangleCount));
        std::memcpy(triangles.data(), sub->m_pIndices.get(), sizeof(uint16_t) * 3 * triangleCount);

        const S3dVertex* vertices = sub->m_pVertices.get();
        const int vertexCount = sub->m_iVertexCount;
        auto depth = [vertices, vertexCount](const std::array<uint16_t, 3>& triangle)
        {
            float sum = 0.0f;
            for (uint16_t index : triangle)
                sum += index < vertexCount ? vertices[index].z : 0.0f;
            return sum;
        };
        if (m_bTransparent)
            std::sort(triangles.begin(), triangles.end(),
                      [&](const auto& a, const auto& b) { return depth(a) < depth(b); });
        else
            std::sort(triangles.begin(), triangles.end(),
                      [&](const auto& a, const auto& b) { return depth(a) > depth(b); });

        std::memcpy(sub->m_pIndices.get(), triangles.data(), sizeof(uint16_t) * 3 * triangleCount);
    }
}

// --- Upload ---

bool CVBOHelper::IsUploadable(const SVBOSubHelper& sub)
{
    return !sub.m_bDeleteWhenIdle && !sub.HasReleasedData();
}

void CVBOHelper::Bake()
{
    for (auto& sub : m_SubHelpers)
    {
        if (!IsUploadable(*sub))
            continue;
        // Upload the vertices.
        CRenderSystem::VBOSetup(static_cast<unsigned int>(sub->m_iID), BUFFER_TARGET_VERTEX,
                                static_cast<unsigned int>(sub->m_iVertexCount) * sizeof(S3dVertex),
                                sub->m_pVertices.get(), DATA_USAGE_STATIC_DRAW, m_pEventManager);
        ++sub->m_iPendingOps;
        // Upload the indices.
        CRenderSystem::VBOSetup(static_cast<unsigned int>(sub->m_iID), BUFFER_TARGET_INDEX,
                                static_cast<unsigned int>(sub->m_iIndexCount) * sizeof(uint16_t), sub->m_pIndices.get(),
                                DATA_USAGE_STATIC_DRAW, m_pEventManager);
        ++sub->m_iPendingOps;
    }
    CRenderSystem::BindBuffer(BUFFER_TARGET_VERTEX, 0);
    CRenderSystem::BindBuffer(BUFFER_TARGET_INDEX, 0);
}

void CVBOHelper::ReBake()
{
    for (auto& sub : m_SubHelpers)
    {
        // A sub-buffer without its buffers yet gets the current data from its pending creation.
        if (!IsUploadable(*sub) || !sub->m_bReady)
            continue;
        CRenderSystem::BindBuffer(BUFFER_TARGET_VERTEX, sub->m_uVertexBuffer);
        CRenderSystem::BufferData(static_cast<unsigned int>(sub->m_iID), BUFFER_TARGET_VERTEX,
                                  static_cast<unsigned int>(sub->m_iVertexCount) * sizeof(S3dVertex),
                                  sub->m_pVertices.get(), DATA_USAGE_STATIC_DRAW, m_pEventManager);
        ++sub->m_iPendingOps;
        CRenderSystem::BindBuffer(BUFFER_TARGET_INDEX, sub->m_uIndexBuffer);
        CRenderSystem::BufferData(static_cast<unsigned int>(sub->m_iID), BUFFER_TARGET_INDEX,
                                  static_cast<unsigned int>(sub->m_iIndexCount) * sizeof(uint16_t),
                                  sub->m_pIndices.get(), DATA_USAGE_STATIC_DRAW, m_pEventManager);
        ++sub->m_iPendingOps;
    }
    CRenderSystem::BindBuffer(BUFFER_TARGET_VERTEX, 0);
    CRenderSystem::BindBuffer(BUFFER_TARGET_INDEX, 0);
}

void CVBOHelper::SetPosition(CVec3 position)
{
    // Positions are kept relative to the last position set.
    const CVec3 change = position - m_vPosition;
    for (auto& sub : m_SubHelpers)
    {
        if (!sub->m_pVertices)
            continue;
        for (int i = 0; i < sub->m_iVertexCount; ++i)
        {
            S3dVertex& vertex = sub->m_pVertices[static_cast<size_t>(i)];
            vertex.x += change.x;
            vertex.y += change.y;
            vertex.z += change.z;
        }
    }
    ReBake();
    m_vPosition = position;
}

// --- Per frame ---

void CVBOHelper::Draw()
{
    for (auto& sub : m_SubHelpers)
    {
        if (!sub->m_bReady)
            continue;
        IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetCurrentBatch(this);
        if (!batch || batch->m_eRenderMode != RENDER_MODE_VBO)
            continue;
        auto* vbo = static_cast<CVBORenderBatch*>(batch);
        vbo->m_uVertexBuffer = sub->m_uVertexBuffer;
        vbo->m_uIndexBuffer = sub->m_uIndexBuffer;
        vbo->m_uVertexCount = static_cast<uint32_t>(sub->m_iVertexCount);
        vbo->m_uIndexCount = static_cast<uint16_t>(sub->m_iIndexCount);
        vbo->m_bTransparent = m_bTransparent;
        vbo->m_bBatchFlag = m_bBatchFlag;
        vbo->m_vTimeScale = CVec2(m_vTimeScale.x * m_fTimer, m_vTimeScale.y * m_fTimer);
        vbo->m_uShaderId = m_uShaderId;
    }
}

void CVBOHelper::SetShader(std::string name, std::vector<SShaderCellParameter>& parameters)
{
    m_bShaderParamsPending = true;
    m_sShaderName = std::move(name);
    m_ShaderParams = parameters;
    m_uShaderId = StringHelper::CalculateFNV(m_sShaderName.c_str(), 2166136261ull, 16777619ull);
}

void CVBOHelper::SetupShaderParameters()
{
    for (const SShaderCellParameter& parameter : m_ShaderParams)
    {
        if (parameter.type != 0 || !parameter.data)
            continue;
        auto* block = static_cast<float*>(std::malloc(2 * sizeof(float)));
        if (!block)
            continue;
        if (parameter.animated)
        {
            block[0] = MATHS::fmod(parameter.data[0] * m_fTimer, 1.0f);
            block[1] = MATHS::fmod(parameter.data[1] * m_fTimer, 1.0f);
        }
        else
        {
            block[0] = parameter.data[0];
            block[1] = parameter.data[1];
        }
        CRenderSystem::SetShaderParameter(m_uShaderId, parameter.name, block, 2 * sizeof(float), 0);
    }
}

// --- Editing uploaded geometry ---

void CVBOHelper::RotateAround(CVec2 centre, float angle, int first, int count, int stride)
{
    int64_t begin = 0;
    int64_t end = 0;
    if (!VertexRange(first, count, stride, begin, end))
        return;
    const float cosine = MATHS::cosf(angle);
    const float sine = MATHS::sinf(angle);
    ForVertexRange(m_SubHelpers, begin, end,
                   [&](S3dVertex& vertex)
                   {
                       const float dx = vertex.x - centre.x;
                       const float dy = vertex.y - centre.y;
                       vertex.x = cosine * dx - sine * dy + centre.x;
                       vertex.y = sine * dx + cosine * dy + centre.y;
                   });
}

void CVBOHelper::AddOffset(CVec3 offset, int first, int count, int stride)
{
    int64_t begin = 0;
    int64_t end = 0;
    if (!VertexRange(first, count, stride, begin, end))
        return;
    ForVertexRange(m_SubHelpers, begin, end,
                   [&](S3dVertex& vertex)
                   {
                       vertex.x += offset.x;
                       vertex.y += offset.y;
                       vertex.z += offset.z;
                   });
}

CVec3 CVBOHelper::GetAverageCoord() const
{
    // No vertices have no average: the origin stands in rather than a division by zero.
    CVec3 average;
    if (m_iPositionCount > 0)
        average = m_vPositionSum / static_cast<float>(m_iPositionCount);
    if (m_bTransparent)
    {
        average = average * -1.0f;
        average.z -= 200.0f;
    }
    return average;
}

// --- Lifetime ---

void CVBOHelper::Reset()
{
    for (auto& sub : m_SubHelpers)
    {
        if (sub->m_uVertexBuffer != 0)
            CRenderSystem::DestroyBuffer(sub->m_uVertexBuffer);
        if (sub->m_uIndexBuffer != 0)
            CRenderSystem::DestroyBuffer(sub->m_uIndexBuffer);
        sub->m_uVertexBuffer = 0;
        sub->m_uIndexBuffer = 0;
        sub->m_bReady = false;
        sub->m_bClearWhenIdle = true;
        sub->m_bDeleteWhenIdle = true;
    }
    CreateNewSubVBOHelper();
    m_vPositionSum = CVec3();
    m_iPositionCount = 0;
}

void CVBOHelper::SetShouldClearData(bool clear)
{
    for (auto& sub : m_SubHelpers)
        sub->m_bClearWhenIdle = clear;
}

bool CVBOHelper::GetOperationsOutstanding() const
{
    return std::any_of(m_SubHelpers.begin(), m_SubHelpers.end(),
                       [](const auto& sub) { return sub->m_iPendingOps != 0; });
}

void CVBOHelper::TryClearSubHelpers()
{
    for (auto& sub : m_SubHelpers)
    {
        if (sub->m_bClearWhenIdle && sub->m_iPendingOps == 0)
            sub->ClearData();
    }
}

void CVBOHelper::TryDeleteSubHelpers()
{
    std::erase_if(m_SubHelpers,
                  [this](const std::unique_ptr<SVBOSubHelper>& sub)
                  {
                      // The current sub-buffer is never marked: Reset makes a new one current.
                      return sub->m_bDeleteWhenIdle && sub->m_iPendingOps == 0 && sub.get() != m_pCurrentSub;
                  });
}

void CVBOHelper::ProcessVBOHelpers()
{
    for (size_t i = 0; i < s_vecVBOHelpers.size();)
    {
        CVBOHelper* helper = s_vecVBOHelpers[i];
        helper->TryClearSubHelpers();
        helper->TryDeleteSubHelpers();
        if (helper->m_bDeleteWhenIdle && !helper->GetOperationsOutstanding())
        {
            s_vecVBOHelpers.erase(s_vecVBOHelpers.begin() + static_cast<std::ptrdiff_t>(i));
            delete helper;
            continue;
        }
        ++i;
    }
}

// --- Buffer events ---

SVBOSubHelper* CVBOHelper::FindSub(uint32_t id) const
{
    for (const auto& sub : m_SubHelpers)
    {
        if (static_cast<uint32_t>(sub->m_iID) == id)
            return sub.get();
    }
    return nullptr;
}

void CVBOHelper::HandleEvent(CVBOCreatedEvent* event, bool& /*handled*/)
{
    SVBOSubHelper* sub = FindSub(event->id);
    if (!sub)
        return;
    // A sub-buffer reset while its buffers were being made must not come back to life: the late
    // buffer goes at once.
    if (sub->m_bDeleteWhenIdle)
    {
        if (event->buffer != 0)
            CRenderSystem::DestroyBuffer(event->buffer);
        return;
    }
    uint32_t& name = event->target == BUFFER_TARGET_INDEX ? sub->m_uIndexBuffer : sub->m_uVertexBuffer;
    // Baking again makes new buffers; the ones they replace are released.
    if (name != 0 && name != event->buffer)
        CRenderSystem::DestroyBuffer(name);
    name = event->buffer;
    if (sub->m_uIndexBuffer != 0 && sub->m_uVertexBuffer != 0)
        sub->m_bReady = true;
}

void CVBOHelper::HandleEvent(CVBODataEvent* event, bool& /*handled*/)
{
    if (SVBOSubHelper* sub = FindSub(event->id))
        --sub->m_iPendingOps;
}
