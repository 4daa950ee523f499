#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleStorage.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/Modules/ModuleFixture.h"

// The storage module's operations: paths, bodies and typed replies.
namespace
{
const char kStored[] = "{\"storage\":{\"filename\":\"stats\",\"data\":\"ZA==\",\"success\":true,\"storageOptions\":{"
                       "\"isPublic\":true,\"compress\":false,\"decode\":false,\"reducedRedundancy\":false,"
                       "\"expiresIn\":0,\"render\":\"plain\",\"contentType\":\"application/json\",\"corvel\":false},"
                       "\"url\":\"u\",\"etag\":\"\\\"3\\\"\"}}";

class BRModuleStorageTest : public ModuleFixture
{
protected:
    static BRModuleStorage* Storage() { return BRManager::GetManager()->GetModules()->Storage(); }
    nlohmann::json SentData(size_t index) const { return nlohmann::json::parse(DataOf(index)); }
};
} // namespace

TEST_F(BRModuleStorageTest, EachOperationPostsItsRecordToItsPath)
{
    BRMessageStorageSave save{"a", "d", {}};
    BRMessageStorageSaveCloud saveCloud{"id", "d"};
    BRMessageStorageSaveBuffer buffer{"stats", "d", {}, "AWS:S3", 60000};
    BRMessageStorageLoad load{"a", "u-1", true};
    BRMessageStorageLoadCloud loadCloud{"id"};
    Storage()->Save(save, {});
    Storage()->SaveCloud(saveCloud, {});
    Storage()->SaveBuffer(buffer, {});
    Storage()->Load(load, {});
    Storage()->LoadCloud(loadCloud, {});
    const char* paths[] = {"/storage/save", "/storage/save/cloud", "/storage/save/buffer", "/storage/load",
                           "/storage/load/cloud"};
    ASSERT_EQ(http.sent.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(http.sent[i].request.m_sURL, std::string("https://api.test") + paths[i]);
        EXPECT_EQ(http.sent[i].request.m_eMethod, HTTP_POST);
    }
    const nlohmann::json buffered = SentData(2);
    EXPECT_EQ(buffered["options"]["render"], "plain");
    EXPECT_EQ(buffered["options"]["contentType"], "application/json");
    for (const char* flag : {"isPublic", "compress", "decode", "reducedRedundancy", "corvel"})
        EXPECT_EQ(buffered["options"][flag], false) << flag;
    EXPECT_EQ(buffered["storageEngine"], "AWS:S3");
    EXPECT_EQ(buffered["maximumBufferDuration"], 60000);
    EXPECT_EQ(SentData(3), nlohmann::json({{"filename", "a"}, {"owner", "u-1"}, {"includeBody", true}}));
    EXPECT_EQ(SentData(4), nlohmann::json({{"identifier", "id"}}));
    // Empty callbacks: the replies arrive and nothing is called.
    for (size_t i = 0; i < 5; ++i)
        http.Reply(i, 200, CScriptedHttp::SignedReply(kKey, kStored));
}

TEST_F(BRModuleStorageTest, RepliesArriveAsTheirRecords)
{
    std::optional<BRResponseStorageSave> saved;
    std::optional<BRResponseStorageLoad> loaded;
    bool failed = false;
    BRMessageStorageSaveCloud saveCloud{"id", "d"};
    BRMessageStorageLoad load{"a", "", false};
    BRMessageStorageSave save{"a", "d", {}};
    Storage()->SaveCloud(saveCloud,
                         [&saved](const BRError* error, BRResponseStorageSave response)
                         {
                             EXPECT_EQ(error, nullptr);
                             saved = response;
                         });
    Storage()->Load(load,
                    [&loaded](const BRError* error, BRResponseStorageLoad response)
                    {
                        EXPECT_EQ(error, nullptr);
                        loaded = response;
                    });
    Storage()->Save(save,
                    [&failed](const BRError* error, BRResponseStorageSave response)
                    {
                        ASSERT_NE(error, nullptr);
                        EXPECT_EQ(error->m_type, BRERROR_SERVICE);
                        EXPECT_TRUE(response.storage.filename.empty());
                        failed = true;
                    });
    http.Reply(0, 200, CScriptedHttp::SignedReply(kKey, kStored));
    http.Reply(1, 200, CScriptedHttp::SignedReply(kKey, kStored));
    http.Reply(2, 500, "{\"error\":{\"type\":\"ERR_X\",\"details\":{\"reason\":\"r\",\"fix\":\"\"}}}");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->storage.filename, "stats");
    EXPECT_EQ(saved->storage.etag, "\"3\"");
    EXPECT_TRUE(saved->storage.storageOptions.isPublic);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->storage.data, "ZA==");
    EXPECT_EQ(loaded->storage.storageOptions.contentType, "application/json");
    EXPECT_TRUE(failed);
}
