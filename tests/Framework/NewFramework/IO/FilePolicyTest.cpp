#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/IO/FilePolicy.h"

namespace
{
std::vector<std::string> Describe(const CFilePolicy& policy)
{
    std::vector<std::string> items;
    for (const CFilePolicy::SPolicyItem& item : policy.GetPolicyItems())
        items.push_back(std::to_string(item.type) + ":" + std::to_string(item.location) + ":" + item.path);
    return items;
}
} // namespace

TEST(FilePolicyTest, AdditionsGoToTheFrontWithoutDuplicateChecks)
{
    CFilePolicy policy;
    EXPECT_EQ(policy.GetPolicyName(), "Unnamed");
    policy.AddLocation(eFileLocation_Asset);
    policy.AddPath(CFilePolicy::ePolicyItem_Archive, "/game/Assets/data.jet");
    policy.AddPath(CFilePolicy::ePolicyItem_Path, "/mods");
    policy.AddPath(CFilePolicy::ePolicyItem_Path, "/mods/");
    policy.AddLocation(eFileLocation_Cache);
    policy.AddLocation(eFileLocation_Cache);

    EXPECT_EQ(Describe(policy), (std::vector<std::string>{"1:1:", "1:1:", "2:-1:/mods/", "2:-1:/mods/",
                                                          "0:-1:/game/Assets/data.jet", "1:3:"}));
}

TEST(FilePolicyTest, WritableOnlyWithoutArchivesAndTheAssetLocation)
{
    struct SCase
    {
        const char* what;
        void (*build)(CFilePolicy&);
        bool writable;
    };
    const SCase cases[] = {
        {"fresh", [](CFilePolicy&) {}, false},
        {"cleared", [](CFilePolicy& p) { p.ClearPolicyItems(); }, true},
        {"documents and cache",
         [](CFilePolicy& p)
         {
             p.AddLocation(eFileLocation_Documents);
             p.AddLocation(eFileLocation_Cache);
         },
         true},
        {"a folder", [](CFilePolicy& p) { p.AddPath(CFilePolicy::ePolicyItem_Path, "/tmp/x"); }, true},
        {"the asset location",
         [](CFilePolicy& p)
         {
             p.AddLocation(eFileLocation_Documents);
             p.AddLocation(eFileLocation_Asset);
         },
         false},
        {"an archive",
         [](CFilePolicy& p)
         {
             p.AddLocation(eFileLocation_Cache);
             p.AddPath(CFilePolicy::ePolicyItem_Archive, "/a.zip");
         },
         false},
        {"cleared again",
         [](CFilePolicy& p)
         {
             p.AddLocation(eFileLocation_Asset);
             p.ClearPolicyItems();
         },
         true},
    };
    for (const SCase& row : cases)
    {
        CFilePolicy policy;
        row.build(policy);
        EXPECT_EQ(policy.IsWritable(), row.writable) << row.what;
    }
}

TEST(FilePolicyTest, CopiesCarryNameItemsAndWritability)
{
    CFilePolicy document;
    document.SetPolicyName("Document");
    document.AddLocation(eFileLocation_Documents);
    CFilePolicy cache;
    cache.SetPolicyName("Cache");
    cache.AddLocation(eFileLocation_Asset);

    cache = document;
    EXPECT_EQ(cache.GetPolicyName(), "Document");
    EXPECT_EQ(Describe(cache), Describe(document));
    EXPECT_TRUE(cache.IsWritable());
}
