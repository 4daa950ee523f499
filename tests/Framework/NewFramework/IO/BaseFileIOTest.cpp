// The file access: policies over storage locations, folders and archives.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Utilities/Compression/ZipArchiveManager.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/ZipBuilder.h"

namespace fs = std::filesystem;

namespace
{
std::string ReadWholeTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads a file through the policy; "<null>" when it cannot be opened.
std::string ReadThrough(CBaseFileIO& fileIO, const std::string& name, const CFilePolicy& policy)
{
    std::unique_ptr<IFile> file(fileIO.OpenFile(name, policy, eFileOpenMode_Read));
    if (!file)
        return "<null>";
    std::string text;
    if (!file->ReadString(text))
        return "<unreadable>";
    return text;
}

bool WriteThrough(CBaseFileIO& fileIO, const std::string& name, const CFilePolicy& policy, const std::string& text)
{
    std::unique_ptr<IFile> file(fileIO.OpenFile(name, policy, eFileOpenMode_Write));
    return file && file->WriteString(text, IFile::eWriteSync_System);
}

// Every root in a temporary folder of the test's own.
class FileAccessTest : public ::testing::Test
{
protected:
    FileAccessTest()
        : resourcesEnv("KESH5_RESOURCES", (folder / "resources").c_str()),
          dataEnv("XDG_DATA_HOME", (folder / "data").c_str()), cacheEnv("XDG_CACHE_HOME", (folder / "cache").c_str()),
          temporaryEnv("TMPDIR", folder.Path().c_str()), fileIO(std::make_unique<OSXFileIO>())
    {
    }

    void TearDown() override
    {
        fileIO.reset();
        C_ZipArchiveManager::DestroyInstance();
        CLogging::DestroySingleton();
    }

    std::string Asset(const std::string& name) const { return folder / ("resources/" + name); }
    std::string Document(const std::string& name) const { return folder / ("data/kesh5/" + name); }
    std::string Cache(const std::string& name) const { return folder / ("cache/kesh5/" + name); }

    CTempDir folder;
    CScopedEnv resourcesEnv;
    CScopedEnv dataEnv;
    CScopedEnv cacheEnv;
    CScopedEnv temporaryEnv;
    std::unique_ptr<CBaseFileIO> fileIO;
};
} // namespace

TEST_F(FileAccessTest, NamedPoliciesStartWithTheirLocation)
{
    struct SCase
    {
        const char* name;
        CFilePolicy* policy;
        eFileLocation location;
        bool writable;
    };
    const SCase cases[] = {
        {"Asset", &fileIO->m_assetPolicy, eFileLocation_Asset, false},
        {"Document", &fileIO->m_documentPolicy, eFileLocation_Documents, true},
        {"Cache", &fileIO->m_cachePolicy, eFileLocation_Cache, true},
        {"External", &fileIO->m_externalPolicy, eFileLocation_External, true},
    };
    for (const SCase& row : cases)
    {
        EXPECT_EQ(fileIO->GetPolicyByName(row.name), row.policy) << row.name;
        EXPECT_EQ(row.policy->GetPolicyName(), row.name);
        ASSERT_EQ(row.policy->GetPolicyItems().size(), 1u) << row.name;
        EXPECT_EQ(row.policy->GetPolicyItems()[0].location, row.location) << row.name;
        EXPECT_EQ(row.policy->IsWritable(), row.writable) << row.name;
    }
    EXPECT_EQ(fileIO->GetPolicyByName("Temp"), nullptr);
}

TEST_F(FileAccessTest, StorageRootsEndInASlashAndKeepTheirFirstFolder)
{
    EXPECT_EQ(fileIO->GetStorageDirectory(eFileLocation_Documents), Document(""));
    fileIO->AddSupportedStorage(eFileLocation_Documents, "/elsewhere");
    EXPECT_EQ(fileIO->GetStorageDirectory(eFileLocation_Documents), Document(""));
    EXPECT_EQ(fileIO->GetPath(eFileLocation_Cache, "a/b.json"), Cache("a/b.json"));

    EXPECT_FALSE(fileIO->IsStorageSupported(eFileLocation_External));
    EXPECT_EQ(fileIO->GetStorageDirectory(eFileLocation_External), "");
}

