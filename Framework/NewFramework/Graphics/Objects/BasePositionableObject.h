#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <boost/intrusive/list.hpp>

#include "Framework/NewFramework/Math/Types/Matrix.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Math/Types/Vec3.h"
#include "Framework/NewFramework/Utilities/RecyclingAllocator.h"

struct SGameTime;

// The kind of a drawable scene node, which tells the render manager the vertex format, primitive,
// texture and shader to draw it with. Each drawable class sets it when it is constructed.
enum eBaseObjectType : int32_t
{
    BASE_OBJECT_TEXTURED = 0,
    BASE_OBJECT_COLOURED = 1,
    BASE_OBJECT_DEBUG_LINES = 2,
    BASE_OBJECT_DEBUG_LINE_STRIP = 3,
    BASE_OBJECT_DEBUG_POINTS = 4,
    BASE_OBJECT_DEBUG_CIRCLE = 5,
    BASE_OBJECT_DEBUG_BOX = 6,
    BASE_OBJECT_3D = 7,
    BASE_OBJECT_VBO = 8,
    BASE_OBJECT_NODE = 9 // a plain node: names no kind and draws nothing
};

// How a drawable's box sits against its node's position, per axis. 1 and 2 are horizontal,
// 3 and 4 vertical; 0 and 5 serve both axes.
enum SPRITE_ALIGNMENT : int32_t
{
    SPRITE_ALIGNMENT_CENTRE = 0,
    SPRITE_ALIGNMENT_LEFT = 1,
    SPRITE_ALIGNMENT_RIGHT = 2,
    SPRITE_ALIGNMENT_TOP = 3,
    SPRITE_ALIGNMENT_BOTTOM = 4,
    SPRITE_ALIGNMENT_CUSTOM = 5 // the node's custom alignment offset
};

// Tags the hook through which a node sits in its parent's child list.
struct SChildListTag;

// The node's membership in its parent's child list. Auto-unlink: a node takes itself out of the
// list when it is destroyed, and attaching or detaching costs constant time and no allocation.
using ChildListHook = boost::intrusive::list_base_hook<boost::intrusive::tag<SChildListTag>,
                                                       boost::intrusive::link_mode<boost::intrusive::auto_unlink>>;

// The node of every visible tree: a position, angle, scale, size and alignment relative to its
// parent, and an ordered list of children. A child handed over in a std::unique_ptr is owned by
// the tree it is in; one attached by raw pointer is only linked, and its owner deletes it. It keeps one matrix, the
// world transform once updated, rebuilt only while the dirty flag is set. Coordinates are design points with y
// downwards; angles are degrees, positive clockwise on screen. Main thread only.
class CBasePositionableObject : public ChildListHook
{
public:
    // Auto-unlink hooks rule out a size count, so the list has none.
    using ChildList = boost::intrusive::list<CBasePositionableObject, boost::intrusive::base_hook<ChildListHook>,
                                             boost::intrusive::constant_time_size<false>>;

