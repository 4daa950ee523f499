#include "Framework/NewFramework/Networking/BRAPI/BRCrossPromo.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"

namespace
{
const nlohmann::json& CrossPromoMember(const JSONObject& object, const std::string& key)
{
    auto found = object.find(key);
    if (found == object.end())
        throw JSON_PropertyException(key, "is missing");
    return found->second;
}

const JSONObject& CrossPromoObject(const JSONObject& object, const std::string& key)
{
    const nlohmann::json& value = CrossPromoMember(object, key);
    if (!value.is_object())
        throw JSON_PropertyException(key, "is not an object");
    return value.get_ref<const JSONObject&>();
}

const JSONArray& CrossPromoArray(const JSONObject& object, const std::string& key)
{
    const nlohmann::json& value = CrossPromoMember(object, key);
    if (!value.is_array())
        throw JSON_PropertyException(key, "is not an array");
    return value.get_ref<const JSONArray&>();
}

const JSONObject& CrossPromoElement(const nlohmann::json& value, const std::string& key)
{
    if (!value.is_object())
        throw JSON_PropertyException(key, "holds an element that is not an object");
    return value.get_ref<const JSONObject&>();
}
} // namespace

BRCrossPromo::BRCrossPromo(BRManager* manager, BRFileClient* fileClient, CBaseFileIO* fileIO,
                           CTextureManager* textureManager, const std::string& platformID)
    : m_pManager(manager), m_pFileClient(fileClient), m_pFileIO(fileIO), m_pTextureManager(textureManager),
      m_sPlatformID(platformID)
{
}

template <typename TStep> auto BRCrossPromo::Guarded(TStep step)
{
    return [alive = std::weak_ptr<bool>(m_pAlive), step](bool success, const std::string& savePath,
                                                         const std::string& fileName, const BRError* error)
    {
        if (alive.lock())
            step(success, savePath, fileName, error);
    };
}

void BRCrossPromo::Download(const std::string& url)
{
    const bool started =
        m_pFileClient && m_pFileClient->Download(url,
                                                 Guarded([this](bool success, const std::string& savePath,
                                                                const std::string& fileName, const BRError* error)
                                                         { OnPromoDownload(success, savePath, fileName, error); }),
                                                 SHttpTimeoutOptions{}, false, false);
    if (!started)
    {
        LOG_ERROR("Failed to start download for cross promotion file");
        return;
    }
    m_bDownloadStarted = true;
}

const BRCrossPromo::SPromotion* BRCrossPromo::GetPromotion(uint32_t index) const
{
    return index < m_promotions.size() ? &m_promotions[index] : nullptr;
}

const BRCrossPromo::SPromotion* BRCrossPromo::GetPromotionWithTag(const std::string& tag) const
{
    for (const SPromotion& promotion : m_promotions)
    {
        if (std::find(promotion.tags.begin(), promotion.tags.end(), tag) != promotion.tags.end())
            return &promotion;
    }
    return nullptr;
}

bool BRCrossPromo::IsAllowedImageURL(const std::string& url)
{
    return url.rfind("https://", 0) == 0 || SServicesSettings::IsLoopbackHttp(url);
}

std::string BRCrossPromo::replace_res_tags(const std::string& text, eTextureSize size)
{
    std::string name = CTexture::TextureSizeToString(size);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    static const std::string kTag = "{{RES}}";
    std::string out;
    size_t start = 0;
    for (size_t found = text.find(kTag); found != std::string::npos; found = text.find(kTag, start))
    {
        out.append(text, start, found - start).append(name);
        start = found + kTag.size();
    }
    return out.append(text, start, std::string::npos);
}

void BRCrossPromo::OnPromoDownload(bool success, const std::string& savePath, const std::string& fileName,
                                   const BRError* error)
{
    m_bDownloadFinished = true;
    if (!success || error || !m_pFileIO)
        return;
    CJSONWrapper reader(m_pFileIO);
    ParsePromoDownload(reader.ReadObject(savePath + "/" + fileName, m_pFileIO->m_cachePolicy));
}

void BRCrossPromo::ParsePromoDownload(const JSONObject& promotions)
{
    try
    {
        // The entries of this application, and the time now.
        const int32_t ownID = m_pManager ? m_pManager->GetAppID() : 0;
        const JSONArray& entries = CrossPromoArray(CrossPromoObject(promotions, "promotions"), std::to_string(ownID));
        const int64_t now = BRManager::GetLocalTimeMS();
        // Newest first, up to three other applications whose entries are in force.
        for (auto entry = entries.rbegin(); entry != entries.rend() && m_appQueue.size() < 3; ++entry)
        {
            const JSONObject& element = CrossPromoElement(*entry, std::to_string(ownID));
            const nlohmann::json& start = CrossPromoMember(element, "startTime");
            if (!start.is_number_integer())
                throw JSON_PropertyException("startTime", "is not an integer");
            if (now < start.get<int64_t>())
                continue;
            const nlohmann::json& app = CrossPromoMember(element, "appid");
            if (!app.is_number_integer())
                throw JSON_PropertyException("appid", "is not an integer");
            if (app.get<int64_t>() != ownID)
                m_appQueue.push_back(app.get<int32_t>());
        }
    }
    catch (const JSON_PropertyException& fault)
    {
        // What was queued before the fault stays.
        LOG_ERROR("%s", fault.what());
    }
    // On to the first candidate.
    TryStartAppPromoDownload();
}

