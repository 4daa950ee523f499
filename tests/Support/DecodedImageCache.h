#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CBaseFileIO;
class CFilePolicy;

// The PNG images a test process has decoded, kept for the rest of its life. Each window test
// starts a new game, and each game decodes the same texture sheets again: served from here, a
// sheet is decoded once a process. An image is served again only for a file of the same path and
// the very same bytes; a file that changed is decoded anew. Decodes that fail are not kept, so
// they log again as the game's own decoder does. Safe from any thread (the texture loader's).
class CDecodedImageCache
{
public:
    // The process's cache.
    static CDecodedImageCache& Instance();
    // The texture decoders with PNG files served through the process's cache, the others as built.
    static void Install();

    // Decodes as load_png does (RGBA, top row first), or copies what an earlier decode of the same
    // bytes gave. The block comes from malloc.
    unsigned char* LoadPNG(CBaseFileIO* fileIO, const char* name, CFilePolicy& policy, int* width, int* height);

    // How many times a file was decoded rather than served from the cache.
    size_t CountDecodes() const;
    // Forgets every image.
    void Reset();

private:
    struct SImage
    {
        std::string file; // the bytes the pixels were decoded from
        int width = 0;
        int height = 0;
        std::vector<unsigned char> pixels;
    };

    static unsigned char* LoadCachedPNG(CBaseFileIO* fileIO, const char* name, CFilePolicy& policy, int* width,
                                        int* height);
    unsigned char* CopyOf(const SImage& image, int* width, int* height) const;

    mutable std::mutex m_mutex;
    // By the opened file's path; guarded by m_mutex, as is the count.
    std::map<std::string, SImage> m_images;
    size_t m_decodes = 0;
};
