#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Objects/Matchmaking/States/SpectateWaitingState.h"
#include "Game/Objects/Replays/MatchMetadata.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CColouredQuad;
class CFlashingButton;
class CTextObject;
namespace Tournament
{
struct STournamentPublicData;
}

// What the spectate wait screen joins: the match, its record (the relay to join) and, for a
// tournament match, the tournament.
class CSpectateWaitScreenData : public IScreenData
{
public:
    CSpectateWaitScreenData(std::string matchID, Replays::SMatchMetadata metadata,
                            std::shared_ptr<Tournament::STournamentPublicData> tournament)
        : sMatchID(std::move(matchID)), metadata(std::move(metadata)), pTournament(std::move(tournament))
    {
    }

    std::string sMatchID;
    Replays::SMatchMetadata metadata;
    std::shared_ptr<Tournament::STournamentPublicData> pTournament;
    // The in-game screen's record of the same match.
    ::SMatchMetadata gameMetadata;
};

// The full-screen wait while the spectator joins a running match: asks matchmaking to watch it,
// shows its progress, opens the watched game when both players' streams are ready, or explains a
// refusal. The player can back out at any time. Main thread only.
class CSpectateWaitScreen : public CQuibsBaseScreen,
                            public CObserver<MatchmakingEvents::CSpectateReadyEvent>,
                            public CObserver<MatchmakingEvents::CSpectateFailedEvent>,
                            public CObserver<ScreenResizedEvent>,
                            public CScreenDataReceiver<CSpectateWaitScreenData>
{
public:
    explicit CSpectateWaitScreen(CGameSystemPointers* pointers);
    ~CSpectateWaitScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    // Base processing, the scene, then the status line from matchmaking's state.
    void Process(const SGameTime& time) override;
    // Only the back button takes input.
    void Input(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override;
    // "Back" and the refusal's "AlertOk" back out.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleEvent(MatchmakingEvents::CSpectateReadyEvent* event) override;
    void HandleEvent(MatchmakingEvents::CSpectateFailedEvent* event) override;
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;

    // Ends the spectate session and leaves.
    void BackOut();

    // The status text matchmaking's state shows; null for a state this screen does not expect.
    static const char* StatusTextFor(int matchmakingState);

    const std::string& GetMatchID() const { return m_sMatchID; }
    CTextObject* GetStatusText() const { return m_pStatusText; }
    CFlashingButton* GetBackButton() const { return m_pBackButton; }
    bool IsFinished() const { return m_bFinished; }

private:
    void PlaceBackButton();

    std::unique_ptr<CColouredQuad> m_pBackground; // the screen's own, not in the tree
    std::unique_ptr<CBasePositionableObject> m_pRoot;
    CTextObject* m_pStatusText = nullptr; // under the root
    Replays::SMatchMetadata m_Metadata;
    ::SMatchMetadata m_GameMetadata;
    std::shared_ptr<Tournament::STournamentPublicData> m_pTournament;
    std::string m_sMatchID = "INVALID";
    bool m_bFinished = false;
    CBasePositionableObject* m_pBackContainer = nullptr; // under the root
    CFlashingButton* m_pBackButton = nullptr;            // under the container
};
