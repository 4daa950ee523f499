// Zip archives: the directory, whole-member and streamed reads with the password, writing, and
// archives that lie about their members.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/Compression/UnzippedFile.h"
#include "Framework/NewFramework/Utilities/Compression/ZipArchive.h"
#include "Framework/NewFramework/Utilities/Compression/ZipArchiveManager.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/ZipBuilder.h"

namespace
{
const char* const kPassword = "0123456789ABCDEF";

class ZipArchiveTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        C_ZipArchiveManager::DestroyInstance();
        CLogging::DestroySingleton();
    }

    C_ZipArchive* Load(const std::string& path, int parts = 0)
    {
        return C_ZipArchiveManager::Instance()->LoadArchive(path, parts, eFileOpenMode_Read);
    }

    // The member's text, or "<null: error>".
    static std::string Unzip(C_ZipArchive& archive, const std::string& name, const char* password)
    {
        std::string error;
        std::unique_ptr<CUnzippedFile> file(archive.UnzipSubFile(name, error, password));
        if (!file)
            return "<null: " + error + ">";
        std::string text;
        file->ReadString(text);
        return text;
    }

    CTempDir folder;
};
} // namespace

TEST_F(ZipArchiveTest, PasswordProtectedMemberNeedsTheRightPassword)
{
    const std::string text = "tower definitions\n" + std::string(3000, 'z');
    for (int method : {0, Z_DEFLATED})
    {
        std::string path = folder / ("locked" + std::to_string(method) + ".zip");
        BuildZipFixture(path, {{"Data/towers.json", text, kPassword, method}});
        C_ZipArchive* archive = Load(path);
        ASSERT_NE(archive, nullptr);

        std::string error;
        std::unique_ptr<CUnzippedFile> file(archive->UnzipSubFile("Data/towers.json", error, kPassword));
        ASSERT_NE(file, nullptr) << error;
        ASSERT_EQ(file->GetFileLength(), text.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->GetData()), text.size()), text);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(file->GetData()[text.size() + i], 0) << "zero tail byte " << i;

        for (const char* wrong : {"0123456789ABCDEE", "", "kesh5-data"})
        {
            file.reset(archive->UnzipSubFile("Data/towers.json", error, wrong));
            EXPECT_EQ(file, nullptr) << "method " << method << " password '" << wrong << "'";
            EXPECT_EQ(error.rfind("ZipCpp: Failed to decompress file: Data/towers.json", 0), 0u) << error;
        }
    }
}

TEST_F(ZipArchiveTest, PlainMembersIgnoreThePassword)
{
    std::string path = folder / "plain.zip";
    BuildZipFixture(path, {{"a.txt", "stored", nullptr, 0}, {"b.txt", "deflated", nullptr, Z_DEFLATED}});
    C_ZipArchive* archive = Load(path);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(Unzip(*archive, "a.txt", kPassword), "stored");
    EXPECT_EQ(Unzip(*archive, "b.txt", "anything"), "deflated");
    std::string error;
    std::unique_ptr<CUnzippedFile> file(archive->UnzipSubFile("b.txt", error));
    ASSERT_NE(file, nullptr) << error;
}

TEST_F(ZipArchiveTest, EmptyMemberOpensAsAnEmptyFile)
{
    std::string path = folder / "empty.zip";
    BuildZipFixture(path, {{"empty.json", ""},
                           {"stored.json", "", nullptr, 0},
                           {"locked.json", "", kPassword},
                           {"locked-stored.json", "", kPassword, 0}});
    C_ZipArchive* archive = Load(path);
    ASSERT_NE(archive, nullptr);
    for (const char* name : {"empty.json", "stored.json", "locked.json", "locked-stored.json"})
    {
        std::string error;
        std::unique_ptr<CUnzippedFile> file(archive->UnzipSubFile(name, error, kPassword));
        ASSERT_NE(file, nullptr) << name << ": " << error;
        EXPECT_EQ(file->GetFileLength(), 0u) << name;
        EXPECT_EQ(file->GetData()[0], 0) << name; // the zero tail is there all the same

        std::unique_ptr<IFile> streamed(archive->OpenFile(name, eFileOpenMode_Read, kPassword));
        ASSERT_NE(streamed, nullptr) << name;
        std::string text = "old";
        EXPECT_TRUE(streamed->ReadString(text)) << name;
        EXPECT_EQ(text, "") << name;
    }
}

