#include <gtest/gtest.h>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageStorage.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"
#include "tests/Support/CaptureLog.h"

// The storage service's records and the file record of storage replies, as JSON text.
namespace
{
class BRMessageStorageTest : public ::testing::Test
{
protected:
    void SetUp() override { CLogging::DestroySingleton(); }
    void TearDown() override { CLogging::DestroySingleton(); }
};

const char kDefaultOptions[] = "{\"compress\":false,\"contentType\":\"application/json\",\"corvel\":false,"
                               "\"decode\":false,\"expiresIn\":0,\"isPublic\":false,\"reducedRedundancy\":false,"
                               "\"render\":\"plain\"}";
} // namespace

TEST_F(BRMessageStorageTest, RequestsWriteTheirKeysWithPlainJsonDefaults)
{
    EXPECT_EQ(BRJSON::Serialise(BRMessageStorageSaveOptions()), kDefaultOptions);
    EXPECT_EQ(BRJSON::Serialise(BRMessageStorageSave{"f.json", "ZGF0YQ==", {}}),
              std::string("{\"data\":\"ZGF0YQ==\",\"filename\":\"f.json\",\"options\":") + kDefaultOptions + "}");

    BRMessageStorageSaveBuffer buffered{"stats", "eA==", {}, "AWS:S3", 3600000};
    buffered.options.isPublic = true;
    EXPECT_EQ(BRJSON::Serialise(buffered),
              "{\"data\":\"eA==\",\"filename\":\"stats\",\"maximumBufferDuration\":3600000,\"options\":{\"compress\":"
              "false,\"contentType\":\"application/json\",\"corvel\":false,\"decode\":false,\"expiresIn\":0,"
              "\"isPublic\":true,\"reducedRedundancy\":false,\"render\":\"plain\"},\"storageEngine\":\"AWS:S3\"}");

    EXPECT_EQ(BRJSON::Serialise(BRMessageStorageLoad{"f.json", "u-1", true}),
              "{\"filename\":\"f.json\",\"includeBody\":true,\"owner\":\"u-1\"}");
    EXPECT_EQ(BRJSON::Serialise(BRMessageStorageLoad{"f.json", "", false}),
              "{\"filename\":\"f.json\",\"includeBody\":false,\"owner\":\"\"}");
    EXPECT_EQ(BRJSON::Serialise(BRMessageStorageSaveCloud{"id", "d"}), "{\"data\":\"d\",\"identifier\":\"id\"}");
    EXPECT_EQ(BRJSON::Serialise(BRMessageStorageLoadCloud{"id"}), "{\"identifier\":\"id\"}");
}

TEST_F(BRMessageStorageTest, RequestsReadBackWhatTheyWrote)
{
    BRMessageStorageSaveBuffer sent{"stats", "eA==", {}, "AWS:S3", 42};
    sent.options.corvel = true;
    BRMessageStorageSaveBuffer read;
    ASSERT_TRUE(BRJSON::TryParse(read, BRJSON::Serialise(sent)));
    EXPECT_EQ(read.filename, "stats");
    EXPECT_EQ(read.storageEngine, "AWS:S3");
    EXPECT_EQ(read.maximumBufferDuration, 42u);
    EXPECT_TRUE(read.options.corvel);

    BRMessageStorageLoad load;
    ASSERT_TRUE(BRJSON::TryParse(load, BRJSON::Serialise(BRMessageStorageLoad{"f", "o", true})));
    EXPECT_EQ(load.owner, "o");
    EXPECT_TRUE(load.includeBody);
}

TEST_F(BRMessageStorageTest, StoredFileReplyWithoutCorvelStillReadsUrlAndEtag)
{
    CCaptureLog log;
    BRResponseStorageSave reply;
    const std::string text = "{\"storage\":{\"filename\":\"f\",\"data\":\"d\",\"success\":true,\"storageOptions\":{"
                             "\"isPublic\":true,\"compress\":false,\"decode\":false,\"reducedRedundancy\":false,"
                             "\"expiresIn\":5,\"render\":\"plain\",\"contentType\":\"c\"},\"url\":\"u\",\"etag\":"
                             "\"\\\"e1\\\"\"}}";
    EXPECT_FALSE(BRJSON::TryParse(reply, text));
    EXPECT_FALSE(reply.storage.storageOptions.corvel);
    EXPECT_TRUE(reply.storage.storageOptions.isPublic);
    EXPECT_EQ(reply.storage.url, "u");
    EXPECT_EQ(reply.storage.etag, "\"e1\"");
    EXPECT_TRUE(log.HasLineContaining("corvel"));
}

