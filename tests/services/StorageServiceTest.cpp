// test-labels: threads
#include <string>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageStorage.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleStorage.h"
#include "ModuleServices.h"
#include "tests/Support/CaptureLog.h"

// Saving and loading a player's named files through the client's storage module, against the
// double: the replies carry every storage option the client's reply readers require.
namespace
{
class StorageServiceTest : public ModuleServicesTest
{
protected:
    BRModuleStorage* Storage() { return Modules()->Storage(); }
};
} // namespace

TEST_F(StorageServiceTest, SavesAndLoadsReadBackWithAllTheirStorageOptionsAndNoMissingKey)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    PlayAs(ann);
    CCaptureLog log;

    // The public statistics' upload: a buffered save of a public file with otherwise new options.
    SServiceOutcome<BRResponseStorageSaveBuffer> buffered;
    BRMessageStorageSaveBuffer upload;
    upload.filename = "PublicProfile.save";
    upload.data = "{\"version\":1.0}";
    upload.options.isPublic = true;
    Storage()->SaveBuffer(upload, Into(buffered));
    ASSERT_TRUE(Await(buffered));
    ASSERT_FALSE(buffered.error.has_value()) << buffered.error->m_sReason;
    EXPECT_TRUE(buffered.response.storage.success);
    EXPECT_TRUE(buffered.response.storage.storageOptions.isPublic);
    EXPECT_EQ(buffered.response.storage.storageOptions.render, "plain");
    EXPECT_EQ(buffered.response.storage.storageOptions.contentType, "application/json");

    // A private save with options of its own: they come back as they were given.
    SServiceOutcome<BRResponseStorageSave> saved;
    BRMessageStorageSave save;
    save.filename = "Notes.json";
    save.data = "{}";
    save.options.compress = true;
    save.options.expiresIn = 3600;
    save.options.render = "raw";
    save.options.contentType = "text/plain";
    save.options.corvel = true;
    Storage()->Save(save, Into(saved));
    ASSERT_TRUE(Await(saved));
    ASSERT_FALSE(saved.error.has_value()) << saved.error->m_sReason;
    const BRResponseStorageSaveStorageStorageOptions& given = saved.response.storage.storageOptions;
    EXPECT_FALSE(given.isPublic);
    EXPECT_TRUE(given.compress);
    EXPECT_EQ(given.expiresIn, 3600u);
    EXPECT_EQ(given.render, "raw");
    EXPECT_EQ(given.contentType, "text/plain");
    EXPECT_TRUE(given.corvel);

    // Both files load with the options they were saved with.
    struct SCase
    {
        const char* filename;
        bool isPublic;
        bool compress;
        uint64_t expiresIn;
        const char* render;
    };
    const SCase cases[] = {{"PublicProfile.save", true, false, 0, "plain"}, {"Notes.json", false, true, 3600, "raw"}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.filename);
        SServiceOutcome<BRResponseStorageLoad> loaded;
        BRMessageStorageLoad load{row.filename, ann.brapiID, true};
        Storage()->Load(load, Into(loaded));
        ASSERT_TRUE(Await(loaded));
        ASSERT_FALSE(loaded.error.has_value()) << loaded.error->m_sReason;
        EXPECT_TRUE(loaded.response.storage.success);
        EXPECT_EQ(loaded.response.storage.storageOptions.isPublic, row.isPublic);
        EXPECT_EQ(loaded.response.storage.storageOptions.compress, row.compress);
        EXPECT_EQ(loaded.response.storage.storageOptions.expiresIn, row.expiresIn);
        EXPECT_EQ(loaded.response.storage.storageOptions.render, row.render);
    }
    EXPECT_FALSE(log.HasLineContaining("object is missing key")) << "a reply lacked a key the client reads";
}