TEST_F(ZipArchiveTest, MemberNamesMatchExactly)
{
    std::string path = folder / "names.zip";
    BuildZipFixture(path, {{"Data/Towers/Dart.json", "first"}, {"Data/Towers/Dart.json", "second"}});
    C_ZipArchive* archive = Load(path);
    ASSERT_NE(archive, nullptr);

    EXPECT_EQ(Unzip(*archive, "Data/Towers/Dart.json", nullptr), "first");
    for (const char* other : {"data/towers/dart.json", "Data\\Towers\\Dart.json", "Dart.json", ""})
    {
        EXPECT_FALSE(archive->SubFileExists(other)) << other;
        EXPECT_EQ(Unzip(*archive, other, nullptr), std::string("<null: ZipCpp: cannot find file: ") + other + ">");
    }
    EXPECT_TRUE(archive->SubFileExists("Data/Towers/Dart.json"));
}

TEST_F(ZipArchiveTest, DirectoryListsOnlyBelowTheTopLevel)
{
    std::string path = folder / "tree.zip";
    BuildZipFixture(path, {{"readme.txt", "r"},
                           {"Data/", ""},
                           {"Data/a.json", "a"},
                           {"Data/Towers/", ""},
                           {"Data/Towers/dart.json", "d"},
                           {"Data/Implicit/quib.json", "q"}});
    C_ZipArchive* archive = Load(path);
    ASSERT_NE(archive, nullptr);

    EXPECT_EQ(archive->GetFilesInDir("Data"), std::vector<std::string>{"a.json"});
    EXPECT_EQ(archive->GetFoldersInDir("Data"), std::vector<std::string>{"Towers"});
    EXPECT_EQ(archive->GetFilesInDir("Data/Towers"), std::vector<std::string>{"dart.json"});
    EXPECT_EQ(archive->GetFilesInDir("Data/Implicit"), std::vector<std::string>{"quib.json"});
    EXPECT_TRUE(archive->GetFilesInDir("").empty());
    EXPECT_TRUE(archive->GetFoldersInDir("").empty());
    EXPECT_TRUE(archive->GetFoldersInDir("Data/Towers").empty());
}

TEST_F(ZipArchiveTest, ArchiveIsOpenedOnceAndFoundByMember)
{
    std::string first = folder / "a.zip";
    std::string second = folder / "b.zip";
    BuildZipFixture(first, {{"one.txt", "1"}});
    BuildZipFixture(second, {{"two.txt", "2"}, {"one.txt", "other"}});
    C_ZipArchive* archive = Load(first);
    ASSERT_NE(archive, nullptr);
    ASSERT_NE(Load(second), nullptr);

    // The open archive keeps reading even with its file gone from the folder.
    std::filesystem::remove(first);
    EXPECT_EQ(Load(first), archive);
    EXPECT_EQ(Unzip(*archive, "one.txt", nullptr), "1");

    EXPECT_EQ(C_ZipArchiveManager::Instance()->GetArchive(first), archive);
    EXPECT_EQ(C_ZipArchiveManager::Instance()->FindSubFile("one.txt"), archive);
    EXPECT_EQ(C_ZipArchiveManager::Instance()->FindSubFile("two.txt"),
              C_ZipArchiveManager::Instance()->GetArchive(second));
    EXPECT_EQ(C_ZipArchiveManager::Instance()->FindSubFile("three.txt"), nullptr);
}

TEST_F(ZipArchiveTest, UnreadableArchiveIsNotRegistered)
{
    CCaptureLog log;
    folder.WriteFile("broken.zip", "this is not a zip archive at all");
    std::string path = folder / "broken.zip";
    EXPECT_EQ(Load(path), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("ZipCpp: Couldn't load zip file at " + path + " (unzOpen returned NULL)"));
    EXPECT_EQ(C_ZipArchiveManager::Instance()->GetArchive(path), nullptr);
    EXPECT_EQ(Load(folder / "missing.zip"), nullptr);
}

