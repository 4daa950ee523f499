#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Framework/NewFramework/Platform/WebPopupInterface.h"
#include "Game/Events/ProfileUploadCompleted.h"
#include "Game/Screens/PopupScreenBase.h"

class BRModuleUtility;
class CBaseButton;
class CSpinner;
class CSpriteButton;
class CSpriteChangeButton;
class CTextObject;

// The utility service's answer about the player's country, sent by the terms popup to itself.
class CountryResponse : public IEvent
{
public:
    CountryResponse(bool inEU, std::string country, std::optional<BRError> error)
        : bInEU(inEU), sCountry(std::move(country)), Error(std::move(error))
    {
    }
    bool bInEU;
    std::string sCountry;
    std::optional<BRError> Error; // none on success
};

// The popup "GuildTOCScreen" a player passes once before clans: the age band (its limit 16 in
// the EU, 13 elsewhere), consent to the terms and to chat data being stored, the terms and privacy
// pages, and sign-in. Entering records "GuildTOC" and "ChatEnabled" in the profile and opens the
// clan list with a how-to alert. Nothing is recorded when the player leaves without entering.
class CGuildTOCScreen : public CPopupScreenBase,
                        public CObserver<LoginCompleted>,
                        public CObserver<ProfileUploadCompleted>,
                        public CObserver<CDrawWebPopup>,
                        public CObserver<CountryResponse>
{
public:
    // The age limit when the country is unknown: the stricter of the two.
    static constexpr int kUnknownCountryAgeLimit = 16;

    explicit CGuildTOCScreen(CGameSystemPointers* pointers);
    ~CGuildTOCScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    // Nothing reaches the buttons while a page is shown.
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(const std::string& name);

    // --- Events ---
    void HandleEvent(LoginCompleted* event) override;
    void HandleEvent(ProfileUploadCompleted* event) override;
    void HandleEvent(CDrawWebPopup* event) override;
    void HandleEvent(CountryResponse* event) override;

    // --- Commands ---
    // Shows the form with the age limit known by now.
    void InitPageContents();
    // Records the choices, opens the clan list and the how-to alert, and closes.
    void EnterGuilds();
    // The page in the web popup; only http and https addresses, and only with a network.
    void OpenWebPopup(const std::string& url);

    // --- Queries ---
    int GetAgeLimit() const { return m_iAgeLimit; }
    bool IsOldEnough() const { return m_bOldEnough; }
    bool IsTooYoung() const { return m_bTooYoung; }
    bool HasChatConsent() const { return m_bChatConsent; }
    bool IsEnterPending() const { return m_bEnterPending; }
    bool IsFormShown() const { return m_pAgeOld != nullptr; }
    CSpriteChangeButton* GetEnterButton() const { return m_pEnterButton; }
    std::string GetAgeOldLabel() const;
    std::string GetAgeYoungLabel() const;
    C_WebPopupInterface* GetWebPopup() const { return m_pWebPopup.get(); }
    // The terms and privacy pages of the configured services; empty without services.
    static std::string TermsOfServiceURL();
    static std::string PrivacyPolicyURL();
    // Whether an address may be handed to the browser: http or https only.
    static bool IsWebPageAddress(const std::string& url);

protected:
    // Asks the utility service for the country; the answer comes back as a CountryResponse.
    virtual void RequestCountry();
    // Whether the online session is open; tests decide.
    virtual bool IsSignedIn() const;
    virtual bool IsReachable() const;
    virtual std::unique_ptr<C_WebPopupInterface> MakeWebPopup();

private:
    CBaseScreen* RootScreen();
    void ShowTickBoxes();
    void SignIn();
    void CloseWebPopupWhenHidden();

    std::unique_ptr<BRModuleUtility> m_pUtility;
    int m_iAgeLimit = 13;
    bool m_bOldEnough = false;
    bool m_bTooYoung = false;
    bool m_bChatConsent = false;
    bool m_bEnterPending = false;
    std::unique_ptr<C_WebPopupInterface> m_pWebPopup;
    CBaseButton* m_pPendingButton = nullptr;

    CBasePositionableObject* m_pPanel = nullptr; // the popup's root owns the scene
    CSpinner* m_pSpinner = nullptr;
    CTextObject* m_pSpinnerText = nullptr;
    CSpriteChangeButton* m_pEnterButton = nullptr;
    CSpriteButton* m_pAgeOld = nullptr;
    CSpriteButton* m_pAgeYoung = nullptr;
    CSpriteButton* m_pChatBox = nullptr;
    CTextObject* m_pAgeOldText = nullptr;
    CTextObject* m_pAgeYoungText = nullptr;
};