TEST_F(FileAccessTest, WriteThroughDocumentCreatesItsFolders)
{
    ASSERT_TRUE(WriteThrough(*fileIO, "Profiles/1/profile.json", fileIO->m_documentPolicy, "{}"));
    EXPECT_EQ(ReadWholeTestFile(Document("Profiles/1/profile.json")), "{}");
    EXPECT_EQ(ReadThrough(*fileIO, "Profiles/1/profile.json", fileIO->m_documentPolicy), "{}");
}

TEST_F(FileAccessTest, WriteThroughAssetIsRefusedWithoutTouchingTheDisk)
{
    CCaptureLog log;
    EXPECT_EQ(fileIO->OpenFile("Data/new.json", fileIO->m_assetPolicy, eFileOpenMode_Write), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Attempted to open file (Data/new.json) in write mode using Asset policy which "
                                      "contains non-writable locations or archives"));
    EXPECT_FALSE(fs::exists(Asset("Data")));
}

TEST_F(FileAccessTest, CacheShadowsArchiveWhichShadowsAssetFolder)
{
    folder.WriteFile("resources/Data/towers.json", "from assets");
    folder.WriteFile("resources/Data/only_assets.json", "only in assets");
    std::string archivePath = Asset("Assets/data.jet");
    fs::create_directories(fs::path(archivePath).parent_path());
    BuildZipFixture(archivePath, {{"Data/towers.json", "from archive"}, {"Data/quibs.json", "archived quibs"}});

    // Content start-up: the archive goes to the front, then the cache location.
    ASSERT_NE(fileIO->LoadArchive(archivePath, 0, eFileOpenMode_Read), nullptr);
    fileIO->m_assetPolicy.AddPath(CFilePolicy::ePolicyItem_Archive, archivePath);
    fileIO->m_assetPolicy.AddLocation(eFileLocation_Cache);
    folder.WriteFile("cache/kesh5/Data/towers.json", "from cache");

    EXPECT_EQ(ReadThrough(*fileIO, "Data/towers.json", fileIO->m_assetPolicy), "from cache");
    fs::remove(Cache("Data/towers.json"));
    EXPECT_EQ(ReadThrough(*fileIO, "Data/towers.json", fileIO->m_assetPolicy), "from archive");
    EXPECT_EQ(ReadThrough(*fileIO, "Data/only_assets.json", fileIO->m_assetPolicy), "only in assets");
    EXPECT_TRUE(fileIO->FileExists("Data/quibs.json", fileIO->m_assetPolicy));
    EXPECT_FALSE(fileIO->FileExists("Data/nothing.json", fileIO->m_assetPolicy));
}

TEST_F(FileAccessTest, ArchiveMembersOpenWithTheArchivePassword)
{
    std::string archivePath = folder / "bundle.zip";
    BuildZipFixture(archivePath, {{"Data/secret.json", "locked", "ABCDEF0123456789"}});
    ASSERT_NE(fileIO->LoadArchive(archivePath, 0, eFileOpenMode_Read), nullptr);
    CFilePolicy policy;
    policy.AddPath(CFilePolicy::ePolicyItem_Archive, archivePath);

    CCaptureLog log;
    EXPECT_EQ(ReadThrough(*fileIO, "Data/secret.json", policy), "<null>");
    fileIO->m_sArchivePassword = "ABCDEF0123456789";
    EXPECT_EQ(ReadThrough(*fileIO, "Data/secret.json", policy), "locked");
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("ABCDEF0123456789"), std::string::npos) << line;
}

