#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"

#include "Framework/NewFramework/Graphics/Management/ImageDecoders.h"

#include <cstdint>
#include <system_error>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureDecoderTable.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Platform/Core.h"

namespace
{
// Colour times alpha over 255, truncating, for every four-byte pixel.
void PremultiplyAlpha(unsigned char* pixels, uint64_t pixelCount)
{
    for (uint64_t i = 0; i < pixelCount; ++i)
    {
        unsigned char* pixel = pixels + i * 4;
        const unsigned int alpha = pixel[3];
        pixel[0] = static_cast<unsigned char>(pixel[0] * alpha / 255);
        pixel[1] = static_cast<unsigned char>(pixel[1] * alpha / 255);
        pixel[2] = static_cast<unsigned char>(pixel[2] * alpha / 255);
    }
}

void JoinUnlessSelf(const std::shared_ptr<std::thread>& thread)
{
    if (thread && thread->joinable() && thread->get_id() != std::this_thread::get_id())
        thread->join();
}
} // namespace

CTextureLoader::CTextureLoader(CBaseFileIO* fileIO) : m_pFileIO(fileIO) {}

CTextureLoader::~CTextureLoader()
{
    // The listeners may be gone before the loader; a thread still running hears of nothing more.
    ClearListeners();
    std::shared_ptr<std::thread> running;
    std::shared_ptr<std::thread> ended;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        m_bStopThread = true;
        m_Queue.clear();
        running = m_pLoaderThread;
        ended = m_pEndedThread;
        m_QueueChanged.notify_all();
    }
    JoinUnlessSelf(ended);
    JoinUnlessSelf(running);
}

CTexture* CTextureLoader::BlockingAddTexture(CTexture* texture)
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    if (!texture)
        return nullptr;
    texture->m_eLoadState = LOAD_STATE_QUEUED;
    m_Queue.push_back(texture);
    // The entry may have been the head already, waiting for delivery: it is to be decoded again.
    m_QueueChanged.notify_all();
    return texture;
}

CTexture* CTextureLoader::AddTextureToLoad(CTexture* texture)
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    if (!texture)
        return nullptr;
    texture->m_eLoadState = LOAD_STATE_QUEUED;
    m_Queue.push_back(texture);
    m_QueueChanged.notify_all();
    BeginASyncLoadLocked();
    return texture;
}

void CTextureLoader::BeginASyncLoad()
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    BeginASyncLoadLocked();
}

void CTextureLoader::BeginASyncLoadLocked()
{
    if (m_pLoaderThread || m_bStopThread)
        return;
    // A thread that forgot itself did so under this lock and has let go of it since: it is only
    // returning, so the join is short.
    JoinUnlessSelf(m_pEndedThread);
    m_pEndedThread.reset();
    try
    {
        m_pLoaderThread = std::make_shared<std::thread>(&CTextureLoader::ThreadLoader, this);
    }
    catch (const std::system_error& error)
    {
        LOG_ERROR("Could not start the texture loader thread: %s", error.what());
    }
}

bool CTextureLoader::LoadTexture(CTexture* texture)
{
    if (!m_pFileIO)
    {
        CFilePolicy none;
        return LoadTexture(texture, none);
    }
    return LoadTexture(texture, m_pFileIO->m_assetPolicy);
}

bool CTextureLoader::LoadTexture(CTexture* texture, CFilePolicy& policy)
{
    if (!texture)
        return false;

    // What to decode, read under the lock; decoding runs without it.
    eTextureType type;
    std::string file;
    bool keepPixelData;
    bool hasPixelData;
    bool premultiplyAlpha;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        type = texture->m_eType;
        file = texture->m_sFile;
        keepPixelData = texture->m_bKeepPixelData;
        hasPixelData = texture->m_pPixelData != nullptr;
        premultiplyAlpha = texture->m_bPremultiplyAlpha;
    }
    const std::string typeName = CTexture::TextureTypeToString(type);

    auto fail = [this, texture]()
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        texture->m_eLoadState = LOAD_STATE_FAILED;
        return false;
    };

    // A kept block is uploaded again without reading the file.
    if (keepPixelData && hasPixelData)
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        texture->m_eLoadState = LOAD_STATE_DECODED;
        return true;
    }
    // An unknown kind is left as it is.
    if (typeName.empty())
        return false;
    // The file must exist.
    if (!m_pFileIO || !m_pFileIO->FileExists(file, policy))
        return fail();

    // Decode by kind.
    int width = 1;
    int height = 1;
    unsigned int formatCode = 0;
    unsigned int dataSize = 0;
    unsigned char* pixels = DecodeImageFile(m_pFileIO, type, file, policy, &width, &height, &formatCode, &dataSize);
    // A failed decode fails the load.
    if (!pixels)
        return fail();

    // Only four-byte pixels are premultiplied; PVR data is compressed whatever its size says.
    const uint64_t pixelCount =
        (width > 0 && height > 0) ? static_cast<uint64_t>(width) * static_cast<uint64_t>(height) : 0;
    if (premultiplyAlpha && type != TEXTURE_TYPE_PVR && dataSize != 0 && pixelCount != 0 && dataSize / pixelCount == 4)
        PremultiplyAlpha(pixels, pixelCount);

    // Hand the pixels to the texture under the queue lock.
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    texture->m_iWidth = width;
    texture->m_iHeight = height;
    texture->m_uDataSize = dataSize;
    texture->SetPlatformData(static_cast<int>(formatCode));
    texture->ReplacePixelData(pixels);
    texture->m_eLoadState = LOAD_STATE_DECODED;
    return true;
}

