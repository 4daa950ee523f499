#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegateWatcher.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CBasePositionableObject;
class CSpriteButton;
class CTextObject;
struct SSpriteInfo;

// What the rule-info popup frames: an optional title, the opener's content (taken over by the
// popup), the panel's size, and optionally a ready background and close sprite.
struct TournamentRuleInfoPopupData : public IScreenData
{
    std::string title;
    CBasePositionableObject* content = nullptr; // handed over to the popup
    CVec2 size{300.0f, 130.0f};
    CBasePositionableObject* background = nullptr; // handed over to the popup
    SSpriteInfo* closeSprite = nullptr;
};

// A small framed popup of the tournament screens: the opener's content under an optional title,
// with a round close button in the top-left corner. Presses of buttons in the content reach the
// delegate the opener attaches to the watcher.
class TournamentRuleInfoPopup : public CPopupScreenBase, public CScreenDataReceiver<TournamentRuleInfoPopupData>
{
public:
    explicit TournamentRuleInfoPopup(CGameSystemPointers* pointers);
    ~TournamentRuleInfoPopup() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    // Closes the popup; the back press goes no further.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton* button);

    CButtonDelegateWatcher& GetDelegateWatcher() { return m_Watcher; }
    CBasePositionableObject* GetPanelRoot() const { return m_pPanelRoot; }
    CBasePositionableObject* GetContentHolder() const { return m_pContentHolder; }
    CTextObject* GetTitle() const { return m_pTitle; }
    CSpriteButton* GetCloseButton() const { return m_pCloseButton; }
    CBasePositionableObject* GetBackground() const { return m_pBackground; }

private:
    void RegisterContentButtons(CBasePositionableObject* node);

    CBasePositionableObject* m_pPanelRoot = nullptr;
    CBasePositionableObject* m_pContentHolder = nullptr;
    CBasePositionableObject* m_pBackground = nullptr;
    CTextObject* m_pTitle = nullptr;
    CSpriteButton* m_pCloseButton = nullptr;
    CButtonDelegateWatcher m_Watcher;
};
