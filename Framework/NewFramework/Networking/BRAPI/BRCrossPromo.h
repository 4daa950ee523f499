#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

class BRFileClient;
class BRManager;
class CBaseFileIO;
class CTextureManager;
struct BRError;

// The maker's other applications that this one advertises: the promotions file names up to three
// candidates, each candidate's description gives a link and images, and the first candidate with
// an image that loads supplies the promotions. Images fall back through smaller size classes.
// Driven by the file client's completions; main thread only.
class BRCrossPromo
{
public:
    // An image download under way.
    struct SPendingPromotion
    {
        int32_t imageID = 0;
        int32_t appID = 0;
        std::string url; // as read, "{{RES}}" still in it
        std::string link;
        eTextureSize size = TEXTURE_SIZE_NULL; // of the current attempt
        std::vector<std::string> tags;
    };

    // A promotion ready to show.
    struct SPromotion
    {
        int32_t appID = 0;
        std::string textureName; // the image's name in the texture manager
        std::string link;
        std::vector<std::string> tags;
    };

    BRCrossPromo(BRManager* manager, BRFileClient* fileClient, CBaseFileIO* fileIO, CTextureManager* textureManager,
                 const std::string& platformID);

    // Fetches the promotions file and, from it, the promotions.
    void Download(const std::string& url);
    // Whether the file client took a download of the promotions file, and whether its answer came
    // (either way): the game asks for the file once.
    bool HasDownloadStarted() const { return m_bDownloadStarted; }
    bool HasDownloadFinished() const { return m_bDownloadFinished; }
    // The promotion at the index, or null past the end.
    const SPromotion* GetPromotion(uint32_t index) const;
    // The first promotion carrying exactly the tag, or null.
    const SPromotion* GetPromotionWithTag(const std::string& tag) const;
    const std::vector<SPromotion>& GetPromotions() const { return m_promotions; }
    const std::vector<int32_t>& GetApplicationQueue() const { return m_appQueue; }

    // Images downloaded at run time are registered under this prefix, so a downloaded name can
    // never stand for one of the game's own sheets.
    static constexpr const char* kDownloadedTexturePrefix = "Downloaded/";
    // Whether an image may be fetched from the address: https, or plain http only to this
    // machine (the local services double).
    static bool IsAllowedImageURL(const std::string& url);

    // Every "{{RES}}" replaced by the class's name in upper case.
    static std::string replace_res_tags(const std::string& text, eTextureSize size);

    // --- The steps, called from the file client's completions ---
    void OnPromoDownload(bool success, const std::string& savePath, const std::string& fileName, const BRError* error);
    void ParsePromoDownload(const JSONObject& promotions);
    void TryStartAppPromoDownload();
    void OnAppPromoDownload(bool success, const std::string& savePath, const std::string& fileName,
                            const BRError* error, int32_t appID);
    // The number of image downloads started.
    int ParseAppPromoDownload(const JSONObject& description, int32_t appID);
    void OnImageDownload(bool success, const std::string& savePath, const std::string& fileName, const BRError* error,
                         int32_t imageID);

private:
    // A completion callback that does nothing once this object is gone.
    template <typename TStep> auto Guarded(TStep step);
    // False when the file client refused the start.
    bool StartImageDownload(const std::string& url, int32_t imageID);

    BRManager* m_pManager;              // not owned
    BRFileClient* m_pFileClient;        // not owned
    CBaseFileIO* m_pFileIO;             // not owned
    CTextureManager* m_pTextureManager; // not owned
    std::string m_sPlatformID;
    int32_t m_iNextImageID = 0;
    std::vector<int32_t> m_appQueue;
    std::vector<SPendingPromotion> m_pending;
    std::vector<SPromotion> m_promotions;
    bool m_bFetchingDescription = false;
    bool m_bDownloadStarted = false;
    bool m_bDownloadFinished = false;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
