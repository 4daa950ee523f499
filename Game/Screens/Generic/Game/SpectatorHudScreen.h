#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/AddLifeVampireEffect.h"
#include "Game/Events/MoveToMainMenuEvent.h"
#include "Game/Events/OpenClanChatEvent.h"
#include "Game/Events/PlayerConnectionEvents.h"
#include "Game/Events/PowerDisplayEvent.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Events/SpectatorCatchUpEvents.h"
#include "Game/Events/StopSpectatingEvent.h"
#include "Game/Events/SuddenDeathEvent.h"
#include "Game/Objects/Invites/InvitesListener.h"
#include "Game/Objects/Replays/WatchMatchEvent.h"
#include "Game/Objects/Replays/WatchRequestPrompt.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseButton;
class CBasePositionableObject;
class CCashDisplay;
class CColouredQuad;
class CCompoundSpriteButton;
class CGame;
class CGameScreen;
class CHealthBar;
class CLoc;
class CFont;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class CTextureManager;
class CTournamentGamePendingOpener;
class CTransitionHelper;
class CValueDisplay;
class QuibSpawnQueue;
class CRoundStartDisplay;
struct SGameScreenPacket;
namespace NHud
{
class HudEffectDisplay;
}
namespace Replays
{
class CReplayClanMessageData;
}

// What the in-game screen opens the spectator HUD with; the HUD copies it at Init.
struct SSpectatorHudData : public IScreenData
{
    CGameScreen* gameScreen = nullptr;
    const SGameScreenPacket* packet = nullptr;
    std::array<CGameSystemPointers*, 2> sidePointers{};
    std::array<CGame*, 2> sideGames{};
};

