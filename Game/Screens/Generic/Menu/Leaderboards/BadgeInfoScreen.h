#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScrollerDelegate.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/RootedScreen.h"

class CBaseButton;
class CDeck;
class CTextObject;
class CWeeklyAwardsDataList;
class ScreenResizedEvent;

// Which board's award bands "BadgeInfoScreen" shows.
struct SBadgeInfoScreenData : public IScreenData
{
    NLeaderboard::EType::Enum type = NLeaderboard::EType::WORLD;
};

// "BadgeInfoScreen": what one weekly board awards this week, as a horizontal deck of cards, one
// per band, with the band's badge, its name, its ranks and the medallions and tokens it pays. It
// slides in from the bottom with its back button from the left; leaving reverses the slide.
class CBadgeInfoScreen : public CRootedScreen,
                         public CMainMenuSubScreen,
                         public CDynamicScrollerDelegate,
                         public CObserver<ScreenResizedEvent>,
                         public CScreenDataReceiver<SBadgeInfoScreenData>
{
public:
    enum eState : int32_t
    {
        State_Opening = 0,
        State_Closing = 1,
        State_Shown = 2,
        State_HandedOver = 3,
    };
    // What one card shows, apart from the scene.
    struct SCardTexts
    {
        std::string name;     // the badge's display name
        std::string position; // the world board's position line; empty elsewhere
        std::string ranks;    // the band's rank or rank range
        float rankY = 35.0f;  // lower when the band pays nothing
    };

    explicit CBadgeInfoScreen(CGameSystemPointers* pointers);
    ~CBadgeInfoScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    void CloseToMenu() override;
    void Close() override;
    bool ReShow() override;

    using CObserver<ScreenResizedEvent>::HandleEvent;
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;

    // The texts of the card of band `index` of the list.
    SCardTexts CardTexts(size_t index) const;

    eState GetState() const { return m_eState; }
    NLeaderboard::EType::Enum GetType() const { return m_eType; }
    CDeck* GetDeck() const { return m_pDeck; }
    // The award list the cards are built from: the profile's own copy, else the game's.
    const CWeeklyAwardsDataList* GetAwardList() const;

private:
    void CreateList();
    CBasePositionableObject* CreateCard(size_t index, uint64_t medallions, uint64_t tokens);
    void HandleButton(CBaseButton* button);
    void PlaceBackButton();

    CBasePositionableObject* m_pListNode = nullptr;
    CDeck* m_pDeck = nullptr;
    CBasePositionableObject* m_pButtonNode = nullptr;
    CBaseButton* m_pBackButton = nullptr;
    CBaseButton* m_pPendingButton = nullptr;
    eState m_eState = State_Opening;
    int m_iSlide = -1;
    std::string m_sTarget;
    IScreenData* m_pTargetData = nullptr;
    NLeaderboard::EType::Enum m_eType = NLeaderboard::EType::WORLD;
    std::unique_ptr<CWeeklyAwardsDataList> m_pOwnAwards;
};
