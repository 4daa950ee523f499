// Canned-chat packs: reading a pack file, filing the packs of a folder and finding a message.
#include "Game/Factories/CannedChatDataList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Application/GameSystemPointers.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace
{
constexpr char kChatFolder[] = "Assets/JSON/ChatPacks/";
constexpr uint32_t kLobby = 1;
constexpr uint32_t kGame = 2;
constexpr uint32_t kRematch = 4;

JSONObject Object(const nlohmann::json& value)
{
    return value.get<JSONObject>();
}

class CannedChatDataListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            CScopedEnv resources("KESH5_RESOURCES", root.Path().c_str());
            fileIO = std::make_unique<OSXFileIO>();
        }
        IBasePointers base;
        base.m_pFileIO = fileIO.get();
        bag = std::make_unique<CGameSystemPointers>(base);
    }
    void TearDown() override
    {
        // Assertions report to analytics, which the first report creates.
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }

    void Write(const std::string& name, const nlohmann::json& value) const
    {
        root.WriteFile(std::string(kChatFolder) + name, value.dump());
    }
    bool Build() { return packs.BuildFromFolderData(kChatFolder, bag.get()); }

    // A pack of one message made from the element.
    std::unique_ptr<SChatPackInfo> PackOf(const nlohmann::json& element)
    {
        return std::unique_ptr<SChatPackInfo>(
            packs.Create(Object({{"PackName", "P"}, {"MessageInfo", nlohmann::json::array({element})}}), 3));
    }

    CTempDir root;
    std::unique_ptr<OSXFileIO> fileIO;
    std::unique_ptr<CGameSystemPointers> bag;
    CCannedChatDataList packs;
};
} // namespace

TEST_F(CannedChatDataListTest, MessageKeysGiveTypeDataAndLocations)
{
    const struct
    {
        const char* name;
        nlohmann::json element;
        uint32_t type;
        std::string data;
        uint32_t locations;
    } cases[] = {
        {"empty element", nlohmann::json::object(), 0, "", 0xFFFFFFFFu},
        {"text offered everywhere", {{"Type", "Text"}, {"MessageData", "Hello!"}}, 0, "Hello!", 0xFFFFFFFFu},
        {"face", {{"Type", "Face"}, {"MessageData", "grin"}}, 1, "grin", 0xFFFFFFFFu},
        {"unknown type is a text", {{"Type", "Sticker"}, {"MessageData", "x"}}, 0, "x", 0xFFFFFFFFu},
        {"lower-case type is unknown", {{"Type", "face"}}, 0, "", 0xFFFFFFFFu},
        {"lobby only", {{"Location", {"Lobby"}}}, 0, "", kLobby},
        {"game and rematch", {{"Location", {"Game", "Rematch"}}}, 0, "", kGame | kRematch},
        {"all three named", {{"Location", {"Rematch", "Lobby", "Game"}}}, 0, "", kLobby | kGame | kRematch},
        {"empty list is nowhere", {{"Location", nlohmann::json::array()}}, 0, "", 0},
        {"unknown name adds nothing", {{"Location", {"Menu", "Game"}}}, 0, "", kGame},
        {"only unknown names is nowhere", {{"Location", {"Menu"}}}, 0, "", 0},
        {"phrase kept as it stands", {{"MessageData", "  Good game, 100%!  "}}, 0, "  Good game, 100%!  ", 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
    {
        CCaptureLog log;
        const std::unique_ptr<SChatPackInfo> pack = PackOf(c.element);
        ASSERT_NE(pack, nullptr) << c.name;
        ASSERT_EQ(pack->m_vMessages.size(), 1u) << c.name;
        const SChatMessageInfo& message = pack->m_vMessages[0];
        EXPECT_EQ(message.m_uiPackIndex, 3u) << c.name;
        EXPECT_EQ(message.m_uiMessageIndex, 0u) << c.name;
        EXPECT_EQ(message.m_uiType, c.type) << c.name;
        EXPECT_EQ(message.m_sData, c.data) << c.name;
        EXPECT_EQ(message.m_uiLocations, c.locations) << c.name;
        EXPECT_TRUE(log.lines.empty()) << c.name << ": " << log.lines.front();
    }
}

TEST_F(CannedChatDataListTest, PackTakesItsNameIndexAndMessagesInFileOrder)
{
    const std::unique_ptr<SChatPackInfo> pack(packs.Create(
        Object({{"PackName", "Greetings"},
                {"MessageInfo", {{{"MessageData", "Hi"}}, {{"MessageData", "Bye"}}, {{"MessageData", "Thanks"}}}}}),
        5));
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->m_iIndex, 5);
    EXPECT_EQ(pack->m_sName, "Greetings");
    ASSERT_EQ(pack->m_vMessages.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pack->m_vMessages[i].m_uiMessageIndex, i);
        EXPECT_EQ(pack->m_vMessages[i].m_uiPackIndex, 5u);
    }
    EXPECT_EQ(pack->m_vMessages[2].m_sData, "Thanks");

    // Without a name or messages it is still a pack.
    const std::unique_ptr<SChatPackInfo> bare(packs.Create(JSONObject(), 0));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->m_sName, "");
    EXPECT_TRUE(bare->m_vMessages.empty());
}

