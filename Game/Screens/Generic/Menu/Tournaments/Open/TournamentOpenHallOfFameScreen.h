#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Lists/UIListListener_Scroller.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Objects/Profile/PlayerStatsCache.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/HallOfFameEntryData.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseButton;
class CBasePositionableObject;
class CUIList;
class CUIListController_Scroller;

// The hall of fame file arrived (success with the folder and file name) or failed.
class CHallOfFameDownloadedEvent : public IEvent
{
public:
    CHallOfFameDownloadedEvent(bool success_, std::string first_, std::string second_, const BRError* error_)
        : success(success_), first(std::move(first_)), second(std::move(second_)),
          error(error_ != nullptr ? std::make_unique<BRError>(*error_) : nullptr)
    {
    }

    bool success = false;
    std::string first;
    std::string second;
    std::unique_ptr<BRError> error;
    bool flag = false;
};

struct STournamentOpenHallOfFameScreenData : public IScreenData
{
    std::string returnScreen;
    std::string mainMenuEntry;
};

// "TournamentOpenHallOfFameScreen": the winner and runner-up of every past open, from the public
// file the services publish; a tap on a name opens that player's profile. A failed download is
// tried again after a growing pause for as long as the screen is open. Main thread only.
class CTournamentOpenHallOfFameScreen : public CQuibsBaseScreen,
                                        public CMainMenuSubScreen,
                                        public CObserver<ScreenResizedEvent>,
                                        public CObserver<CHallOfFameDownloadedEvent>,
                                        public IUIListListener_Scroller,
                                        public CScreenDataReceiver<STournamentOpenHallOfFameScreenData>
{
public:
    enum eSubState : int32_t
    {
        SUB_INACTIVE = 0,
        SUB_INTRO = 1,
        SUB_WAITING = 2,
        SUB_LIST_ENTERS = 3,
        SUB_READY = 4,
        SUB_LIST_LEAVES = 5,
        SUB_LEAVING = 6,
        SUB_REENTER = 7,
        SUB_TO_STORE = 8
    };
    // The first retry after a failed download, doubling to the longest.
    static constexpr float kFirstRetrySeconds = 1.0f;
    static constexpr float kLongestRetrySeconds = 60.0f;

    // How the file is fetched: the address, then the answer as the file client gives it. Tests
    // put a fake in its place.
    using tDone =
        std::function<void(bool success, const std::string& folder, const std::string& file, const BRError* error)>;
    using tDownloader = std::function<void(const std::string& url, tDone done)>;
    static tDownloader& Downloader();
    static void ResetDownloader();

    explicit CTournamentOpenHallOfFameScreen(CGameSystemPointers* pointers);
    ~CTournamentOpenHallOfFameScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    void Close() override;
    void CloseToMenu() override;
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    bool ReShow() override;

    void DownloadHallOfFameData();
    void HandleEvent(ScreenResizedEvent* event) override;
    void HandleEvent(CHallOfFameDownloadedEvent* event) override;
    void UIListScrollChanged(CUIList* list, CVec2 scroll) override;
    void RefreshList(const std::vector<CHallOfFameEntryData>& entries);
    void ShowPublicProfileForPlayer(const std::string& playerId);
    void HandleButton(CBaseButton* button);

    eSubState GetSubState() const { return m_eSubState; }
    CUIList* GetList() const { return m_pList; }
    CBasePositionableObject* GetRootNode() const { return m_pRoot.get(); }
    size_t GetDownloadsStarted() const { return m_uDownloads; }
    float GetRetryIn() const { return m_fRetryIn; }
    bool IsProfileLoading() const;

private:
    void ChangeSubState(eSubState state);
    void TransitionFinished(eSubState state);
    void ProcessTransition(eSubState state, float value);

    eSubState m_eSubState = SUB_INACTIVE;
    eSubState m_eReturnSubState = SUB_WAITING;
    float m_fTween = 1.0f;
    float m_fTweenFrom = 1.0f;
    float m_fTweenTo = 0.0f;
    float m_fTweenTime = 0.0f;
    bool m_bTweenActive = false;
    std::unique_ptr<CBasePositionableObject> m_pRoot;
    CBasePositionableObject* m_pHeaderHolder = nullptr;
    CBasePositionableObject* m_pListHolder = nullptr;
    CBasePositionableObject* m_pBackHolder = nullptr;
    CBasePositionableObject* m_pLoadingPanel = nullptr;
    CBasePositionableObject* m_pProfileLoadingPanel = nullptr;
    CUIList* m_pList = nullptr;
    std::shared_ptr<CUIListController_Scroller> m_pScroller;
    std::vector<CHallOfFameEntryData> m_Entries;
    PlayerStatsCache m_StatsCache;
    std::string m_sWaitingProfile;
    std::string m_sReturnScreen;
    std::string m_sMainMenuEntry;
    std::unique_ptr<IScreenData> m_pCloseData;
    std::string m_sTarget;
    CBaseButton* m_pDeferredButton = nullptr;
    // The back-off of failed downloads: the next pause and the time left before the retry
    // (negative while none is due).
    float m_fRetryDelay = kFirstRetrySeconds;
    float m_fRetryIn = -1.0f;
    size_t m_uDownloads = 0;
    // Answers that arrive after the screen is gone do nothing.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
