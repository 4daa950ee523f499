#pragma once

#include <string>
#include <vector>

#include "Framework/NewFramework/IO/FileIOTypes.h"

// An ordered list of places in which the file access looks for a name: registered archives,
// storage locations and folder paths. A copyable value; callers pass it to every operation.
class CFilePolicy
{
public:
    enum ePolicyItemType : int
    {
        ePolicyItem_Archive = 0,
        ePolicyItem_Location = 1,
        ePolicyItem_Path = 2,
    };

    struct SPolicyItem
    {
        ePolicyItemType type = ePolicyItem_Location;
        eFileLocation location = eFileLocation_None; // only for storage locations
        std::string path;                            // the archive's registered full path, or a folder ending in "/"
    };

    CFilePolicy() = default;

    void SetPolicyName(const std::string& name);
    const std::string& GetPolicyName() const { return m_sName; }

    // Each addition goes to the front, so the place added last is searched first. Nothing
    // checks for duplicates.
    void AddLocation(eFileLocation location);
    // Folder paths get a trailing "/"; archives are added with the path they were registered under.
    void AddPath(ePolicyItemType type, const std::string& path);
    void ClearPolicyItems();

    // The places in search order.
    const std::vector<SPolicyItem>& GetPolicyItems() const { return m_items; }
    // True when no place is read-only (no archive, no asset location); an empty policy is writable.
    bool IsWritable() const { return m_bWritable; }
    void UpdateWritePermissions();

private:
    std::string m_sName = "Unnamed";
    std::vector<SPolicyItem> m_items;
    bool m_bWritable = false;
};
