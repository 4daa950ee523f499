#include "Framework/NewFramework/Utilities/StringHelper.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <vector>

#include <utf8.h>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"

namespace StringHelper
{
namespace
{
const char* const kEmptyFormat = "Empty format string passed to StringHelper::Format()";
const char* const kEncodingError = "Encoding error when calling StringHelper::Format()";

// The byte-wise pattern search the replace and count functions share: scan for the first
// byte, then compare the whole pattern.
size_t FindFrom(const std::string& text, const std::string& what, size_t from)
{
    if (what.empty())
        return from <= text.size() ? from : std::string::npos;
    const char first = what[0];
    const size_t last = text.size() >= what.size() ? text.size() - what.size() : std::string::npos;
    if (last == std::string::npos)
        return std::string::npos;
    for (size_t i = from; i <= last; ++i)
    {
        if (text[i] == first && text.compare(i, what.size(), what) == 0)
            return i;
    }
    return std::string::npos;
}

std::vector<std::string::const_iterator> CodePointStarts(const std::string& text)
{
    std::vector<std::string::const_iterator> starts;
    auto it = text.begin();
    while (it != text.end())
    {
        starts.push_back(it);
        utf8::next(it, text.end());
    }
    return starts;
}

bool IsTrimSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

// --- Formatting ---

std::string VFormat(const char* format, va_list args)
{
    if (!format || format[0] == '\0')
        return kEmptyFormat;

    va_list measure;
    va_copy(measure, args);
    int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return kEncodingError;

    std::string result(static_cast<size_t>(length), '\0');
    if (vsnprintf(result.data(), result.size() + 1, format, args) < 0)
        return kEncodingError;
    return result;
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormat(format, args);
    va_end(args);
    return result;
}

// --- Splitting and joining ---

int Explode(const std::string& text, const std::string& delimiters, std::vector<std::string>& out)
{
    int added = 0;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = delimiters.empty() ? std::string::npos : text.find_first_of(delimiters, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
        {
            out.push_back(text.substr(start, end - start));
            ++added;
        }
        start = end + 1;
    }
    return added;
}

void Split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out)
{
    Explode(text, delimiters, out);
}

namespace
{
template <typename T, typename Convert>
int ExplodeNumbers(const std::string& text, char separator, std::vector<T>& out, Convert convert)
{
    int added = 0;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
        {
            out.push_back(convert(text.substr(start, end - start).c_str()));
            ++added;
        }
        start = end + 1;
    }
    return added;
}
} // namespace

int ExplodeInts(const std::string& text, char separator, std::vector<int>& out)
{
    return ExplodeNumbers(text, separator, out, [](const char* field) { return atoi(field); });
}

int ExplodeFloats(const std::string& text, char separator, std::vector<float>& out)
{
    return ExplodeNumbers(text, separator, out, [](const char* field) { return static_cast<float>(atof(field)); });
}

std::string Join(const std::vector<std::string>& pieces, const std::string& separator)
{
    size_t total = 0;
    for (const std::string& piece : pieces)
        total += piece.size();

    std::string result;
    result.reserve(total);
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        if (i > 0)
            result += separator;
        result += pieces[i];
    }
    return result;
}

int CountWordsInString(const std::string& text)
{
    std::vector<std::string> words;
    return Explode(text, " ", words);
}

void SplitPathAndFilename(const std::string& full, std::string& path, std::string& file)
{
    size_t separator = full.find_last_of("/\\");
    if (separator == std::string::npos)
    {
        path.clear();
        file = full;
        return;
    }
    path = full.substr(0, separator);
    file = full.substr(separator + 1);
}

// --- Character classes ---

bool IsNewline(unsigned int c)
{
    return c == 10;
}

bool IsTab(unsigned int c)
{
    return c == 9;
}

bool IsWhitespace(unsigned int c)
{
    return c == 9 || c == 10 || c == 32 || c == 160 || c == 0x3000;
}

bool IsWordBreak(unsigned int c)
{
    return IsWhitespace(c) || c == 45;
}

// --- Trimming and case ---

bool IsAllWhiteSpace(const std::string& text)
{
    for (char c : text)
    {
        if (c != '\t' && c != '\n' && c != ' ')
            return false;
    }
    return true;
}

