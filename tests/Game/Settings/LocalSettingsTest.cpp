// The device's local settings record.
#include "Game/Settings/LocalSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Serialization/ArchiveUtilities.h"
#include "Framework/NewFramework/Serialization/JSONArchive.h"
#include "Framework/NewFramework/Utilities/Checksums.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GlobalGameValues.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class LocalSettingsTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }

    void WriteSettingsFile(const std::string& text)
    {
        std::unique_ptr<IFile> file(fileIO.OpenFile(c_LocalSettingsFile, fileIO.m_documentPolicy, eFileOpenMode_Write));
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->WriteString(text, IFile::eWriteSync_Force));
    }

    OSXFileIO fileIO;
};
} // namespace

TEST_F(LocalSettingsTest, MissingMusicAndSfxReadAsOnEvenWhenTheRecordHeldOff)
{
    LocalSettings settings;
    settings.m_bMusic = false;
    settings.m_bSFX = false;
    settings.m_uAnalyticsThrottle = 42;
    ASSERT_TRUE((decrypt_and_deserialize<JSONArchive>(settings, R"({"version":1.0,"":{"SyncClock":7}})", true)));
    EXPECT_TRUE(settings.m_bMusic);
    EXPECT_TRUE(settings.m_bSFX);
    // Other keys that are absent keep what the record held.
    EXPECT_EQ(settings.m_uAnalyticsThrottle, 42u);
    EXPECT_EQ(settings.m_uSyncClock, 7u);
}

TEST_F(LocalSettingsTest, EveryKeyIsReadAndNullKeepsTheField)
{
    LocalSettings settings;
    settings.m_bSeenAgeGate = true;
    ASSERT_TRUE((decrypt_and_deserialize<JSONArchive>(
        settings,
        R"({"version":1.0,"":{"Music":false,"SFX":false,"AnalyticsThrottle":150,"SyncClock":12345678901,"SeenAgeGate":null}})",
        true)));
    EXPECT_FALSE(settings.m_bMusic);
    EXPECT_FALSE(settings.m_bSFX);
    EXPECT_EQ(settings.m_uAnalyticsThrottle, 150u);
    EXPECT_EQ(settings.m_uSyncClock, 12345678901ull);
    EXPECT_TRUE(settings.m_bSeenAgeGate);
}

TEST_F(LocalSettingsTest, TheFileRoundTripsThroughTheDocumentPolicy)
{
    EXPECT_FALSE(LocalSettings::DoesLocalSettingsFileExist(&fileIO));
    LocalSettings written;
    written.m_bMusic = false;
    written.m_uAnalyticsThrottle = 9;
    written.m_bSeenAgeGate = true;
    std::string stored;
    ASSERT_TRUE((encrypt_and_serialize<JSONArchive>(written, stored)));
    WriteSettingsFile(stored);
    EXPECT_TRUE(LocalSettings::DoesLocalSettingsFileExist(&fileIO));

    LocalSettings read;
    ASSERT_TRUE(LocalSettings::ReadLocalSettingsFile(&fileIO, read));
    EXPECT_FALSE(read.m_bMusic);
    EXPECT_TRUE(read.m_bSFX);
    EXPECT_EQ(read.m_uAnalyticsThrottle, 9u);
    EXPECT_TRUE(read.m_bSeenAgeGate);
}

TEST_F(LocalSettingsTest, ATamperedFileIsRefusedAndTheRecordKeepsItsValues)
{
    LocalSettings written;
    written.m_uAnalyticsThrottle = 9;
    std::string stored;
    ASSERT_TRUE((encrypt_and_serialize<JSONArchive>(written, stored)));
    stored.back() = static_cast<char>(stored.back() ^ 1);
    WriteSettingsFile(stored);

    CCaptureLog log;
    LocalSettings read;
    read.m_bMusic = false;
    EXPECT_FALSE(LocalSettings::ReadLocalSettingsFile(&fileIO, read));
    EXPECT_TRUE(log.HasLineEndingWith("Invalid File"));
    EXPECT_FALSE(read.m_bMusic);
    EXPECT_EQ(read.m_uAnalyticsThrottle, 0u);
    EXPECT_FALSE(LocalSettings::ReadLocalSettingsFile(nullptr, read));
}

TEST_F(LocalSettingsTest, AChecksumWithNonHexDigitsIsAMismatchEvenWhenItsLeadingDigitsWouldMatch)
{
    // A body whose checksum has four leading zero digits: its low four digits, followed by
    // letters that are no hex digits, would read as the whole checksum if reading stopped there.
    std::string plain;
    uint32_t checksum = 0xffffffffu;
    for (int clock = 0; clock < 4000000 && (checksum >> 16) != 0; ++clock)
    {
        plain = StringHelper::Format(R"({"version":1.0,"":{"Music":false,"SyncClock":%d}})", clock);
        checksum = GetCRCFromData(plain.data(), plain.size());
    }
    ASSERT_EQ(checksum >> 16, 0u);
    std::string stored = LocalDataFormat::Wrap(plain);
    ASSERT_EQ(stored.substr(6, 4), "0000");
    stored.replace(6, 8, stored.substr(10, 4) + "zzzz");
    WriteSettingsFile(stored);

    CCaptureLog log;
    LocalSettings read;
    EXPECT_FALSE(decrypt_and_deserialize(read, &fileIO, c_LocalSettingsFile, fileIO.m_documentPolicy, true));
    EXPECT_TRUE(log.HasLineEndingWith("Invalid File"));
    EXPECT_TRUE(read.m_bMusic) << "the defaults stand";
}

TEST_F(LocalSettingsTest, TheFileReaderNeedsFileAccessAndAnExistingFile)
{
    CCaptureLog log;
    LocalSettings read;
    read.m_bSFX = false;
    EXPECT_FALSE(decrypt_and_deserialize(read, nullptr, c_LocalSettingsFile, fileIO.m_documentPolicy, true));
    EXPECT_TRUE(log.HasLineContaining(
        "Couldn't load file local.settings: No file manager has been set in CJSONWrapper instance."));
    EXPECT_FALSE(decrypt_and_deserialize(read, &fileIO, c_LocalSettingsFile, fileIO.m_documentPolicy, true));
    EXPECT_FALSE(read.m_bSFX) << "nothing was read";

    // Plain text without the tag is read as it is; a key it lacks keeps its value.
    WriteSettingsFile(R"({"version":1.0,"":{"SFX":false,"AnalyticsThrottle":5}})");
    read.m_uSyncClock = 3;
    ASSERT_TRUE(decrypt_and_deserialize(read, &fileIO, c_LocalSettingsFile, fileIO.m_documentPolicy, true));
    EXPECT_TRUE(read.m_bMusic);
    EXPECT_FALSE(read.m_bSFX);
    EXPECT_EQ(read.m_uAnalyticsThrottle, 5u);
    EXPECT_EQ(read.m_uSyncClock, 3u);
}
