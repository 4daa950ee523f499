#include "tests/Support/DecodedImageCache.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "Framework/NewFramework/Graphics/Management/PNGLoader.h"
#include "Framework/NewFramework/Graphics/Management/PNG_In_Memory.h"
#include "Framework/NewFramework/Graphics/Management/TextureDecoderTable.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"

CDecodedImageCache& CDecodedImageCache::Instance()
{
    static CDecodedImageCache cache;
    return cache;
}

void CDecodedImageCache::Install()
{
    STextureDecoderTable table;
    table.loadPNG = &LoadCachedPNG;
    STextureDecoderTable::Set(table);
}

unsigned char* CDecodedImageCache::LoadCachedPNG(CBaseFileIO* fileIO, const char* name, CFilePolicy& policy, int* width,
                                                 int* height)
{
    return Instance().LoadPNG(fileIO, name, policy, width, height);
}

unsigned char* CDecodedImageCache::LoadPNG(CBaseFileIO* fileIO, const char* name, CFilePolicy& policy, int* width,
                                           int* height)
{
    // A file that does not open or read fails in the game's decoder, which logs it as the game does.
    std::unique_ptr<IFile> file(fileIO && name ? fileIO->OpenFile(name, policy, eFileOpenMode_Read) : nullptr);
    std::string bytes;
    if (!file || !file->ReadString(bytes))
        return load_png(fileIO, name, policy, width, height);
    const std::string path = file->GetFilePath();
    file.reset();

    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_images.find(path);
        if (found != m_images.end() && found->second.file == bytes)
            return CopyOf(found->second, width, height);
    }

    SImage image;
    PNG_In_Memory memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    unsigned char* pixels = load_png(&memory, &image.width, &image.height, true, true, true);
    if (pixels == nullptr)
        return nullptr;
    image.pixels.assign(pixels, pixels + static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    image.file = std::move(bytes);
    if (width)
        *width = image.width;
    if (height)
        *height = image.height;

    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_decodes;
    m_images[path] = std::move(image);
    return pixels;
}

size_t CDecodedImageCache::CountDecodes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_decodes;
}

void CDecodedImageCache::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_images.clear();
    m_decodes = 0;
}

unsigned char* CDecodedImageCache::CopyOf(const SImage& image, int* width, int* height) const
{
    auto* block = static_cast<unsigned char*>(std::malloc(image.pixels.empty() ? 1 : image.pixels.size()));
    if (block == nullptr)
        return nullptr;
    if (!image.pixels.empty())
        std::memcpy(block, image.pixels.data(), image.pixels.size());
    if (width)
        *width = image.width;
    if (height)
        *height = image.height;
    return block;
}
