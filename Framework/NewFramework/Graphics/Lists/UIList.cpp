#include "Framework/NewFramework/Graphics/Lists/UIList.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Lists/UIListControllerBase.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Math/Collision/HitTests.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
CVec2 PositionOf(const CBasePositionableObject& node)
{
    const CVec3 position = node.GetPosConcat();
    return CVec2(position.x, position.y);
}

// Where the first cell's centre lies against the list's position, on one axis.
float GridOffset(SPRITE_ALIGNMENT alignment, SPRITE_ALIGNMENT before, SPRITE_ALIGNMENT after, float count, float cell)
{
    if (alignment == SPRITE_ALIGNMENT_CENTRE)
        return -(count - 1.0f) * cell / 2.0f;
    if (alignment == after)
        return -cell * (count - 0.5f);
    if (alignment == before)
        return cell / 2.0f;
    return 0.0f;
}

// The scissor's edge against the list's position, on one axis.
float ScissorEdge(SPRITE_ALIGNMENT alignment, SPRITE_ALIGNMENT after, float size)
{
    if (alignment == after)
        return -size;
    if (alignment == SPRITE_ALIGNMENT_CENTRE)
        return -size / 2.0f;
    return 0.0f;
}
} // namespace

CUIList::CUIList(IBasePointers* pointers, CVec2 position, CVec2 size)
    : m_pPointers(pointers), m_pInput(pointers ? pointers->m_pInput : nullptr)
{
    SetXY(position);
    SetWH(size);
}

CUIList::~CUIList()
{
    DeleteChildren();
}

// --- Items ---

void CUIList::InsertItem(CUIListItem* item, size_t position)
{
    if (!item)
    {
        LOG_ERROR("Tried to add a null item to a list");
        return;
    }
    AddChild(item);
    item->m_pList = this;
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position), item);
    UpdateLayout();
}

void CUIList::AddItem(CUIListItem* item)
{
    InsertItem(item, m_items.size());
}

void CUIList::AddItemAtIndex(CUIListItem* item, unsigned index)
{
    InsertItem(item, std::min<size_t>(index, m_items.size()));
}

void CUIList::AddBasePositionableItem(CBasePositionableObject* node)
{
    AddBasePositionableItemAtIndex(node, static_cast<unsigned>(m_items.size()));
}

void CUIList::AddBasePositionableItemAtIndex(CBasePositionableObject* node, unsigned index)
{
    auto* wrapper = new CUIListItem(CVec2(0.0f, 0.0f));
    wrapper->AddChild(node);
    AddItemAtIndex(wrapper, index);
}

void CUIList::AddOwnedBasePositionableItemAtIndex(std::unique_ptr<CBasePositionableObject> node, unsigned index)
{
    auto wrapper = std::make_unique<CUIListItem>(CVec2(0.0f, 0.0f));
    wrapper->AddChild(std::move(node));
    AddItemAtIndex(std::move(wrapper), index);
}

CUIListItem* CUIList::GetItem(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[index];
}

void CUIList::SortItems(std::function<bool(const CUIListItem*, const CUIListItem*)> less)
{
    if (less)
        std::stable_sort(m_items.begin(), m_items.end(), less);
    UpdateLayout();
}

CUIListItem* CUIList::TakeItem(size_t index)
{
    CUIListItem* item = m_items[index];
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    item->m_pList = nullptr;
    item->m_iIndex = -1;
    RefreshIndices();
    return item;
}

int CUIList::FindItem(const CUIListItem* item) const
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    return found == m_items.end() ? -1 : static_cast<int>(found - m_items.begin());
}

void CUIList::RemoveItem(int index, bool relayout)
{
    if (!GetItem(index))
        return;
    TakeItem(static_cast<size_t>(index));
    if (relayout)
        UpdateLayout();
}

void CUIList::RemoveItem(CUIListItem* item, bool relayout)
{
    RemoveItem(FindItem(item), relayout);
}

void CUIList::DeleteItem(int index, bool relayout)
{
    if (!GetItem(index))
        return;
    delete TakeItem(static_cast<size_t>(index));
    if (relayout)
        UpdateLayout();
}

void CUIList::DeleteItem(CUIListItem* item, bool relayout)
{
    const int index = FindItem(item);
    if (index >= 0)
        delete TakeItem(static_cast<size_t>(index));
    if (relayout)
        UpdateLayout();
}

void CUIList::DeleteItems(bool childrenFirst)
{
    std::vector<CUIListItem*> items;
    items.swap(m_items);
    for (CUIListItem* item : items)
    {
        if (childrenFirst)
            item->DeleteChildren();
        delete item;
    }
    UpdateLayout();
}

void CUIList::RefreshIndices()
{
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->m_iIndex = static_cast<int>(i);
}

// --- Controllers ---