TEST_F(FileAccessTest, ArchiveErrorsGoBackToTheCaller)
{
    std::string error;
    EXPECT_EQ(fileIO->OpenFileFromArchive("a.json", folder / "nothing.zip", error), nullptr);
    EXPECT_EQ(error, "Couldn't load a.json from data archive (archive not loaded)");
    EXPECT_FALSE(fileIO->DoesFileExistInArchive("a.json", folder / "nothing.zip"));

    std::string archivePath = folder / "bundle.zip";
    BuildZipWithClaimedSize(archivePath, "Data/short.json", "0123456789", 100, ZipFixtureCrc("0123456789"));
    ASSERT_NE(fileIO->LoadArchive(archivePath, 0, eFileOpenMode_Read), nullptr);
    EXPECT_EQ(fileIO->OpenFileFromArchive("Data/short.json", archivePath, error), nullptr);
    EXPECT_EQ(error, "ZipCpp: Member sizes disagree: Data/short.json (10 bytes stored, 100 declared)");
}

// An empty member is a file like any other: it is found in the archive, not in the next place.
TEST_F(FileAccessTest, EmptyArchiveMemberIsFoundAsAnEmptyFile)
{
    folder.WriteFile("resources/Data/a.json", "from assets");
    std::string archivePath = folder / "bundle.zip";
    BuildZipFixture(archivePath, {{"Data/a.json", ""}});
    ASSERT_NE(fileIO->LoadArchive(archivePath, 0, eFileOpenMode_Read), nullptr);
    fileIO->m_assetPolicy.AddPath(CFilePolicy::ePolicyItem_Archive, archivePath);

    EXPECT_EQ(ReadThrough(*fileIO, "Data/a.json", fileIO->m_assetPolicy), "");
}

TEST_F(FileAccessTest, EmptyPolicyFindsNothingAndChangesNothing)
{
    CCaptureLog log;
    CFilePolicy fresh;
    fresh.SetPolicyName("Fresh");
    EXPECT_FALSE(fresh.IsWritable());
    EXPECT_EQ(fileIO->OpenFile("a.json", fresh, eFileOpenMode_Write), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Attempted to open file (a.json) in write mode using Fresh policy which contains "
                                      "non-writable locations or archives"));

    fresh.ClearPolicyItems();
    EXPECT_TRUE(fresh.IsWritable());
    EXPECT_EQ(fileIO->OpenFile("a.json", fresh, eFileOpenMode_Read), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Error loading file (a.json) using Fresh policy."));
    EXPECT_TRUE(fileIO->FileDelete("a.json", fresh));
    EXPECT_TRUE(fileIO->FileRename("a.json", "b.json", fresh));
}

TEST_F(FileAccessTest, ExternalPolicyTakesTheNameAsAFullPath)
{
    folder.WriteFile("outside/save.json", "external");
    EXPECT_EQ(ReadThrough(*fileIO, folder / "outside/save.json", fileIO->m_externalPolicy), "external");
    EXPECT_TRUE(WriteThrough(*fileIO, folder / "outside/new/copy.json", fileIO->m_externalPolicy, "x"));
    EXPECT_EQ(ReadWholeTestFile(folder / "outside/new/copy.json"), "x");
}

