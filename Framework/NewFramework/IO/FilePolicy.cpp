#include "Framework/NewFramework/IO/FilePolicy.h"

void CFilePolicy::SetPolicyName(const std::string& name)
{
    m_sName = name;
}

void CFilePolicy::AddLocation(eFileLocation location)
{
    SPolicyItem item;
    item.type = ePolicyItem_Location;
    item.location = location;
    m_items.insert(m_items.begin(), item);
    UpdateWritePermissions();
}

void CFilePolicy::AddPath(ePolicyItemType type, const std::string& path)
{
    SPolicyItem item;
    item.type = type;
    item.location = eFileLocation_None;
    item.path = path;
    if (type == ePolicyItem_Path && (item.path.empty() || item.path.back() != '/'))
        item.path += '/';
    m_items.insert(m_items.begin(), item);
    UpdateWritePermissions();
}

void CFilePolicy::ClearPolicyItems()
{
    m_items.clear();
    UpdateWritePermissions();
}

void CFilePolicy::UpdateWritePermissions()
{
    m_bWritable = true;
    for (const SPolicyItem& item : m_items)
    {
        if (item.type == ePolicyItem_Archive ||
            (item.type == ePolicyItem_Location && item.location == eFileLocation_Asset))
        {
            m_bWritable = false;
            return;
        }
    }
}
