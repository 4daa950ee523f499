#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/AddLifeVampireEffect.h"
#include "Game/Events/EnergyUpdated.h"
#include "Game/Events/FlashHealthBar.h"
#include "Game/Events/MoveToMainMenuEvent.h"
#include "Game/Events/CardPlacementDone.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/OutOfEnergyEvent.h"
#include "Game/Events/PowerDisplayEvent.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Events/ShowRulesButton.h"
#include "Game/Events/SuddenDeathEvent.h"
#include "Game/Objects/Replays/WatchMatchEvent.h"
#include "Game/Objects/Replays/WatchRequestPrompt.h"
#include "Game/Objects/Weapons/WeaponTasks/PlayerPickHost.h"
#include "Game/Screens/QuibsBaseScreen.h"

class AbilityListHolder;
class CardHandHolder;
class CBaseButton;
class CBasePositionableObject;
class CCashDisplay;
class CColouredQuad;
class CCompoundSprite;
class CFont;
class CGame;
class CGameRules;
class CGameScreen;
class CInput;
class CLiveStatsDisplay;
class CPowerButton;
class CPoppingObject;
class CScaledBar;
class CSprite;
class CTextObject;
class CTournamentGamePendingOpener;
class CTransitionHelper;
struct SGameScreenPacket;
struct SSpriteInfo;
namespace NHud
{
class HudEffectDisplay;
struct HudEffect;
} // namespace NHud

// What the in-game screen opens the HUD with. The HUD copies what it needs and keeps no pointer
// to the record.
struct SGameHudData : public IScreenData
{
    CGameScreen* gameScreen = nullptr;
    const SGameScreenPacket* packet = nullptr;
    std::array<CGameSystemPointers*, 2> sidePointers{};
    std::array<CGame*, 2> sideGames{};
    CInput* cardInput = nullptr; // the card tutorial's own input; null when none
    int localSide = 0;
};

