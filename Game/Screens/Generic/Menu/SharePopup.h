#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/Replays/ReplayClanMessageData.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CFont;
class CFlashingButton;
class CNineSlice;
class CTextObject;

// What the sharing popup is opened with: its title, the back button's offset from the panel's
// bottom-left corner, the look and the replay to share.
struct CSharePopupData : public IScreenData
{
    std::string title;
    CVec2 backButtonOffset{20.0f, 0.0f};
    bool closeAfterAnyPress = false;
    bool inMatch = false;
    Replays::CReplayClanMessageData replay;
    std::string confirmLabel = "OK";
};

// A share-target button; the clan target becomes the button that opens the clan chat once the
// replay is in the chat, so its name can change.
class CShareTargetButton : public CSpriteChangeButton
{
public:
    using CSpriteChangeButton::CSpriteChangeButton;
    void Rename(const std::string& name) { m_name = name; }
};

// The popup that shares a recorded match ("SharePopup"): its watch URL, copied to the clipboard,
// and a replay message posted to the player's clan chat, each offered as the server settings and
// the platform allow. This platform copies but has no system share sheet.
class CSharePopup : public CPopupScreenBase, public CScreenDataReceiver<CSharePopupData>
{
public:
    explicit CSharePopup(CGameSystemPointers* pointers);
    ~CSharePopup() override;

    // --- Screen ---
    void _PreloadAssets() override;
    void Init(IScreenData* data) override;
    void Process(const SGameTime& time) override;
    // Only while shown and no flashing press waits.
    void Input(const SGameTime& time) override;
    // The back key presses "back" when there is one; always consumed.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // Acts on the button by its name; null does nothing.
    void HandleButton(CBaseButton* button);
    // Builds the share-target row under the parent; answers how many buttons it made.
    int CreateButtons(CBasePositionableObject* parent, const std::shared_ptr<CFont>& font);
    // Turns the clan button into "go_to_clan".
    void ChangeClanButton(CShareTargetButton* button);

    // --- Queries ---
    // Whether the popup would offer at least one target.
    static bool GetIsAnySharingOptionAvailable(CGameSystemPointers* pointers);
    // The address that watches the match.
    static std::string GetWatchURL(const std::string& matchId);
    // The address as shown: without its "https://" or "http://".
    static std::string GetDisplayedURL(const std::string& url);
    CNineSlice* GetPanel() const { return m_pPanel; }
    CBasePositionableObject* GetButtonRow() const { return m_pButtonRow; }
    CTextObject* GetURLText() const { return m_pURLText; }
    CTextObject* GetClanLabel() const { return m_pClanLabel; }
    CFlashingButton* GetBackButton() const { return m_pBackButton; }
    const Replays::CReplayClanMessageData& GetReplay() const { return m_Replay; }

    // The match last shared to the clan chat in this run; tests reset it.
    static std::string s_LastMatchShared;

private:
    static bool IsCopyOffered();
    static bool IsClanOffered(CGameSystemPointers* pointers);
    static bool IsSystemOffered();
    void SendShareAnalytics(const std::string& type) const;
    void ShareToClan(CBaseButton* button);

    CFlashingButton* m_pBackButton = nullptr;
    CBaseButton* m_pPendingButton = nullptr;
    bool m_bCloseAfterAnyPress = false;
    bool m_bInMatch = false;
    CTextObject* m_pClanLabel = nullptr;
    Replays::CReplayClanMessageData m_Replay;
    CNineSlice* m_pPanel = nullptr;                  // under the root
    CBasePositionableObject* m_pButtonRow = nullptr; // under the root
    CTextObject* m_pURLText = nullptr;               // under the root
};