// The HUD of a watched match, live or recorded: both players' bars, names, cash and send queues,
// the round, clock and duration header, and a column of quit, like, restart, speed, play/pause
// and share buttons. It never acts on the match itself: it only changes the playback speed, likes,
// follows and leaves. The layouts supply the centre panel and the framing of the maps.
class CSpectatorHudScreen : public CQuibsBaseScreen,
                            public Invites::Listener,
                            public CObserver<CRoundStartedEvent>,
                            public CObserver<CAddLifeVampireEffect>,
                            public CObserver<CStopSpectatingEvent>,
                            public CObserver<CMoveToMainMenuEvent>,
                            public CObserver<COpenMenuPopupEvent>,
                            public CObserver<CPlayerDisconnectedEvent>,
                            public CObserver<CPlayerReconnectedEvent>,
                            public CObserver<CSpectatorCatchingUpEvent>,
                            public CObserver<CSpectatorCaughtUpEvent>,
                            public CObserver<CShowCountdownEvent>,
                            public CObserver<CSuddenDeathEvent>,
                            public CObserver<CWatchMatchEvent>,
                            public CObserver<COpenClanChatEvent>,
                            public CObserver<CPowerDisplayEvent>,
                            public CScreenDataReceiver<SSpectatorHudData>
{
public:
    // The playback speeds the speed button steps through.
    static constexpr std::array<float, 5> c_FastForwardSpeeds{1.0f, 2.0f, 5.0f, 10.0f, 50.0f};
    static constexpr const char* kLayoutFolder = "Assets/JSON/UILayout/Lumo/";
    // Half the height of a map: the framing and the overlays sit on it.
    static constexpr float kMapHalfHeight = 160.0f;

    explicit CSpectatorHudScreen(CGameSystemPointers* pointers);
    ~CSpectatorHudScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    void HandleEvent(CRoundStartedEvent* event, bool& handled) override;
    void HandleEvent(CAddLifeVampireEffect* event) override;
    void HandleEvent(CStopSpectatingEvent* event, bool& handled) override;
    void HandleEvent(CMoveToMainMenuEvent* event, bool& handled) override;
    void HandleEvent(COpenMenuPopupEvent* event, bool& handled) override;
    void HandleEvent(CPlayerDisconnectedEvent* event, bool& handled) override;
    void HandleEvent(CPlayerReconnectedEvent* event, bool& handled) override;
    void HandleEvent(CSpectatorCatchingUpEvent* event, bool& handled) override;
    void HandleEvent(CSpectatorCaughtUpEvent* event, bool& handled) override;
    void HandleEvent(CShowCountdownEvent* event, bool& handled) override;
    void HandleEvent(CSuddenDeathEvent* event) override;
    void HandleEvent(CWatchMatchEvent* event, bool& handled) override;
    void HandleEvent(COpenClanChatEvent* event, bool& handled) override;
    void HandleEvent(CPowerDisplayEvent* event, bool& handled) override;

    virtual void BuildCenterPanel() = 0;
    virtual void BuildMapFraming(float y) = 0;
    virtual void CreateHudForPlayer(unsigned int side, float centreX);
    virtual void Quit();
    virtual void Play();
    virtual void Pause();
    virtual void RefreshFollowingState();
    virtual void RefreshFollowingState(int side);
    void ShowQuitConfirmation();
    // The clan-chat record of the watched match, as the share popup posts it.
    Replays::CReplayClanMessageData BuildShareRecord() const;
    void ShowSharePopup();
    // Commits the like the player wants when it differs from the one last sent.
    void ProcessLikeState();

    // The overlays that dim a side: counted, so a side stays dim while any of them is up.
    void ShowMapFade(int side, float duration, float delay, bool force);
    void HideMapFade(int side, float duration, float delay, bool force);
    void ShowDisconnectMessage(int side);
    void HideDisconnectMessage(int side);

    // A private match cannot be joined while watching.
    bool ShouldHandlePrivateMatchInvite() override;
    bool ShouldShowToastNotification() override { return true; }
    void HandlePrivateMatchAccepted(const CPrivateMatchInvite& invite, const CMatchmakingBlueprint& blueprint,
                                    const RoomInfo& room) override;
    void HandlePrivateMatchAcceptedError(const CPrivateMatchInvite& invite, eInviteError error) override;
    void HandlePrivateMatchJoined(const std::string& matchID, const CMatchmakingBlueprint& blueprint) override;

    // --- Queries ---
    bool IsLive() const { return m_bLive; }
    bool IsPaused() const { return m_bPaused; }
    bool IsNearEnd() const { return m_bNearEnd; }
    int GetSpeedStep() const { return m_SpeedStep; }
    int GetSpeedStepLimit() const { return m_SpeedStepLimit; }
    float GetSpeed() const { return c_FastForwardSpeeds[static_cast<size_t>(m_SpeedStep)]; }
    bool GetCommittedLike() const { return m_bLikeCommitted; }
    bool GetWantedLike() const { return m_bLikeWanted; }
    float GetLikeCooldown() const { return m_fLikeCooldown; }
    int GetShownWinner() const { return m_ShownWinner; }
    int GetMapFadeCount(int side) const { return ValidSide(side) ? m_MapFadeCount[side] : 0; }
    CColouredQuad* GetMapFade(int side) const { return ValidSide(side) ? m_pMapFade[side] : nullptr; }
    CBasePositionableObject* GetOutcomePanel(int side) const { return ValidSide(side) ? m_pOutcome[side] : nullptr; }
    CSpriteChangeButton* GetFollowButton(int side) const { return ValidSide(side) ? m_pFollowButton[side] : nullptr; }
    CTextObject* GetFollowLabel(int side) const { return ValidSide(side) ? m_pFollowLabel[side] : nullptr; }
    CBasePositionableObject* GetDisconnectMessage(int side) const
    {
        return ValidSide(side) ? m_pDisconnectMessage[side] : nullptr;
    }
    CBasePositionableObject* GetCatchingUpNode(int side) const
    {
        return ValidSide(side) ? m_pCatchingUp[side] : nullptr;
    }
    CHealthBar* GetHealthBar(int side) const { return ValidSide(side) ? m_pHealthBar[side] : nullptr; }
    CTextObject* GetNameText(int side) const { return ValidSide(side) ? m_pNameText[side] : nullptr; }
    CCompoundSpriteButton* GetColumnButton(const std::string& name) const;
    CTextObject* GetRoundText() const { return m_pRoundText; }
    CTextObject* GetClockText() const { return m_pClockText; }
    CSprite* GetHourglass() const { return m_pHourglass; }
    CTextObject* GetDurationText() const { return m_pDurationText; }
    CTextObject* GetCountdownText() const { return m_pCountdownText; }
    CTextObject* GetSuddenDeathText() const { return m_pSuddenDeathText; }
    CBasePositionableObject* GetHeader() const { return m_pHeader; }
    CValueDisplay* GetSpeedDisplay() const { return m_pSpeedDisplay; }
    const RectStruct& GetMapBounds() const { return m_MapBounds; }
    float GetCentreX() const { return (m_MapBounds.minX + m_MapBounds.maxX) * 0.5f; }
    int GetRoomImageIndex() const { return m_RoomImageIndex; }
    const std::string& GetNextScreen() const { return m_sNextScreen; }
    const CWatchMatchEvent* GetPendingWatch() const { return m_WatchRequest.GetPending(); }
    CBasePositionableObject* GetRoot() const { return m_pRoot.get(); }
    CTransitionHelper* GetSequencer() const { return m_pSequencer.get(); }

protected:
    // What differs between the layouts' headers.
    struct SHeaderLayout
    {
        const char* file;
        float roundY; // the round text's y above its own height
        float clockY;
        float hourglassScale;
        float durationY;
        CVec2 roundDrop; // x: the round text's drop with an open's lozenge; y: the clock's
        float durationDrop;
    };
    // The header over the middle: round, clock, duration and, for an open tournament, its lozenge.
    void BuildHeader(const SHeaderLayout& layout);
    // The room outside the two maps, in whole points.
    float RoomOutsideMaps() const;
    // The round text its own height plus the layout's offset below the header's top.
    void PlaceRoundText();
    // The game time of the recording's last record (of either player), or the given length where
    // the recording has nothing after its players were ready.
    double RecordingEnd(double metadataSeconds) const;
    // The hourglass a point before the clock's text, however wide its digits are.
    void PlaceHourglass();
    // The three placements above again where a text's size has changed.
    void PlaceHeaderAndNames();
    // The side's name inside its bar, past the lives number, scaled down to fit the bar.
    void PlaceName(int side);
    static bool ValidSide(int side) { return side == 0 || side == 1; }
    const SGameScreenPacket* GetPacket() const { return m_pPacket; }
    CGameSystemPointers* GetSidePointers(int side) const { return ValidSide(side) ? m_SidePointers[side] : nullptr; }
    CGame* GetSideGame(int side) const { return ValidSide(side) ? m_SideGames[side] : nullptr; }
    bool UsesCustomHud() const { return m_bCustomHud; }
    bool IsWideLayout() const;
    std::shared_ptr<CFont> FindFont(const char* name) const;
    // A text in the font under the parent.
    CTextObject* MakeText(const char* font, const std::string& text, CVec2 position, int alignX,
                          CBasePositionableObject* parent) const;
    CBasePositionableObject* GetFramingLayer() const { return m_pFramingLayer; }
    CBasePositionableObject* GetCatchingUpLayer() const { return m_pCatchingUpLayer; }
    CBasePositionableObject* GetOutcomeLayer() const { return m_pOutcomeLayer; }

    // Filled by the layouts' centre panel.
    CBasePositionableObject* m_pHeader = nullptr;
    CTextObject* m_pRoundText = nullptr;
    CTextObject* m_pClockText = nullptr;
    CSprite* m_pHourglass = nullptr; // child of the clock text
    float m_fPlacedClockWidth = -1.0f;
    float m_fRoundTextY = 0.0f; // the layout's offset, with an open's drop
    float m_fPlacedRoundHeight = -1.0f;
    CTextObject* m_pDurationText = nullptr;
    std::string m_sRoundFormat = "Round %d";

private:
    static constexpr const char* kHudSheet = "in_game_hud";
    static constexpr const char* kNameFont = "vudadure_22_black_stroke";
    static constexpr const char* kBigFont = "vudadure_60_yellow";
    static constexpr const char* kMessageFont = "vudadure_30_yellow_grey_stroke";
    static constexpr const char* kSpeedFont = "vudadure_30_black_stroke";
    // The speed button's callbacks: a click, and every frame while it is held.
    static constexpr int kCallbackClick = 8;
    static constexpr int kCallbackHeld = 4;
    static constexpr float kHoldToReset = 1.0f;
    static constexpr float kNearEndSeconds = 30.0f;
    // The lives number stands this far inside the bar's outer end (the bar's own layout), the
    // name at least kNameInset inside it and kNameGap clear of the number and the bar's end.
    static constexpr float kLivesInset = 7.0f;
    static constexpr float kNameInset = 30.0f;
    static constexpr float kNameGap = 6.0f;
    static float RoundPoint(float value) { return std::floor(value + 0.5f); }

    static void DeleteNode(CBasePositionableObject*& node);
    void ReadRoom();
    void ComputeMapBounds();
    void BuildMapFades();
    void BuildButtonColumn();
    CCompoundSpriteButton* AddColumnButton(const std::string& name, const std::string& file, float offset, float scale,
                                           bool disabled);
    void BuildRulesIcon();
    void Subscribe();
    void LoadChildScreens();
    void StepSpeed(int kind);
    void SendSpeed(float speed);
    void ShowSpeed();
    void Restart();
    void ToggleFollowing(const std::string& playerId);
    void ProcessClock();
    void ProcessInvites();
    void ProcessLikes(const SGameTime& time);
    void ProcessCountdown();
    void ProcessSuddenDeath();
    int NewGroupId();
    CBaseScreen* LoadOver(const std::string& name, IScreenData* data, float depth, CBaseScreen* parent);
    void SendAnalytics(const std::string& event, int value, bool withValue);
    void UnloadChild(const std::string& name);

    CGameScreen* m_pGameScreen = nullptr;
    const SGameScreenPacket* m_pPacket = nullptr; // the in-game screen's
    std::array<CGameSystemPointers*, 2> m_SidePointers{};
    std::array<CGame*, 2> m_SideGames{};
    bool m_bLive = false;
    RectStruct m_MapBounds;
    int m_RoomImageIndex = -1;
    bool m_bCustomHud = false;

    std::unique_ptr<CBasePositionableObject> m_pRoot;
    std::unique_ptr<CTransitionHelper> m_pSequencer;
    // Opens the game-pending bar when the watcher's next tournament match is announced.
    std::unique_ptr<CTournamentGamePendingOpener> m_pPendingOpener;
    CBasePositionableObject* m_pCatchingUpLayer = nullptr;
    CBasePositionableObject* m_pOutcomeLayer = nullptr;
    CBasePositionableObject* m_pFramingLayer = nullptr;
    CBasePositionableObject* m_pButtonColumn = nullptr;
    std::vector<CCompoundSpriteButton*> m_ColumnButtons; // in the node tree
    CCompoundSpriteButton* m_pLikeButton = nullptr;
    CCompoundSpriteButton* m_pShareButton = nullptr; // only when some way to share exists
    CCompoundSpriteButton* m_pPlayPauseButton = nullptr;
    CCompoundSpriteButton* m_pSpeedButton = nullptr;
    CValueDisplay* m_pSpeedDisplay = nullptr;

    std::array<CBasePositionableObject*, 2> m_pSideContainer{};
    std::array<CHealthBar*, 2> m_pHealthBar{};
    std::array<CTextObject*, 2> m_pNameText{};
    // The sizes each name was last placed for.
    struct SPlacedName
    {
        bool done = false;
        float livesWidth = 0.0f;
        float nameWidth = 0.0f;
    };
    std::array<SPlacedName, 2> m_PlacedName{};
    std::array<CCashDisplay*, 2> m_pCashDisplay{};
    std::array<QuibSpawnQueue*, 2> m_pSendQueue{};

    std::array<CColouredQuad*, 2> m_pMapFade{};
    std::array<int, 2> m_MapFadeCount{};
    std::array<int, 2> m_MapFadeGroup{-1, -1};
    std::array<CBasePositionableObject*, 2> m_pOutcome{};
    std::array<int, 2> m_OutcomeGroup{-1, -1};
    std::array<CSpriteChangeButton*, 2> m_pFollowButton{};
    std::array<CTextObject*, 2> m_pFollowLabel{};
    std::array<CBasePositionableObject*, 2> m_pDisconnectMessage{};
    std::array<CBasePositionableObject*, 2> m_pCatchingUp{};
    int m_CatchingUpInGroup = -1;
    int m_CatchingUpOutGroup = -1;
    int m_ShownWinner = -1;

    int m_RoundBlink = -1;
    CRoundStartDisplay* m_pRoundBanner = nullptr;
    NHud::HudEffectDisplay* m_pEffectDisplay = nullptr;
    CTextObject* m_pCountdownText = nullptr;
    float* m_pCountdown = nullptr; // owned by the sender
    CTextObject* m_pSuddenDeathText = nullptr;
    int m_SuddenDeathGroup = -1;

    int m_SpeedStep = 0;
    int m_SpeedStepLimit = 4;
    bool m_bPaused = false;
    bool m_bResumeAfterQuitDialog = false;
    bool m_bNearEnd = false;
    float m_fSpeedHoldTime = 0.0f;
    bool m_bSpeedHeld = false;
    bool m_bSkipNextClick = false;

    bool m_bLikeCommitted = false;
    bool m_bLikeWanted = false;
    float m_fLikeCooldown = 0.0f;

    std::string m_sNextScreen;
    std::vector<std::string> m_ReceivedInvites;
    CWatchRequestPrompt m_WatchRequest;
    CBaseScreen* m_pChildParent = nullptr; // this screen, or on phones its parent
};

// The outcome panels' letters and art, filled into the parent; each answers the id of the tween
// group it made (not started).
int CreateVictoryDisplay(CBasePositionableObject* parent, CTransitionHelper* sequencer, CTextureManager* textures,
                         float fadeTime, float startDelay);
int CreateDefeatDisplay(CStopSpectatingEvent::eEndKind reason, int roundLimitLives, CLoc* loc,
                        const std::shared_ptr<CFont>& font, CBasePositionableObject* parent,
                        CTransitionHelper* sequencer, CTextureManager* textures, float fadeTime, float startDelay);