TEST_F(FileAccessTest, NamesThatLeaveTheirRootAreRefused)
{
    folder.WriteFile("secret.txt", "outside the roots");
    folder.WriteFile("data/kesh5/inside.txt", "inside");
    const std::string escapes[] = {"../../secret.txt", "a/../../../secret.txt", "..",
                                   "/etc/passwd",      folder / "secret.txt",   std::string("inside.txt\0x", 12)};
    for (const std::string& name : escapes)
    {
        CCaptureLog log;
        EXPECT_EQ(ReadThrough(*fileIO, name, fileIO->m_documentPolicy), "<null>") << name;
        EXPECT_FALSE(fileIO->FileExists(name, fileIO->m_documentPolicy)) << name;
        EXPECT_FALSE(WriteThrough(*fileIO, name, fileIO->m_documentPolicy, "overwritten")) << name;
        EXPECT_FALSE(fileIO->FileDelete(name, fileIO->m_documentPolicy)) << name;
        EXPECT_FALSE(fileIO->FileRename("inside.txt", name, fileIO->m_documentPolicy)) << name;
        EXPECT_FALSE(fileIO->FileCopy("inside.txt", fileIO->m_documentPolicy, name, fileIO->m_documentPolicy,
                                      IFile::eWriteSync_System))
            << name;
        EXPECT_TRUE(log.HasLineEndingWith("for Document policy: names must be relative and stay inside their folder"))
            << name;
    }
    EXPECT_EQ(ReadWholeTestFile(folder / "secret.txt"), "outside the roots");
    EXPECT_EQ(ReadWholeTestFile(Document("inside.txt")), "inside");

    // Dots inside names are fine.
    EXPECT_TRUE(WriteThrough(*fileIO, "a..b/..c/d..", fileIO->m_documentPolicy, "dots"));
    EXPECT_EQ(ReadWholeTestFile(Document("a..b/..c/d..")), "dots");
}

TEST_F(FileAccessTest, DeleteReportsWhetherTheFileIsGone)
{
    folder.WriteFile("data/kesh5/old.json", "x");
    EXPECT_TRUE(fileIO->FileDelete("old.json", fileIO->m_documentPolicy));
    EXPECT_FALSE(fs::exists(Document("old.json")));
    EXPECT_TRUE(fileIO->FileDelete("never-there.json", fileIO->m_documentPolicy));

    // A name that cannot be removed (a folder with something in it) is a failure.
    CCaptureLog log;
    folder.WriteFile("data/kesh5/busy/inner.json", "x");
    EXPECT_FALSE(fileIO->FileDelete("busy", fileIO->m_documentPolicy));
    EXPECT_TRUE(fs::exists(Document("busy/inner.json")));

    EXPECT_FALSE(fileIO->FileDelete("Data/a.json", fileIO->m_assetPolicy));
    EXPECT_TRUE(log.HasLineEndingWith("Attempted to delete file (Data/a.json) using Asset policy which contains "
                                      "non-writable locations or archives"));
}

TEST_F(FileAccessTest, DeleteFromPathIsTrueOnlyWhenTheFileWasRemoved)
{
    folder.WriteFile("file", "x");
    EXPECT_TRUE(fileIO->DeleteFileFromPath(folder / "file"));
    EXPECT_FALSE(fs::exists(folder / "file"));
    EXPECT_FALSE(fileIO->DeleteFileFromPath(folder / "file"));
}

TEST_F(FileAccessTest, RenameReportsTheRealOutcome)
{
    folder.WriteFile("data/kesh5/a.json", "a");
    EXPECT_TRUE(fileIO->FileRename("a.json", "b.json", fileIO->m_documentPolicy));
    EXPECT_EQ(ReadWholeTestFile(Document("b.json")), "a");
    EXPECT_FALSE(fs::exists(Document("a.json")));

    CCaptureLog log;
    EXPECT_FALSE(fileIO->FileRename("a.json", "c.json", fileIO->m_documentPolicy));
    EXPECT_TRUE(log.HasLineEndingWith("Cannot rename file (a.json): no place of Document policy holds it"));

    // Onto a folder with something in it: the system refuses.
    folder.WriteFile("data/kesh5/full/inner.json", "x");
    EXPECT_FALSE(fileIO->FileRename("b.json", "full", fileIO->m_documentPolicy));
    EXPECT_EQ(ReadWholeTestFile(Document("b.json")), "a");

    EXPECT_FALSE(fileIO->FileRename("b.json", "c.json", fileIO->m_assetPolicy));
    EXPECT_TRUE(log.HasLineEndingWith("Attempted to rename file (b.json) using Asset policy which contains "
                                      "non-writable locations or archives"));
}

