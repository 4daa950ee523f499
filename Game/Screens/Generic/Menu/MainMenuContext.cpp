#include "Game/Screens/Generic/Menu/MainMenuContext.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/SeasonData.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuAreas.h"
#include "Game/Screens/Generic/Menu/MainMenuCloudButton.h"
#include "Game/Screens/Generic/Menu/MainMenuClouds.h"
#include "Game/Screens/Generic/Menu/MainMenuGifts.h"
#include "Game/Screens/Generic/Menu/MainMenuPopupQueue.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuSideButtons.h"
#include "Game/Screens/Generic/Menu/MainMenuSlide.h"
#include "Game/Screens/Generic/Menu/MainMenuStartup.h"
#include "Game/Screens/Generic/Menu/MainMenuUploadWaiter.h"
#include "Game/Screens/Generic/Menu/MainMenuVideoPrompt.h"
#include "Game/Screens/Generic/Menu/MainMenuWidgets.h"
#include "Game/Screens/Screens.h"

namespace
{
// Bit 27 of TipsSeen: the tutorial match was played.
constexpr int32_t kTutorialPlayedBit = 0x08000000;
} // namespace

CMainMenuContext::CMainMenuContext(CMainMenuScreen& menu, CGameSystemPointers* pointers, SMainMenuWidgets& widgets)
    : m_Screen(menu), m_pGamePointers(pointers), m_Widgets(widgets), m_pPopups(std::make_unique<CMainMenuPopupQueue>()),
      m_pVideoPrompt(std::make_unique<CMainMenuVideoPrompt>()),
      m_pUploadWaiter(std::make_unique<CMainMenuUploadWaiter>()),
      m_pStartup(std::make_unique<CMainMenuStartup>(pointers)), m_pClouds(std::make_unique<CMainMenuClouds>()),
      m_pSlide(std::make_unique<CMainMenuSlide>(*this)), m_pSideButtons(std::make_unique<CMainMenuSideButtons>(*this)),
      m_pCloudButton(std::make_unique<CMainMenuCloudButton>(*this)),
      m_pGifts(std::make_unique<CMainMenuGifts>(pointers)), m_pAreas(std::make_unique<CMainMenuAreas>(*this))
{
}

CMainMenuContext::~CMainMenuContext() = default;

const IBasePointers& CMainMenuContext::Systems() const
{
    return m_Screen;
}

void CMainMenuContext::OpenChildScreen(const std::string& name, IScreenData* data)
{
    if (name.empty())
        return;
    CQuibsBaseScreen* screen = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (!screen)
        return; // logged by the registry
    m_Screen.Load(screen, data, -1.0f, 0);
}

void CMainMenuContext::OpenChildScreenWithPendingData(const std::string& name)
{
    // The opened screen reads the data in its Init; the menu keeps it until the next area opens.
    m_pOpenedScreenData = std::move(m_Screen.m_pPendingScreenData);
    OpenChildScreen(name, m_pOpenedScreenData.get());
}

void CMainMenuContext::OpenChildScreenAt(const std::string& name, float depth)
{
    CQuibsBaseScreen* screen = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (!screen)
        return; // logged by the registry
    m_Screen.Load(screen, nullptr, depth, 0);
}

void CMainMenuContext::LoadOverMenu(const std::string& name, float depth)
{
    CQuibsBaseScreen* screen = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (!screen)
        return; // logged by the registry
    (m_Screen.GetParent() ? m_Screen.GetParent() : &m_Screen)->Load(screen, nullptr, depth, 0);
}

void CMainMenuContext::OpenAlert(const std::string& title, const std::string& message)
{
    CQuibsBaseScreen* alert =
        GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (!alert)
        return;
    auto data = std::make_shared<SAlertScreenData>(nullptr, title, message);
    m_pPopups->KeepOpenData(data);
    (m_Screen.GetParent() ? m_Screen.GetParent() : &m_Screen)->Load(alert, data.get(), -10.0f, 0);
}

void CMainMenuContext::HideUploadWaiter()
{
    CScreenManager* screens = Systems().m_pScreenManager;
    m_pUploadWaiter->Hide(screens ? static_cast<CBaseScreen&>(*screens) : m_Screen);
}

CSpriteChangeButton* CMainMenuContext::MakeSideButton(const std::string& name, const std::string& sheet,
                                                      const std::string& frame, CBasePositionableObject* layer) const
{
    const IBasePointers& systems = Systems();
    auto* button = new CSpriteChangeButton(
        systems.m_pInput, name, CVec2(),
        systems.m_pTextureManager ? systems.m_pTextureManager->GetSpriteInfoPtr(sheet, frame) : nullptr, "TAP", true);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, &m_Screen});
    button->SetParent(layer);
    return button;
}

CCompoundSprite* CMainMenuContext::MakeNotificationMarker(CBasePositionableObject* parent, CVec2 at) const
{
    const IBasePointers& systems = Systems();
    SCompoundSprite* layout =
        systems.m_pTextureManager
            ? systems.m_pTextureManager->LoadCompound("Assets/JSON/UILayout/", "notification_animation.json", true)
            : nullptr;
    auto* marker = new CCompoundSprite(at, layout, systems.m_pEventManager);
    marker->SetParent(parent);
    marker->m_bVisible = false;
    CAnimationSystem::AnimateLooping_r(marker);
    return marker;
}

bool CMainMenuContext::TutorialPlayed() const
{
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    return profile && (profile->TipsSeen & kTutorialPlayedBit) != 0;
}

const TournamentSeason::CSeasonData* CMainMenuContext::OpenSeason() const
{
    const Tournament::CService* service = m_pGamePointers ? m_pGamePointers->m_pTournamentService : nullptr;
    const TournamentSeason::CTournamentOpenManager* open = service ? service->GetOpenManager().get() : nullptr;
    if (!open || !open->GetActiveSeason().IsValid())
        return nullptr;
    return &open->GetActiveSeason();
}