std::string TrimLeadingWhiteSpace(std::string text)
{
    if (IsAllWhiteSpace(text))
        return std::string();
    size_t first = 0;
    while (first < text.size() && IsTrimSpace(text[first]))
        ++first;
    return text.substr(first);
}

std::string TrimTrailingWhiteSpace(std::string text)
{
    if (IsAllWhiteSpace(text))
        return std::string();
    size_t end = text.size();
    while (end > 0 && IsTrimSpace(text[end - 1]))
        --end;
    text.resize(end);
    return text;
}

std::string TrimLeadingAndTrailingWhiteSpace(std::string text)
{
    if (IsAllWhiteSpace(text))
        return std::string();
    return TrimLeadingWhiteSpace(TrimTrailingWhiteSpace(std::move(text)));
}

std::string ToLower(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string ToUpper(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

bool CompareNoCase(const std::string& a, const std::string& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
    {
        // Bytes compare as signed values, so bytes from 0x80 up sort before ASCII.
        auto lowered = [](char c) { return static_cast<signed char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
        signed char ca = lowered(a[i]);
        signed char cb = lowered(b[i]);
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

// --- Search and replace ---

std::string Replace(const std::string& text, const std::string& what, const std::string& with)
{
    if (what.empty())
        return text;
    std::string result;
    result.reserve(text.size());
    size_t from = 0;
    for (size_t found = FindFrom(text, what, 0); found != std::string::npos; found = FindFrom(text, what, from))
    {
        result.append(text, from, found - from);
        result += with;
        from = found + what.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

int CountOccurrences(const std::string& text, const std::string& what)
{
    if (what.empty())
        return 0;
    int count = 0;
    for (size_t found = FindFrom(text, what, 0); found != std::string::npos;
         found = FindFrom(text, what, found + what.size()))
        ++count;
    return count;
}

size_t FindNthOccurrence(const std::string& text, const std::string& what, unsigned int n)
{
    if (n == 0)
        return std::string::npos;
    if (what.empty())
        return 0;
    size_t found = FindFrom(text, what, 0);
    for (unsigned int i = 1; i < n && found != std::string::npos; ++i)
        found = FindFrom(text, what, found + what.size());
    return found;
}

std::string ReplaceBadCharactersInFilename(const std::string& path, char bad, char replacement)
{
    std::string result(path);
    size_t separator = result.find_last_of("/\\");
    size_t start = separator == std::string::npos ? 0 : separator;
    for (size_t i = start; i < result.size(); ++i)
    {
        if (result[i] == bad)
            result[i] = replacement;
    }
    return result;
}

// --- Escaping ---

namespace
{
const std::vector<SCharAndHex>& EscapeTable()
{
    static const std::vector<SCharAndHex> table = []
    {
        const char characters[] = {' ', '$', '&', '`', ':', '<', '>', '[',  ']', '{', '}', '"',  '+',
                                   '#', '%', '@', '/', ';', '=', '?', '\\', '^', '|', '~', '\'', ','};
        std::vector<SCharAndHex> entries;
        entries.reserve(sizeof(characters));
        for (char c : characters)
            entries.emplace_back(c, Format("%%%X", static_cast<unsigned int>(static_cast<unsigned char>(c))));
        return entries;
    }();
    return table;
}
} // namespace

std::string EscapeString(const std::string& text)
{
    const std::vector<SCharAndHex>& table = EscapeTable();
    std::string result;
    result.reserve(text.size());
    for (char c : text)
    {
        const SCharAndHex* entry = nullptr;
        for (const SCharAndHex& candidate : table)
        {
            if (candidate.m_char == c)
            {
                entry = &candidate;
                break;
            }
        }
        if (entry)
            result += entry->m_hex;
        else
            result += c;
    }
    return result;
}

std::string UnescapeString(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size())
        {
            char hex[3] = {text[i + 1], text[i + 2], '\0'};
            result += static_cast<char>(strtol(hex, nullptr, 16));
            i += 2;
        }
        else
        {
            result += text[i];
        }
    }
    return result;
}

// --- UTF-8 ---

std::string SubStringUTF8(const std::string& text, size_t start, size_t count)
{
    if (text.empty() || count == 0)
        return std::string();
    std::vector<std::string::const_iterator> starts = CodePointStarts(text);
    if (start >= starts.size())
        return std::string();
    auto begin = starts[start];
    auto end = (count == std::string::npos || count >= starts.size() - start) ? text.end() : starts[start + count];
    return std::string(begin, end);
}

std::string ReverseStringUTF8(const std::string& text)
{
    std::vector<std::string::const_iterator> starts = CodePointStarts(text);
    std::string result;
    result.reserve(text.size());
    for (size_t i = starts.size(); i-- > 0;)
    {
        auto end = (i + 1 < starts.size()) ? starts[i + 1] : text.end();
        result.append(starts[i], end);
    }
    return result;
}

std::string TruncateStringWithEllipses(const std::string& text, unsigned int maximum, eEllipsesPosition position)
{
    const std::string ellipsis = "...";
    if (text.empty())
        return text;
    std::vector<std::string::const_iterator> starts = CodePointStarts(text);
    const size_t count = starts.size();
    if (count <= maximum)
        return text;
    if (maximum <= 3)
        return ellipsis.substr(0, maximum);

    const size_t keep = maximum - 3;
    if (position == Start)
        return ellipsis + std::string(starts[count - keep], text.end());
    if (position != Middle)
        return std::string(text.begin(), starts[keep]) + ellipsis;

    // Middle: start from an even split and drop from the larger half until it fits.
    size_t firstEnd = count / 2;   // code points [0, firstEnd)
    size_t secondStart = firstEnd; // code points [secondStart, count)
    while (firstEnd + (count - secondStart) + 3 > maximum)
    {
        if (firstEnd > count - secondStart)
            --firstEnd;
        else
            ++secondStart;
    }
    auto firstStop = firstEnd < count ? starts[firstEnd] : text.end();
    auto secondBegin = secondStart < count ? starts[secondStart] : text.end();
    return std::string(text.begin(), firstStop) + ellipsis + std::string(secondBegin, text.end());
}

// --- Numbers ---

std::string CreateDigitGrouping(unsigned int value, const std::string& separator)
{
    std::string groups;
    while (value >= 1000)
    {
        groups = separator + Format("%03u", value % 1000) + groups;
        value /= 1000;
    }
    return Format("%u", value) + groups;
}

std::string CreateDigitGroupingAllowNegative(int value, const std::string& separator)
{
    // Negate in unsigned arithmetic so the most negative int keeps its full magnitude.
    if (value < 0)
        return "-" + CreateDigitGrouping(0u - static_cast<unsigned int>(value), separator);
    return CreateDigitGrouping(static_cast<unsigned int>(value), separator);
}

std::string AddDigitGrouping(const std::string& number, const std::string& separator)
{
    const bool negative = !number.empty() && number[0] == '-';
    const std::string digits = negative ? number.substr(1) : number;
    if (digits.size() <= 3)
        return number;

    const size_t length = digits.size();
    std::string result = negative ? "-" : "";
    for (size_t i = 0; i < length; ++i)
    {
        result += digits[i];
        if (i + 1 < length && (i + 4 - length % 3) % 3 == 0)
            result += separator;
    }
    return result;
}

std::string SigFloat(float value, unsigned int decimals, bool showSign)
{
    std::string format = Format(showSign ? "%%+.%uf" : "%%.%uf", decimals);
    std::string text = Format(format.c_str(), static_cast<double>(value));
    if (text.find('.') != std::string::npos)
    {
        size_t end = text.find_last_not_of('0');
        text.resize(end + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::string SigFloatFormat(const std::string& format, float value, unsigned int decimals, bool showSign)
{
    return Format(format.c_str(), SigFloat(value, decimals, showSign).c_str());
}

// --- Hashes ---

uint32_t CalculateFNV(const char* text, uint64_t basis, uint64_t prime)
{
    uint64_t value = basis;
    for (const char* p = text; p && *p; ++p)
    {
        const int64_t byte = static_cast<signed char>(*p);
        value = (value ^ static_cast<uint64_t>(byte)) * prime;
    }
    return static_cast<uint32_t>(value);
}

uint32_t GetHash(const char* text)
{
    uint32_t value = 0;
    for (const char* p = text; p && *p; ++p)
    {
        const int32_t byte = static_cast<signed char>(*p);
        value = (value * 33u) ^ static_cast<uint32_t>(byte);
    }
    return value;
}
} // namespace StringHelper

namespace StringHelper
{
namespace
{
constexpr int kPackedBitsPerCharacter = 6;
constexpr unsigned char kPackedCharacterBase = 48;
// Enough digits for any bit count of a text below the decompression cap, with room to spare.
constexpr size_t kMostBitCountDigits = 12;
} // namespace

std::string CompressString(const std::string& text)
{
    // The zlib stream; a failed compression leaves no bytes.
    std::string compressed;
    if (!compress(std::vector<char>(text.begin(), text.end()), compressed))
        compressed.clear();

    // Six bits per character, least significant bit first.
    const size_t bitCount = compressed.size() * 8;
    std::string payload;
    payload.reserve(bitCount / kPackedBitsPerCharacter + 1);
    for (size_t first = 0; first < bitCount; first += kPackedBitsPerCharacter)
    {
        unsigned value = 0;
        const size_t bits = std::min<size_t>(kPackedBitsPerCharacter, bitCount - first);
        for (size_t j = 0; j < bits; ++j)
        {
            const size_t i = first + j;
            const unsigned byte = static_cast<unsigned char>(compressed[i / 8]);
            value |= ((byte >> (i % 8)) & 1u) << j;
        }
        if (bits == kPackedBitsPerCharacter)
            payload += static_cast<char>(kPackedCharacterBase + value);
        else if (value != 0)
            payload += static_cast<char>(value); // a raw 0 would end the C text the format came from
    }

    // Bit count, marker, payload.
    return std::to_string(bitCount) + "xa" + payload;
}

std::string DecompressString(const std::string& compressed)
{
    // The bit count is the run of digits before the first x.
    const size_t x = compressed.find('x');
    if (x == std::string::npos || x == 0 || x > kMostBitCountDigits)
    {
        LOG_ERROR("Compressed text has no bit count (%zu bytes)", compressed.size());
        return std::string();
    }
    size_t bitCount = 0;
    for (size_t k = 0; k < x; ++k)
    {
        const char c = compressed[k];
        if (c < '0' || c > '9')
        {
            LOG_ERROR("Compressed text has no bit count (%zu bytes)", compressed.size());
            return std::string();
        }
        bitCount = bitCount * 10 + static_cast<size_t>(c - '0');
    }

    // Every stream starts with the zlib header, whose second character is always 'a'.
    if (x + 3 >= compressed.size() || compressed[x + 3] != 'a')
        return std::string();

    // The payload must hold every character the count asks for; only a partial last character
    // may be missing, because the format drops it when its value is 0.
    const size_t payloadStart = x + 2;
    const size_t available = compressed.size() - payloadStart;
    const size_t needed = (bitCount + kPackedBitsPerCharacter - 1) / kPackedBitsPerCharacter;
    const bool lastMayBeDropped = bitCount % kPackedBitsPerCharacter != 0;
    if (needed > available + (lastMayBeDropped ? 1 : 0))
    {
        LOG_ERROR("Compressed text is shorter than its bit count %zu", bitCount);
        return std::string();
    }

    // Unpack; a dropped last character reads as 0.
    std::string bytes((bitCount + 7) / 8, '\0');
    for (size_t i = 0; i < bitCount; ++i)
    {
        const size_t at = payloadStart + i / kPackedBitsPerCharacter;
        const unsigned char c = at < compressed.size() ? static_cast<unsigned char>(compressed[at]) : 0;
        const unsigned value = static_cast<unsigned char>(c - kPackedCharacterBase);
        if ((value >> (i % kPackedBitsPerCharacter)) & 1u)
            bytes[i / 8] = static_cast<char>(static_cast<unsigned char>(bytes[i / 8]) | (1u << (i % 8)));
    }

    // Inflate, within the cap.
    std::string text;
    if (!decompress(bytes.data(), bytes.size(), text, kMaxDecompressedStringBytes))
    {
        LOG_ERROR("Compressed text holds no valid stream (%zu bits)", bitCount);
        return std::string();
    }
    return text;
}
} // namespace StringHelper
