// The maintainers' replay printer: the document it writes, the messages of a recording in their
// order, and a file name that stays among the documents whatever the recording calls itself.
#include "Game/Objects/Replays/ReplayPrinter.h"

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Game/Objects/Replays/RecordingBytes.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

using json = nlohmann::json;

namespace
{
json Printed(const Replays::CReplayPrinter& printer)
{
    return json::parse(printer.GetText());
}
} // namespace

TEST(ReplayPrinter, WithoutMessagesTheDocumentHoldsTheIdAndAnEmptyList)
{
    Replays::CReplayPrinter printer("ABC1234");
    const json document = Printed(printer);
    EXPECT_EQ(document, json({{"replay_id", "ABC1234"}, {"messages", json::array()}}));
    EXPECT_NE(printer.GetText().find("\n   \"messages\""), std::string::npos) << "indented, one key a line";
}

TEST(ReplayPrinter, AMessageNamesItsEventOnlyWhenANameIsGiven)
{
    Replays::CReplayPrinter printer("id");
    std::string hex = "4745";
    printer.NewMessage("");
    printer.SetMessageMetadata(1.5, 1);
    printer.SetRawData(hex, "GE");
    printer.NextMessage();
    printer.NewMessage("");
    printer.UpdateEventname("PlayerDefeated");
    printer.SetMessageMetadata(2.25, 0);
    printer.SetRawData(hex, "GE");
    printer.NextMessage();
    printer.NewMessage("Ready");
    printer.UpdateEventname("");
    printer.NextMessage();

    const json messages = Printed(printer).at("messages");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], json({{"time", 1.5}, {"player_id", 1}, {"raw_hex", "4745"}, {"raw_readable", "GE"}}));
    EXPECT_EQ(messages[1].at("eventname"), "PlayerDefeated");
    EXPECT_EQ(messages[2], json({{"eventname", "Ready"}})) << "an empty name keeps the one given";
}

TEST(ReplayPrinter, ARecordingListsEveryRecordOfBothPlayersInItsOrder)
{
    std::vector<SRecordedMessage> records = RecordedPreGame(0, 3.5, "host", "park");
    for (SRecordedMessage& record : RecordedPreGame(1, 4.0, "guest", "park"))
        records.push_back(std::move(record));
    records.push_back({7.0, 2, RecordedGameEvent(SOpponentLoaded())});
    Replays::CReplayPrinter printer("MATCH01");
    ASSERT_TRUE(printer.AddRecording(WriteRecording(records)));

    const json messages = Printed(printer).at("messages");
    ASSERT_EQ(messages.size(), records.size()) << "a record of no player is shown too";
    for (size_t i = 0; i < records.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(messages[i].at("time").get<double>(), records[i].time);
        EXPECT_EQ(messages[i].at("player_id").get<unsigned>(), records[i].player);
        const std::vector<unsigned char>& body = records[i].message.GetBuffer();
        EXPECT_EQ(messages[i].at("raw_hex"), Replays::CReplayPrinter::ToHex(std::string(body.begin(), body.end())));
        EXPECT_FALSE(messages[i].value("eventname", "").empty()) << "a game event is named by its kind";
    }
    EXPECT_NE(messages[0].at("raw_readable").get<std::string>().find("GE"), std::string::npos);
}

TEST(ReplayPrinter, ARecordingCutShortKeepsTheRecordsBeforeTheBreak)
{
    const std::vector<SRecordedMessage> records = RecordedPreGame(0, 1.0, "host", "park");
    std::string bytes = WriteRecording(records);
    bytes.resize(bytes.size() - 3);
    Replays::CReplayPrinter printer("cut");
    CCaptureLog log;
    EXPECT_FALSE(printer.AddRecording(bytes));
    EXPECT_EQ(Printed(printer).at("messages").size(), records.size() - 1);
    EXPECT_FALSE(Replays::CReplayPrinter("broken").AddRecording(std::string("\x10\0\0\0ab", 6)));
}

TEST(ReplayPrinter, BytesAreShownAsHexAndAsPrintableText)
{
    const std::string bytes("A\x00z\x7f\xff~", 6);
    EXPECT_EQ(Replays::CReplayPrinter::ToHex(bytes), "41007a7fff7e");
    EXPECT_EQ(Replays::CReplayPrinter::ToReadable(bytes), "A.z..~");
}

TEST(ReplayPrinter, TheFileNameIsSafeAndStaysAmongTheDocuments)
{
    struct SCase
    {
        const char* id;
        const char* name;
    };
    const SCase cases[] = {
        {"MATCH01", "MATCH01.replayscript"}, {"../../outside", "______outside.replayscript"},
        {"a/b", "a_b.replayscript"},         {"/etc/passwd", "_etc_passwd.replayscript"},
        {"..", "__.replayscript"},           {"", "_.replayscript"},
        {"x\\y z", "x_y_z.replayscript"},
    };
    CTempDir root;
    CScopedEnv data("XDG_DATA_HOME", (root.Path() / "data").c_str());
    CScopedEnv resources("KESH5_RESOURCES", (root.Path() / "resources").c_str());
    OSXFileIO files;
    const std::filesystem::path documents =
        std::filesystem::path(files.GetStorageDirectory(eFileLocation_Documents)).parent_path();
    ASSERT_FALSE(documents.empty());
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.id);
        Replays::CReplayPrinter printer(row.id);
        EXPECT_EQ(printer.GetFileName(), row.name);
        printer.Print(&files);
        EXPECT_TRUE(std::filesystem::exists(documents / row.name));
    }
    // Every file written is in the documents folder itself.
    size_t written = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.Path()))
    {
        if (!entry.is_regular_file())
            continue;
        ++written;
        EXPECT_EQ(std::filesystem::weakly_canonical(entry.path().parent_path()),
                  std::filesystem::weakly_canonical(documents))
            << entry.path();
    }
    EXPECT_EQ(written, std::size(cases));
}
