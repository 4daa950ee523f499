#include "Framework/NewFramework/Utilities/Compression/ZipArchiveManager.h"

#include "Framework/NewFramework/Utilities/Compression/ZipArchive.h"

namespace
{
std::mutex g_instanceMutex;
C_ZipArchiveManager* g_instance = nullptr;
} // namespace

C_ZipArchiveManager* C_ZipArchiveManager::Instance()
{
    std::lock_guard<std::mutex> guard(g_instanceMutex);
    if (!g_instance)
        g_instance = new C_ZipArchiveManager();
    return g_instance;
}

void C_ZipArchiveManager::DestroyInstance()
{
    std::lock_guard<std::mutex> guard(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

C_ZipArchive* C_ZipArchiveManager::LoadArchive(const std::string& path, int splitPartCount, eFileOpenMode mode)
{
    auto found = m_archives.find(path);
    if (found != m_archives.end())
    {
        C_ZipArchive* archive = found->second.get();
        eFileOpenMode currentMode = archive->IsOpenForWriting() ? eFileOpenMode_Write : eFileOpenMode_Read;
        if ((!archive->IsOpenForReading() && !archive->IsOpenForWriting()) || mode != currentMode)
            archive->Init(path, splitPartCount, mode);
        return archive;
    }

    auto archive = std::make_unique<C_ZipArchive>();
    if (!archive->Init(path, splitPartCount, mode))
        return nullptr;
    C_ZipArchive* opened = archive.get();
    std::lock_guard<std::mutex> guard(m_lock);
    m_archives[path] = std::move(archive);
    return opened;
}

C_ZipArchive* C_ZipArchiveManager::GetArchive(const std::string& path) const
{
    auto found = m_archives.find(path);
    return found == m_archives.end() ? nullptr : found->second.get();
}

C_ZipArchive* C_ZipArchiveManager::FindSubFile(const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& [path, archive] : m_archives)
    {
        if (archive->_SubFileExists(name))
            return archive.get();
    }
    return nullptr;
}
