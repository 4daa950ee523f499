#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/PopupScreenBase.h"

class CColouredButton;
class CNineSlice;
class CSprite;
class CSpriteButton;
class CTextureManager;

// What the rules popup is opened with.
struct SRuleSetPopupInfo : public IScreenData
{
    std::string roomName;      // the room whose rules are shown
    bool allowDontShow = true; // offer "Don't show again"
    bool inGameRules = true;   // the rule set's in-game entries rather than its card entries
    bool tournament = false;   // a tournament match
    bool cardBattle = false;   // the room plays "CardBattle"; not used by the popup
};

// The rules of the room a match is played in: the room's card with its rule set's entries, a
// close button and, when allowed, a "Don't show again" box. Ticked when it closes, the rule set's
// "name_version" is recorded in the profile so the popup is not offered again for it.
class CRuleSetPopup : public CPopupScreenBase, public CScreenDataReceiver<SRuleSetPopupInfo>
{
public:
    explicit CRuleSetPopup(CGameSystemPointers* pointers);
    ~CRuleSetPopup() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    // Starts closing; answers true.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // The blank card of tournament matches: a nine-slice page from the notes frames.
    static CNineSlice* CreateCard(CTextureManager* textures, CVec2 size);

    const std::string& GetRuleSetKey() const { return m_sRuleSetKey; }
    bool GetShowAgain() const { return m_bShowAgain; }
    CSpriteButton* GetContinueButton() const { return m_pContinueButton; }
    CColouredButton* GetDontShowButton() const { return m_pDontShowButton; }
    CSprite* GetTick() const { return m_pTick; }
    CBasePositionableObject* GetContainer() const { return m_pContainer; }

private:
    std::string m_sRuleSetKey;
    CSpriteButton* m_pContinueButton = nullptr;   // in the root's tree
    CColouredButton* m_pDontShowButton = nullptr; // none when the box is not offered
    CSprite* m_pTick = nullptr;
    bool m_bShowAgain = true;
    CBasePositionableObject* m_pContainer = nullptr;
};