TEST_F(CannedChatDataListTest, AnElementThatIsNotAnObjectIsLoggedAndKeepsItsPosition)
{
    CCaptureLog log;
    const std::unique_ptr<SChatPackInfo> pack(packs.Create(
        Object({{"PackName", "P"}, {"MessageInfo", {{{"MessageData", "a"}}, 7, {{"MessageData", "c"}}}}}), 0));
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(pack->m_vMessages.size(), 2u);
    EXPECT_EQ(pack->m_vMessages[0].m_uiMessageIndex, 0u);
    EXPECT_EQ(pack->m_vMessages[1].m_uiMessageIndex, 2u);
    EXPECT_EQ(pack->m_vMessages[1].m_sData, "c");
    EXPECT_TRUE(log.HasLineContaining("message 1 is not an object"));
}

TEST_F(CannedChatDataListTest, AMistypedKeyIsLoggedAndThePackKeptAsBuiltSoFar)
{
    const nlohmann::json good = {{"MessageData", "fine"}};
    const struct
    {
        const char* name;
        nlohmann::json definition;
        bool packMade;
        size_t messages;
        const char* property; // named in the logged line
    } cases[] = {
        {"name not a text", {{"PackName", 4}, {"MessageInfo", {good}}}, false, 0, "PackName"},
        {"messages not a list", {{"PackName", "P"}, {"MessageInfo", "Hi"}}, true, 0, "MessageInfo"},
        {"type not a text", {{"PackName", "P"}, {"MessageInfo", {good, {{"Type", 1}}, good}}}, true, 1, "Type"},
        {"data not a text",
         {{"PackName", "P"}, {"MessageInfo", {good, good, {{"MessageData", 3}}}}},
         true,
         2,
         "MessageData"},
        {"location not a list of texts",
         {{"PackName", "P"}, {"MessageInfo", {{{"Location", {1}}}, good}}},
         true,
         0,
         "Location"},
        {"location a number", {{"PackName", "P"}, {"MessageInfo", {good, {{"Location", 2}}}}}, true, 1, "Location"},
    };
    for (const auto& c : cases)
    {
        CCaptureLog log;
        const std::unique_ptr<SChatPackInfo> pack(packs.Create(Object(c.definition), 0));
        EXPECT_TRUE(log.HasLineContaining(c.property)) << c.name;
        ASSERT_EQ(pack != nullptr, c.packMade) << c.name;
        if (!pack)
            continue;
        EXPECT_EQ(pack->m_sName, "P") << c.name;
        EXPECT_EQ(pack->m_vMessages.size(), c.messages) << c.name;
        for (const SChatMessageInfo& message : pack->m_vMessages)
            EXPECT_EQ(message.m_sData, "fine") << c.name;
    }
}

