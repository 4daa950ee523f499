#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// Encoding, hashing and compression helpers that the online services and their neighbours share.
// They keep no state.

// The largest text that decompress produces unless told otherwise: payloads beyond it are refused,
// so a small hostile stream cannot inflate into all of memory.
constexpr size_t kBRMaxInflatedBytes = 64u * 1024u * 1024u;

// zlib stream format (header and Adler-32 trailer), default level. False leaves `out` as it was.
bool compress(const std::vector<char>& bytes, std::string& out);
// Inflates a zlib stream; an empty input gives an empty text. False (and `out` untouched) for data
// that is no zlib stream, is cut short, or would inflate beyond `maxLength`.
bool decompress(const char* data, size_t length, std::string& out, size_t maxLength = kBRMaxInflatedBytes);

// Base64 of RFC 4648, standard alphabet with "=" padding. Decoding skips white space and every "="
// wherever they stand; any other character outside the alphabet raises std::invalid_argument.
std::string base64_encode(const std::string& text);
std::string base64_decode(const std::string& text);
// The same, reporting failure through the result; on failure `out` is left as it was.
bool string_to_base64(const std::string& text, std::string& out);
bool base64_to_string(const std::string& text, std::string& out);

// The MD5 digest as 32 lower-case hex digits.
std::string string_to_md5(const std::string& text);
// The version-1 data hash that guards cloud and settings files: MD5 of the first salt, then MD5
// of the text, then the second salt. The salts are shared with the service.
std::string calc_brdatahash_v1(const std::string& text);
// Replaces the two salts of calc_brdatahash_v1 (deployment values; placeholders by default).
void set_brdatahash_salts(const std::string& first, const std::string& second);
// Two hex digits per byte; a final single digit is read alone.
std::string hex_string_to_string(const std::string& hex);
// HMAC (RFC 2104) with SHA-1, as 40 lower-case hex digits.
std::string hmac_sha1(const std::string& key, const std::string& message, size_t blockSize);
// An entity tag without its leading weak marker "W/".
std::string strip_weak_etag_marker(const std::string& etag);

// The query parameters of a URL, taken as they stand (no percent-decoding).
class URLParser
{
public:
    explicit URLParser(const std::string& url);
    // True and the value when the name was found; otherwise `value` is untouched.
    bool GetValue(const std::string& name, std::string& value) const;

private:
    std::map<std::string, std::string> m_values;
};

// A growable byte buffer for the compression helpers.
class ezbuffer
{
public:
    // Grows the storage when the length exceeds the capacity (contents are not kept) and sets
    // the current length.
    void Alloc(int length);
    char* Data() { return m_storage.data(); }
    int Length() const { return m_length; }
    int Capacity() const { return static_cast<int>(m_storage.size()); }

private:
    std::vector<char> m_storage;
    int m_length = 0;
};