TEST_F(BRMessageStorageTest, LoadReplyReadsItsOptionsInLoadOrder)
{
    BRResponseStorageLoad reply;
    const std::string text = "{\"storage\":{\"filename\":\"f\",\"data\":\"d\",\"success\":true,\"storageOptions\":"
                             "{\"isPublic\":false,\"compress\":true,\"decode\":false,\"reducedRedundancy\":false,"
                             "\"contentType\":\"c\",\"render\":\"r\",\"corvel\":true,\"expiresIn\":9},\"url\":\"u\","
                             "\"etag\":\"e\"}}";
    ASSERT_TRUE(BRJSON::TryParse(reply, text));
    EXPECT_TRUE(reply.storage.storageOptions.compress);
    EXPECT_EQ(reply.storage.storageOptions.render, "r");
    EXPECT_EQ(reply.storage.storageOptions.expiresIn, 9u);
    EXPECT_EQ(reply.storage.data, "d");

    BRResponseStorageSave missing;
    CCaptureLog log;
    EXPECT_FALSE(BRJSON::TryParse(missing, std::string("{\"other\":{}}")));
    EXPECT_TRUE(log.HasLineContaining("object has no member called 'storage'"));
}

TEST_F(BRMessageStorageTest, FileRecordReadsAsTheClientNeedsIt)
{
    struct SCase
    {
        const char* name;
        const char* storage;
        bool read;
        const char* url;
        const char* etag;
        const char* log;
    } cases[] = {
        {"failed operation stops after success", "{\"filename\":\"f\",\"success\":false}", true, "", "", nullptr},
        {"null url reads as empty",
         "{\"filename\":\"f\",\"success\":true,\"data\":\"d\",\"url\":null,\"etag\":\"t\",\"storageOptions\":{"
         "\"isPublic\":false,\"compress\":false,\"decode\":false,\"reducedRedundancy\":false}}",
         true, "", "t", nullptr},
        {"missing etag", "{\"filename\":\"f\",\"success\":true,\"data\":\"d\",\"url\":\"u\",\"storageOptions\":{}}",
         false, "u", "", "object has no member called 'etag'"},
        {"numeric data", "{\"filename\":\"f\",\"success\":true,\"data\":5,\"url\":\"u\",\"etag\":\"t\"}", false, "", "",
         nullptr},
        {"options missing a flag",
         "{\"filename\":\"f\",\"success\":true,\"data\":null,\"url\":\"u\",\"etag\":\"t\",\"storageOptions\":{"
         "\"isPublic\":false,\"compress\":false,\"decode\":false}}",
         false, "u", "t", "object has no member called 'reducedRedundancy'"},
    };
    for (const SCase& c : cases)
    {
        CCaptureLog log;
        BRMessageResponseFile record;
        EXPECT_EQ(BRJSON::TryParse(record, std::string("{\"storage\":") + c.storage + "}"), c.read) << c.name;
        EXPECT_EQ(record.storage.filename, "f") << c.name;
        EXPECT_EQ(record.storage.url, c.url) << c.name;
        EXPECT_EQ(record.storage.etag, c.etag) << c.name;
        EXPECT_FALSE(record.notModified) << c.name;
        if (c.log)
        {
            EXPECT_TRUE(log.HasLineContaining(c.log)) << c.name;
        }
    }
}

TEST_F(BRMessageStorageTest, FileRecordOptionsKeepTheirOwnExpiry)
{
    BRMessageResponseFile record;
    record.storage.storageOptions.expiresIn = 77;
    ASSERT_TRUE(BRJSON::TryParse(record, std::string("{\"storage\":{\"filename\":\"f\",\"success\":true,\"data\":"
                                                     "\"\",\"url\":\"\",\"etag\":\"\",\"storageOptions\":{\"isPublic\":"
                                                     "true,\"compress\":false,\"decode\":false,\"reducedRedundancy\":"
                                                     "true,\"expiresIn\":5}}}")));
    EXPECT_EQ(record.storage.storageOptions.expiresIn, 77u);
    EXPECT_TRUE(record.storage.storageOptions.isPublic);
    EXPECT_TRUE(record.storage.storageOptions.reducedRedundancy);
    EXPECT_EQ(BRJSON::Serialise(record.storage.storageOptions),
              "{\"compress\":false,\"decode\":false,\"expiresIn\":77,\"isPublic\":true,\"reducedRedundancy\":true}");
}
