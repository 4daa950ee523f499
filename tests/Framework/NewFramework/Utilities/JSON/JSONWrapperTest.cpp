// JSON files through the file access, plain and in the scrambled local-data form.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <json/value.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Utilities/Checksums.h"
#include "Framework/NewFramework/Utilities/Crypt/CorvelEncryption.h"
#include "Framework/NewFramework/Utilities/JSON/JSONOrderedValue.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace fs = std::filesystem;

namespace
{
bool HasLineContaining(const CCaptureLog& log, const std::string& text)
{
    for (const std::string& line : log.lines)
    {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// {"a":1} in the scrambled form. Saved files depend on every byte of it.
const std::string kScrambledA1 =
    "TQDATA" + StringHelper::Format("%08x", GetCRCFromData("{\"a\":1}", 7)) + std::string("\x92:z<UM\x9a", 7);

class JSONWrapperTest : public ::testing::Test
{
protected:
    JSONWrapperTest()
        : resourcesEnv("KESH5_RESOURCES", (folder / "resources").c_str()),
          dataEnv("XDG_DATA_HOME", (folder / "data").c_str()), cacheEnv("XDG_CACHE_HOME", (folder / "cache").c_str()),
          fileIO(std::make_unique<OSXFileIO>()), wrapper(fileIO.get())
    {
    }

    void TearDown() override { CLogging::DestroySingleton(); }

    std::string Document(const std::string& name) const { return folder / ("data/kesh5/" + name); }
    void WriteDocument(const std::string& name, const std::string& bytes) const
    {
        folder.WriteFile("data/kesh5/" + name, bytes);
    }

    CTempDir folder;
    CScopedEnv resourcesEnv;
    CScopedEnv dataEnv;
    CScopedEnv cacheEnv;
    std::unique_ptr<OSXFileIO> fileIO;
    CJSONWrapper wrapper;
};
} // namespace

TEST_F(JSONWrapperTest, ScrambledFormRoundTrips)
{
    const JSONObject object{{"a", 1}};
    ASSERT_TRUE(wrapper.Write(object, "save.json", eEncryptionType_TQDATA, IFile::eWriteSync_Force));

    const std::string bytes = ReadWholeFile(Document("save.json"));
    EXPECT_EQ(bytes, kScrambledA1);
    EXPECT_EQ(wrapper.ReadObject("save.json", true), object);
}

TEST_F(JSONWrapperTest, PlainFormRoundTripsEveryValueShape)
{
    CJSONOrderedValue ordered = CJSONOrderedValue::MakeObject();
    ordered.Append("z", CJSONOrderedValue::FromInt64(1));
    ordered.Append("a", CJSONOrderedValue::FromString("x"));
    ordered.Append("z", CJSONOrderedValue::FromReal(1.0));
    ASSERT_TRUE(wrapper.Write(ordered, "ordered.json", eEncryptionType_None, IFile::eWriteSync_System));
    EXPECT_EQ(ReadWholeFile(Document("ordered.json")), R"({"z":1,"a":"x","z":1.0})");

    const JSONObject object{{"b", 2.5}, {"a", JSONArray{1, "two"}}};
    ASSERT_TRUE(wrapper.Write(object, "object.json", eEncryptionType_None, IFile::eWriteSync_System));
    EXPECT_EQ(ReadWholeFile(Document("object.json")), R"({"a":[1,"two"],"b":2.5})");
    EXPECT_EQ(wrapper.ReadObject("object.json", true), object);

    const JSONValue array = JSONValue::array({true, nullptr, "\xff"});
    ASSERT_TRUE(wrapper.Write(array, "array.json", eEncryptionType_TQDATA, IFile::eWriteSync_System));
    const JSONArray read = wrapper.ReadArray("array.json", true);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2], "\xEF\xBF\xBD"); // invalid UTF-8 is replaced, not thrown on
}

TEST_F(JSONWrapperTest, OneChangedBodyByteMakesTheReadEmptyAndKeepsTheFileAside)
{
    std::string bytes = kScrambledA1;
    bytes[16] = static_cast<char>(bytes[16] + 1);
    WriteDocument("save.json", bytes);
    CCaptureLog log;

    EXPECT_TRUE(wrapper.ReadObject("save.json", true).empty());
    EXPECT_TRUE(log.HasLineEndingWith("Invalid File"));
    EXPECT_TRUE(HasLineContaining(log, "Error reading JSON object:"));
    EXPECT_TRUE(HasLineContaining(log, "Exception: '"));
    EXPECT_EQ(ReadWholeFile(Document("save.json.unreadable")), bytes);

    // The caller's defaults then replace the file; the copy stays.
    ASSERT_TRUE(wrapper.Write(JSONObject{{"a", 0}}, "save.json", eEncryptionType_TQDATA, IFile::eWriteSync_Force));
    EXPECT_EQ(wrapper.ReadObject("save.json", true), (JSONObject{{"a", 0}}));
    EXPECT_EQ(ReadWholeFile(Document("save.json.unreadable")), bytes);
}