void CUIList::AddController(std::shared_ptr<IUIListControllerBase> controller)
{
    if (!controller)
        return;
    m_controllers.push_back(controller);
    controller->ApplyControllerEffects(this);
}

void CUIList::SetDeceleration(float pointsPerSecondSquared)
{
    for (const std::shared_ptr<IUIListControllerBase>& controller : m_controllers)
        controller->SetDeceleration(pointsPerSecondSquared);
}

// --- Geometry ---

CVec2 CUIList::GetMaxRowColumnSize() const
{
    const float n = static_cast<float>(m_items.size());
    const float maxColumns = static_cast<float>(m_iMaxColumns);
    const float maxRows = static_cast<float>(m_iMaxRows);
    if (!m_bVertical)
    {
        float columns = maxColumns;
        if (maxColumns == 0.0f && maxRows != 0.0f)
            columns = std::ceil(n / maxRows);
        if (columns == 0.0f)
            return CVec2(n, 1.0f);
        return CVec2(std::min(n, columns), std::ceil(n / columns));
    }
    float rows = maxRows;
    if (maxRows == 0.0f && maxColumns != 0.0f)
        rows = std::ceil(n / maxColumns);
    if (rows == 0.0f)
        return CVec2(1.0f, n);
    return CVec2(std::ceil(n / rows), std::min(n, rows));
}

CVec2 CUIList::GetContentsWH() const
{
    return GetMaxRowColumnSize() * m_vCellSize;
}

void CUIList::SetWH(CVec2 size)
{
    if (size == GetWH())
        return;
    CBasePositionableObject::SetWH(size);
    UpdateLayout();
}

void CUIList::SetW(float w)
{
    if (w == GetW())
        return;
    CBasePositionableObject::SetW(w);
    UpdateLayout();
}

void CUIList::SetH(float h)
{
    if (h == GetH())
        return;
    CBasePositionableObject::SetH(h);
    UpdateLayout();
}

void CUIList::SetAlignmentX(SPRITE_ALIGNMENT alignment)
{
    if (alignment == m_eAlignmentX)
        return;
    CBasePositionableObject::SetAlignmentX(alignment);
    UpdateLayout();
}

void CUIList::SetAlignmentY(SPRITE_ALIGNMENT alignment)
{
    if (alignment == m_eAlignmentY)
        return;
    CBasePositionableObject::SetAlignmentY(alignment);
    UpdateLayout();
}

void CUIList::SetAlignmentXY(SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY)
{
    if (alignmentX == m_eAlignmentX && alignmentY == m_eAlignmentY)
        return;
    CBasePositionableObject::SetAlignmentXY(alignmentX, alignmentY);
    UpdateLayout();
}

void CUIList::UpdateLayout()
{
    // The grid's size and its offset from the alignment.
    const CVec2 grid = GetMaxRowColumnSize();
    const float offsetX =
        GridOffset(m_eAlignmentX, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_RIGHT, grid.x, m_vCellSize.x);
    const float offsetY =
        GridOffset(m_eAlignmentY, SPRITE_ALIGNMENT_TOP, SPRITE_ALIGNMENT_BOTTOM, grid.y, m_vCellSize.y);
    const int columns = static_cast<int>(grid.x);
    const int rows = static_cast<int>(grid.y);

    for (size_t i = 0; i < m_items.size(); ++i)
    {
        // The item's column and row.
        const int index = static_cast<int>(i);
        int column = 0;
        int row = 0;
        if (!m_bVertical)
        {
            column = columns == 0 ? index : index % columns;
            row = columns == 0 ? 0 : index / columns;
        }
        else
        {
            column = rows == 0 ? 0 : index / rows;
            row = rows == 0 ? index : index % rows;
        }
        // Its home position in the grid.
        const CVec2 home(static_cast<float>(column) * m_vCellSize.x + offsetX,
                         static_cast<float>(row) * m_vCellSize.y + offsetY);
        m_items[i]->SetXY(home);
        m_items[i]->m_vHomePosition = home;
    }

    // Let the controllers move the items, then refresh what the items know.
    for (size_t i = 0; i < m_controllers.size(); ++i)
        m_controllers[i]->ApplyControllerEffects(this);
    UpdateItemInfo();
}

void CUIList::UpdateItemInfo()
{
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        m_items[i]->m_iIndex = static_cast<int>(i);
        m_items[i]->m_bInListArea = ItemInListArea(static_cast<int>(i));
    }
}

CVec2 CUIList::GetAreaCentre(CVec2 halfSize) const
{
    return PositionOf(*this) + GetAlignedBoxCentreOffset(m_eAlignmentX, m_eAlignmentY, halfSize);
}

