// Zip archives from outside: the directory, then every member decompressed whole and streamed.
#include <unzip.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Utilities/Compression/UnzippedFile.h"
#include "Framework/NewFramework/Utilities/Compression/ZipArchive.h"
#include "Framework/NewFramework/Utilities/Compression/ZipArchiveManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
// Enough members to reach every path of the reader; an archive can list millions.
constexpr size_t kMaxMembers = 32;

std::vector<std::string> MemberNames(const std::string& path)
{
    std::vector<std::string> names;
    unzFile reader = unzOpen64(path.c_str());
    if (!reader)
        return names;
    for (int status = unzGoToFirstFile(reader); status == UNZ_OK && names.size() < kMaxMembers;
         status = unzGoToNextFile(reader))
    {
        char name[256] = {};
        if (unzGetCurrentFileInfo64(reader, nullptr, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) == UNZ_OK)
            names.emplace_back(name);
    }
    unzClose(reader);
    return names;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteResource("archive.zip", data, size);
    C_ZipArchive* archive = C_ZipArchiveManager::Instance()->LoadArchive(path, 0, eFileOpenMode_Read);
    if (archive)
    {
        for (const std::string& name : MemberNames(path))
        {
            for (const char* password : {static_cast<const char*>(nullptr), "0123456789ABCDEF"})
            {
                std::string error;
                std::unique_ptr<CUnzippedFile> whole(archive->UnzipSubFile(name, error, password));
                std::unique_ptr<IFile> streamed(archive->OpenFile(name, eFileOpenMode_Read, password));
                std::string text;
                if (streamed)
                    streamed->ReadString(text);
            }
        }
    }
    C_ZipArchiveManager::DestroyInstance();
    return 0;
}