TEST_F(JSONWrapperTest, HeaderDigitsAreReadInEitherCase)
{
    std::string bytes = kScrambledA1;
    for (size_t i = 6; i < 14; ++i)
        bytes[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(bytes[i])));
    WriteDocument("save.json", bytes);
    EXPECT_EQ(wrapper.ReadObject("save.json", true), (JSONObject{{"a", 1}}));
}

TEST_F(JSONWrapperTest, HeaderOnlyAndShortTaggedFilesReadAsEmpty)
{
    struct SCase
    {
        const char* name;
        std::string bytes;
    };
    const SCase cases[] = {
        {"header-only", "TQDATA00000000"}, // checksum of nothing matches; nothing does not parse
        {"short", "TQDATA0000000"},        // 13 bytes: taken as plain JSON, which it is not
        {"broken", "{\"a\":"},             // malformed plain JSON
        {"empty", ""},
        {"deep", std::string(100000, '[') + std::string(100000, ']')},
    };
    for (const SCase& test : cases)
    {
        WriteDocument(test.name, test.bytes);
        CCaptureLog log;
        EXPECT_TRUE(wrapper.ReadObject(test.name, true).empty()) << test.name;
        EXPECT_TRUE(HasLineContaining(log, "Error reading JSON object:")) << test.name;
        EXPECT_FALSE(HasLineContaining(log, "Invalid File")) << test.name;
    }
    // Nothing worth keeping in an empty file.
    EXPECT_FALSE(fs::exists(Document("empty.unreadable")));
    EXPECT_TRUE(fs::exists(Document("broken.unreadable")));
}

TEST_F(JSONWrapperTest, AScrambledOnlyWrapperRejectsPlainJson)
{
    WriteDocument("plain.json", R"({"a":1})");
    WriteDocument("scrambled.json", kScrambledA1);
    wrapper.m_bEncryptedOnly = true;
    CCaptureLog log;

    EXPECT_TRUE(wrapper.ReadObject("plain.json", true).empty());
    EXPECT_TRUE(HasLineContaining(log, "Error reading JSON object:"));
    EXPECT_EQ(wrapper.ReadObject("scrambled.json", true), (JSONObject{{"a", 1}}));
}

TEST_F(JSONWrapperTest, MissingFilesReadAsEmptyWithoutATypeError)
{
    CCaptureLog log;
    EXPECT_TRUE(wrapper.ReadValue("missing.json", true).is_object());
    EXPECT_TRUE(wrapper.ReadObject("missing.json", true).empty());
    EXPECT_TRUE(wrapper.ReadArray("missing.json", false).empty());
    EXPECT_FALSE(HasLineContaining(log, "Exception:"));
}

TEST_F(JSONWrapperTest, TheOtherKindOfContainerReadsAsEmptyAndIsLogged)
{
    WriteDocument("array.json", "[1,2]");
    CCaptureLog log;
    EXPECT_TRUE(wrapper.ReadObject("array.json", true).empty());
    EXPECT_TRUE(HasLineContaining(log, "Exception: '"));
    EXPECT_EQ(wrapper.ReadArray("array.json", true).size(), 2u);
    // A readable file is nobody's loss.
    EXPECT_FALSE(fs::exists(Document("array.json.unreadable")));
}

TEST_F(JSONWrapperTest, AssetsAreReadButNeverCopied)
{
    folder.WriteFile("resources/Assets/bad.json", "{");
    folder.WriteFile("resources/Assets/good.json", R"({"k":"v"})");
    EXPECT_EQ(wrapper.ReadObject("Assets/good.json", false), (JSONObject{{"k", "v"}}));
    EXPECT_TRUE(wrapper.ReadValue("Assets/bad.json", false).is_null());
    EXPECT_FALSE(fs::exists(folder / "resources/Assets/bad.json.unreadable"));
}