TEST_F(ZipArchiveTest, MembersThatLieAboutTheirSizeAreRefused)
{
    const std::string data = "0123456789";
    const std::string sizesDisagree = "ZipCpp: Member sizes disagree: m";
    struct SCase
    {
        const char* what;
        int method;
        std::string data;
        uint64_t claimedSize;
        std::string errorStart;
        bool streamedOpens; // a streamed open refuses sizes that cannot be
    };
    const SCase cases[] = {
        {"larger than any member may be", 0, data, 1ull << 40, "ZipCpp: File too large to decompress", false},
        // Found by fuzzing: every read allocated and zero-filled the declared half gigabyte.
        {"stored, one byte declaring 0x1FFFFFFF", 0, "x", 0x1FFFFFFF, sizesDisagree, false},
        {"stored, larger than its data", 0, data, 100, sizesDisagree, false},
        {"stored, smaller than its data", 0, data, 5, sizesDisagree, false},
        {"deflated, more than deflate can make", Z_DEFLATED, data, 0x1FFFFFFF, sizesDisagree, false},
        {"deflated, larger than its data", Z_DEFLATED, data, 100,
         "ZipCpp: Failed to decompress file: m (read 10 of 100", true},
        {"deflated, smaller than its data", Z_DEFLATED, data, 5, "ZipCpp: Failed to decompress file: m (code:-105)",
         true},
    };
    int number = 0;
    for (const SCase& row : cases)
    {
        std::string path = folder / ("lie" + std::to_string(number++) + ".zip");
        BuildZipWithClaimedSize(path, "m", row.data, row.claimedSize, ZipFixtureCrc(row.data), row.method);
        C_ZipArchive* archive = Load(path);
        ASSERT_NE(archive, nullptr) << row.what;
        std::string error;
        std::unique_ptr<CUnzippedFile> file(archive->UnzipSubFile("m", error, nullptr));
        EXPECT_EQ(file, nullptr) << row.what;
        EXPECT_EQ(error.rfind(row.errorStart, 0), 0u) << row.what << ": " << error;

        std::unique_ptr<IFile> streamed(archive->OpenFile("m", eFileOpenMode_Read, nullptr));
        EXPECT_EQ(streamed != nullptr, row.streamedOpens) << row.what;
        std::string text;
        if (streamed)
        {
            EXPECT_FALSE(streamed->ReadString(text)) << row.what;
        }
    }

    // A wrong checksum is found at the end of the data.
    std::string path = folder / "crc.zip";
    BuildZipWithClaimedSize(path, "m", data, data.size(), ZipFixtureCrc(data) ^ 1);
    C_ZipArchive* archive = Load(path);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(Unzip(*archive, "m", nullptr), "<null: ZipCpp: Failed to decompress file: m (code:-105)>");
}

TEST_F(ZipArchiveTest, StreamedMemberChecksItsPasswordAtTheEnd)
{
    std::string path = folder / "stream.zip";
    const std::string text(70000, 'k');
    BuildZipFixture(path, {{"big.bin", text, kPassword, Z_DEFLATED}, {"small.bin", "abc", kPassword, 0}});
    C_ZipArchive* archive = Load(path);
    ASSERT_NE(archive, nullptr);

    std::unique_ptr<IFile> file(archive->OpenFile("big.bin", eFileOpenMode_Read, kPassword));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetFileLength(), text.size());
    std::string out;
    EXPECT_TRUE(file->ReadString(out));
    EXPECT_EQ(out, text);
    file.reset();

    CCaptureLog log;
    file.reset(archive->OpenFile("small.bin", eFileOpenMode_Read, "wrong"));
    ASSERT_NE(file, nullptr);
    uint8_t bytes[3];
    SFileIOResult result = file->ReadBytesWithResult(bytes, 3);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.bytesTransferred, 0u);
    EXPECT_TRUE(log.HasLineEndingWith("ZipCpp: Failed to decompress file: small.bin (code:-105)"));
    EXPECT_EQ(archive->OpenFile("missing", eFileOpenMode_Read, kPassword), nullptr);
}

