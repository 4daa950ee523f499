#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Maths.h"

CBasePositionableObject::CBasePositionableObject() : m_matrix(1) {}

CBasePositionableObject::CBasePositionableObject(const CBasePositionableObject& other, CBasePositionableObject& parent,
                                                 SDetachedCopy)
    : ChildListHook(), m_bVisible(other.m_bVisible), m_pParent(&parent), m_vSize(other.m_vSize),
      m_vHalfSize(other.m_vHalfSize), m_vCustomAlignmentOffset(other.m_vCustomAlignmentOffset),
      m_matrix(other.m_matrix), m_bDirty(other.m_bDirty),
      m_bDefaultDirtyState(other.m_bDefaultDirtyState || parent.m_bDefaultDirtyState),
      m_eAlignmentX(other.m_eAlignmentX), m_eAlignmentY(other.m_eAlignmentY), m_uId(other.m_uId),
      m_eBaseObjectType(other.m_eBaseObjectType), m_vPosition(other.m_vPosition), m_fZ(other.m_fZ),
      m_fAngle(other.m_fAngle), m_vScale(other.m_vScale)
{
    // A node without children cannot hold its parent, so none of SetParent's checks can fail.
    parent.m_children.push_back(*this);
}

void CBasePositionableObject::ResetAsDetachedCopy(const CBasePositionableObject& other, CBasePositionableObject& parent)
{
    RemoveChildren();
    UnlinkFromParentList();
    m_bVisible = other.m_bVisible;
    m_pParent = &parent;
    m_vSize = other.m_vSize;
    m_vHalfSize = other.m_vHalfSize;
    m_vCustomAlignmentOffset = other.m_vCustomAlignmentOffset;
    m_matrix = other.m_matrix;
    m_bDirty = other.m_bDirty;
    m_bDefaultDirtyState = other.m_bDefaultDirtyState || parent.m_bDefaultDirtyState;
    m_eAlignmentX = other.m_eAlignmentX;
    m_eAlignmentY = other.m_eAlignmentY;
    m_uId = other.m_uId;
    m_eBaseObjectType = other.m_eBaseObjectType;
    m_vPosition = other.m_vPosition;
    m_fZ = other.m_fZ;
    m_fAngle = other.m_fAngle;
    m_vScale = other.m_vScale;
    parent.m_children.push_back(*this);
}

CBasePositionableObject::~CBasePositionableObject()
{
    while (!m_children.empty())
    {
        CBasePositionableObject& child = m_children.front();
        m_children.pop_front();
        child.m_pParent = nullptr;
        if (child.m_bOwnedByParent)
        {
            child.m_bOwnedByParent = false;
            delete &child;
        }
        else
        {
            child.FlagDirty();
        }
    }
    // The node's hook takes it out of its parent's list; a dying node flagged dirty would tell no one.
}

// --- Per frame ---

void CBasePositionableObject::Draw(bool drawChildren)
{
    if (!m_bVisible)
        return;
    UpdateTransform(false);
    if (drawChildren)
        BaseDrawChildren();
}

void CBasePositionableObject::Process(const SGameTime& /*time*/) {}

void CBasePositionableObject::Process_r(const SGameTime& time)
{
    Process(time);
    // The next child is taken before the current one runs, so a child may detach itself.
    for (auto it = m_children.begin(); it != m_children.end();)
    {
        CBasePositionableObject& child = *it++;
        child.Process_r(time);
    }
}

bool CBasePositionableObject::HitTest(CVec2 /*point*/, float /*factor*/)
{
    LOG_ERROR("Fallen into blank base HitTest(CVec2, float)");
    return false;
}

// --- Tree ---

void CBasePositionableObject::DeleteChildren()
{
    _DeleteChildrenInternal();
    while (!m_children.empty())
    {
        CBasePositionableObject& child = m_children.front();
        m_children.pop_front();
        child.m_pParent = nullptr;
        child.DeleteChildren();
        delete &child;
    }
}