TEST_F(CannedChatDataListTest, FolderFilesPacksByNameElseBaseNameAndEveryFileReadUsesAnIndex)
{
    Write("CacheList.json", {{"Files", {"free.json", "free.old.json", "broken.json", "extra.json"}}});
    Write("free.json", {{"PackName", "Free"}, {"MessageInfo", {{{"MessageData", "Hello!"}}}}});
    Write("free.old.json", {{"Name", "Old"}, {"PackName", "Old"}});
    Write("broken.json", {{"PackName", 1}});
    Write("extra.json",
          {{"Name", "Pack2"},
           {"PackName", "Extra"},
           {"MessageInfo", {{{"MessageData", "Wow!"}}, {{"MessageData", "Oops"}, {"Location", {"Game"}}}}}});

    CCaptureLog log;
    EXPECT_TRUE(Build());
    EXPECT_TRUE(packs.IsCacheBuilt());
    // The second file named "free" is never read; the broken one makes no pack.
    ASSERT_EQ(packs.GetCount(), 2u);
    EXPECT_TRUE(log.HasLineContaining("PackName"));

    SChatPackInfo* free = packs.GetInfo(0u);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(packs.GetInfo("free", false), free);
    EXPECT_EQ(free->m_iIndex, 0);
    EXPECT_FALSE(packs.HasInfo("Old"));

    // The broken file used up index 1, so the next pack sits at position 1 with index 2.
    SChatPackInfo* extra = packs.GetInfo(1u);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(packs.GetInfo("Pack2", false), extra);
    EXPECT_FALSE(packs.HasInfo("extra"));
    EXPECT_EQ(extra->m_iIndex, 2);
    EXPECT_EQ(extra->m_sName, "Extra");
    ASSERT_EQ(extra->m_vMessages.size(), 2u);
    EXPECT_EQ(extra->m_vMessages[1].m_uiPackIndex, 2u);

    // Look-ups go by position.
    const SChatMessageInfo* oops = packs.GetMessageInfo(1, 1);
    ASSERT_NE(oops, nullptr);
    EXPECT_EQ(oops->m_sData, "Oops");
    EXPECT_EQ(oops->m_uiLocations, kGame);
}

TEST_F(CannedChatDataListTest, OutOfRangeLookUpsAssertAndGiveNull)
{
    Write("CacheList.json", {{"Files", {"free.json"}}});
    Write("free.json", {{"PackName", "Free"}, {"MessageInfo", {{{"MessageData", "a"}}, {{"MessageData", "b"}}}}});
    ASSERT_TRUE(Build());

    const struct
    {
        unsigned int pack;
        unsigned int message;
        const char* asserted;
    } cases[] = {
        {1, 0, "CCannedChatDataList::GetInfo() - Chat Pack with index 1 not found."},
        {4000000000u, 1, "CCannedChatDataList::GetInfo() - Chat Pack with index 4000000000 not found."},
        {0, 2, "CCannedChatDataList::GetInfo() - _uiMessageIndex (2) out of bounds in Chat Pack Free"},
        {0, 4294967295u,
         "CCannedChatDataList::GetInfo() - _uiMessageIndex (4294967295) out of bounds in Chat Pack Free"},
    };
    for (const auto& c : cases)
    {
        CCaptureLog log;
        EXPECT_EQ(packs.GetMessageInfo(c.pack, c.message), nullptr) << c.asserted;
        EXPECT_TRUE(log.HasLineContaining(c.asserted)) << c.asserted;
    }

    CCaptureLog log;
    const SChatMessageInfo* last = packs.GetMessageInfo(0, 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_sData, "b");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(CannedChatDataListTest, AMissingFolderListLeavesNoPacksAndEveryLookUpAsserts)
{
    CCaptureLog log;
    EXPECT_FALSE(Build());
    EXPECT_TRUE(packs.IsCacheBuilt());
    EXPECT_EQ(packs.GetCount(), 0u);
    EXPECT_EQ(packs.GetMessageInfo(0, 0), nullptr);
    EXPECT_TRUE(log.HasLineContaining("Chat Pack with index 0 not found."));
}