TEST_F(ZipArchiveTest, WrittenMembersReadBack)
{
    std::string path = folder / "out/written.zip";
    std::filesystem::create_directories(folder.Path() / "out");
    C_ZipArchive* archive = C_ZipArchiveManager::Instance()->LoadArchive(path, 0, eFileOpenMode_Write);
    ASSERT_NE(archive, nullptr);
    {
        std::unique_ptr<IFile> file(archive->OpenFile("Saves/locked.json", eFileOpenMode_Write, kPassword));
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->WriteString("{\"cash\":650}", IFile::eWriteSync_System));
        EXPECT_EQ(file->WriteBytesWithResult(reinterpret_cast<const uint8_t*>("!"), 1, IFile::eWriteSync_System).status,
                  0);
        std::string text;
        EXPECT_FALSE(file->ReadString(text));
    }
    {
        std::unique_ptr<IFile> file(archive->OpenFile("Saves/plain.json", eFileOpenMode_Write, nullptr));
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->WriteString("plain", IFile::eWriteSync_System));
    }
    {
        std::unique_ptr<IFile> file(archive->OpenFile("Saves/default.json", eFileOpenMode_Write));
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->WriteString("default password", IFile::eWriteSync_System));
    }

    // Asking for it in read mode reopens the same archive in place.
    EXPECT_EQ(Load(path), archive);
    EXPECT_EQ(Unzip(*archive, "Saves/locked.json", kPassword), "{\"cash\":650}!");
    EXPECT_EQ(Unzip(*archive, "Saves/locked.json", "wrong").rfind("<null: ZipCpp: Failed to decompress", 0), 0u);
    EXPECT_EQ(Unzip(*archive, "Saves/plain.json", kPassword), "plain");
    std::string error;
    std::unique_ptr<CUnzippedFile> file(archive->UnzipSubFile("Saves/default.json", error));
    ASSERT_NE(file, nullptr) << error;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->GetData())), "default password");
    EXPECT_EQ(archive->GetFilesInDir("Saves"), (std::vector<std::string>{"locked.json", "plain.json", "default.json"}));
}

TEST_F(ZipArchiveTest, AppendIsRefused)
{
    CCaptureLog log;
    std::string path = folder / "a.zip";
    BuildZipFixture(path, {{"one.txt", "1"}});
    C_ZipArchive* archive = C_ZipArchiveManager::Instance()->LoadArchive(path, 0, eFileOpenMode_Append);
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->IsOpenForReading());
    EXPECT_EQ(archive->OpenFile("one.txt", eFileOpenMode_Append), nullptr);
    size_t asserts = 0;
    for (const std::string& line : log.lines)
        asserts += line.find("Append isn't (yet) supported for zip archives") != std::string::npos;
    EXPECT_EQ(asserts, 2u);
}

TEST_F(ZipArchiveTest, UnzippedFileReadsStayInsideTheMember)
{
    std::string path = folder / "a.zip";
    BuildZipFixture(path, {{"digits", "0123456789"}});
    C_ZipArchive* archive = Load(path);
    ASSERT_NE(archive, nullptr);
    std::string error;
    std::unique_ptr<CUnzippedFile> file(archive->UnzipSubFile("digits", error, nullptr));
    ASSERT_NE(file, nullptr);

    uint8_t bytes[16] = {};
    file->SetOffset(6);
    SFileIOResult result = file->ReadBytesWithResult(bytes, sizeof(bytes));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.bytesTransferred, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "6789");
    EXPECT_EQ(file->GetOffset(), 10u);

    file->SetOffset(1000);
    EXPECT_EQ(file->GetOffset(), 10u);
    EXPECT_EQ(file->ReadBytes(bytes, 1), 0u);

    file->SetOffset(2);
    EXPECT_EQ(file->ReadBytesWithResult(bytes, 3).status, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 3), "234");
    std::string whole;
    EXPECT_TRUE(file->ReadString(whole));
    EXPECT_EQ(whole, "0123456789");

    EXPECT_EQ(file->WriteBytes(bytes, 1, IFile::eWriteSync_System), 0u);
    EXPECT_EQ(file->WriteStringWithResult("x", IFile::eWriteSync_System).status, 1);
    file->Close(IFile::eWriteSync_System);
    EXPECT_FALSE(file->ReadString(whole));
    EXPECT_EQ(file->ReadBytes(bytes, 1), 0u);
}