void CBasePositionableObject::SetParent(CBasePositionableObject* parent)
{
    if (parent == m_pParent)
        return;
    // The assertion is called only when it fails: every part of every sprite made comes this way.
    if (parent && parent->IsInSubtreeOf(this))
    {
        BR_ASSERT(false, "A scene node cannot be placed under itself");
        return;
    }
    if (m_pParent)
    {
        m_pParent = nullptr;
        FlagDirty();
        UnlinkFromParentList();
    }
    // Detached, the node belongs to whoever holds it; moved, it stays its tree's.
    if (!parent)
        m_bOwnedByParent = false;
    if (parent)
    {
        parent->AddChild(this);
        if (parent->m_bDefaultDirtyState)
            SetDefaultDirtyState(true);
    }
    FlagDirty();
}

void CBasePositionableObject::AddChild(CBasePositionableObject* child)
{
    if (!child)
        return;
    // A node under itself or under its own descendant would make every walk of the tree endless.
    if (IsInSubtreeOf(child))
    {
        BR_ASSERT(false, "A scene node cannot be placed under itself");
        return;
    }
    if (m_bDefaultDirtyState)
        child->SetDefaultDirtyState(true);
    child->UnlinkFromParentList();
    child->m_pParent = this;
    child->FlagDirty();
    m_children.push_back(*child);
}

bool CBasePositionableObject::AdoptChild(CBasePositionableObject* child)
{
    if (!child)
        return false;
    AddChild(child);
    if (child->m_pParent != this)
        return false;
    child->m_bOwnedByParent = true;
    return true;
}

bool CBasePositionableObject::ReleaseOwnedChild(CBasePositionableObject* child)
{
    if (!child)
        return false;
    // Handing out a node that something else deletes would delete it twice.
    if (child->m_pParent != this || !child->m_bOwnedByParent)
    {
        BR_ASSERT(false, "Only an owned child can be taken from its parent");
        return false;
    }
    RemoveChild(child);
    return true;
}

bool CBasePositionableObject::IsInSubtreeOf(const CBasePositionableObject* node) const
{
    for (const CBasePositionableObject* at = this; at; at = at->m_pParent)
    {
        if (at == node)
            return true;
    }
    return false;
}

void CBasePositionableObject::RemoveChild(CBasePositionableObject* node)
{
    if (!node)
        return;
    node->m_pParent = nullptr;
    node->m_bOwnedByParent = false;
    node->FlagDirty();
    node->UnlinkFromParentList();
}

void CBasePositionableObject::RemoveChildren()
{
    for (CBasePositionableObject& child : m_children)
    {
        child.m_pParent = nullptr;
        child.m_bOwnedByParent = false;
        child.FlagDirty();
    }
    m_children.clear();
}

void CBasePositionableObject::UnlinkFromParentList()
{
    if (ChildListHook::is_linked())
        ChildListHook::unlink();
}

// --- Position, scale, angle and size ---

void CBasePositionableObject::SetXYZ(CVec3 position)
{
    m_vPosition = CVec2(position.x, position.y);
    m_fZ = position.z;
    FlagDirty();
}

void CBasePositionableObject::SetXY(CVec2 position)
{
    m_vPosition = position;
    FlagDirty();
}

void CBasePositionableObject::SetXY(float x, float y)
{
    m_vPosition = CVec2(x, y);
    FlagDirty();
}

void CBasePositionableObject::SetX(float x)
{
    m_vPosition.x = x;
    FlagDirty();
}

void CBasePositionableObject::SetY(float y)
{
    m_vPosition.y = y;
    FlagDirty();
}

void CBasePositionableObject::SetZ(float z)
{
    m_fZ = z;
    FlagDirty();
}

void CBasePositionableObject::MoveXYZ(CVec3 offset)
{
    m_vPosition += CVec2(offset.x, offset.y);
    m_fZ += offset.z;
    FlagDirty();
}

void CBasePositionableObject::MoveXY(CVec2 offset)
{
    m_vPosition += offset;
    FlagDirty();
}

void CBasePositionableObject::MoveX(float dx)
{
    m_vPosition.x += dx;
    FlagDirty();
}

void CBasePositionableObject::MoveY(float dy)
{
    m_vPosition.y += dy;
    FlagDirty();
}

void CBasePositionableObject::MoveZ(float dz)
{
    m_fZ += dz;
    FlagDirty();
}

