#pragma once

#include <memory>
#include <string>

class CBaseFileIO;
namespace Json
{
class Value;
}

namespace Replays
{
// A readable dump of a replay: one JSON document with the replay's id and every message with its
// event name, time, player and bytes, saved among the player's documents as "<id>.replayscript".
// Nothing in the game makes one; the maintainers' replay printer does. Main thread.
class CReplayPrinter
{
public:
    explicit CReplayPrinter(std::string replayID);
    ~CReplayPrinter();
    CReplayPrinter(const CReplayPrinter&) = delete;
    CReplayPrinter& operator=(const CReplayPrinter&) = delete;

    // --- One message: NewMessage, optionally UpdateEventname, SetMessageMetadata, SetRawData, NextMessage ---
    // Starts a message; an empty name leaves "eventname" out.
    void NewMessage(const std::string& eventName);
    void UpdateEventname(const std::string& eventName);
    void SetMessageMetadata(double time, unsigned int playerID);
    void SetRawData(std::string& hex, std::string readable);
    // Appends the current message to the document and starts an empty one.
    void NextMessage();

    // --- Output ---
    // The document, indented.
    std::string GetText() const;
    // The file the document is saved as: the id made safe as a file name (letters, digits, "-" and
    // "_"; anything else, a folder separator or a dot included, becomes "_"), then ".replayscript".
    // The id comes from the recording, so it must never reach outside the documents folder.
    std::string GetFileName() const;
    // Writes the document through the "Document" policy; nothing when the file does not open.
    void Print(CBaseFileIO* files) const;

    // Every record of a recording's bytes as a message, in the file's order: its event name (the
    // relay message's kind when it has one), time, player and bytes. False when the bytes end
    // before a record they promise; the records read so far stay in the document.
    bool AddRecording(const std::string& bytes);

    // The bytes as hexadecimal text and as text with the unprintable bytes shown as ".".
    static std::string ToHex(const std::string& bytes);
    static std::string ToReadable(const std::string& bytes);

private:
    std::unique_ptr<Json::Value> m_pDocument;
    std::unique_ptr<Json::Value> m_pMessage;
};
} // namespace Replays
