#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Screens/Generic/Menu/MenuModeScreen.h"

class CFlashingButton;
class CFont;
struct SCompoundSprite;

// The main menu's training sub-screen: four big buttons that slide in from the sides (the
// sandbox, the tutorial, a practice match and the card-battle help) and a back button. A press
// slides them out again before the screen hands over to its destination.
class CTrainingScreen : public CMenuModeScreen
{
public:
    enum eState
    {
        STATE_OPENING = 0,
        STATE_CLOSING = 1,
        STATE_IDLE = 2
    };
    // Game modes of the matches it starts.
    static constexpr int kTrainingMode = 4;
    static constexpr int kSandboxMode = 5;

    explicit CTrainingScreen(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // Only for the store, and only while idle.
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;

    CFlashingButton* GetPressedButton() const { return m_pPendingButton; }
    CFlashingButton* GetBackButton() const { return m_pBackButton; }
    // The row spacing of the paradigm: 40 on tablets and wide phones, else 36.
    static float RowSpacing();

private:
    CFlashingButton* CreateButton(const std::string& name, const std::string& label, SCompoundSprite* layout,
                                  CVec2 position, bool isBack);
    void AddButtonIcon(CFlashingButton* button, const std::string& sheet, const std::string& frame, bool left);
    SCompoundSprite* Layout(const std::string& file) const;
    std::shared_ptr<CFont> FindFont(const std::string& name) const;
    void ActOnCloseTarget() override;
    // The room of the mode whose name contains the word; -1 when none is active.
    int FindRoom(int mode, const std::string& word) const;
    void OpenMatchmaking(int mode, const std::string& word);
};