TEST_F(FileAccessTest, CopyAndMoveBetweenPolicies)
{
    std::string archivePath = folder / "bundle.zip";
    BuildZipFixture(archivePath, {{"Data/big.bin", std::string(40000, 'q') + "end"}});
    ASSERT_NE(fileIO->LoadArchive(archivePath, 0, eFileOpenMode_Read), nullptr);
    fileIO->m_assetPolicy.AddPath(CFilePolicy::ePolicyItem_Archive, archivePath);

    EXPECT_TRUE(fileIO->FileCopy("Data/big.bin", fileIO->m_assetPolicy, "copies/big.bin", fileIO->m_cachePolicy,
                                 IFile::eWriteSync_Force));
    EXPECT_EQ(ReadWholeTestFile(Cache("copies/big.bin")), std::string(40000, 'q') + "end");

    EXPECT_TRUE(fileIO->FileMove("copies/big.bin", fileIO->m_cachePolicy, "moved.bin", fileIO->m_documentPolicy,
                                 IFile::eWriteSync_System));
    EXPECT_EQ(ReadWholeTestFile(Document("moved.bin")).size(), 40003u);
    EXPECT_FALSE(fs::exists(Cache("copies/big.bin")));
}

TEST_F(FileAccessTest, CopyRefusals)
{
    CCaptureLog log;
    folder.WriteFile("data/kesh5/save.json", "precious");

    EXPECT_FALSE(fileIO->FileCopy("save.json", fileIO->m_documentPolicy, "save.json", fileIO->m_assetPolicy,
                                  IFile::eWriteSync_System));
    EXPECT_TRUE(log.HasLineEndingWith("Attempted to copy file (save.json) to (save.json) using Asset policy which "
                                      "contains non-writeable locations or archives"));

    EXPECT_FALSE(fileIO->FileCopy("missing.json", fileIO->m_documentPolicy, "b.json", fileIO->m_cachePolicy,
                                  IFile::eWriteSync_System));
    EXPECT_TRUE(log.HasLineEndingWith("Cannot open source file (missing.json) for copying"));

    // A destination policy none of whose places accepts the file: its folder is a file.
    folder.WriteFile("blocker", "a file where a folder should be");
    CFilePolicy blocked;
    blocked.ClearPolicyItems();
    blocked.AddPath(CFilePolicy::ePolicyItem_Path, folder / "blocker/sub");
    EXPECT_FALSE(fileIO->FileCopy("save.json", fileIO->m_documentPolicy, "b.json", blocked, IFile::eWriteSync_System));
    EXPECT_TRUE(log.HasLineEndingWith("Cannot open destination file (b.json) for copying"));

    // Onto itself, also through another policy that reaches the same folder.
    CFilePolicy sameFolder;
    sameFolder.ClearPolicyItems();
    sameFolder.AddPath(CFilePolicy::ePolicyItem_Path, Document(""));
    EXPECT_FALSE(
        fileIO->FileCopy("save.json", fileIO->m_documentPolicy, "save.json", sameFolder, IFile::eWriteSync_System));
    EXPECT_EQ(ReadWholeTestFile(Document("save.json")), "precious");
    EXPECT_EQ(fs::directory_iterator(Document("")) == fs::directory_iterator(), false);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Document("")))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"save.json"});
}