void BRCrossPromo::TryStartAppPromoDownload()
{
    if (m_appQueue.empty() || !m_pFileClient || !m_pManager)
        return;
    const int32_t appID = m_appQueue.front();
    char path[64];
    std::snprintf(path, sizeof(path), "/appdocs/%d/appdocs/cross_promotion", appID);
    BRSession* session = m_pManager->GetSessionModule();
    const std::string url = BREndpoints::GetPublicFileBaseUrl(session->GetServerCluster()) + path;
    m_bFetchingDescription = true;
    m_pFileClient->Download(
        url,
        Guarded([this, appID](bool success, const std::string& savePath, const std::string& fileName,
                              const BRError* error) { OnAppPromoDownload(success, savePath, fileName, error, appID); }),
        SHttpTimeoutOptions{}, false, false);
}

void BRCrossPromo::OnAppPromoDownload(bool success, const std::string& savePath, const std::string& fileName,
                                      const BRError* error, int32_t appID)
{
    m_bFetchingDescription = false;
    // A description with at least one image keeps its application first while they load.
    if (success && !error && m_pFileIO)
    {
        CJSONWrapper reader(m_pFileIO);
        if (ParseAppPromoDownload(reader.ReadObject(savePath + "/" + fileName, m_pFileIO->m_cachePolicy), appID) > 0)
            return;
    }
    // Otherwise the next candidate.
    if (!m_appQueue.empty())
        m_appQueue.erase(m_appQueue.begin());
    TryStartAppPromoDownload();
}

int BRCrossPromo::ParseAppPromoDownload(const JSONObject& description, int32_t appID)
{
    int started = 0;
    try
    {
        // The link for this platform, else the default one.
        const JSONObject& links = CrossPromoObject(description, "links");
        std::string link;
        for (const std::string& key : {m_sPlatformID, std::string("default")})
        {
            auto found = links.find(key);
            if (found != links.end())
            {
                if (!found->second.is_string())
                    throw JSON_PropertyException(key, "is not a string");
                link = found->second.get<std::string>();
                break;
            }
        }
        if (link.empty())
            return 0;
        // The images, at the device's size class, meant for this platform and application.
        const JSONArray& assets = CrossPromoArray(description, "assets");
        const eTextureSize size = CTextureManager::GetTextureSize();
        const std::string ownTag = "appid-" + std::to_string(m_pManager ? m_pManager->GetAppID() : 0);
        // One download per usable image.
        for (const nlohmann::json& value : assets)
        {
            const JSONObject& asset = CrossPromoElement(value, "assets");
            std::vector<std::string> tags;
            for (const nlohmann::json& tag : CrossPromoArray(asset, "tags"))
            {
                if (!tag.is_string())
                    throw JSON_PropertyException("tags", "holds a value that is not a string");
                tags.push_back(tag.get<std::string>());
            }
            const auto has = [&tags](const std::string& tag)
            { return std::find(tags.begin(), tags.end(), tag) != tags.end(); };
            if (!has(m_sPlatformID) || !has(ownTag))
                continue;
            const nlohmann::json& url = CrossPromoMember(asset, "url");
            if (!url.is_string())
                throw JSON_PropertyException("url", "is not a string");
            const int32_t imageID = m_iNextImageID++;
            m_pending.push_back({imageID, appID, url.get<std::string>(), link, size, tags});
            ++started;
            if (!StartImageDownload(replace_res_tags(url.get<std::string>(), size), imageID))
            {
                m_pending.pop_back();
                --started;
            }
        }
    }
    catch (const JSON_PropertyException& fault)
    {
        // The images started before the fault go on.
        LOG_ERROR("%s", fault.what());
    }
    return started;
}

bool BRCrossPromo::StartImageDownload(const std::string& url, int32_t imageID)
{
    if (!IsAllowedImageURL(url))
    {
        LOG_ERROR("Not downloading promotion image '%s': only https addresses are fetched", url.c_str());
        return false;
    }
    return m_pFileClient->Download(url,
                                   Guarded([this, imageID](bool success, const std::string& savePath,
                                                           const std::string& fileName, const BRError* error)
                                           { OnImageDownload(success, savePath, fileName, error, imageID); }),
                                   SHttpTimeoutOptions{}, false, false);
}

void BRCrossPromo::OnImageDownload(bool success, const std::string& savePath, const std::string& fileName,
                                   const BRError* error, int32_t imageID)
{
    // The pending image.
    auto pending = std::find_if(m_pending.begin(), m_pending.end(),
                                [imageID](const SPendingPromotion& entry) { return entry.imageID == imageID; });
    if (pending != m_pending.end())
    {
        if (success && !error)
        {
            // Loaded as a texture named after the file, under the downloads' own prefix.
            const size_t dot = fileName.rfind('.');
            const std::string base =
                kDownloadedTexturePrefix + (dot == std::string::npos ? fileName : fileName.substr(0, dot));
            const std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
            if (m_pTextureManager && m_pFileIO)
                m_pTextureManager->AddTextureFromFile(base, savePath + "/" + fileName, m_pFileIO->m_cachePolicy,
                                                      CTexture::ParseTextureType(extension), pending->size, false);
            m_promotions.push_back({pending->appID, base, pending->link, pending->tags});
            m_pending.erase(pending);
        }
        else if (pending->size <= TEXTURE_SIZE_LOW)
        {
            // Given up below the smallest class.
            m_pending.erase(pending);
        }
        else
        {
            // One class smaller.
            pending->size = static_cast<eTextureSize>(pending->size - 1);
            if (StartImageDownload(replace_res_tags(pending->url, pending->size), imageID))
                return;
            // The same address is still busy (no "{{RES}}" in it): nothing smaller to try.
            m_pending.erase(pending);
        }
    }
    // Every image of the first candidate failed: the next one.
    if (m_pending.empty() && !m_bFetchingDescription && m_promotions.empty() && !m_appQueue.empty())
    {
        m_appQueue.erase(m_appQueue.begin());
        TryStartAppPromoDownload();
    }
}
