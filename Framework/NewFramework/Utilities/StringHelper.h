#pragma once

#include <cstdarg>
#include <cstddef>
#include <concepts>
#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

// Free functions on byte strings (UTF-8 or ASCII). Character classes follow the default
// "C" locale: only ASCII letters change case, only ASCII white space is trimmed.
namespace StringHelper
{
// One entry of the escape table: a character and its "%XX" text.
struct SCharAndHex
{
    SCharAndHex(char c, std::string hex) : m_char(c), m_hex(std::move(hex)) {}
    char m_char;
    std::string m_hex;
};

enum eEllipsesPosition
{
    Start = 0,
    Middle = 1,
    End = 2
};

// --- Formatting ---
// printf into a string of exactly the needed size. An empty format or an encoding error
// answers a fixed error text in place of the result.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// Takes a format held in a string; the arguments must be what printf accepts.
template <typename S, typename... Args>
requires std::same_as<std::remove_cvref_t<S>, std::string> std::string Format(S&& format, Args... args)
{
    return Format(format.c_str(), args...);
}
inline void Parse(const char*, ...) {}
inline void Parse(const std::string&, ...) {}

template <typename T> std::string ValueToString(const T& value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

// Reads one value from the start of the text; 0 when the text holds none.
template <typename T> T StringToValue(const std::string& text)
{
    std::istringstream stream(text);
    T value{};
    stream >> value;
    if (stream.fail())
        return T{};
    return value;
}

// --- Splitting and joining (splitters append to `out`) ---
// Splits at any character of `delimiters`, appending the non-empty pieces; answers how many.
int Explode(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);
void Split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);
int ExplodeInts(const std::string& text, char separator, std::vector<int>& out);
int ExplodeFloats(const std::string& text, char separator, std::vector<float>& out);
std::string Join(const std::vector<std::string>& pieces, const std::string& separator);
int CountWordsInString(const std::string& text);
void SplitPathAndFilename(const std::string& full, std::string& path, std::string& file);

// --- Character classes (code points) ---
bool IsNewline(unsigned int c);
bool IsTab(unsigned int c);
bool IsWhitespace(unsigned int c);
bool IsWordBreak(unsigned int c);

// --- Trimming and case ---
bool IsAllWhiteSpace(const std::string& text);
std::string TrimLeadingWhiteSpace(std::string text);
std::string TrimTrailingWhiteSpace(std::string text);
std::string TrimLeadingAndTrailingWhiteSpace(std::string text);
std::string ToLower(const std::string& text);
std::string ToUpper(const std::string& text);
// Case-insensitive less-than, for sorting.
bool CompareNoCase(const std::string& a, const std::string& b);

// --- Search and replace ---
std::string Replace(const std::string& text, const std::string& what, const std::string& with);
int CountOccurrences(const std::string& text, const std::string& what);
// Position of the n-th (from 1) non-overlapping occurrence, or npos.
size_t FindNthOccurrence(const std::string& text, const std::string& what, unsigned int n);
// Replaces bad bytes in the file-name part only (from the last separator on).
std::string ReplaceBadCharactersInFilename(const std::string& path, char bad, char replacement);

// --- Escaping ---
std::string EscapeString(const std::string& text);
std::string UnescapeString(const std::string& text);

// --- UTF-8 (positions and counts in code points; malformed text throws utfcpp's exceptions) ---
std::string SubStringUTF8(const std::string& text, size_t start, size_t count);
std::string ReverseStringUTF8(const std::string& text);
std::string TruncateStringWithEllipses(const std::string& text, unsigned int maximum, eEllipsesPosition position);

// --- Numbers ---
std::string CreateDigitGrouping(unsigned int value, const std::string& separator);
std::string CreateDigitGroupingAllowNegative(int value, const std::string& separator);
std::string AddDigitGrouping(const std::string& number, const std::string& separator);
// Fixed-point text with trailing zeros (and a trailing point) removed.
std::string SigFloat(float value, unsigned int decimals, bool showSign);
std::string SigFloatFormat(const std::string& format, float value, unsigned int decimals, bool showSign);

// --- Hashes ---
// FNV-1a over the bytes taken as signed values; equals standard FNV-1a for ASCII.
uint32_t CalculateFNV(const char* text, uint64_t basis = 2166136261ull, uint64_t prime = 16777619ull);
// value = value * 33 XOR byte; part of the saved profile data, so the rule never changes.
uint32_t GetHash(const char* text);

// --- Compressed texts (stored in the player profile, so the format never changes) ---
// The bit count of the text's zlib stream in decimal, "xa", then the stream six bits per
// character (code 48 + value); a last character of 2 or 4 bits is written raw and left out when 0.
std::string CompressString(const std::string& text);
// The text CompressString made. Malformed input (no bit count, a payload shorter than the count
// asks for, no zlib stream, more than kMaxDecompressedStringBytes) logs an error and answers "".
std::string DecompressString(const std::string& compressed);
constexpr size_t kMaxDecompressedStringBytes = 16u * 1024u * 1024u;
} // namespace StringHelper