void CTextureLoader::Process()
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    for (auto entry = m_Queue.begin(); entry != m_Queue.end();)
    {
        CTexture* texture = *entry;
        switch (texture->m_eLoadState)
        {
        case LOAD_STATE_QUEUED:
            ++entry;
            break;
        case LOAD_STATE_DECODED:
            TextureLoaded(texture);
            BroadcastEvent(TEXTURE_LOADED, texture);
            entry = m_Queue.erase(entry);
            break;
        case LOAD_STATE_LOADED:
            BroadcastEvent(TEXTURE_LOADED, texture);
            entry = m_Queue.erase(entry);
            break;
        case LOAD_STATE_FAILED:
            BroadcastEvent(TEXTURE_FAILED, texture);
            entry = m_Queue.erase(entry);
            break;
        case LOAD_STATE_UNLOADED:
            entry = m_Queue.erase(entry);
            break;
        default:
            LOG_ERROR("Unhandled texture state, potential memory leaks and thread locks ahoy!");
            ++entry;
            break;
        }
    }
    // The loader thread waits for its head entry to go.
    m_QueueChanged.notify_all();
}

void CTextureLoader::BroadcastEvent(eTextureLoaderEvent event, CTexture* texture)
{
    std::lock_guard<std::mutex> lock(m_ListenerMutex);
    for (ITextureLoaderListener* listener : m_Listeners)
        listener->TextureEvent(event, texture);
}

void CTextureLoader::ForceLoad(CTexture* texture)
{
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        TextureLoaded(texture);
    }
    BroadcastEvent(TEXTURE_LOADED, texture);
}

void CTextureLoader::UpdateTexture(CTexture* texture)
{
    BroadcastEvent(TEXTURE_UPDATED, texture);
}

bool CTextureLoader::UnloadTexture(CTexture* texture)
{
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        // The head may be the loader thread's current work: it stays, and goes at the next Process.
        if (m_Queue.size() >= 2)
        {
            for (auto entry = std::next(m_Queue.begin()); entry != m_Queue.end();)
                entry = (*entry == texture) ? m_Queue.erase(entry) : std::next(entry);
        }
    }
    BroadcastEvent(TEXTURE_UNLOADED, texture);
    return true;
}

void CTextureLoader::TextureLoaded(CTexture* texture)
{
    if (texture)
        texture->m_eLoadState = LOAD_STATE_LOADED;
}

void CTextureLoader::TextureFailed(CTexture* /*texture*/) {}

bool CTextureLoader::TexturesLoading()
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return m_pLoaderThread != nullptr;
}

bool CTextureLoader::TexturesToLoad()
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return !m_Queue.empty();
}

bool CTextureLoader::GetAllTexturesLoaded()
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    for (const CTexture* texture : m_Queue)
    {
        if (texture->m_eLoadState == LOAD_STATE_LOADED)
            continue;
        if (!m_pLoaderThread)
            LOG_ERROR("All textures not loaded and texture loading thread non-existant, this will probably get stuck, "
                      "how did this happen?.");
        return false;
    }
    return true;
}

void CTextureLoader::AddListener(ITextureLoaderListener* listener)
{
    std::lock_guard<std::mutex> lock(m_ListenerMutex);
    m_Listeners.push_back(listener);
}

void CTextureLoader::RemoveListener(ITextureLoaderListener* listener)
{
    std::lock_guard<std::mutex> lock(m_ListenerMutex);
    m_Listeners.remove(listener);
}

void CTextureLoader::ClearListeners()
{
    std::lock_guard<std::mutex> lock(m_ListenerMutex);
    m_Listeners.clear();
}

void CTextureLoader::ThreadLoader()
{
    // Name the thread.
    CCore::SetThreadName("Tex Loader");
    CCore::SetThreadID(THREAD_ID_TEX_LOADER);
    BeginThread();

    // One texture at a time: decode the head, then wait until Process has delivered it.
    std::unique_lock<std::mutex> lock(m_QueueMutex);
    while (!m_bStopThread && !m_Queue.empty())
    {
        CTexture* texture = m_Queue.front();
        if (texture->m_eLoadState != LOAD_STATE_QUEUED)
        {
            m_QueueChanged.wait(lock);
            continue;
        }
        CFilePolicy* policy = PolicyForLocation(texture->m_eLocation);
        if (!policy)
        {
            // Nothing could ever decode it; failing it lets Process take it off the queue.
            LOG_ERROR("Texture '%s' is in storage location %d, which the texture loader cannot read",
                      texture->m_sName.c_str(), static_cast<int>(texture->m_eLocation));
            texture->m_eLoadState = LOAD_STATE_FAILED;
            continue;
        }
        lock.unlock();
        LoadTexture(texture, *policy);
        lock.lock();
    }

    // Forgotten under the same lock that AddTextureToLoad tests, so a texture queued from now
    // on starts a new thread.
    BroadcastEvent(TEXTURES_FINISHED, nullptr);
    CCore::UnsetThreadID();
    EndThread();
}

void CTextureLoader::BeginThread() {}

void CTextureLoader::EndThread()
{
    m_pEndedThread = std::move(m_pLoaderThread);
    m_pLoaderThread.reset();
}

CFilePolicy* CTextureLoader::PolicyForLocation(eFileLocation location) const
{
    if (!m_pFileIO)
        return nullptr;
    switch (location)
    {
    case eFileLocation_Documents:
        return &m_pFileIO->m_documentPolicy;
    case eFileLocation_Cache:
        return &m_pFileIO->m_cachePolicy;
    case eFileLocation_Asset:
        return &m_pFileIO->m_assetPolicy;
    case eFileLocation_External:
        return &m_pFileIO->m_externalPolicy;
    default:
        return nullptr;
    }
}
