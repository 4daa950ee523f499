#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

#include <algorithm>

CBasePositionableObject::CBasePositionableObject() : m_matrix(1) {}

CBasePositionableObject::~CBasePositionableObject()
{
    for (CBasePositionableObject* child : m_children)
    {
        child->m_pParent = nullptr;
        child->FlagDirty();
    }
    m_children.clear();
    if (m_pParent)
        m_pParent->RemoveChild(this);
}

void CBasePositionableObject::DeleteChildren()
{
    std::vector<CBasePositionableObject*> children;
    children.swap(m_children);
    for (CBasePositionableObject* child : children)
    {
        child->m_pParent = nullptr;
        child->DeleteChildren();
        delete child;
    }
}

void CBasePositionableObject::SetParent(CBasePositionableObject* parent)
{
    if (parent == m_pParent)
        return;
    if (m_pParent)
        m_pParent->RemoveChild(this);
    if (parent)
        parent->AddChild(this);
    FlagDirty();
}

void CBasePositionableObject::AddChild(CBasePositionableObject* child)
{
    if (!child)
        return;
    if (child->m_pParent)
        child->m_pParent->RemoveChild(child);
    child->m_pParent = this;
    child->FlagDirty();
    m_children.push_back(child);
}

void CBasePositionableObject::RemoveChild(CBasePositionableObject* node)
{
    if (!node)
        return;
    auto found = std::find(m_children.begin(), m_children.end(), node);
    if (found == m_children.end())
        return;
    m_children.erase(found);
    node->m_pParent = nullptr;
    node->FlagDirty();
}

void CBasePositionableObject::SetXY(CVec2 position)
{
    m_vPosition.x = position.x;
    m_vPosition.y = position.y;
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

void CBasePositionableObject::MoveX(float dx)
{
    m_vPosition.x += dx;
    FlagDirty();
}

void CBasePositionableObject::SetScaleY(float scaleY)
{
    m_vScale.y = scaleY;
    FlagDirty();
}

void CBasePositionableObject::SetWH(CVec2 size)
{
    m_vSize = size;
    m_vHalfSize = size / 2.0f;
}

void CBasePositionableObject::FlagDirty()
{
    if (m_bDirty)
        return;
    m_bDirty = true;
    for (CBasePositionableObject* child : m_children)
        child->FlagDirty();
}
