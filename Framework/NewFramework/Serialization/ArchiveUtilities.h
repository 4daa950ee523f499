#pragma once

#include <string>

// Records kept on the player's disk (local settings, queued purchases, the send queue) in the
// scrambled local-data form of the JSON files (Utilities/JSON/LocalDataFormat.h).

// Turns text in the scrambled form into plain text in place; text without the header is taken
// as plain. False, with "Invalid File" logged, when the body does not match its checksum.
bool UnscrambleArchiveText(std::string& text);
// The scrambled form of plain text.
std::string ScrambleArchiveText(const std::string& text);

// Serialises the record (archive version 1.0) and scrambles it into `out`; false when the
// archive fails, leaving `out` as it was.
template <typename Archive, typename Obj> bool encrypt_and_serialize(const Obj& obj, std::string& out)
{
    Archive archive;
    std::string text;
    if (!archive.Serialize(obj, 1.0f, text))
        return false;
    out = ScrambleArchiveText(text);
    return true;
}

// Reads a record from scrambled or plain text; the flag goes to the archive (whether the text
// starts with a version).
template <typename Archive, typename Obj> bool decrypt_and_deserialize(Obj& obj, std::string text, bool flag)
{
    if (!UnscrambleArchiveText(text))
        return false;
    Archive archive;
    return archive.Deserialize(obj, text, flag);
}