bool CUIList::ItemInListArea(int index) const
{
    const CUIListItem* item = GetItem(index);
    if (!item)
    {
        BR_ASSERT(false, StringHelper::Format("List item at %i is NULL", index).c_str());
        return false;
    }
    const CVec2 itemHalf(std::max(m_vCellSize.x, item->m_vExtent.x) / 2.0f,
                         std::max(m_vCellSize.y, item->m_vExtent.y) / 2.0f);
    const CVec2 listHalf = m_vHalfSize * m_vScale;
    const CVec2 distance = PositionOf(*item) - GetAreaCentre(listHalf);
    return std::fabs(distance.x) <= itemHalf.x + listHalf.x && std::fabs(distance.y) <= itemHalf.y + listHalf.y;
}

bool CUIList::ItemInListArea(CBasePositionableObject* node, CVec2 size) const
{
    if (!node)
        return false;
    const CVec2 reach = size / 2.0f + m_vHalfSize * m_vScale;
    const CVec2 offset = GetAlignedBoxCentreOffset(m_eAlignmentX, m_eAlignmentY, reach);
    const CVec2 d = PositionOf(*node) - PositionOf(*this);
    return offset.x - reach.x <= d.x && d.x <= offset.x + reach.x && offset.y - reach.y <= d.y &&
           d.y <= offset.y + reach.y;
}

bool CUIList::HitTest(CVec2 point) const
{
    return PointWithinScaledArea(point, GetAreaCentre(m_vHalfSize), m_vHalfSize, 1.0f);
}

int CUIList::HitTestItems(CVec2 point, float scale) const
{
    if (!HitTest(point))
        return -1;
    int best = -1;
    float bestDistance = 1e37f;
    const CVec2 reach = m_vCellSize * scale;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        if (!ItemInListArea(static_cast<int>(i)))
            continue;
        const CVec2 d = point - PositionOf(*m_items[i]);
        if (!(std::fabs(d.x) < reach.x && std::fabs(d.y) < reach.y))
            continue;
        const float distance = d.Length();
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int CUIList::GetNearestItem(CVec2 point) const
{
    int best = -1;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        const float distance = (point - PositionOf(*m_items[i])).LengthSquared();
        if (best < 0 || distance < bestDistance)
        {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void CUIList::AdjustRestrictedScroll(CVec2& maximum, CVec2& minimum) const
{
    const CVec2 spare = (GetContentsWH() - GetWH()) / 2.0f;
    if (m_eAlignmentX == SPRITE_ALIGNMENT_RIGHT)
    {
        maximum.x += spare.x;
        minimum.x += spare.x;
    }
    else if (m_eAlignmentX == SPRITE_ALIGNMENT_LEFT)
    {
        maximum.x -= spare.x;
        minimum.x -= spare.x;
    }
    if (m_eAlignmentY == SPRITE_ALIGNMENT_BOTTOM)
    {
        maximum.y += spare.y;
        minimum.y += spare.y;
    }
    else if (m_eAlignmentY == SPRITE_ALIGNMENT_TOP)
    {
        maximum.y -= spare.y;
        minimum.y -= spare.y;
    }
}

void CUIList::SetScissor(bool on, CVec2 offset, CVec2 size)
{
    m_bScissor = on;
    m_vScissorOffset = offset;
    m_vScissorSize = size;
}

// --- Per frame ---

void CUIList::Input(const SGameTime& time, bool itemsToo)
{
    if (!m_bEnabled)
        return;
    // By index: an item or controller may change the list while it is told.
    if (itemsToo)
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            m_items[i]->Input(time);
    }
    for (size_t i = 0; i < m_controllers.size(); ++i)
        m_controllers[i]->Input(this, time);
}

void CUIList::Process(const SGameTime& time)
{
    for (size_t i = 0; i < m_controllers.size(); ++i)
        m_controllers[i]->Process(this, time);
    for (size_t i = 0; i < m_controllers.size(); ++i)
        m_controllers[i]->ApplyControllerEffects(this);
    UpdateItemInfo();
}

void CUIList::Draw(bool drawChildren)
{
    const bool clipped = BeginClip();
    CBasePositionableObject::Draw(drawChildren);
    if (clipped)
        EndClip();
}

bool CUIList::BeginClip() const
{
    if (!m_bScissor)
        return false;
    const CVec2 position = PositionOf(*this);
    const float x = position.x + ScissorEdge(m_eAlignmentX, SPRITE_ALIGNMENT_RIGHT, GetW()) + m_vScissorOffset.x;
    const float y = position.y + ScissorEdge(m_eAlignmentY, SPRITE_ALIGNMENT_BOTTOM, GetH()) + m_vScissorOffset.y;
    CRenderSystem::BeginScissor(x, y, m_vScissorSize.x, m_vScissorSize.y);
    return true;
}

void CUIList::EndClip()
{
    CRenderSystem::EndScissor();
}

void CUIList::_DeleteChildrenInternal()
{
    m_items.clear();
    UpdateLayout();
}

void CUIList::SetItemHomePosition(CUIListItem& item, const CVec2& position)
{
    item.m_vHomePosition = position;
}
