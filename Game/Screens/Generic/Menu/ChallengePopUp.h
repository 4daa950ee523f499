#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "Game/Screens/PopupScreenBase.h"

class CFlashingButton;
class CNineSlice;
class CSpinner;
class CSprite;
class CTextObject;
struct BRError;
namespace Replays
{
class CReplay;
class CSpectateClient;
} // namespace Replays

// What the main menu opens the weekly challenge with.
struct SChallengePopUpScreenData : public IScreenData
{
    // A copy, null for none: the live events' own is replaced when new settings arrive.
    std::shared_ptr<const CVornixSpecialEvents::BRRazeviChallenge> challenge;
};

// The weekly challenge: it downloads the challenge's replay, shows the challenge (its difficulty,
// the map, the round to beat, the reward) and on OK starts the match against the recorded player.
// Every failure shows "ERROR OCCURRED" and closes the popup; the download has a deadline.
class CChallengePopup : public CPopupScreenBase, public CScreenDataReceiver<SChallengePopUpScreenData>
{
public:
    enum eChallengeState
    {
        CHALLENGE_REQUEST = 0,
        CHALLENGE_WAITING = 1,
        CHALLENGE_DOWNLOADED = 2,
        CHALLENGE_READY = 3,
        CHALLENGE_FAILED = 4
    };
    static constexpr const char* kDownloadFailed =
        "Unable to download challenge, please check your connection and try again.";
    // Seconds the popup waits for the replay before it gives up.
    static constexpr float kDownloadDeadline = 25.0f;
    static constexpr float kPanelWidth = 460.0f;
    static constexpr float kPanelHeight = 230.0f;
    static constexpr float kThumbWidth = 186.0f;
    static constexpr float kThumbHeight = 124.0f;
    // The rim of the map's recess left showing around the thumbnail.
    static constexpr float kRecessRim = 4.0f;
    // The recorded towers' slots in their panel.
    static constexpr size_t kTowerSlots = 4;
    static constexpr float kRoundScale = 1.3f;

    // Reads a downloaded replay for the ghost match: whether it could, and the highest round in it.
    using tDigest = std::function<bool(const Replays::CReplay&, unsigned& highestRound)>;

    explicit CChallengePopup(CGameSystemPointers* pointers);
    ~CChallengePopup() override;

    void Init(IScreenData* data) override;
    void BackButtonPressed() override;
    void Process(const SGameTime& time) override;
    // The buttons answer only once the replay has been read.
    void Input(const SGameTime& time) override;
    // Closes the popup once the replay is read or failed; swallowed before.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    void ShowErrorPopup(const std::string& first, const std::string& second, const std::string& third);
    void HandleButton(CBaseButton* button);
    void DownloadedChallenge(std::shared_ptr<Replays::CReplay> replay, const BRError* error);
    // Replaces how a replay is read.
    void SetDigest(tDigest digest) { m_Digest = std::move(digest); }

    int GetChallengeState() const { return m_ChallengeState; }
    unsigned GetHighestRound() const { return m_HighestRound; }
    CTextObject* GetRoundText() const { return m_pRoundText; }
    CSprite* GetMapThumbnail() const { return m_pMapThumbnail; }
    const std::string& GetMapFrame() const { return m_sMapFrame; }
    CFlashingButton* GetOkButton() const { return m_pOkButton; }
    CFlashingButton* GetCancelButton() const { return m_pCancelButton; }
    CBasePositionableObject* GetPanel() const { return m_pPanel; }
    CNineSlice* GetMapInset() const { return m_pMapInset; }
    CNineSlice* GetRoundPanel() const { return m_pRoundPanel; }
    CNineSlice* GetRewardPanel() const { return m_pRewardPanel; }
    CNineSlice* GetTowersPanel() const { return m_pTowersPanel; }
    const std::array<CSprite*, 2>& GetStars() const { return m_Stars; }
    CSprite* GetRewardIcon() const { return m_pRewardIcon; }
    CSprite* GetGhostPortrait() const { return m_pGhostPortrait; }
    const std::vector<CSpinner*>& GetTowerSpinners() const { return m_TowerSpinners; }
    // The recorded player's tower icons, once the replay is read.
    const std::vector<CSprite*>& GetTowerIcons() const { return m_TowerIcons; }
    // The round a ghost match would have to beat, once OK was pressed; 0 before.
    unsigned GetStartedTargetRound() const { return m_StartedTargetRound; }

private:
    void BuildPanel();
    void ShowDownloaded();
    void ShowRecordedTowers();
    CSprite* MakeSprite(const char* sheet, const char* frame, CVec2 at, SPRITE_ALIGNMENT alignX,
                        SPRITE_ALIGNMENT alignY, CBasePositionableObject* parent);

    CBasePositionableObject* m_pPanel = nullptr; // child of the root
    int m_ChallengeState = CHALLENGE_REQUEST;
    CFlashingButton* m_pOkButton = nullptr;
    CFlashingButton* m_pCancelButton = nullptr;
    CSpinner* m_pMapSpinner = nullptr;
    CSprite* m_pMapThumbnail = nullptr;
    std::string m_sMapFrame;
    CSprite* m_pRuleIcon = nullptr;
    CSpinner* m_pRoundSpinner = nullptr;
    CTextObject* m_pRoundText = nullptr;
    CNineSlice* m_pMapInset = nullptr;
    CNineSlice* m_pRoundPanel = nullptr;
    CNineSlice* m_pRewardPanel = nullptr;
    CNineSlice* m_pTowersPanel = nullptr;
    CTextObject* m_pTowersLabel = nullptr;
    std::vector<CSpinner*> m_TowerSpinners;
    std::vector<CSprite*> m_TowerIcons;
    std::array<CSprite*, 2> m_Stars{};
    CSprite* m_pRewardIcon = nullptr;
    CSprite* m_pGhostPortrait = nullptr;
    unsigned m_HighestRound = 0;
    std::shared_ptr<const CVornixSpecialEvents::BRRazeviChallenge> m_pChallenge; // null: no valid challenge
    std::shared_ptr<Replays::CReplay> m_pReplay;
    std::shared_ptr<std::array<Replays::CSpectateClient, 2>> m_pClients; // the recording, read
    tDigest m_Digest;
    float m_fWaited = 0.0f;
    unsigned m_StartedTargetRound = 0;
    // The download's callback holds a weak copy: it never reaches a popup that is gone.
    std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
};
