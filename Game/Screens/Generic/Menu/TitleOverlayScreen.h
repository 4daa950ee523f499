#pragma once

#include <memory>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/ShowTitleEvent.h"
#include "Game/Screens/RootedScreen.h"

class CCompoundSprite;
class CSprite;
class CTextObject;
class CTransitionHelper;
class CTransitions;

// The title logo over the menus, with the version line under it and the notice at its left. It
// pops in on CShowTitleEvent and out on CHideTitleEvent, with a tween table of its own.
class CTitleOverlayScreen : public CRootedScreen, public CObserver<CShowTitleEvent>, public CObserver<CHideTitleEvent>
{
public:
    explicit CTitleOverlayScreen(CGameSystemPointers* pointers);
    ~CTitleOverlayScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;

    void HandleEvent(CShowTitleEvent* event, bool& handled) override;
    void HandleEvent(CHideTitleEvent* event, bool& handled) override;

    // Rebuilds the version line while the logo is shown, when its text changed.
    void UpdateVersionString(unsigned flags);
    void AnimateIn();
    void AnimateOut();

    // Queries for the menus and tests.
    bool IsShown() const { return m_bShown; }
    CCompoundSprite* GetPopIn() const { return m_pPopIn; }
    CCompoundSprite* GetPopOut() const { return m_pPopOut; }
    CTextObject* GetVersionText() const { return m_pVersionText; }
    CSprite* GetNoticeSprite() const { return m_pNotice; }
    int GetShowGroup() const { return m_iShowGroup; }
    int GetHideGroup() const { return m_iHideGroup; }
    CTransitionHelper* GetSequencer() const { return m_pTransitionHelper.get(); }

private:
    // A new group id of the sequencer.
    int NewGroup();
    // Keeps the notice just left of the version text.
    void PlaceNotice();

    bool m_bShown = false;
    CCompoundSprite* m_pPopIn = nullptr;   // owned by m_Root
    CCompoundSprite* m_pPopOut = nullptr;  // owned by m_Root
    CTextObject* m_pVersionText = nullptr; // owned by m_Root
    CSprite* m_pNotice = nullptr;          // owned by the version text
    std::unique_ptr<CTransitions> m_pOwnTransitions;
    std::unique_ptr<CTransitionHelper> m_pTransitionHelper;
    int m_iShowGroup = -1;
    int m_iHideGroup = -1;
};
