#include "Game/Application/Purchases/QueuedProductInfo.h"

#include <memory>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Serialization/ArchiveUtilities.h"
#include "Framework/NewFramework/Serialization/JSONArchive.h"

namespace
{
// The document's list: each element read by position, as the archive enters it.
struct SQueuedPurchaseList
{
    std::vector<QueuedProductInfo>* m_pQueue = nullptr;

    void Deserialize(const JSONArchive& archive, float /*version*/)
    {
        const unsigned int count = archive.GetTopSize();
        for (unsigned int i = 0; i < count; ++i)
        {
            QueuedProductInfo product;
            archive >> product;
            m_pQueue->push_back(std::move(product));
        }
    }
};
} // namespace

bool encrypt_and_serialize(const std::vector<QueuedProductInfo>& queue, std::string& out)
{
    try
    {
        // Written by hand so the list stands as an array under the empty name even when empty.
        JSONArchive archive;
        archive.StageNew(CJSONOrderedValue::MakeObject());
        archive << iArchiveRef<float>("version", 1.0f);
        archive << queue;
        out = ScrambleArchiveText(archive.GetOutputString());
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool encrypt_and_serialize(const std::vector<QueuedProductInfo>& queue, IFile* file)
{
    std::string text;
    if (!file || !encrypt_and_serialize(queue, text))
        return false;
    return file->WriteString(text, IFile::eWriteSync_Force);
}

bool decrypt_and_deserialize(std::vector<QueuedProductInfo>& queue, const std::string& text, bool withVersion)
{
    std::string plain = text;
    if (!UnscrambleArchiveText(plain))
        return false;
    std::vector<QueuedProductInfo> read;
    SQueuedPurchaseList list{&read};
    JSONArchive archive;
    if (!archive.Deserialize(list, plain, withVersion))
        return false;
    queue = std::move(read);
    return true;
}

bool decrypt_and_deserialize(std::vector<QueuedProductInfo>& queue, IFile* file, bool withVersion)
{
    std::string text;
    if (!file || !file->ReadString(text))
        return false;
    return decrypt_and_deserialize(queue, text, withVersion);
}

bool decrypt_and_deserialize(std::vector<QueuedProductInfo>& queue, CBaseFileIO* fileIO, const std::string& name,
                             const CFilePolicy& policy, bool /*withVersion*/)
{
    if (!fileIO)
    {
        LOG_ERROR("Couldn't load file %s: No file manager has been set in CJSONWrapper instance.", name.c_str());
        return false;
    }
    std::unique_ptr<IFile> file(fileIO->OpenFile(name, policy, eFileOpenMode_Read));
    if (!file)
        return false;
    // The queue is always stored with its version.
    return decrypt_and_deserialize(queue, file.get(), true);
}
