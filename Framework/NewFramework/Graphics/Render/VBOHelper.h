#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Render/VBOCreatedEvent.h"
#include "Framework/NewFramework/Graphics/Render/VBODataEvent.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Math/Types/Vec3.h"

class CEventManager;
class CMatrix;
class CTexture;

// A shader parameter of a static buffer.
struct SShaderCellParameter
{
    std::string name;      // the uniform's name
    int32_t type = 0;      // 0: two floats; other types are not sent
    float* data = nullptr; // two floats, not owned
    bool animated = false; // sent times the buffer's timer, wrapped by fmod(…, 1)
};

// One vertex buffer and one index buffer of a static buffer. 16-bit indices address at most
// 65,535 vertices, so larger geometry takes several of these.
struct SVBOSubHelper
{
    explicit SVBOSubHelper(int32_t id) : m_iID(id) {}
    ~SVBOSubHelper() = default;
    SVBOSubHelper(const SVBOSubHelper&) = delete;
    SVBOSubHelper& operator=(const SVBOSubHelper&) = delete;

    // Each makes the array step elements larger, keeping the elements in use.
    void ExpandVertices(int step);
    void ExpandIndices(int step);
    // New normals are zero.
    void ExpandNormals(int step);
    // Releases the three CPU arrays; counts and capacities stay.
    void ClearData();
    // The CPU arrays were released after upload: nothing may be changed or uploaded from them.
    bool HasReleasedData() const { return !m_pVertices && m_iVertexCapacity > 0; }

    int32_t m_iID;             // request id of this sub-buffer's buffer operations
    bool m_bReady = false;     // both buffer names are known; only ready sub-buffers are drawn
    int32_t m_iPendingOps = 0; // uploads requested and not yet confirmed
    int32_t m_iIndexCount = 0;
    int32_t m_iVertexCount = 0; // at most 65,535
    int32_t m_iNormalCount = 0;
    int32_t m_iNormalCapacity = 0;
    int32_t m_iVertexCapacity = 0;
    int32_t m_iIndexCapacity = 0;
    // Read by the render thread while an upload is pending: not to be changed or released then.
    std::unique_ptr<S3dVertex[]> m_pVertices;
    std::unique_ptr<uint16_t[]> m_pIndices;
    std::unique_ptr<CVec3[]> m_pNormals; // one per vertex, where normals were given
    uint32_t m_uIndexBuffer = 0;         // OpenGL names, 0 until known
    uint32_t m_uVertexBuffer = 0;
    bool m_bClearWhenIdle = false;  // release the CPU arrays once no upload is pending
    bool m_bDeleteWhenIdle = false; // delete the sub-buffer once no upload is pending
};

// Static three-dimensional geometry: triangles kept on the CPU side, uploaded once into buffer
// objects through the render queue and then drawn every frame from them, one render-mode 8 batch
// per sub-buffer. The render thread reports buffer names and finished uploads back through the
// event bus. Main thread only.
class CVBOHelper : public CBasePositionableObject, public CObserver<CVBOCreatedEvent>, public CObserver<CVBODataEvent>
{
public:
    // The most vertices one sub-buffer holds.
    static constexpr int32_t kMaxSubVertices = 65535;

    // Arrays grow by growStep elements at a time. A null texture is named "error".
    CVBOHelper(int growStep, CTexture* texture, CEventManager* events);
    // Destroys the buffers. Owners delete a static buffer only once no upload is pending (or
    // leave it to ProcessVBOHelpers): the render thread reads the CPU arrays until then.
    ~CVBOHelper() override;

    // --- Geometry (before upload) ---
    // Appends the vertices with indices that point at them, and their normals when given.
    void AddVertices(S3dVertex* vertices, int count, CVec3* normals);
    // The same, but the matrix is not applied, a new sub-buffer starts by capacity rather than by
    // count, and the vertices do not enter the average.
    void AddVertices(S3dVertex* vertices, int count, CMatrix& matrix, CVec3* normals);
    // Darkens towards the colour (r, g, b, 0 to 255) at minZ, fading to no change at maxZ.
    void AddHeightGradient(float minZ, float maxZ, float r, float g, float b);
    // Tints faces turned towards the direction; low and high are degrees taken off each end.
    void AddLighting(CVec3 direction, float r, float g, float b, float low, float high);
    // Drops the triangles wholly outside the box from sub-buffers of at least 16 triangles.
    void StripTrianglesOutside(CVec3 min, CVec3 max);
    // Orders the triangles by the sum of their z: ascending when transparent, else descending.
    void SortLayers();

