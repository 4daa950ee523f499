#pragma once

// What every harness shares: a private resource folder, made once per process, that the file
// access reads assets from, and a way to put the fuzzer's bytes into a file there.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz
{
inline const std::filesystem::path& ResourceFolder()
{
    static const std::filesystem::path folder = []
    {
        std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("kesh5-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(made);
        setenv("KESH5_RESOURCES", made.c_str(), 1);
        std::atexit(
            []
            {
                std::error_code ignored;
                std::filesystem::remove_all(
                    std::filesystem::temp_directory_path() / ("kesh5-fuzz-" + std::to_string(getpid())), ignored);
            });
        return made;
    }();
    return folder;
}

// Writes the bytes to the file below the resource folder and answers its full path.
inline std::string WriteResource(const std::string& name, const uint8_t* data, size_t size)
{
    const std::filesystem::path path = ResourceFolder() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}
} // namespace fuzz
