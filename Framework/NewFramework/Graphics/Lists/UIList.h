#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

struct SGameTime;
class CInput;
class CUIListItem;
class IBasePointers;
class IUIListControllerBase;

// The node behind every scrolling list and grid of the menus. It lays its items out in a grid of
// equal cells around its position, culls the items outside its area, optionally clips drawing to
// a rectangle, and hands touch input to its controllers. Items are child nodes of the list, so
// the node tree deletes them. Owners set the public layout fields and then call UpdateLayout.
// Main thread only.
class CUIList : public CBasePositionableObject
{
public:
    CUIList(IBasePointers* pointers, CVec2 position, CVec2 size);
    // Deletes every child node, items included.
    ~CUIList() override;
    CUIList(const CUIList&) = delete;
    CUIList& operator=(const CUIList&) = delete;

    // --- Items (each change but removal lays the list out) ---
    // The item becomes a child of the list and is appended. A null item is refused.
    void AddItem(CUIListItem* item);
    // Inserted before the item at the index; an index at or beyond the count appends.
    void AddItemAtIndex(CUIListItem* item, unsigned index);
    // Wraps the node in a new item of size (0, 0) and adds that.
    void AddBasePositionableItem(CBasePositionableObject* node);
    void AddBasePositionableItemAtIndex(CBasePositionableObject* node, unsigned index);
    // The owning forms of the four above: the list's tree takes the item (or the wrapped node) over,
    // as the owning AddChild does, and the answer is what was handed over, now borrowed.
    template <class T> T* AddItem(std::unique_ptr<T> item);
    template <class T> T* AddItemAtIndex(std::unique_ptr<T> item, unsigned index);
    template <class T> T* AddBasePositionableItem(std::unique_ptr<T> node);
    template <class T> T* AddBasePositionableItemAtIndex(std::unique_ptr<T> node, unsigned index);
    // Null when out of range.
    CUIListItem* GetItem(int index) const;
    const std::vector<CUIListItem*>& GetItems() const { return m_items; }
    // Stable.
    void SortItems(std::function<bool(const CUIListItem*, const CUIListItem*)> less);
    // Takes the item out of the order; the node stays where it is in the tree, for the caller to
    // move or delete. An unknown item or index changes nothing.
    void RemoveItem(int index, bool relayout);
    void RemoveItem(CUIListItem* item, bool relayout);
    // Deletes the item (not its children) and takes it out.
    void DeleteItem(int index, bool relayout);
    // Lays out when asked even when the item was not in the list; an unknown item is not deleted.
    void DeleteItem(CUIListItem* item, bool relayout);
    // Deletes every item (each one's children first when asked), empties the order, lays out.
    void DeleteItems(bool childrenFirst);

    // --- Controllers ---
    // Appends and lets the controller apply its effects once.
    void AddController(std::shared_ptr<IUIListControllerBase> controller);
    void SetDeceleration(float pointsPerSecondSquared);

    // --- Geometry ---
    // (columns, rows) of the grid the items fill.
    CVec2 GetMaxRowColumnSize() const;
    // The grid's size: columns × cell width, rows × cell height.
    virtual CVec2 GetContentsWH() const;
    // The size setters lay out only when the value differs from the displayed size.
    void SetWH(CVec2 size) override;
    void SetW(float w) override;
    void SetH(float h) override;
    // These lay out only when something changed.
    void SetAlignmentX(SPRITE_ALIGNMENT alignment) override;
    void SetAlignmentY(SPRITE_ALIGNMENT alignment) override;
    void SetAlignmentXY(SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY) override;
    // Places every item at the centre of its cell, lets the controllers move them, refreshes the
    // indices and visibility flags.
    virtual void UpdateLayout();
    void UpdateItemInfo();
    // Whether the item's box (the larger of the cell and its extent) overlaps or touches the
    // list's area. A bad index raises the non-fatal assertion and answers false.
    bool ItemInListArea(int index) const;
    // Whether a box of that size around the node overlaps or touches the list's area.
    bool ItemInListArea(CBasePositionableObject* node, CVec2 size) const;
    using CBasePositionableObject::HitTest;
    // Strictly inside the list's unscaled rectangle, placed by its alignment.
    bool HitTest(CVec2 point) const;
    // The visible item nearest the point among those within one cell × scale of it, or -1.
    int HitTestItems(CVec2 point, float scale) const;
    // The item nearest the point, or -1 for an empty list.
    int GetNearestItem(CVec2 point) const;
    // Shifts a scroller's range (maximum, then minimum) so that it respects the alignment.
    virtual void AdjustRestrictedScroll(CVec2& maximum, CVec2& minimum) const;
    // The clip rectangle is relative to the list's top-left corner.
    void SetScissor(bool on, CVec2 offset, CVec2 size);

