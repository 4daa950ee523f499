#include "Game/Objects/UserInterface/DownloadedSprite.h"

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/BRCrossPromo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Game/Objects/UserInterface/SpriteFromTexture.h"

namespace
{
// The class a downloaded image is asked for in: Low devices get the low one, all others the high.
eTextureSize DownloadedImageClass()
{
    return CTextureManager::GetTextureSize() == TEXTURE_SIZE_LOW ? TEXTURE_SIZE_LOW : TEXTURE_SIZE_HIGH;
}
} // namespace

std::string CDownloadedSprite::ResolveURL(const std::string& url)
{
    return BRCrossPromo::replace_res_tags(url, DownloadedImageClass());
}

CDownloadedSprite::CDownloadedSprite(const std::string& url, IBasePointers* pointers, SSpriteInfo* placeholder)
    : CSprite(CVec2(), placeholder, false), m_pPointers(pointers),
      m_pAssetBag(std::make_shared<CAssetBag>(pointers, "DownloadSprite"))
{
    // 1. The resolution class in the address.
    const std::string resolved = ResolveURL(url);
    // 2. The download; its completion comes later on the main thread.
    if (!resolved.empty() && BRCrossPromo::IsAllowedImageURL(resolved))
    {
        std::weak_ptr<bool> alive = m_pAlive;
        const bool started = BRFileClient::s_Instance.Download(
            resolved,
            [this, alive](bool ok, const std::string& folder, const std::string& file, const BRError* error)
            {
                if (alive.lock())
                    ImageDownloadCallback(ok, folder, file, error);
            },
            SHttpTimeoutOptions{}, false, false);
        if (started)
            return;
    }
    else if (!resolved.empty())
        LOG_ERROR("Not downloading image '%s': only https addresses (or the local services) are fetched",
                  resolved.c_str());
    // 3. It cannot start.
    const BRError error(BRERROR_CLIENT, "Failed to send http request for events panel image file", "", "", -1);
    ImageDownloadCallback(false, "", "", &error);
}

CDownloadedSprite::~CDownloadedSprite()
{
    m_pAssetBag.reset();
    m_sTextureName.clear();
    m_SpriteInfo = SSpriteInfo{};
}

void CDownloadedSprite::ImageDownloadCallback(bool ok, const std::string& folder, const std::string& file,
                                              const BRError* error)
{
    // 2. Failure.
    if (!ok || error != nullptr)
    {
        if (error != nullptr && error->IsValid())
            LOG_ERROR("File download failed for %s with error.\nReason: %s\nType: %s\nFix: %s\nError Code: %i",
                      file.c_str(), error->m_sReason.c_str(), error->m_sTypeText.c_str(), error->m_sFix.c_str(),
                      static_cast<int>(error->m_type));
        else
            LOG_ERROR("File download failed for %s with no or invalid error (possible missing file upload)",
                      file.c_str());
        m_iState = STATE_FAILED;
        return;
    }
    // 1.1 On disk.
    m_iState = STATE_DOWNLOADED;
    // 1.2 The texture's name: the file without its extension, under the downloads' prefix.
    const size_t dot = file.rfind('.');
    m_sTextureName = BRCrossPromo::kDownloadedTexturePrefix + (dot == std::string::npos ? file : file.substr(0, dot));
    // 1.3-1.5 The file by its exact place in the cache; the cache is not put into the asset
    // search order, where a downloaded name would shadow the game's own files.
    CTextureManager* textures = m_pPointers != nullptr ? m_pPointers->m_pTextureManager : nullptr;
    CBaseFileIO* files = m_pPointers != nullptr ? m_pPointers->m_pFileIO : nullptr;
    const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    CTexture* texture =
        textures != nullptr && files != nullptr
            ? textures->AddTextureFromFile(m_sTextureName, folder + "/" + file, files->m_cachePolicy,
                                           CTexture::ParseTextureType(extension), DownloadedImageClass(), false)
            : nullptr;
    // 1.6 Not a texture.
    if (texture == nullptr)
    {
        LOG_ERROR("%s", "");
        m_iState = STATE_FAILED;
        return;
    }
    // 1.7 In use while the sprite lives; shown once loaded.
    m_pAssetBag->StartUsing(CAssetBag::ASSET_TEXTURE, m_sTextureName);
    bool ready = false;
    CreateSpriteInfoFromTexture(texture, ready, m_SpriteInfo);
    if (ready && TryShowTexture())
        return;
}

void CDownloadedSprite::Process(const SGameTime& time)
{
    CSprite::Process(time);
    if (m_iState == STATE_DOWNLOADED && m_SpriteInfo.pTexture != nullptr)
        TryShowTexture();
}

bool CDownloadedSprite::TryShowTexture()
{
    CTexture* texture = m_SpriteInfo.pTexture;
    bool ready = false;
    CreateSpriteInfoFromTexture(texture, ready, m_SpriteInfo);
    if (!ready)
        return false;
    SetTexture(&m_SpriteInfo, true);
    m_iState = STATE_READY;
    return true;
}
