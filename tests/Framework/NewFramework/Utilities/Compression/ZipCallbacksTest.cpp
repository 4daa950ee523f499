// Split archives: numbered parts read as one stream.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Framework/NewFramework/Utilities/Compression/UnzippedFile.h"
#include "Framework/NewFramework/Utilities/Compression/ZipArchive.h"
#include "Framework/NewFramework/Utilities/Compression/ZipArchiveManager.h"
#include "Framework/NewFramework/Utilities/Compression/ZipCallbacks.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/ZipBuilder.h"

namespace
{
// Writes the archive as three parts "<path>.0001" to "<path>.0003" of the given sizes (the last
// takes the rest); returns the whole archive's bytes.
std::string SplitIntoThree(const std::string& zipPath, const std::string& splitPath, size_t first, size_t second)
{
    std::string bytes = ReadWholeFile(zipPath);
    const std::string parts[] = {bytes.substr(0, first), bytes.substr(first, second), bytes.substr(first + second)};
    for (int i = 0; i < 3; ++i)
    {
        std::ofstream out(splitPath + ".000" + std::to_string(i + 1), std::ios::binary);
        out << parts[i];
    }
    return bytes;
}

class SplitArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildZipFixture(folder / "whole.zip", {{"Data/a.bin", std::string(5000, 'a') + "A", nullptr, 0},
                                               {"Data/b.bin", std::string(7000, 'b') + "B", "pw", 0},
                                               {"Data/c.json", "{\"c\":3}"}});
        splitPath = folder / "split.zip";
        whole = SplitIntoThree(folder / "whole.zip", splitPath, 3000, 6000);
    }
    void TearDown() override { C_ZipArchiveManager::DestroyInstance(); }

    CTempDir folder;
    std::string splitPath;
    std::string whole;
};
} // namespace

TEST_F(SplitArchiveTest, ThreePartsReadAcrossTheirBoundaries)
{
    C_ZipArchive* archive = C_ZipArchiveManager::Instance()->LoadArchive(splitPath, 3, eFileOpenMode_Read);
    ASSERT_NE(archive, nullptr);

    struct SCase
    {
        const char* name;
        const char* password;
        std::string text;
    };
    const SCase cases[] = {{"Data/a.bin", nullptr, std::string(5000, 'a') + "A"},
                           {"Data/b.bin", "pw", std::string(7000, 'b') + "B"},
                           {"Data/c.json", nullptr, "{\"c\":3}"}};
    for (const SCase& row : cases)
    {
        std::string error;
        std::unique_ptr<CUnzippedFile> file(archive->UnzipSubFile(row.name, error, row.password));
        ASSERT_NE(file, nullptr) << row.name << ": " << error;
        std::string text;
        file->ReadString(text);
        EXPECT_EQ(text, row.text) << row.name;
    }
    EXPECT_EQ(archive->GetFilesInDir("Data"), (std::vector<std::string>{"a.bin", "b.bin", "c.json"}));
}

TEST_F(SplitArchiveTest, MissingPartFailsTheWholeArchive)
{
    EXPECT_EQ(C_ZipArchiveManager::Instance()->LoadArchive(splitPath, 4, eFileOpenMode_Read), nullptr);
    std::remove((splitPath + ".0002").c_str());
    EXPECT_EQ(C_ZipArchiveManager::Instance()->LoadArchive(splitPath, 3, eFileOpenMode_Read), nullptr);
}

TEST_F(SplitArchiveTest, StreamSeeksAndReadsOverParts)
{
    C_ZipArchive archive;
    ASSERT_TRUE(archive.Init(splitPath, 3, eFileOpenMode_Read));
    zlib_filefunc_def callbacks{};
    SetZipCallbacks(&archive, callbacks);
    ASSERT_EQ(callbacks.zopen_file, &split_zopen_file);
    EXPECT_EQ(callbacks.opaque, &archive);

    EXPECT_EQ(split_zopen_file(&archive, splitPath.c_str(), ZLIB_FILEFUNC_MODE_CREATE | ZLIB_FILEFUNC_MODE_WRITE),
              nullptr);
    voidpf stream =
        split_zopen_file(&archive, splitPath.c_str(), ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING);
    ASSERT_NE(stream, nullptr);

    // A seek to the first part's size lands at the start of the second part.
    EXPECT_EQ(split_zseek_file(&archive, stream, 3000, ZLIB_FILEFUNC_SEEK_SET), 0);
    EXPECT_EQ(split_ztell_file(&archive, stream), 3000);
    char byte = 0;
    EXPECT_EQ(split_zread_file(&archive, stream, &byte, 1), 1u);
    EXPECT_EQ(byte, whole[3000]);

    // One read over both boundaries.
    std::string buffer(7000, '\0');
    EXPECT_EQ(split_zseek_file(&archive, stream, 2500, ZLIB_FILEFUNC_SEEK_SET), 0);
    EXPECT_EQ(split_zread_file(&archive, stream, buffer.data(), 7000), 7000u);
    EXPECT_EQ(buffer, whole.substr(2500, 7000));
    EXPECT_EQ(split_ztell_file(&archive, stream), 9500);

    // From the current position into a later part.
    EXPECT_EQ(split_zseek_file(&archive, stream, 100, ZLIB_FILEFUNC_SEEK_SET), 0);
    EXPECT_EQ(split_zseek_file(&archive, stream, 8950, ZLIB_FILEFUNC_SEEK_CUR), 0);
    EXPECT_EQ(split_ztell_file(&archive, stream), 9050);
    EXPECT_EQ(split_zread_file(&archive, stream, &byte, 1), 1u);
    EXPECT_EQ(byte, whole[9050]);

    EXPECT_EQ(split_zseek_file(&archive, stream, 0, ZLIB_FILEFUNC_SEEK_END), 0);
    EXPECT_EQ(split_ztell_file(&archive, stream), static_cast<long>(whole.size()));
    EXPECT_EQ(split_zread_file(&archive, stream, &byte, 1), 0u);
    EXPECT_EQ(split_zseek_file(&archive, stream, whole.size() + 1, ZLIB_FILEFUNC_SEEK_SET), -1);
    EXPECT_EQ(split_zerror_file(&archive, stream), 0);
    EXPECT_EQ(split_zwrite_file(&archive, stream, "x", 1), 0u);

    EXPECT_EQ(split_zclose_file(&archive, stream), 0);
    EXPECT_EQ(split_zerror_file(&archive, nullptr), -101010);
}
