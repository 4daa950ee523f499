#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Game/Objects/Guilds/GuildEvents.h"
#include "Game/Screens/Generic/Menu/Guilds/LocalGuildEvents.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CColouredButton;
class CPlayerProfileV1;
class CSpriteButton;
class CTextObject;
class CValueDisplay;

// The popup in which a player without a clan founds one ("GuildCreateScreen"): a name the clan
// service has accepted, the entry status, the symbol and the price, in medallions or through the
// store product "ClanCreation". Medallions leave the profile only once the service has made the
// clan (the service charges its own bank on creation), so a refused creation costs nothing.
class CGuildCreateScreen : public CPopupScreenBase,
                           public CStoreInterfaceDelegate,
                           public CObserver<NGuild::CCheckGuildNameResultEvent>,
                           public CObserver<NGuild::CCreateGuildResultEvent>,
                           public CObserver<NGuild::CLocalGuildInfoModifiedEvent>,
                           public CObserver<NGuild::CGetMemberGuildEvent>,
                           public ITextInputScreenDelegate
{
public:
    explicit CGuildCreateScreen(CGameSystemPointers* pointers);
    ~CGuildCreateScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    // Buttons only while no request or purchase is in progress.
    void Input(const SGameTime& time) override;
    void Draw() override;
    // Not consumed while the text input or the symbol creator is open over this popup.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // Acts on a button by its name.
    void HandleButton(const std::string& name);

    // --- Text input ---
    void TextInput(const std::string& text) override;
    void TextInputCancel() override;
    void TextInputAccept() override;

    // --- Store delegate ---
    void TransactionStarted(std::string productId) override;
    void TransactionCanceled(std::string productId) override;
    void TransactionFailed(const STransactionFailure& failure) override;
    void ProductPurchased(std::string productId) override;
    void RestoreFailed() override;
    void RestoreCompleted() override;
    void VerificationFailed() override;

    // --- Events ---
    void HandleEvent(NGuild::CCheckGuildNameResultEvent* event) override;
    void HandleEvent(NGuild::CCreateGuildResultEvent* event) override;
    void HandleEvent(NGuild::CLocalGuildInfoModifiedEvent* event) override;
    void HandleEvent(NGuild::CGetMemberGuildEvent* event) override;

    // --- Commands ---
    void OpenKeyboardForField();
    // The alert "ERROR OCCURRED" with the title over the clan error's readable text, or a message.
    void ShowErrorPopup(const std::string& title, NGuild::EError::Enum error, const std::string& extra);
    void ShowErrorPopup(const std::string& title, const std::string& message, const std::string& extra);
    // Sends the clan record with the entered name and status to the clan service.
    void CreateClan();
    void SetProcessingPurchase(bool processing);
    // A new name: not accepted until the service says so.
    void UpdateNameText(const std::string& name);
    // Asks the service about the entered name, unless it is blank.
    void FinishedTextInput();

    // --- Queries ---
    const std::string& GetEnteredName() const { return m_sName; }
    const std::string& GetNameText() const;
    const std::string& GetMessageText() const;
    const std::string& GetProcessingText() const;
    bool IsNameAccepted() const { return m_bNameAccepted; }
    int32_t GetStatus() const { return m_eStatus; }
    bool IsProcessingShown() const;
    bool IsPurchasePending() const { return m_bPurchasePending; }
    bool OffersStore() const { return m_bStoreOffered; }
    const NGuild::SGuildInfo& GetGuildInfo() const { return m_GuildInfo; }
    NGuild::SGuildInfo& GetGuildInfo() { return m_GuildInfo; }
    CSpriteButton* GetOpenBox() const { return m_pOpenBox; }
    CSpriteButton* GetFilteredBox() const { return m_pFilteredBox; }
    CValueDisplay* GetPriceDisplay() const { return m_pPriceDisplay; }
    CBasePositionableObject* GetSymbolNode() const { return m_pSymbolNode; }
    // The number of the creation request in flight (0 when none).
    uint32_t GetCreateRequestID() const { return m_uiCreateRequest; }
    uint32_t GetNameRequestID() const { return m_uiNameRequest; }

protected:
    // The clan requests this screen makes; each answers with its event and returns its number.
    virtual uint32_t RequestNameCheck(const std::string& name);
    virtual uint32_t RequestCreate(const NGuild::SGuildInfo& guild);
    virtual uint32_t RequestMemberGuild(const std::string& userID);

private:
    CPlayerProfileV1* Profile() const;
    eREACH_Availability Reachability() const;
    // Upload method raised, then the profile written.
    void SaveProfile();
    void SetTickBoxes();
    void RebuildSymbol();
    void SendCreateAnalytics(bool paidByPurchase);

    CBasePositionableObject* m_pRootNode = nullptr; // under the popup's root, which owns it
    CBaseButton* m_pPendingButton = nullptr;
    CTextObject* m_pNameText = nullptr;
    CSpriteButton* m_pOpenBox = nullptr;
    CSpriteButton* m_pFilteredBox = nullptr;
    CTextObject* m_pMessageText = nullptr;
    CTextObject* m_pProcessingText = nullptr;
    CBasePositionableObject* m_pProcessingOverlay = nullptr;
    CColouredButton* m_pSymbolButton = nullptr;
    CBasePositionableObject* m_pSymbolNode = nullptr;
    CValueDisplay* m_pPriceDisplay = nullptr;
    std::string m_sName;
    int32_t m_eStatus;
    bool m_bNameAccepted = false;
    NGuild::SGuildInfo m_GuildInfo;
    bool m_bPurchasePending = false;

    bool m_bStoreOffered = false;
    std::string m_sStorePrice;
    // The medallions to take once the service has made the clan; 0 when the clan is paid
    // otherwise or no creation is in flight.
    uint64_t m_uiMedallionsOnSuccess = 0;
    uint32_t m_uiCreateRequest = 0;
    uint32_t m_uiNameRequest = 0;
};