    // --- Per frame ---
    // From the owner's input step: the items' Input when asked, then the controllers'. Nothing
    // while the list is disabled.
    void Input(const SGameTime& time, bool itemsToo);
    // The controllers' Process, then their effects, then the item info.
    void Process(const SGameTime& time) override;
    void Draw(bool drawChildren) override;
    // Empties the order (the node tree deletes the children) and lays out.
    void _DeleteChildrenInternal() override;

    IBasePointers* GetPointers() const { return m_pPointers; }
    CInput* GetInput() const { return m_pInput; }

    bool m_bVertical = false; // false fills rows first, true columns first
    int m_iMaxColumns = 0;    // 0 for no limit
    int m_iMaxRows = 0;       // 0 for no limit
    CVec2 m_vCellSize;
    bool m_bEnabled = true; // input reaches the items and controllers only when set
    bool m_bDrawAllItems = false;
    bool m_bScissor = false;

protected:
    // For layouts of subclasses: where scrolling starts the item from.
    static void SetItemHomePosition(CUIListItem& item, const CVec2& position);
    // For drawing subclasses: opens the clip rectangle when the list clips; answers whether it did,
    // and so whether EndClip is owed.
    bool BeginClip() const;
    static void EndClip();

private:
    // Inserts at the position (already clamped) and lays out.
    void InsertItem(CUIListItem* item, size_t position);
    // The untyped half of the owning AddBasePositionableItemAtIndex: a new owned wrapper owns the node.
    void AddOwnedBasePositionableItemAtIndex(std::unique_ptr<CBasePositionableObject> node, unsigned index);
    // Takes the item at the index out of the order, leaving its node alone.
    CUIListItem* TakeItem(size_t index);
    // Keeps every item's index equal to its position.
    void RefreshIndices();
    int FindItem(const CUIListItem* item) const;
    // The centre of the list's area for a half size.
    CVec2 GetAreaCentre(CVec2 halfSize) const;

    IBasePointers* m_pPointers; // not owned
    CInput* m_pInput;           // not owned
    std::vector<std::shared_ptr<IUIListControllerBase>> m_controllers;
    std::vector<CUIListItem*> m_items; // children of the list; the node tree owns them
    CVec2 m_vScissorOffset;
    CVec2 m_vScissorSize;
};

template <class T> T* CUIList::AddItem(std::unique_ptr<T> item)
{
    return AddItemAtIndex(std::move(item), static_cast<unsigned>(m_items.size()));
}

template <class T> T* CUIList::AddItemAtIndex(std::unique_ptr<T> item, unsigned index)
{
    T* added = AddChild(std::move(item));
    CUIListItem* asItem = added;
    AddItemAtIndex(asItem, index);
    return added;
}

template <class T> T* CUIList::AddBasePositionableItem(std::unique_ptr<T> node)
{
    return AddBasePositionableItemAtIndex(std::move(node), static_cast<unsigned>(m_items.size()));
}

template <class T> T* CUIList::AddBasePositionableItemAtIndex(std::unique_ptr<T> node, unsigned index)
{
    T* added = node.get();
    AddOwnedBasePositionableItemAtIndex(std::move(node), index);
    return added;
}
