#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Screens/PopupScreenBase.h"

class CFont;
class CPoppingObject;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class CValueDisplay;
struct SPlayerStats;
struct SExistingAccountPopupData;

// "ExistingAccountPopup": at start-up, a signed-out player's login service already belongs to an
// online account. The popup shows it (name, battle score, its login services) and asks: "Yes"
// signs in with it, "No" keeps the local profile, "Change" starts the menu's cloud sign-in
// instead. A spinner shows while a sign-in runs, an error line when it fails; a login that ends
// open closes the popup. Every press is reported once as "existingAccountPopupShown". Input stops
// here. Main thread only.
class CExistingAccountPopup : public CPopupScreenBase,
                              public CObserver<LoginCompleted>,
                              public CScreenDataReceiver<SExistingAccountPopupData>
{
public:
    explicit CExistingAccountPopup(CGameSystemPointers* pointers);
    ~CExistingAccountPopup() override;

    // Copies an SExistingAccountPopupData (the opener keeps it), listens for logins and builds.
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    // Buttons only while fully shown.
    void Input(const SGameTime& time) override;
    // Refused while the popup has a child screen; otherwise closes.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // An open login closes; any other end shows the error line while fully shown.
    void HandleEvent(LoginCompleted* event, bool& handled) override;

    // Builds the panel, the score, the three groups, the texts, the logos and the buttons.
    void SetupScreen(const SPlayerStats& stats);
    CTextObject* AddTextLoc(const std::string& key, const std::string& font, CVec2 position, float scale,
                            SPRITE_ALIGNMENT alignment, CBasePositionableObject* parent);
    CTextObject* AddText(const std::string& text, const std::string& font, CVec2 position, float scale,
                         SPRITE_ALIGNMENT alignment, CBasePositionableObject* parent);
    // A cell of "lobby_screen", or null (nothing added) when the sheet has no such cell.
    CSprite* AddSprite(const std::string& name, CVec2 position, float scale, CBasePositionableObject* parent);
    CSpriteChangeButton* AddButton(const std::string& name, const std::string& key,
                                   const std::vector<std::string>& logos, CVec2 position);

    CPoppingObject* GetExplanationGroup() const { return m_pExplanation; }
    CPoppingObject* GetWaitingGroup() const { return m_pWaiting; }
    CPoppingObject* GetErrorGroup() const { return m_pError; }
    const std::string& GetProvider() const { return m_sProvider; }
    const std::string& GetAccountID() const { return m_sAccountID; }

    static constexpr float kTextWrap = 275.0f;

private:
    // The group's own delay, then in or out.
    static void PopIn(CPoppingObject* group, float delay);
    static void PopOut(CPoppingObject* group, float delay);
    CPoppingObject* MakeGroup(bool shown);
    void SignInWithFoundAccount();
    void ChangeAccount();

    std::string m_sProvider;
    std::string m_sAccountID;                      // the found account's brapiID
    std::vector<std::string> m_ProvidersAvailable; // its login services
    CPoppingObject* m_pExplanation = nullptr;      // the groups hang below the root
    CPoppingObject* m_pWaiting = nullptr;
    CPoppingObject* m_pError = nullptr;
};
