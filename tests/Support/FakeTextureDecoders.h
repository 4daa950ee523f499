#pragma once

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/TextureDecoderTable.h"

// Stands in for the image decoders and the pixel conversion while it lives: a file decodes to
// the image the test gave for its name, any other name to nothing. Decodes can be held, so a test
// catches the loader thread in the middle of one.
class CFakeTextureDecoders
{
public:
    struct SImage
    {
        int width = 1;
        int height = 1;
        std::vector<unsigned char> pixels;
        unsigned int size = 0;       // the size the JPEG, JPNG and PVR decoders report
        unsigned int formatCode = 0; // the PVR decoder's pixel type
    };

    CFakeTextureDecoders()
    {
        s_pInstance = this;
        STextureDecoderTable::Set({&DecodePNG, &DecodePVR, &DecodeJPEG, &DecodeJPNG, &Convert});
    }
    ~CFakeTextureDecoders()
    {
        STextureDecoderTable::Reset();
        s_pInstance = nullptr;
    }
    CFakeTextureDecoders(const CFakeTextureDecoders&) = delete;
    CFakeTextureDecoders& operator=(const CFakeTextureDecoders&) = delete;

    void SetImage(const std::string& file, SImage image)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_images[file] = std::move(image);
    }
    // What ConvertPixels gives for one pair of formats; pairs without one give null.
    void SetConversion(ePixelFormat from, ePixelFormat to, std::vector<unsigned char> pixels)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_conversions[{from, to}] = std::move(pixels);
    }

    // Decodes started from now on wait until ReleaseDecodes.
    void HoldDecodes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bHold = true;
    }
    void ReleaseDecodes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bHold = false;
        m_changed.notify_all();
    }
    // Waits until that many decodes have started.
    void WaitForDecodes(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_decoded.size() >= count; });
    }

    // The files asked for, in order.
    std::vector<std::string> Decoded()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_decoded;
    }
    // The conversions asked for: from, to, width, height.
    std::vector<std::vector<unsigned int>> Conversions()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_converted;
    }

private:
    static unsigned char* Copy(const std::vector<unsigned char>& bytes)
    {
        auto* block = static_cast<unsigned char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
        if (!bytes.empty())
            std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }

    unsigned char* Decode(const std::string& file, int* width, int* height, unsigned int* size,
                          unsigned int* formatCode)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_decoded.push_back(file);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_bHold; });
        auto found = m_images.find(file);
        if (found == m_images.end())
            return nullptr;
        *width = found->second.width;
        *height = found->second.height;
        if (size)
            *size = found->second.size;
        if (formatCode)
            *formatCode = found->second.formatCode;
        return Copy(found->second.pixels);
    }

    static unsigned char* DecodePNG(CBaseFileIO*, const char* name, CFilePolicy&, int* width, int* height)
    {
        return s_pInstance->Decode(name, width, height, nullptr, nullptr);
    }
    static unsigned char* DecodePVR(const char* path, int* width, int* height, unsigned int* formatCode,
                                    unsigned int* size)
    {
        return s_pInstance->Decode(path, width, height, size, formatCode);
    }
    static unsigned char* DecodeJPEG(CBaseFileIO*, const std::string& name, CFilePolicy&, int* width, int* height,
                                     unsigned int* size)
    {
        return s_pInstance->Decode(name, width, height, size, nullptr);
    }
    static unsigned char* DecodeJPNG(CBaseFileIO*, const std::string& name, int* width, int* height, unsigned int* size)
    {
        return s_pInstance->Decode(name, width, height, size, nullptr);
    }
    static unsigned char* Convert(void*, ePixelFormat from, ePixelFormat to, unsigned int width, unsigned int height)
    {
        CFakeTextureDecoders* self = s_pInstance;
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_converted.push_back({static_cast<unsigned int>(from), static_cast<unsigned int>(to), width, height});
        auto found = self->m_conversions.find({from, to});
        return found == self->m_conversions.end() ? nullptr : Copy(found->second);
    }

    static inline CFakeTextureDecoders* s_pInstance = nullptr;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, SImage> m_images;
    std::map<std::pair<ePixelFormat, ePixelFormat>, std::vector<unsigned char>> m_conversions;
    std::vector<std::string> m_decoded;
    std::vector<std::vector<unsigned int>> m_converted;
    bool m_bHold = false;
};