// The player's heads-up display in a match: both lives bars with names and lives, the round and
// clock texts, energy, the send queue, the round banner, the ability list of card matches, the
// effect layer and the big texts. It takes input first and leaves the rest to the in-game screens
// below it through the two block counts and the tutorial's allowed button and tower. The phone
// and tablet layouts add their own bars and buttons in InitLayout.
class CGameHudScreen : public CQuibsBaseScreen,
                       public CObserver<CMoveToMainMenuEvent>,
                       public CObserver<CEnergyUpdated>,
                       public CObserver<CQuibEscapedEvent>,
                       public CObserver<CGameNetworkEvent<eNET_OpponentSyncRetrieved>>,
                       public CObserver<CRoundStartedEvent>,
                       public CObserver<COutOfEnergyEvent>,
                       public CObserver<CShowRulesButton>,
                       public CObserver<CCardPlacementDone>,
                       public CObserver<CAddLifeVampireEffect>,
                       public CObserver<CFlashHealthBar>,
                       public CObserver<CSuddenDeathEvent>,
                       public CObserver<CWatchMatchEvent>,
                       public CObserver<CPowerDisplayEvent>,
                       public IPlayerPickHost,
                       public CScreenDataReceiver<SGameHudData>
{
public:
    // The hand of battle cards (card matches only), or null.
    CardHandHolder* GetCardHand() const { return m_pCardHand; }
    // Where the card trash bin stands while a card is held: the own half's outer bottom corner.
    CVec2 GetCardBinPosition() const;
    static constexpr float kFlashTime = 0.2f;
    // A bar is never fuller than this many lives' worth, so a small start still shows a short bar.
    static constexpr int kMinimumLivesMaximum = 150;

    CGameHudScreen(const std::string& name, CGameSystemPointers* pointers);
    ~CGameHudScreen() override;

    // --- Set-up ---
    // Builds the base HUD and, in its middle, the layout. Data that is not the HUD's record takes
    // the sides from the in-game screen the bag belongs to.
    void Init(IScreenData* data) override;
    void Uninit() override;
    // Lays the paradigm's widgets out, given the local player's power names; the base has none.
    virtual void InitLayout(const std::vector<std::string>& /*powers*/) {}
    // Draws a name that would run under what stands between the two x (a layout's top bar)
    // smaller, so that it ends before it.
    void FitNamesBeside(float innerLeft, float innerRight);

    // --- Per frame ---
    void Process(const SGameTime& time) override;
    // Shows the player's connection in the signal icon's bars, from the ping.
    void UpdateSignalDisplay();
    // The signal icon's animation time for a ping in milliseconds: 2 strong, 1 medium, 0 weak.
    static float GetSignalTimeForPing(double pingMs);
    void Input(const SGameTime& time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Input sharing ---
    // Add delta to a block count; a count never falls below 0.
    void ChangeBlockTowerSelectionCount(int delta) override;
    bool OpenPlayerPickScreen(CGameSystemPointers* pointers, const std::string& name, IScreenData* data) override;
    virtual void ChangeBlockButtonSelectionCount(int delta);
    bool IsTowerSelectionBlocked() const { return m_BlockTowerSelectionCount > 0; }
    int GetBlockTowerSelectionCount() const { return m_BlockTowerSelectionCount; }
    int GetBlockButtonSelectionCount() const { return m_BlockButtonSelectionCount; }
    // Whether a HUD button took this frame's input.
    bool WasInputHandled() const { return m_bInputHandled; }
    // Gives the ability list's buttons their input; whether one of them was pressed.
    bool AbilityListInput();
    // The HUD's input for collectables alone: a tap released this frame picks up those near where
    // it began; true when it picked any.
    bool CollectableInput();

    // --- Layout hooks ---
    virtual void HideQuitIfVisible() {}
    virtual void PushUpAbilityList(bool /*up*/) {}
    virtual void DisableQuitButton() {}
    virtual void ForceHideQuit() {}
    virtual void ShowTowerMenu() {}
    virtual void ShowQuibMenu() {}
    virtual void SetQuitVisible() {}

    // --- Power buttons ---
    // The first power button whose power is of the category, or null.
    CPowerButton* GetPowerButtonForCategory(uint64_t category) const;
    const std::vector<CPowerButton*>& GetPowerButtons() const { return m_PowerButtons; }
    // The power buttons stop taking input for the rest of the match.
    virtual void DisablePowerButtons() { m_bPowersDisabled = true; }
    bool ArePowerButtonsDisabled() const { return m_bPowersDisabled; }

    // --- Commands ---
    // Hands the effect to the effect layer.
    void AddGraphicEffect(const NHud::HudEffect& effect);
    // Unless the match has ended, the side's bar flashes red.
    void FlashHealthBar(unsigned side);
    // Shows the value (owned by the caller) rounded up while it is set.
    void ShowCountdown(float* value);
    // The tutorial's quit question, or the surrender (in the sandbox the quit) confirmation.
    void ShowSurrenderConfirmation();
    // Surrenders unless side 0's game has ended; the in-game screen then goes to the destination.
    void Quit(const std::string& destination);
    // Whether the room's own HUD art is in use.
    bool RotateHUDLowerBG() const { return m_bCustomHud; }

    // --- Queries the in-game screens read ---
    // The union of both sides' map rectangles.
    const RectStruct& GetPlayRect() const { return m_PlayRect; }
    int GetLocalSide() const { return m_LocalSide; }
    CGameSystemPointers* GetSidePointers(int side) const;
    CGame* GetSideGame(int side) const;
    int GetRoomImageIndex() const { return m_RoomImageIndex; }
    bool IsCustomHud() const { return m_bCustomHud; }
    // What the lives bar of the side aims for, as a fraction of its full width; 0 without a bar.
    float GetLivesBarTarget(int side) const;
    int GetLivesMaximum(int side) const { return side == 0 || side == 1 ? m_LivesMaximum[side] : 0; }
    CTextObject* GetNameText(int side) const { return side == 0 || side == 1 ? m_pNameText[side] : nullptr; }
    CTextObject* GetLivesText(int side) const { return side == 0 || side == 1 ? m_pLivesText[side] : nullptr; }
    CCompoundSprite* GetSignalIcon() const { return m_pSignalIcon; }
    CBasePositionableObject* GetLivesBarBackground(int side) const;
    // The art beside the play rectangle: 0 the left piece, 1 the right; null without art.
    CSprite* GetSideArt(int side) const { return side == 0 || side == 1 ? m_pSideArt[side] : nullptr; }
    CScaledBar* GetLivesBar(int side) const { return side == 0 || side == 1 ? m_pLivesBar[side] : nullptr; }
    CTextObject* GetRoundText() const { return m_pRoundText; }
    CBasePositionableObject* GetRoundBanner() const { return m_pRoundBanner; }
    CTextObject* GetTimerText() const { return m_pTimerText; }
    CTextObject* GetSuddenDeathText() const { return m_pSuddenDeathText; }
    CTextObject* GetCountdownText() const { return m_pCountdownText; }
    CCashDisplay* GetCashDisplay() const { return m_pCashDisplay; }
    // The queue of the opponent's sends at the centre, and the local side's own at its edge.
    CBasePositionableObject* GetSendQueue() const { return m_pSendQueue; }
    CBasePositionableObject* GetSecondSendQueue() const { return m_pSecondSendQueue; }
    CLiveStatsDisplay* GetLiveStats() const { return m_pLiveStats; }
    AbilityListHolder* GetAbilityList() const { return m_pAbilityList.get(); }
    NHud::HudEffectDisplay* GetEffectDisplay() const { return m_pEffectDisplay; }
    const std::string& GetQuitDestination() const { return m_sQuitDestination; }
    // The watch request waiting for its confirmation, or null.
    const CWatchMatchEvent* GetPendingWatch() const { return m_WatchRequest.GetPending(); }
    // The lives as the HUD writes them: thousands as "k", millions as "M".
    static std::string FormatLives(int lives);
    // The ability list's rectangle for a card match: the opponent's map, narrowed at the outer end.
    static RectStruct ComputeAbilityListRect(const RectStruct& opponentMap, int localSide, bool tablet,
                                             float screenHeight, float playBottom, float cardParentY);

    // --- Event handlers ---
    void HandleEvent(CMoveToMainMenuEvent* event, bool& handled) override;
    void HandleEvent(CEnergyUpdated* event, bool& handled) override;
    void HandleEvent(CQuibEscapedEvent* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSyncRetrieved>* event, bool& handled) override;
    void HandleEvent(CRoundStartedEvent* event, bool& handled) override;
    void HandleEvent(COutOfEnergyEvent* event, bool& handled) override;
    void HandleEvent(CShowRulesButton* event, bool& handled) override;
    void HandleEvent(CCardPlacementDone* event, bool& handled) override;
    void HandleEvent(CAddLifeVampireEffect* event) override;
    void HandleEvent(CFlashHealthBar* event) override;
    void HandleEvent(CSuddenDeathEvent* event) override;
    // Asks before leaving the match to watch another; the event waits for the answer.
    void HandleEvent(CWatchMatchEvent* event, bool& handled) override;
    void HandleEvent(CPowerDisplayEvent* event, bool& handled) override;

    // The allowed button and tower: a tutorial's lock; empty and 0 lift it.
    std::string m_sAllowedButton;
    uint64_t m_AllowedTower = 0;

protected:
    // The HUD's node tree; what a layout hangs on it is deleted with the HUD.
    CBasePositionableObject* GetRoot() const { return m_pRoot.get(); }
    const SGameScreenPacket* GetPacket() const;
    // The rules of the local side.
    const CGameRules* GetRules() const;
    bool IsSandbox() const;
    bool UsesCards() const;
    // Whether the layout is the tablet's; the layouts answer for themselves.
    virtual bool IsTablet() const;
    // Whether the local side's match has ended.
    bool HasMatchEnded() const;
    // The round text's first value: the round the local side plays first (its round manager
    // stands one below it until then), so a match of the rules' start round 10 never shows 1.
    int GetFirstShownRound() const;
    // A sprite of the HUD sheet, or null when it is missing.
    SSpriteInfo* HudFrame(const std::string& name) const;
    std::shared_ptr<CFont> HudFont() const { return m_pHudFont; }
    // A text in the font, aligned, under the parent.
    CTextObject* MakeText(const std::shared_ptr<CFont>& font, const std::string& text, CVec2 position, int alignX,
                          int alignY, CBasePositionableObject* parent) const;
    // A power button per name of the list (at most three), named "Power_" and the power type, on
    // the parent at the given slots; they answer the keys given, when any.
    void CreatePowerButtons(const std::vector<std::string>& powers, CBasePositionableObject* parent,
                            const std::vector<CVec2>& slots, const std::vector<unsigned>& keys, float scale);
    // The rule set's icon of the room's rules, or "" when the room has no rules or no such sprite.
    std::string GetRulesIconName() const;
    // The local side's cash display under the parent; null without a local side.
    CCashDisplay* CreateCashDisplay(CBasePositionableObject* parent, CVec2 position, bool shiftIncome);
    // Opens the income-boost screen beside the local map.
    CBaseScreen* OpenIncomeBoostScreen();
    // Opens the room's rules when the room has rules.
    void ShowRules();
    // A card's place on the screen from the hand; the origin without a hand.
    CVec2 GetCardXYConcat(long index) const;
    // Opens "CannedChatScreen" over the match, bubbles by the two bars.
    void OpenCannedChat();
    // Loads a screen of the registry as a child, which reads the data during the call; the
    // layouts' in-game screens and the confirmations go through here.
    virtual CBaseScreen* OpenChildScreen(const std::string& name, IScreenData* data, float depth);
    // Whether a child screen of that name is open.
    bool IsChildOpen(const std::string& name) const;

    CTextObject* m_pRoundText = nullptr;
    std::string m_sRoundFormat = "Round %d";
    CTextObject* m_pTimerText = nullptr;
    CCashDisplay* m_pCashDisplay = nullptr;
    CPoppingObject* m_pRulesButtonHolder = nullptr;
    CBaseButton* m_pRulesButton = nullptr;
    std::vector<CPowerButton*> m_PowerButtons; // in the node tree
    bool m_bPowersDisabled = false;
    bool m_bInputHandled = false;
    CBasePositionableObject* m_pAbilityListParent = nullptr;

private:
    void ReadScreenData(IScreenData* data);
    void ReadRoom();
    void ComputePlayRect();
    void BuildLivesBars();
    void AddBarLightning(CBasePositionableObject& bar, float fillWidth);
    void BuildSideArt();
    void BuildTexts();
    void BuildEnergy();
    void BuildSignal();
    void BuildCardHand();
    // The pointer over the card hand; a card dragged off it opens its placement.
    void InputCardHand();
    bool IsCardPlacementOpen();
    void OpenCardPlacement(long slot);
    void BuildAbilityList();
    void BuildBigTexts();
    void Subscribe();
    void UnsubscribeAll();
    void DeleteCashDisplay();
    void ProcessClock();
    void ProcessLives(const SGameTime& time);
    void ProcessLetters();
    void ProcessCountdown();
    void ProcessSuddenDeath();
    int GetSideLives(int side) const;
    bool ShowsOpponentLives() const;

    int m_BlockTowerSelectionCount = 0;
    int m_BlockButtonSelectionCount = 0;
    std::unique_ptr<CBasePositionableObject> m_pRoot;
    std::unique_ptr<CTransitionHelper> m_pSequencer;
    RectStruct m_PlayRect;
    int m_RoundBlink = -1;
    CTextObject* m_pEnergyText = nullptr;
    std::array<CTextObject*, 2> m_pNameText{};
    std::array<CTextObject*, 2> m_pLivesText{};
    CCompoundSprite* m_pSignalIcon = nullptr; // under the root
    std::array<CSprite*, 2> m_pBarBackground{};
    std::array<CSprite*, 2> m_pSideArt{};            // beside the play rectangle; null without art
    std::unique_ptr<SSpriteInfo> m_pMirroredSideArt; // the left piece's flipped frame
    std::array<CGameSystemPointers*, 2> m_SidePointers{};
    std::array<CGame*, 2> m_SideGames{};
    const SGameScreenPacket* m_pPacket = nullptr; // the in-game screen's
    int m_LocalSide = 0;
    std::array<CScaledBar*, 2> m_pLivesBar{};
    std::array<CColouredQuad*, 2> m_pBarQuad{};
    std::array<int, 2> m_LivesMaximum{kMinimumLivesMaximum, kMinimumLivesMaximum};
    std::array<float, 2> m_FlashTime{};
    CBasePositionableObject* m_pSendQueue = nullptr;
    CBasePositionableObject* m_pSecondSendQueue = nullptr; // the local side's own, when asked for
    CLiveStatsDisplay* m_pLiveStats = nullptr;             // live matches only
    int m_RoomImageIndex = -1;
    bool m_bCustomHud = false;
    std::shared_ptr<CFont> m_pHudFont;
    CBasePositionableObject* m_pRoundBanner = nullptr;
    CBasePositionableObject* m_pEnergyWarningAnchor = nullptr;
    std::vector<std::pair<int, CBasePositionableObject*>> m_EnergyLetters;
    float* m_pCountdown = nullptr; // owned by the caller
    CTextObject* m_pCountdownText = nullptr;
    std::string m_sRoomName;
    std::string m_sQuitDestination;
    CTextObject* m_pSuddenDeathText = nullptr;
    int m_SuddenDeathAlpha = -1; // the text's fade, kept
    int m_SuddenDeathScale = -1; // its scale, kept
    CInput* m_pCardInput = nullptr;
    CardHandHolder* m_pCardHand = nullptr; // below the root; card matches only
    std::unique_ptr<AbilityListHolder> m_pAbilityList;
    NHud::HudEffectDisplay* m_pEffectDisplay = nullptr; // in the node tree
    CWatchRequestPrompt m_WatchRequest;
    // Opens the game-pending bar when the player's next tournament match is announced.
    std::unique_ptr<CTournamentGamePendingOpener> m_pPendingOpener;
};