TEST_F(FileAccessTest, FailedCopyKeepsTheOldDestinationAndDeletesNothingElse)
{
    folder.WriteFile("data/kesh5/big.bin", std::string(100000, 'n'));
    folder.WriteFile("first/big.bin", "old copy");
    folder.WriteFile("second/big.bin", "another place");
    CFilePolicy destination;
    destination.ClearPolicyItems();
    destination.AddPath(CFilePolicy::ePolicyItem_Path, folder / "second");
    destination.AddPath(CFilePolicy::ePolicyItem_Path, folder / "first");

    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 20000;
    setrlimit(RLIMIT_FSIZE, &limited);
    bool copied =
        fileIO->FileCopy("big.bin", fileIO->m_documentPolicy, "big.bin", destination, IFile::eWriteSync_System);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(copied);
    EXPECT_EQ(ReadWholeTestFile(folder / "first/big.bin"), "old copy");
    EXPECT_EQ(ReadWholeTestFile(folder / "second/big.bin"), "another place");
    EXPECT_EQ(ReadWholeTestFile(Document("big.bin")).size(), 100000u);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "first"))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(FileAccessTest, ListingMergesPlacesAndDropsOneDuplicatePerName)
{
    folder.WriteFile("one/Data/a.json", "");
    folder.WriteFile("one/Data/b.json", "");
    folder.WriteFile("two/Data/a.json", "");
    folder.WriteFile("three/Data/a.json", "");
    folder.WriteFile("one/Data/.json", "");
    folder.WriteFile("one/Data/notes.txt", "");
    fs::create_directories(folder.Path() / "one/Data/Sub");

    CFilePolicy two;
    two.AddPath(CFilePolicy::ePolicyItem_Path, folder / "two");
    two.AddPath(CFilePolicy::ePolicyItem_Path, folder / "one");

    CCaptureLog log;
    std::vector<std::string> files = fileIO->FilesInDirectory("Data", two, ".json");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.HasLineEndingWith("Found duplicate file/folder: 'a.json' @ Path: 'Data'."));

    CFilePolicy three = two;
    three.AddPath(CFilePolicy::ePolicyItem_Path, folder / "three");
    files = fileIO->FilesInDirectory("Data", three, ".json");
    EXPECT_EQ(std::count(files.begin(), files.end(), "a.json"), 2);

    EXPECT_EQ(fileIO->FoldersInDirectory("Data", two), std::vector<std::string>{"Sub"});
    EXPECT_TRUE(fileIO->FilesInDirectory("Missing", two, "").empty());
}

TEST_F(FileAccessTest, ArchiveListingComparesTheExtensionFromTheLastDot)
{
    std::string archivePath = folder / "bundle.zip";
    BuildZipFixture(archivePath, {{"top.json", "t"},
                                  {"Data/", ""},
                                  {"Data/a.json", "a"},
                                  {"Data/b.xml", "b"},
                                  {"Data/noextension", "n"},
                                  {"Data/Towers/", ""},
                                  {"Data/Towers/dart.json", "d"},
                                  {"Data/Implicit/quib.json", "q"}});
    ASSERT_NE(fileIO->LoadArchive(archivePath, 0, eFileOpenMode_Read), nullptr);
    CFilePolicy policy;
    policy.AddPath(CFilePolicy::ePolicyItem_Archive, archivePath);

    std::vector<std::string> files;
    EXPECT_TRUE(fileIO->FileNamesInArchive("Data/", archivePath, ".json", &files, nullptr));
    EXPECT_EQ(files, std::vector<std::string>{"a.json"});
    files.clear();
    EXPECT_FALSE(fileIO->FileNamesInArchive("Data", archivePath, "json", &files, nullptr));
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(fileIO->FilesInDirectory("Data", policy, ""),
              (std::vector<std::string>{"a.json", "b.xml", "noextension"}));
    // Only explicit folder entries make sub-folders; the top level is never listed.
    EXPECT_EQ(fileIO->FoldersInDirectory("Data", policy), std::vector<std::string>{"Towers"});
    EXPECT_EQ(fileIO->FilesInDirectory("Data/Implicit", policy, ".json"), std::vector<std::string>{"quib.json"});
    EXPECT_TRUE(fileIO->FilesInDirectory("", policy, "").empty());
    EXPECT_FALSE(fileIO->FileNamesInArchive("Data", folder / "other.zip", "", &files, nullptr));
}
