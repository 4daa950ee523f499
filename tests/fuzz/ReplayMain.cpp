// Replays inputs through a fuzz harness built as an ordinary program: the harness named by the first
// argument gets every file of every folder given after it, in name order, so inputs that once found
// a fault keep being tried.
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzReplayTable.h"

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <area> <folder>...\n", argv[0]);
        return 2;
    }
    const FuzzReplayEntry* harness = nullptr;
    for (size_t i = 0; i < kFuzzReplayEntryCount; ++i)
    {
        if (std::strcmp(kFuzzReplayEntries[i].area, argv[1]) == 0)
            harness = &kFuzzReplayEntries[i];
    }
    if (harness == nullptr)
    {
        std::fprintf(stderr, "no harness for area %s\n", argv[1]);
        return 2;
    }

    std::vector<std::filesystem::path> inputs;
    for (int i = 2; i < argc; ++i)
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], error))
        {
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    for (const std::filesystem::path& input : inputs)
    {
        std::ifstream file(input, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::printf("replaying %s (%zu bytes)\n", input.c_str(), bytes.size());
        std::fflush(stdout);
        harness->testOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return inputs.empty() ? 1 : 0;
}