void CBasePositionableObject::SetScale(float scaleX, float scaleY)
{
    m_vScale = CVec2(scaleX, scaleY);
    FlagDirty();
}

void CBasePositionableObject::SetScale(CVec2 scale)
{
    m_vScale = scale;
    FlagDirty();
}

void CBasePositionableObject::SetScaleX(float scaleX)
{
    m_vScale.x = scaleX;
    FlagDirty();
}

void CBasePositionableObject::SetScaleY(float scaleY)
{
    m_vScale.y = scaleY;
    FlagDirty();
}

void CBasePositionableObject::SetAngle(float degrees)
{
    m_fAngle = degrees;
    FlagDirty();
}

void CBasePositionableObject::SetWH(CVec2 size)
{
    m_vSize = size;
    m_vHalfSize = size / 2.0f;
}

void CBasePositionableObject::SetW(float w)
{
    m_vSize.x = w;
    m_vHalfSize.x = w / 2.0f;
}

void CBasePositionableObject::SetH(float h)
{
    m_vSize.y = h;
    m_vHalfSize.y = h / 2.0f;
}

void CBasePositionableObject::SetAlignmentX(SPRITE_ALIGNMENT alignment)
{
    m_eAlignmentX = alignment;
}

void CBasePositionableObject::SetAlignmentY(SPRITE_ALIGNMENT alignment)
{
    m_eAlignmentY = alignment;
}

void CBasePositionableObject::SetAlignmentXY(SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY)
{
    m_eAlignmentX = alignmentX;
    m_eAlignmentY = alignmentY;
}

CVec3 CBasePositionableObject::GetXYZ() const
{
    return CVec3(m_vPosition.x, m_vPosition.y, m_fZ);
}

const CVec2& CBasePositionableObject::GetXY() const
{
    return m_vPosition;
}

const float& CBasePositionableObject::GetX() const
{
    return m_vPosition.x;
}

const float& CBasePositionableObject::GetY() const
{
    return m_vPosition.y;
}

const float& CBasePositionableObject::GetZ() const
{
    return m_fZ;
}

CVec2 CBasePositionableObject::GetWH() const
{
    return m_vSize * m_vScale;
}

float CBasePositionableObject::GetW() const
{
    return m_vSize.x * m_vScale.x;
}

float CBasePositionableObject::GetH() const
{
    return m_vSize.y * m_vScale.y;
}

// --- Transform ---

void CBasePositionableObject::UpdateLocalTransform()
{
    if (!m_bDirty)
        return;
    // Reset skips the rotation at exactly 0 degrees; the scale is skipped at exactly (1, 1).
    m_matrix.Reset(m_vPosition, m_fAngle);
    if (m_vScale.x != 1.0f || m_vScale.y != 1.0f)
        m_matrix.Scale(m_vScale);
    m_bDirty = m_bDefaultDirtyState;
}

void CBasePositionableObject::UpdateTransform(bool force)
{
    // A clean node's matrix is current: any change above it would have flagged it.
    if (!m_bDirty)
        return;
    // Rebuild the local matrix.
    UpdateLocalTransform();
    // A root's matrix is its local one.
    if (!m_pParent)
        return;
    // A chain of dirty ancestors is rebuilt root first.
    if (force || m_pParent->m_bDirty)
        m_pParent->UpdateTransform(force);
    // Apply the parent's matrix.
    m_matrix = m_pParent->m_matrix * m_matrix;
}

void CBasePositionableObject::UpdateTransform_r()
{
    UpdateTransform(false);
    for (CBasePositionableObject& child : m_children)
        child.UpdateTransform_r();
}

void CBasePositionableObject::ForceUpdate() {}

void CBasePositionableObject::SetScreenTransition(float value, bool allowNegative)
{
    const float scale = (value < 0.0f && !allowNegative) ? 0.0f : value;
    SetScale(scale, scale);
}

void CBasePositionableObject::SetDefaultDirtyState(bool alwaysDirty)
{
    m_bDefaultDirtyState = alwaysDirty;
    for (CBasePositionableObject& child : m_children)
        child.SetDefaultDirtyState(alwaysDirty);
}

void CBasePositionableObject::_DeleteChildrenInternal() {}