    // --- Upload ---
    // Creates and fills the buffers of every sub-buffer.
    void Bake();
    // Fills the existing buffers again from the CPU arrays.
    void ReBake();
    // Moves every vertex by the change from the last position, then uploads again.
    void SetPosition(CVec3 position);

    // --- Per frame ---
    using CBasePositionableObject::Draw;
    // One batch per ready sub-buffer.
    void Draw();
    // Sends the shader parameters; the render manager calls it before batching while
    // m_bShaderParamsPending is set.
    void SetupShaderParameters();
    void SetShader(std::string name, std::vector<SShaderCellParameter>& parameters);
    void SetTimer(float timer) { m_fTimer = timer; }
    void PreRenderSetup() {}

    // --- Editing uploaded geometry (upload again with ReBake) ---
    // Vertices are numbered through the sub-buffers in order; both act on the numbers
    // first × stride up to (first + count) × stride.
    void RotateAround(CVec2 centre, float angle, int first, int count, int stride);
    void AddOffset(CVec3 offset, int first, int count, int stride);

    // The average position of the vertices added with the first AddVertices form; negated and
    // pushed back 200 in z when transparent.
    CVec3 GetAverageCoord() const;

    // --- Lifetime ---
    // Destroys the buffers and starts afresh; the old sub-buffers wait for TryDeleteSubHelpers.
    void Reset();
    void SetShouldClearData(bool clear);
    // Whether any upload is still unconfirmed.
    bool GetOperationsOutstanding() const;
    void TryClearSubHelpers();
    void TryDeleteSubHelpers();
    // Housekeeping of s_vecVBOHelpers: clears and deletes idle sub-buffers, and deletes static
    // buffers marked for deletion once nothing is pending.
    static void ProcessVBOHelpers();
    // Starts the sub-buffer ids again at 1; tests call it.
    static void ResetIDPool() { s_iIDPool = 0; }

    void CreateNewSubVBOHelper();

    void HandleEvent(CVBOCreatedEvent* event, bool& handled) override;
    void HandleEvent(CVBODataEvent* event, bool& handled) override;

    SVBOSubHelper* m_pCurrentSub = nullptr;                   // where new vertices go
    std::vector<std::unique_ptr<SVBOSubHelper>> m_SubHelpers; // in creation order
    int32_t m_iGrowStep;
    std::string m_sTextureName;
    CTexture* m_pTexture; // not owned
    CVec3 m_vPositionSum;
    int32_t m_iPositionCount = 0;
    bool m_bTransparent = false; // blending on, depth writes off; also the sort order
    bool m_bShaderParamsPending = false;
    std::string m_sShaderName = "default";
    size_t m_uShaderId;
    std::vector<SShaderCellParameter> m_ShaderParams;
    bool m_bBatchFlag = false;
    CVec2 m_vTimeScale;
    float m_fTimer = 0.0f;
    CVec3 m_vPosition;
    CEventManager* m_pEventManager; // not owned
    bool m_bDeleteWhenIdle = false; // ProcessVBOHelpers may delete it once nothing is pending

    static int32_t s_iIDPool;
    // Static buffers waiting for deferred deletion; their owners add them.
    static std::vector<CVBOHelper*> s_vecVBOHelpers;

private:
    // Appends at most one sub-buffer's worth of vertices. byCapacity: the matrix form's rule for
    // starting a new sub-buffer.
    void AppendVertices(const S3dVertex* vertices, int count, const CVec3* normals, bool byCapacity,
                        bool countPosition);
    SVBOSubHelper* FindSub(uint32_t id) const;
    // Whether a sub-buffer still takes part in uploads.
    static bool IsUploadable(const SVBOSubHelper& sub);
};
