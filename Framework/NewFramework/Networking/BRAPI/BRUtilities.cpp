#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"

#include <stdexcept>

#include <zlib.h>

#include "Framework/NewFramework/Utilities/Crypt/Digest.h"
#include "Framework/NewFramework/Utilities/Crypt/HashHelper.h"

namespace
{
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Placeholders for the two salts the service shares (15 and 14 characters).
std::string g_dataHashFirst = "kesh5-datahash-";
std::string g_dataHashSecond = "-kesh5-datav1!";

int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string ToHex(const std::vector<unsigned char>& bytes)
{
    return HashHelper::BufferToHexString(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool compress(const std::vector<char>& bytes, std::string& out)
{
    ezbuffer buffer;
    buffer.Alloc(static_cast<int>(compressBound(static_cast<uLong>(bytes.size()))));
    uLongf length = static_cast<uLongf>(buffer.Length());
    const int result =
        compress2(reinterpret_cast<Bytef*>(buffer.Data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
    if (result != Z_OK)
        return false;
    out.assign(buffer.Data(), length);
    return true;
}

bool decompress(const char* data, size_t length, std::string& out, size_t maxLength)
{
    if (length == 0)
    {
        out.clear();
        return true;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = static_cast<uInt>(length);

    // Inflated piece by piece, so the size limit holds before the memory is taken.
    std::string inflated;
    char chunk[8192];
    int result = Z_OK;
    while (result == Z_OK)
    {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof(chunk) - stream.avail_out;
        if (inflated.size() + produced > maxLength)
        {
            result = Z_MEM_ERROR;
            break;
        }
        inflated.append(chunk, produced);
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the stream ends before its trailer
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return false;
    out = std::move(inflated);
    return true;
}

std::string base64_encode(const std::string& text)
{
    if (text.size() > (std::string().max_size() / 4) * 3 - 3)
        throw std::length_error("Converting too large a string to base64.");
    std::string encoded;
    encoded.reserve((text.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < text.size(); i += 3)
    {
        const uint32_t triple = (static_cast<unsigned char>(text[i]) << 16) |
                                (static_cast<unsigned char>(text[i + 1]) << 8) |
                                static_cast<unsigned char>(text[i + 2]);
        encoded += kBase64Alphabet[(triple >> 18) & 63];
        encoded += kBase64Alphabet[(triple >> 12) & 63];
        encoded += kBase64Alphabet[(triple >> 6) & 63];
        encoded += kBase64Alphabet[triple & 63];
    }
    const size_t rest = text.size() - i;
    if (rest > 0)
    {
        uint32_t triple = static_cast<unsigned char>(text[i]) << 16;
        if (rest == 2)
            triple |= static_cast<unsigned char>(text[i + 1]) << 8;
        encoded += kBase64Alphabet[(triple >> 18) & 63];
        encoded += kBase64Alphabet[(triple >> 12) & 63];
        encoded += rest == 2 ? kBase64Alphabet[(triple >> 6) & 63] : '=';
        encoded += '=';
    }
    return encoded;
}

std::string base64_decode(const std::string& text)
{
    std::string decoded;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text)
    {
        if (IsBlank(c) || c == '=')
            continue;
        const int value = Base64Value(c);
        if (value < 0)
            throw std::invalid_argument("This contains characters not legal in a base64 encoded string.");
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8)
        {
            count -= 8;
            decoded += static_cast<char>((bits >> count) & 0xff);
        }
    }
    return decoded;
}

bool string_to_base64(const std::string& text, std::string& out)
{
    try
    {
        out = base64_encode(text);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool base64_to_string(const std::string& text, std::string& out)
{
    try
    {
        out = base64_decode(text);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

std::string string_to_md5(const std::string& text)
{
    return ToHex(CDigest::Compute(CDigest::MD5, text.data(), text.size()));
}

std::string calc_brdatahash_v1(const std::string& text)
{
    return string_to_md5(g_dataHashFirst) + string_to_md5(text) + g_dataHashSecond;
}

void set_brdatahash_salts(const std::string& first, const std::string& second)
{
    g_dataHashFirst = first;
    g_dataHashSecond = second;
}

std::string hex_string_to_string(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
    {
        const int high = HexDigit(hex[i]);
        if (i + 1 >= hex.size())
        {
            bytes += static_cast<char>(high < 0 ? 0 : high);
            break;
        }
        const int low = HexDigit(hex[i + 1]);
        bytes += static_cast<char>(((high < 0 ? 0 : high) << 4) | (low < 0 ? 0 : low));
    }
    return bytes;
}

std::string hmac_sha1(const std::string& key, const std::string& message, size_t blockSize)
{
    // A key longer than a block is replaced by its digest; then padded with zeros to a block.
    std::string paddedKey = key;
    if (paddedKey.size() > blockSize)
    {
        std::vector<unsigned char> digest = CDigest::Compute(CDigest::SHA1, key.data(), key.size());
        paddedKey.assign(digest.begin(), digest.end());
    }
    paddedKey.resize(blockSize, '\0');

    // The inner digest over the key XOR 0x36 and the message.
    std::string inner(blockSize, '\0');
    std::string outer(blockSize, '\0');
    for (size_t i = 0; i < blockSize; ++i)
    {
        inner[i] = static_cast<char>(paddedKey[i] ^ 0x36);
        outer[i] = static_cast<char>(paddedKey[i] ^ 0x5c);
    }
    CDigest sha1(CDigest::SHA1);
    sha1.Update(inner.data(), inner.size());
    sha1.Update(message.data(), message.size());
    std::vector<unsigned char> innerDigest = sha1.Final();

    // The outer digest over the key XOR 0x5c and the inner digest.
    sha1.Update(outer.data(), outer.size());
    sha1.Update(innerDigest.data(), innerDigest.size());
    return ToHex(sha1.Final());
}

std::string strip_weak_etag_marker(const std::string& etag)
{
    if (etag.size() >= 2 && etag.compare(0, 2, "W/") == 0)
        return etag.substr(2);
    return etag;
}

URLParser::URLParser(const std::string& url)
{
    const size_t question = url.find('?');
    if (question == std::string::npos)
        return;
    size_t start = question + 1;
    while (start <= url.size())
    {
        size_t end = url.find('&', start);
        if (end == std::string::npos)
            end = url.size();
        const std::string piece = url.substr(start, end - start);
        const size_t equals = piece.find('=');
        if (equals != std::string::npos && equals > 0)
            m_values[piece.substr(0, equals)] = piece.substr(equals + 1);
        start = end + 1;
    }
}

bool URLParser::GetValue(const std::string& name, std::string& value) const
{
    auto found = m_values.find(name);
    if (found == m_values.end())
        return false;
    value = found->second;
    return true;
}

void ezbuffer::Alloc(int length)
{
    if (length < 0)
        length = 0;
    if (length > Capacity())
        m_storage = std::vector<char>(static_cast<size_t>(length));
    m_length = length;
}
