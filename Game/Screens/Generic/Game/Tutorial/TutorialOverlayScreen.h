#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/CamoPressed.h"
#include "Game/Events/CashBonusGiven.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/QuibBoostFiredEvent.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/QuibWaveQueueChanged.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Events/TipScreenClosedEvent.h"
#include "Game/Events/TowerBoostFiredEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Events/TowerUpgradedEvent.h"
#include "Game/Events/TutorialEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Screens/RootedScreen.h"

class CBaseTower;
class CBouncyArrow;
class CCompoundSprite;
class CGameHudScreen;
class CGameProfile;
class CGameScreen;

// What the in-game screen opens the tower tutorial's overlay with.
struct STutorialOverlayScreenData : public IScreenData
{
    CGameSystemPointers* opponentPointers = nullptr; // the side that is not the local one
};

// The tower tutorial over a match: it draws only pointer arrows and pulsing markers on the map,
// restricts what the player may touch to the one tower, button or send set a step names, tops the
// player's money up so that every asked purchase is affordable and asks the in-game screen for
// the tips. The steps (ids 0-22) and the notices of the screens it points into (23-32) arrive as
// STutorialEvent; the script moves on when a tip closes or a game event comes.
class CTutorialOverlayScreen : public CRootedScreen,
                               public CObserver<STutorialEvent>,
                               public CObserver<CTowerSpawnedEvent>,
                               public CObserver<CTowerUpgradedEvent>,
                               public CObserver<CRoundStartedEvent>,
                               public CObserver<CQuibWaveQueueChanged>,
                               public CObserver<CQuibEscapedEvent>,
                               public CObserver<CQuibPoppedEvent>,
                               public CObserver<CCashBonusGiven>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentSentQuibWave>>,
                               public CObserver<CTowerBoostFiredEvent>,
                               public CObserver<CQuibBoostFiredEvent>,
                               public CObserver<CWonGameEvent>,
                               public CObserver<CLostGameEvent>,
                               public CObserver<CTipScreenClosedEvent>,
                               public CObserver<CCamoPressed>,
                               public CScreenDataReceiver<STutorialOverlayScreenData>
{
public:
    // Tower, send-set and quib type flags the script names.
    static constexpr uint64_t kRodoDiridi = 0x2;
    static constexpr uint64_t kTackTower = 0x4;
    static constexpr uint64_t kBombTower = 0x40;
    // No tower button carries this type, no button has this name and no send set this type: the
    // filters that let nothing through.
    static constexpr uint64_t kNoTower = 0x80000000ull;
    static constexpr const char* kNoButton = "#!@$\xc2\xa3";
    static constexpr uint32_t kNoSendSet = 1;
    static constexpr uint32_t kRedGroup1 = 0x2;
    static constexpr uint32_t kPinkSpaced1 = 0x10;
    static constexpr uint32_t kBlackSpaced1 = 0x40;
    static constexpr uint32_t kLeadSpaced1 = 0x400;
    static constexpr uint32_t kPinkQuib = 0x20;
    static constexpr uint32_t kBlackQuib = 0x40;
    // The seen-tips bit that records the end of the tutorial match.
    static constexpr int32_t kFinishedBit = 0x08000000;
    // How many waves the send queue holds.
    static constexpr unsigned kSendQueueLength = 5;
    static constexpr const char* kLayoutFolder = "Assets/JSON/UILayout/In Game Pop Ups/";

    // The tutorial's spots, as offsets from the local map's centre.
    static const CVec2 kRodoDiridiSpot;
    static const CVec2 kRodoDiridiSpot2;
    static const CVec2 kBombTowerSpot;
    static const CVec2 kTackTowerSpot;

    enum class eLayout
    {
        Tablet,
        Widescreen,
        Narrow
    };

    explicit CTutorialOverlayScreen(CGameSystemPointers* pointers);
    ~CTutorialOverlayScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    // Unsubscribes everything, then deletes the arrows and markers.
    void Uninit() override;
    // Locks the HUD at once, so nothing can be done before the first tip closes.
    void Show() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void ButtonPressed(CBaseButton* /*button*/, SButtonCB& /*cb*/) override {}

    // --- Services of the steps and the script ---
    // Blocks input everywhere the tutorial does not point.
    void LockHud();
    // Lifts the HUD's block counts named and sets its allowed button and tower.
    void UnlockHud(bool towers, bool buttons, const std::string& allowedButton, const uint64_t& allowedTower);
    // Cancels a placement in progress and, on phones, closes the menus and lists.
    void CloseOpenScreens();
    // Tops the local money up to the amount.
    void EnsureHasMoney(const unsigned& amount);
    // Removes the newest waves the player has queued until n more fit.
    void EnsureSendQuibSpace(unsigned n);

    // --- Queries ---
    eLayout GetLayout() const;
    uint32_t GetActiveSteps() const { return m_ActiveSteps; }
    bool IsStepOn(int id) const { return (m_ActiveSteps & (1u << (static_cast<unsigned>(id) % 32u))) != 0; }
    // The arrow stored under the step, or null.
    CBouncyArrow* GetArrow(int id) const;
    CCompoundSprite* GetTowerPlacer() const { return m_pTowerPlacer; }
    const std::vector<CCompoundSprite*>& GetExtraPlacers() const { return m_ExtraPlacers; }
    const std::vector<uint32_t>& GetTutorialTowers() const { return m_TutorialTowers; }
    const CBasePositionableObject* GetRoot() const { return &m_Root; }
    // The local map's centre, rounded.
    CVec2 GetMapCentre() const;
    // Escapes of the opponent's quibs counted over the whole run of the program.
    static int GetOpponentLeakCount() { return s_OpponentLeakCount; }
    static void ResetOpponentLeakCount() { s_OpponentLeakCount = 0; }

    // --- Events ---
    // The step machine.
    void HandleEvent(STutorialEvent* event, bool& handled) override;
    // The script.
    void HandleEvent(CTowerSpawnedEvent* event, bool& handled) override;
    void HandleEvent(CTowerUpgradedEvent* event, bool& handled) override;
    void HandleEvent(CRoundStartedEvent* event, bool& handled) override;
    void HandleEvent(CQuibWaveQueueChanged* event, bool& handled) override;
    void HandleEvent(CQuibEscapedEvent* event, bool& handled) override;
    void HandleEvent(CQuibPoppedEvent* event, bool& handled) override;
    void HandleEvent(CCashBonusGiven* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSentQuibWave>* event, bool& handled) override;
    void HandleEvent(CTowerBoostFiredEvent* event, bool& handled) override;
    void HandleEvent(CQuibBoostFiredEvent* event, bool& handled) override;
    void HandleEvent(CWonGameEvent* event, bool& handled) override;
    void HandleEvent(CLostGameEvent* event, bool& handled) override;
    void HandleEvent(CTipScreenClosedEvent* event, bool& handled) override;
    // The camo toggle of the send list was switched (step 18 completes).
    void HandleEvent(CCamoPressed* event, bool& handled) override;

private:
    // --- Step machine parts ---
    void SendStep(int id, bool on);
    void HandleStep(int id, bool on);
    void HandleNotification(int id);
    void PlacerStep(int id, bool on);
    void MarkerStep(bool on);
    void PhoneHudButtonStep(int id);
    void ListArrowStep(int id);
    void PowerStep(int id, uint64_t category);
    void CashStep(int id, bool on);
    void AddDeadZones();
    void TowerMenuShown();
    void TowerMenuClosed();
    void SendListShown();

    // --- Helpers ---
    CBouncyArrow* MakeArrow(int id);
    CCompoundSprite* MakePlacer();
    void RestartPlacer(CCompoundSprite* placer);
    void SetArrowVisible(int id, bool visible);
    void HideArrowIfOn(int id);
    void PointArrow(CBouncyArrow* arrow, const CBasePositionableObject* target, CVec2 offset);
    CGameHudScreen* FindHud();
    CGameScreen* FindGameScreen();
    CBaseScreen* FindScreen(const std::string& name);
    CGameProfile* GetLocalProfile() const;
    bool TipSeen(int tip) const;
    void AskForTip(int tip);
    void Resume();
    void OpenUpLists();
    void UnloadTowerMenu();
    void SaveFinished();
    CBaseTower* FirstTower() const;
    // Cost words of the script.
    unsigned Cost(uint64_t tower) const;
    unsigned Up(uint64_t tower, int path, int tier) const;
    unsigned Set(uint32_t sendSet) const;
    unsigned UnlockRound(uint32_t sendSet) const;
    // Setters of the lists' filters; a list that is not open is skipped.
    void SetTowerListFilter(uint64_t type, const std::string* powerName);
    void SetSendListFilter(const uint32_t* type, const std::string* name, bool resetScroll);
    bool IsListOpen(const std::string& name);
    // Where the list's item k is, or nothing when the list or item is missing.
    const CBasePositionableObject* ListItem(const std::string& list, int index);
    const CBasePositionableObject* SendListCamoToggle();
    bool IsCamoOn();
    const CBasePositionableObject* PowerButtonFor(uint64_t category, bool setFilters);
    void SubscribeAll();
    void UnsubscribeAll();

    CGameHudScreen* m_pHud = nullptr; // found on the first LockHud
    CGameSystemPointers* m_pOpponentPointers = nullptr;
    CCompoundSprite* m_pTowerPlacer = nullptr;    // child of the root
    std::vector<CCompoundSprite*> m_ExtraPlacers; // children of the root
    std::map<int, CBouncyArrow*> m_Arrows;        // children of the root
    uint32_t m_ActiveSteps = 0;
    std::vector<uint32_t> m_TutorialTowers;
    bool m_bSubscribed = false;
    bool m_bAskedFirstTip = false;

    static int s_OpponentLeakCount;
};
