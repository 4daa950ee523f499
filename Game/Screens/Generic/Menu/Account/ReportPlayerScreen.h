#pragma once

#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class IButtonDelegate;
struct SReportPlayerScreenData;

// "ReportPlayerScreen": "Report Player?" over the end of a match. "REPORT" sends the report to
// the online services (who reported whom in which match) and records that a report was made;
// either answer closes and is passed to the opener, which hides its own "Report" button after a
// report. A disconnect closes it without telling the opener. Input stops here. Main thread only.
class CReportPlayerScreen : public CPopupScreenBase,
                            public CObserver<CDisconnectGameEvent>,
                            public CScreenDataReceiver<SReportPlayerScreenData>
{
public:
    explicit CReportPlayerScreen(CGameSystemPointers* pointers);
    ~CReportPlayerScreen() override;

    // Copies an SReportPlayerScreenData (the opener keeps it) and builds the in-game or menu look.
    void Init(IScreenData* data) override;
    void Uninit() override;
    // Handles a pressed button once its flash has played.
    void Process(const SGameTime& time) override;
    // Buttons only while fully shown and none is flashing.
    void Input(const SGameTime& time) override;
    // As "CANCEL", only while fully shown.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleEvent(CDisconnectGameEvent* event, bool& handled) override;

    // Closes; a confirmation reports; the opener is told either answer.
    void HandleButton(CBaseButton* button);

    // The match's details as reported: {"matchID":"…","wonGame":…}, compact.
    static std::string MatchDetails(const std::string& matchID, bool won);

    CBaseButton* GetConfirmButton() const { return m_pConfirmButton; }
    CBaseButton* GetCancelButton() const { return m_pCancelButton; }

    static constexpr const char* kMessage =
        "Are you sure you want to report this Player? We will investigate all issues and take necessary action to "
        "improve the service for all our players. \n\nReport Player?";

private:
    // Hands the report to the online services; the answer is only logged.
    void SendReport() const;

    IButtonDelegate* m_pHandler = nullptr; // the opener's
    SPlayerPacket m_Reported;
    std::string m_sMatchID;
    bool m_bWon = false;
    CBaseButton* m_pConfirmButton = nullptr; // under the root
    CBaseButton* m_pCancelButton = nullptr;  // under the root
    CBaseButton* m_pPendingButton = nullptr;
};
