#include "Framework/NewFramework/Utilities/ByteHelpers.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

unsigned int FlagToIndex(unsigned int flags)
{
    if (flags == 0)
        return 0;
    return static_cast<unsigned int>(std::countr_zero(flags)) + 1;
}

unsigned int flag_to_index(unsigned int flags)
{
    if (flags == 0)
        return 0xFFFFFFFFu;
    return static_cast<unsigned int>(std::countr_zero(flags));
}

void EndianSwap(void* data, unsigned int elementSize, unsigned int count)
{
    if ((elementSize & 0xFFu) != 0 || data == nullptr || elementSize == 0)
        return;
    auto* bytes = static_cast<unsigned char*>(data);
    for (unsigned int i = 0; i < count; ++i)
    {
        unsigned char* element = bytes + static_cast<size_t>(i) * elementSize;
        std::reverse(element, element + elementSize);
    }
}

namespace
{
const char kRule[] = "==================================================================";

std::string RowCharacters(const unsigned char* row, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += std::isprint(row[i]) ? static_cast<char>(row[i]) : '.';
    return text;
}
} // namespace

void br_memory_dump(void* data, size_t size, const char* label)
{
    static_assert(sizeof(kRule) - 1 == 66);
    if (data == nullptr)
        size = 0;
    const auto* bytes = static_cast<const unsigned char*>(data);

    std::printf("%s\n", kRule);
    std::printf("'%s' from 0x%lX (%zu bytes)\n", label ? label : "",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(data)), size);
    for (size_t i = 0; i < size; ++i)
    {
        std::printf("%02X ", bytes[i]);
        if (i % 16 == 15)
            std::printf("  %s \n", RowCharacters(bytes + i - 15, 16).c_str());
    }
    const size_t partial = size % 16;
    if (partial != 0)
    {
        for (size_t i = partial; i < 16; ++i)
            std::printf("   ");
        std::printf("  %s \n", RowCharacters(bytes + size - partial, partial).c_str());
    }
    std::printf("%s\n\n", kRule);
    std::fflush(stdout);
}
