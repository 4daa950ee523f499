#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The scrambled form of JSON text kept on the player's disk: the tag "TQDATA", the checksum of
// the plain text (GetCRCFromData) as 8 lower-case hex digits, then the text put through
// CCorvelEncryption. No length field: the body runs to the end.
namespace LocalDataFormat
{
inline constexpr char kTag[] = "TQDATA";
inline constexpr size_t kTagLength = 6;
inline constexpr size_t kHeaderLength = 14;

enum eUnwrapResult : int
{
    Unwrap_Plain = 0,   // no header: the data is not in this form
    Unwrap_Valid,       // header found, checksum matches
    Unwrap_BadChecksum, // header found, the body does not match its checksum
};

// The header and scrambled body for a plain text.
std::string Wrap(const std::string& plain);

// Whether the data is long enough for the header and starts with the tag.
bool HasHeader(const unsigned char* data, size_t length);

// With a header: descrambles the body in place and checks it against the header's checksum;
// `plain` receives the body when it matches. The header's digits are read as hexadecimal up to
// the first other character (either case; no digits is 0).
eUnwrapResult Unwrap(unsigned char* data, size_t length, std::string& plain);
} // namespace LocalDataFormat
