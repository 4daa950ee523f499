#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"

class CAssetBag;
class IBasePointers;
struct BRError;

// A sprite whose picture is an image fetched from a URL at run time: the file client downloads it
// into its cache, it is registered as a texture and the sprite switches to the whole texture once
// it has loaded. The owner reads the state and calls Process every frame until 3 or 4.
class CDownloadedSprite : public CSprite
{
public:
    enum eState : int32_t
    {
        STATE_REQUESTED = 1,
        STATE_DOWNLOADED = 2,
        STATE_READY = 3,
        STATE_FAILED = 4
    };

    // Starts the download; a URL that cannot be fetched fails at once (state 4).
    CDownloadedSprite(const std::string& url, IBasePointers* pointers, SSpriteInfo* placeholder);
    ~CDownloadedSprite() override;
    CDownloadedSprite(const CDownloadedSprite&) = delete;
    CDownloadedSprite& operator=(const CDownloadedSprite&) = delete;

    // The download's completion; also called at once when the download cannot start.
    void ImageDownloadCallback(bool ok, const std::string& folder, const std::string& file, const BRError* error);
    // While downloaded, shows the texture once it has loaded.
    void Process(const SGameTime& time) override;

    // Every "{{RES}}" of the URL as "LOW" on a Low device, "HIGH" on every other.
    static std::string ResolveURL(const std::string& url);

    int32_t m_iState = STATE_REQUESTED;
    std::string m_sTextureName;

private:
    // Builds the cell once the texture has a size; true when the sprite shows it.
    bool TryShowTexture();

    IBasePointers* m_pPointers = nullptr; // not owned
    SSpriteInfo m_SpriteInfo{};
    std::shared_ptr<CAssetBag> m_pAssetBag;
    // Lets a completion that arrives after the sprite is gone do nothing.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