    // Detached, visible, dirty, at the origin with scale 1.
    CBasePositionableObject();
    // Owned children are deleted with the node; the others become roots. The node leaves its parent.
    virtual ~CBasePositionableObject();
    CBasePositionableObject(const CBasePositionableObject&) = delete;
    CBasePositionableObject& operator=(const CBasePositionableObject&) = delete;
    // Nodes are made and dropped by the thousand in a match (every quib is a small tree of them):
    // their memory is recycled rather than returned to the heap.
    static void* operator new(std::size_t size) { return CRecyclingAllocator::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { CRecyclingAllocator::Free(block, size); }

    // --- Per frame ---
    // When visible: brings the transform up to date, then draws the children when asked.
    virtual void Draw(bool drawChildren);
    virtual void Process(const SGameTime& time);
    // Process on this node, then on each child's subtree in list order; visibility does not matter.
    virtual void Process_r(const SGameTime& time);
    // Drawables answer whether the point hits them; a plain node logs and answers false.
    virtual bool HitTest(CVec2 point, float factor);

    // --- Tree ---
    // Deletes the whole subtree, deepest nodes first; this node stays.
    virtual void DeleteChildren();

    // --- Position, scale, angle and size (each transform change flags the subtree dirty) ---
    virtual void SetXYZ(CVec3 position);
    virtual void SetXY(CVec2 position);
    virtual void SetXY(float x, float y);
    virtual void SetX(float x);
    virtual void SetY(float y);
    virtual void SetZ(float z);
    virtual void MoveXYZ(CVec3 offset);
    virtual void MoveXY(CVec2 offset);
    virtual void MoveX(float dx);
    virtual void MoveY(float dy);
    virtual void MoveZ(float dz);
    virtual void SetScale(float scaleX, float scaleY);
    virtual void SetScale(CVec2 scale);
    virtual void SetScaleX(float scaleX);
    virtual void SetScaleY(float scaleY);
    virtual void SetAngle(float degrees);
    // Stores the size and its half; the size does not enter the matrix, so nothing is flagged.
    virtual void SetWH(CVec2 size);
    virtual void SetW(float w);
    virtual void SetH(float h);
    virtual void SetAlignmentX(SPRITE_ALIGNMENT alignment);
    virtual void SetAlignmentY(SPRITE_ALIGNMENT alignment);
    virtual void SetAlignmentXY(SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY);
    virtual CVec3 GetXYZ() const;
    virtual const CVec2& GetXY() const;
    virtual const float& GetX() const;
    virtual const float& GetY() const;
    virtual const float& GetZ() const;
    // The size times the scale, per axis.
    virtual CVec2 GetWH() const;
    virtual float GetW() const;
    virtual float GetH() const;

    // --- Transform ---
    // When dirty: local = translation · rotation · scale; the dirty flag takes the default state.
    virtual void UpdateLocalTransform();
    // When dirty: rebuilds the local matrix and composes it with the parent's, updating a dirty
    // parent first (or any parent when forced).
    virtual void UpdateTransform(bool force);
    virtual void UpdateTransform_r();
    // Drawables rebuild their vertices here.
    virtual void ForceUpdate();
    // Uniform scale for screen transitions; a negative value becomes 0 unless allowed.
    virtual void SetScreenTransition(float value, bool allowNegative);
    // True keeps the node (and its subtree) rebuilding on every update.
    virtual void SetDefaultDirtyState(bool alwaysDirty);
    // Runs first in DeleteChildren, for subclasses that keep their own tables of children.
    virtual void _DeleteChildrenInternal();
    // Draw(true) on each child in list order; each child's visible flag decides.
    virtual void BaseDrawChildren();

    // --- Attaching (none of these deletes anything but a refused owned child) ---
    // Appends the child as AddChild does and takes it over: it is deleted by DeleteChildren with the
    // rest of the subtree, or with this node if it is still here then. Answers the child, which the
    // caller now only borrows; a refused child is deleted and the answer is null.
    template <class T> T* AddChild(std::unique_ptr<T> child);
    // Takes an owned child out and hands it back to the caller, ready for AddChild elsewhere. A node
    // that is not an owned child of this node is refused with a logged assertion (null answers null).
    template <class T> std::unique_ptr<T> TakeChild(T* child);
    // Moves the node under the parent, at the end of its children; null detaches it. The current
    // parent keeps the node where it is. A parent inside the node's own subtree is refused with a
    // logged assertion, and the node stays where it was. An owned node stays owned by its tree.
    void SetParent(CBasePositionableObject* parent);
    // Links a node that has an owner: one made elsewhere, or one re-parented within its tree (an
    // owned node stays owned). Appends the child, taking it from any parent it has (this one too: it
    // moves to the end). This node itself or one of its ancestors is refused with a logged assertion.
    void AddChild(CBasePositionableObject* child);
    // Takes the node out of whatever child list it is in; whoever holds it then owns it.
    void RemoveChild(CBasePositionableObject* node);
    void RemoveChildren();
    // Whether the node's tree owns it (it came in through the owning AddChild and is still attached).
    bool IsOwnedByParent() const { return m_bOwnedByParent; }
    CBasePositionableObject* GetParent() const { return m_pParent; }
    // Whether this node is the given node or lies somewhere below it.
    bool IsInSubtreeOf(const CBasePositionableObject* node) const;
    const ChildList& GetChildren() const { return m_children; }

    // --- Transform queries ---
    // Marks the node and its whole subtree for a rebuild; stops at a node already dirty.
    void FlagDirty();
    bool IsDirty() const { return m_bDirty; }
    bool GetDefaultDirtyState() const { return m_bDefaultDirtyState; }
    const CMatrix& GetTransform() const { return m_matrix; }
    // Sums and products over the node and its ancestors; the ancestors' rotation and scale do not
    // turn or stretch the summed positions.
    CVec3 GetPosConcat() const;
    CVec2 GetXYConcat() const;
    float GetRotConcat() const;
    CVec2 GetScaleConcat() const;
    // True when the node and every ancestor are visible.
    bool GetVisibleConcat() const;
    // The world position of the node's origin.
    CVec3 GetAbsoluteXYZ();
    // This node's world origin minus the other's (a null other counts as the world origin).
    CVec3 GetRelativeXYZ(CBasePositionableObject* other);
    // The point in the node's own frame, by the concatenations.
    CVec2 UntransformPoint(CVec2& point) const;

    // The nearest ancestor (not the node itself) that is a T, else null.
    template <class T> T* GetAncestorByType() const;
    // The first T among the descendants, depth first, pre-order; null when none.
    template <class T> T* GetDescendantByType();

    // --- Other state ---
    const CVec2& GetScale() const { return m_vScale; }
    float GetAngle() const { return m_fAngle; }
    // The stored, unscaled size and its half.
    const CVec2& GetSize() const { return m_vSize; }
    const CVec2& GetHalfSize() const { return m_vHalfSize; }
    const CVec2& GetCustomAlignmentOffset() const { return m_vCustomAlignmentOffset; }
    void SetCustomAlignmentOffset(const CVec2& offset) { m_vCustomAlignmentOffset = offset; }
    SPRITE_ALIGNMENT GetAlignmentX() const { return m_eAlignmentX; }
    SPRITE_ALIGNMENT GetAlignmentY() const { return m_eAlignmentY; }
    uint32_t GetId() const { return m_uId; }
    void SetId(uint32_t id) { m_uId = id; }
    eBaseObjectType GetBaseObjectType() const { return m_eBaseObjectType; }

    bool m_bVisible = true; // drawn only when set; owners set it directly

protected:
    // Selects the constructors that copy a built node's own state, but none of its links.
    struct SDetachedCopy
    {
    };
    // The other node's place, size, alignment, matrix and flags, as dirty as the other, with no
    // children, last under parent; parent's always-dirty state is taken as SetParent takes it.
    CBasePositionableObject(const CBasePositionableObject& other, CBasePositionableObject& parent, SDetachedCopy);
    // What that constructor gives, written into this node: its children let go as its destructor
    // lets them go, and it moves from its parent's list to the end of parent's.
    void ResetAsDetachedCopy(const CBasePositionableObject& other, CBasePositionableObject& parent);

    // Takes the node out of its parent's list without touching its parent pointer.
    void UnlinkFromParentList();
    // The untyped halves of the owning AddChild and of TakeChild: whether the node was attached,
    // and whether it was an owned child and is now detached.
    bool AdoptChild(CBasePositionableObject* child);
    bool ReleaseOwnedChild(CBasePositionableObject* child);
    // AddChild of a node just made under this node just made, before either was placed or changed:
    // neither has a parent or a default dirty state to pass on, and the child is dirty already.
    void AddNewChild(CBasePositionableObject& child)
    {
        child.m_pParent = this;
        m_children.push_back(child);
    }
    // Where a box of the given size sits against the node's position under its alignment, per
    // axis: the offset of the box's centre and its left and top edges. An alignment an axis does
    // not know is logged and leaves that axis of both as given.
    void PlaceAlignedBox(CVec2 size, CVec2& centreOffset, CVec2& edge) const;

    CBasePositionableObject* m_pParent = nullptr; // not owned
    ChildList m_children;                         // in insertion order; owned where they say so
    CVec2 m_vSize;                                // unscaled W, H
    CVec2 m_vHalfSize;                            // always W/2, H/2
    CVec2 m_vCustomAlignmentOffset;               // the box offset for alignment 5
    CMatrix m_matrix;                             // local while rebuilt, world afterwards
    bool m_bDirty = true;
    bool m_bDefaultDirtyState = false; // what the dirty flag becomes after each rebuild
    bool m_bOwnedByParent = false;     // set by the owning AddChild, cleared when detached
    SPRITE_ALIGNMENT m_eAlignmentX = SPRITE_ALIGNMENT_CENTRE;
    SPRITE_ALIGNMENT m_eAlignmentY = SPRITE_ALIGNMENT_CENTRE;
    uint32_t m_uId = 0; // part id within a compound sprite
    eBaseObjectType m_eBaseObjectType = BASE_OBJECT_NODE;
    CVec2 m_vPosition; // X, Y relative to the parent
    float m_fZ = 0.0f; // carried and summed, but never in the matrix or the child order
    float m_fAngle = 0.0f;
    CVec2 m_vScale{1.0f, 1.0f};
};

template <class T> T* CBasePositionableObject::AddChild(std::unique_ptr<T> child)
{
    if (!AdoptChild(child.get()))
        return nullptr;
    return child.release();
}

template <class T> std::unique_ptr<T> CBasePositionableObject::TakeChild(T* child)
{
    if (!ReleaseOwnedChild(child))
        return nullptr;
    return std::unique_ptr<T>(child);
}

template <class T> T* CBasePositionableObject::GetAncestorByType() const
{
    for (CBasePositionableObject* node = m_pParent; node; node = node->m_pParent)
    {
        if (T* found = dynamic_cast<T*>(node))
            return found;
    }
    return nullptr;
}

template <class T> T* CBasePositionableObject::GetDescendantByType()
{
    for (CBasePositionableObject& child : m_children)
    {
        if (T* found = dynamic_cast<T*>(&child))
            return found;
        if (T* found = child.GetDescendantByType<T>())
            return found;
    }
    return nullptr;
}
