#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Events/ProfileUploadCompleted.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"

class CGameSystemPointers;
struct BRMessageUserSearch;
struct BRResponseUserSearch;

// Decides what becomes of one received private-match invitation before the player sees it: which
// of the player's Steam identities it was sent to, whether that identity has an account, whether
// the player must sign in or link that Steam account first (asked, never done unasked), whether
// the room exists and the inviter plays the same version; then opens the received-invite screen.
// Every refusal drops the invitation from matchmaking. While it works on one invitation it blocks
// further announcements. Main thread.
class CInviteHandler : public IButtonDelegate,
                       public CObserver<LoginCompleted>,
                       public CObserver<ProfileUploadCompleted>
{
public:
    using SearchCallback = std::function<void(const BRError*, BRResponseUserSearch)>;

    // Mismatched versions this close together (seconds) are declined without a word.
    static constexpr double kVersionMismatchQuietSeconds = 10.0;

    explicit CInviteHandler(CGameSystemPointers* pointers);
    ~CInviteHandler() override;
    CInviteHandler(const CInviteHandler&) = delete;
    CInviteHandler& operator=(const CInviteHandler&) = delete;

    // --- Handling ---
    // Takes up an invitation; nothing is shown until the user search answers.
    void HandleInvite(const CPrivateMatchInvite& invite, bool showAsNotification);
    // The listener holds back announcements while this is true.
    bool IsBlockingInvites() const { return m_bBlocking; }
    // Checks the room and the version, then shows the invitation (as a bar too when asked).
    void AcceptInviteRequest(bool showAsNotification);
    // Tells matchmaking to drop the current invitation.
    void DeclineInviteRequest();
    void UserSearchResponse(const BRError* error, const BRResponseUserSearch& response);

    // --- Queries ---
    const std::string& GetSteamProviderKey() const { return m_sSteamProviderKey; }
    eBRLoginService GetServiceToLink() const { return m_eServiceToLink; }
    const CPrivateMatchInvite& GetInvite() const { return m_Invite; }

    // --- Buttons of the sign-in and link popups it opens ---
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButtonName(const std::string& name);

    void HandleEvent(LoginCompleted* event, bool& handled) override;
    void HandleEvent(ProfileUploadCompleted* event, bool& handled) override;

    // The first id containing "steam_" in the set's order; empty when none does.
    static std::string FindSteamProviderKey(const std::set<std::string>& providerIDs);
    // The provider name of a key: what comes before its first "_", the whole key without one.
    static std::string ProviderNameOfKey(const std::string& key);

protected:
    // The outside world, one call each, so a test can stand in for it.
    virtual void SearchUsers(BRMessageUserSearch& message, SearchCallback callback);
    virtual BRSessionState GetSessionState() const;
    virtual std::vector<std::string> GetAvailableProviders() const;
    virtual bool IsNetworkReachable() const;
    virtual void OpenSession();
    virtual void LinkService(eBRLoginService service);

private:
    void OpenAlert(const std::string& title, const std::string& message);
    const std::string& InviterName() const { return m_Invite.inviterStats.Name; }

    CGameSystemPointers* m_pGamePointers = nullptr;
    CPrivateMatchInvite m_Invite;
    std::string m_sSteamProviderKey;
    bool m_bBlocking = false;
    bool m_bShowAsNotification = true;
    eBRLoginService m_eServiceToLink = BRLOGIN_INVALID;
    double m_dLastVersionMismatchTime = 0.0; // media clock seconds of the last one let through
    // Answers that come after the handler is gone find this expired.
    std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
};