void CBasePositionableObject::BaseDrawChildren()
{
    for (auto it = m_children.begin(); it != m_children.end();)
    {
        CBasePositionableObject& child = *it++;
        child.Draw(true);
    }
}

void CBasePositionableObject::FlagDirty()
{
    if (m_bDirty)
        return;
    m_bDirty = true;
    for (CBasePositionableObject& child : m_children)
        child.FlagDirty();
}

// --- Transform queries ---

CVec3 CBasePositionableObject::GetPosConcat() const
{
    CVec3 sum;
    for (const CBasePositionableObject* node = this; node; node = node->m_pParent)
        sum += node->GetXYZ();
    return sum;
}

CVec2 CBasePositionableObject::GetXYConcat() const
{
    CVec2 sum;
    for (const CBasePositionableObject* node = this; node; node = node->m_pParent)
        sum += node->m_vPosition;
    return sum;
}

float CBasePositionableObject::GetRotConcat() const
{
    float sum = 0.0f;
    for (const CBasePositionableObject* node = this; node; node = node->m_pParent)
        sum += node->m_fAngle;
    return sum;
}

CVec2 CBasePositionableObject::GetScaleConcat() const
{
    CVec2 product(1.0f, 1.0f);
    for (const CBasePositionableObject* node = this; node; node = node->m_pParent)
        product = product * node->m_vScale;
    return product;
}

bool CBasePositionableObject::GetVisibleConcat() const
{
    for (const CBasePositionableObject* node = this; node; node = node->m_pParent)
    {
        if (!node->m_bVisible)
            return false;
    }
    return true;
}

CVec3 CBasePositionableObject::GetAbsoluteXYZ()
{
    UpdateTransform(false);
    return m_matrix * CVec3(0.0f, 0.0f, 0.0f);
}

CVec3 CBasePositionableObject::GetRelativeXYZ(CBasePositionableObject* other)
{
    const CVec3 origin = GetAbsoluteXYZ();
    if (!other)
        return origin;
    return origin - other->GetAbsoluteXYZ();
}

CVec2 CBasePositionableObject::UntransformPoint(CVec2& point) const
{
    const CVec2 d = point - GetXYConcat();
    const float theta = MATHS::DegToRad(-GetRotConcat());
    const float cosTheta = MATHS::cosf(theta);
    const float sinTheta = MATHS::sinf(theta);
    const CVec2 scale = GetScaleConcat();
    return CVec2((cosTheta * d.x - sinTheta * d.y) / scale.x, (cosTheta * d.y + sinTheta * d.x) / scale.y);
}

namespace
{
// One axis of PlaceAlignedBox; start and end are the axis's own alignments (left or top, right or
// bottom).
bool PlaceAlignedAxis(SPRITE_ALIGNMENT alignment, SPRITE_ALIGNMENT start, SPRITE_ALIGNMENT end, float length,
                      float custom, float& centreOffset, float& edge)
{
    if (alignment == SPRITE_ALIGNMENT_CENTRE)
    {
        centreOffset = 0.0f;
        edge = -length / 2.0f;
    }
    else if (alignment == start)
    {
        centreOffset = length / 2.0f;
        edge = 0.0f;
    }
    else if (alignment == end)
    {
        centreOffset = -length / 2.0f;
        edge = -length;
    }
    else if (alignment == SPRITE_ALIGNMENT_CUSTOM)
    {
        centreOffset = custom;
        edge = custom;
    }
    else
    {
        return false;
    }
    return true;
}
} // namespace

void CBasePositionableObject::PlaceAlignedBox(CVec2 size, CVec2& centreOffset, CVec2& edge) const
{
    if (!PlaceAlignedAxis(m_eAlignmentX, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_RIGHT, size.x,
                          m_vCustomAlignmentOffset.x, centreOffset.x, edge.x))
        LOG_ERROR("Unhandled case in horizontal sprite alignment.");
    if (!PlaceAlignedAxis(m_eAlignmentY, SPRITE_ALIGNMENT_TOP, SPRITE_ALIGNMENT_BOTTOM, size.y,
                          m_vCustomAlignmentOffset.y, centreOffset.y, edge.y))
        LOG_ERROR("Unhandled case in vertical sprite alignment.");
}