TEST_F(JSONWrapperTest, WithoutFileAccessReadsAreEmptyAndWritesFail)
{
    CJSONWrapper detached(nullptr);
    CCaptureLog log;
    EXPECT_TRUE(detached.ReadObject("x.json", true).empty());
    EXPECT_TRUE(
        log.HasLineEndingWith("Couldn't load file x.json: No file manager has been set in CJSONWrapper instance."));
    EXPECT_FALSE(detached.Write(JSONValue(1), "x.json", eEncryptionType_None, IFile::eWriteSync_System));
}

TEST_F(JSONWrapperTest, AWriteThatCannotOpenFailsWithTheAssertion)
{
    fs::create_directories(Document("taken.json"));
    CCaptureLog log;
    SFileIOResult result =
        wrapper.WriteWithResult(JSONValue(1), "taken.json", eEncryptionType_None, IFile::eWriteSync_System);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.message, "Failed to open file (taken.json) for writing");

    EXPECT_FALSE(wrapper.Write(JSONValue(1), "taken.json", eEncryptionType_None, IFile::eWriteSync_System));
    EXPECT_TRUE(HasLineContaining(log, "Failed to open file (taken.json) for writing in "
                                       "Framework/NewFramework/Utilities/JSON/JSONWrapper"));
    EXPECT_TRUE(HasLineContaining(log, "line 36"));
}

TEST_F(JSONWrapperTest, AShortWriteLeavesTheOldFileWhole)
{
    WriteDocument("profile.json", R"({"old":true})");
    JSONObject big;
    big["text"] = std::string(100000, 'x');

    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 20000;
    setrlimit(RLIMIT_FSIZE, &limited);
    SFileIOResult result =
        wrapper.WriteWithResult(big, "profile.json", eEncryptionType_TQDATA, IFile::eWriteSync_Force);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_NE(result.status, 0);
    EXPECT_EQ(ReadWholeFile(Document("profile.json")), R"({"old":true})");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "data/kesh5"))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(JSONWrapperTest, DecryptingChangesTheCallersBuffer)
{
    std::string bytes = kScrambledA1;
    auto [text, ok] = wrapper.DecryptIfEncrypted(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, "{\"a\":1}");
    EXPECT_EQ(bytes.substr(14), "{\"a\":1}");

    std::string plain = "[1]";
    auto [plainText, plainOk] = wrapper.DecryptIfEncrypted(reinterpret_cast<unsigned char*>(plain.data()), 3);
    EXPECT_TRUE(plainOk);
    EXPECT_EQ(plainText, "[1]");
}

TEST_F(JSONWrapperTest, JsoncppValuesParseFromEitherForm)
{
    std::string scrambled = kScrambledA1;
    Json::Value value;
    ASSERT_TRUE(
        wrapper.ParseJSONData(reinterpret_cast<unsigned char*>(scrambled.data()), scrambled.size(), value, false));
    EXPECT_EQ(value["a"].asInt(), 1);

    std::string commented = "// note\n{\"b\": [2]}";
    ASSERT_TRUE(
        wrapper.ParseJSONData(reinterpret_cast<unsigned char*>(commented.data()), commented.size(), value, false));
    EXPECT_EQ(value["b"][0].asInt(), 2);

    std::string broken = "{\"b\": ";
    CCaptureLog log;
    EXPECT_FALSE(wrapper.ParseJSONData(reinterpret_cast<unsigned char*>(broken.data()), broken.size(), value, true));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(wrapper.ParseJSONData(reinterpret_cast<unsigned char*>(broken.data()), broken.size(), value, false));
    EXPECT_TRUE(HasLineContaining(log, "Error reading JSON object:"));
}

// Local data may hold account tokens: a parse error names the place, never the text.
TEST_F(JSONWrapperTest, ParseErrorsDoNotLogTheText)
{
    CCaptureLog log;
    JSONValue value;
    EXPECT_FALSE(wrapper.ParseUnencryptedJSONData(R"({"token":"s3cr3t)", value, false));
    ASSERT_FALSE(log.lines.empty());
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

TEST(CorvelEncryptionTest, ScrambleDependsOnPositionAndUndoes)
{
    CCorvelEncryption scramble;
    EXPECT_EQ(scramble.GetName(), "CorvelEncryption");
    EXPECT_EQ(scramble.GetId(), 1u);

    std::string bytes(600, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i);
    const std::string original = bytes;
    scramble.EncryptStream(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    EXPECT_NE(bytes, original);

    std::string same(2, 'x');
    scramble.EncryptStream(reinterpret_cast<uint8_t*>(same.data()), same.size());
    EXPECT_NE(same[0], same[1]);

    scramble.DecryptStream(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(bytes, original);
}
