#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CFlashingButton;
class CLoc;
class CTextObject;
namespace TournamentSeason
{
struct COpenData;
}
namespace Tournament
{
struct SOpenData;
}

// The tournaments hub ("TournamentsMenuScreen"): a column of buttons that slide in from both
// sides and lead to the player's tournament, joining, creating, watching and the open, with a
// back button. Every button plays the slide-out first, then loads its screen under the main
// menu and unloads the hub. Main thread only.
class CTournamentsMenuScreen : public CQuibsBaseScreen, public CMainMenuSubScreen
{
public:
    enum eState : int32_t
    {
        State_Opening = 0,
        State_Closing = 1,
        State_Ready = 2,
    };
    struct SButtonDetails
    {
        std::string id;
        std::string label;
        std::string icons; // sprite names joined by ';'
        float iconScale = 1.0f;
    };

    explicit CTournamentsMenuScreen(CGameSystemPointers* pointers);
    ~CTournamentsMenuScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    void CloseToMenu() override;
    void Close() override;
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    // Acts on a hub button by its name once its click has played.
    void ActOnButton(const std::string& name);

    // --- Queries ---
    eState GetState() const { return m_eState; }
    const std::string& GetCloseTarget() const { return m_sCloseTarget; }
    const std::vector<SButtonDetails>& GetButtons() const { return m_Details; }
    // The button of a row (or "Back"); null when there is none.
    CFlashingButton* GetButton(const std::string& id) const;
    CTextObject* GetInfoText() const { return m_pInfoText; }

    // --- Rules, apart from the scene ---
    // The buttons for the open (when there is one) and the service's tournaments: the low part
    // of `which` says which contexts hold one (1 regular, 2 open, 3 both), the high part the
    // open's phase.
    static std::vector<SButtonDetails> ListButtons(bool hasOpen, std::pair<int32_t, int32_t> which);
    // Free entry slots of an open's entry window: its percent of the stages' capacity, less the
    // players registered.
    static int32_t EntrySlots(const TournamentSeason::COpenData& open, const Tournament::SOpenData& entries,
                              uint32_t percent);
    // The open's line once no entry window is left: the running stage, or the next stage and its
    // start, or the season's name after the last stage.
    static std::string StageWalkText(const TournamentSeason::COpenData& open, const Tournament::SOpenData& entries,
                                     const std::string& seasonName, uint64_t nowMS, CLoc* loc);

private:
    CFlashingButton* CreateButton(const SButtonDetails& details, int index);
    void RefreshOpenInfoText();
    void FinishClosing();
    void ShowAlert(const std::string& title, const std::string& message);
    // Whether the player is in an open that has not reached its last phases.
    bool InEarlyOpen() const;
    std::string OpenStartText() const;

    eState m_eState = State_Opening;
    std::unique_ptr<CBasePositionableObject> m_pRoot;
    std::vector<SButtonDetails> m_Details;
    std::vector<std::pair<int, CBasePositionableObject*>> m_ButtonTweens;
    std::vector<CFlashingButton*> m_Buttons; // in the scene
    CBasePositionableObject* m_pBackNode = nullptr;
    CFlashingButton* m_pPendingButton = nullptr;
    std::string m_sCloseTarget;
    CTextObject* m_pInfoText = nullptr;
    bool m_bHasTournament = false;
    float m_fInfoTimer = 0.0f;
};
