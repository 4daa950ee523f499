#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_Base.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"

namespace
{
constexpr TRANSITION_TYPE kOpenPageElasticInOut = static_cast<TRANSITION_TYPE>(15);
} // namespace

CTournamentOpenSubScreen_Base::CTournamentOpenSubScreen_Base(const std::string& name, CGameSystemPointers* pointers,
                                                             bool pressResetsInput)
    : CQuibsBaseScreen(name, pointers), m_pTweens(std::make_unique<CTransitions>()),
      m_pRoot(std::make_unique<CBasePositionableObject>()), m_bPressResetsInput(pressResetsInput)
{
    CEventManager* events = pointers != nullptr ? pointers->m_pEventManager : nullptr;
    m_pSeasonData = pointers != nullptr ? pointers->m_pTournamentSeasonData : nullptr;
    m_pSequencer = std::make_unique<CTransitionHelper>(m_pTweens.get(), name, events);
    // A sequencer whose counter has gone negative shows and hides with one group.
    int& counter = m_pSequencer->m_iGroupCounter;
    if (counter >= 0)
    {
        m_iShowGroup = ++counter;
        m_iHideGroup = ++counter;
    }
    if (events != nullptr)
        CObserver<Tournament::COpenManagerUpdatedEvent>::Subscribe(events);
}

CTournamentOpenSubScreen_Base::~CTournamentOpenSubScreen_Base() = default;

void CTournamentOpenSubScreen_Base::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    const auto* pageData = ReceivedData(data);
    if (!BR_ASSERT(pageData != nullptr, "Bad screen data"))
        return;
    m_pOwner = pageData->owner;
    m_pManager = pageData->manager;
}

void CTournamentOpenSubScreen_Base::Show()
{
    CQuibsBaseScreen::Show();
    if (m_pOwner != nullptr)
        m_pOwner->ShowBackButton(false, false);
}

void CTournamentOpenSubScreen_Base::HideSubScreen(bool /*animated*/)
{
    m_ePageState = PAGE_HIDING;
    m_pSequencer->Start(m_iHideGroup, 1.0f, false);
}

bool CTournamentOpenSubScreen_Base::SubScreenHidden()
{
    return m_ePageState == PAGE_HIDING && !m_pSequencer->GetGroupIsActive(m_iHideGroup);
}

void CTournamentOpenSubScreen_Base::UpdateVisualisation()
{
    if (!m_bVisualisationBuilt)
        InitVisualisation();
}

void CTournamentOpenSubScreen_Base::HandleEvent(Tournament::COpenManagerUpdatedEvent* event)
{
    if (event == nullptr || event->code != 0 || !m_pManager || event->manager != m_pManager.get())
        return;
    OpenDataUpdated();
}

CNineSlice* CTournamentOpenSubScreen_Base::CreateBackgroundNineSlice(CTextureManager* textures) const
{
    return CTournamentSubScreen::CreatePanelNineSlice(textures, ThemeSheet(), "panel_");
}

std::string CTournamentOpenSubScreen_Base::ThemeSheet() const
{
    return m_pManager ? m_pManager->GetThemeTexture() : std::string();
}

std::string CTournamentOpenSubScreen_Base::ThemeLayoutFolder() const
{
    return (m_pManager ? m_pManager->GetThemeAssetsPath() : std::string()) + "UI/";
}

void CTournamentOpenSubScreen_Base::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pRoot->DeleteChildren();
    m_pPanel = nullptr;
    m_pPressedButton = nullptr;
    ForgetNodes();
}

void CTournamentOpenSubScreen_Base::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    m_pRoot->Process_r(time);
    const ePageState before = m_ePageState;
    const bool showing = ProcessPageState(time);
    ProcessPage(before, showing);
    ActOnFlashedButton();
}

bool CTournamentOpenSubScreen_Base::ProcessPageState(const SGameTime& time)
{
    m_pTweens->ProcessTransitions(time.fDeltaTime);
    m_pSequencer->Process(time);
    switch (m_ePageState)
    {
    case PAGE_WAITING:
        if (m_pManager && m_pManager->IsOpenStateLoaded())
        {
            m_ePageState = PAGE_SHOWING;
            m_eStateAfterShowing = PAGE_READY;
            return true;
        }
        break;
    case PAGE_SHOWING:
        if (!m_pSequencer->GetGroupIsActive(m_iShowGroup))
        {
            if (m_pInput != nullptr)
                m_pInput->ResetInput();
            m_ePageState = m_eStateAfterShowing;
        }
        break;
    case PAGE_HIDING:
        if (!m_pSequencer->GetGroupIsActive(m_iHideGroup) && m_pInput != nullptr)
            m_pInput->ResetInput();
        break;
    default:
        break;
    }
    return false;
}

void CTournamentOpenSubScreen_Base::Draw()
{
    m_pRoot->Draw(true);
}

void CTournamentOpenSubScreen_Base::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr || cb.eMode != BUTTON_MODE_CLICK)
        return;
    if (m_bPressResetsInput && m_pInput != nullptr)
        m_pInput->ResetInput();
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
    {
        m_pPressedButton = button;
        return;
    }
    HandleButton(button);
}

void CTournamentOpenSubScreen_Base::ActOnFlashedButton()
{
    if (m_pPressedButton == nullptr)
        return;
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPressedButton))
        HandleButton(button);
}

float CTournamentOpenSubScreen_Base::PanelY()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenHeight - 60 + 4) / 2.0f;
}

CNineSlice* CTournamentOpenSubScreen_Base::AddThemedPanel()
{
    const int32_t W = CGlobalVariables::Instance()->screenWidth;
    m_pPanel = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pPanel->SetXY(-2.0f * static_cast<float>(W), PanelY());
    m_pPanel->SetWH(CVec2(470.0f, 256.0f));
    CNineSlice* background = CreateBackgroundNineSlice(m_pTextureManager);
    background->SetWH(CVec2(470.0f, 256.0f));
    m_pPanel->AddChild(background);
    return background;
}

void CTournamentOpenSubScreen_Base::AddPanelSlides()
{
    const int32_t W = CGlobalVariables::Instance()->screenWidth;
    const float y = PanelY();
    m_pSequencer->AddPositionChange(m_iShowGroup, m_pPanel, 0.2f, 0.3f, CVec2(2.0f * static_cast<float>(W), y),
                                    CVec2(static_cast<float>(W / 2), y), kOpenPageElasticInOut, true);
    m_pSequencer->AddPositionChange(m_iHideGroup, m_pPanel, 0.2f, 0.3f, CVec2(static_cast<float>(W / 2), y),
                                    CVec2(-2.0f * static_cast<float>(W), y), kOpenPageElasticInOut, true);
}

void CTournamentOpenSubScreen_Base::AwaitOpenState()
{
    m_ePageState = PAGE_WAITING;
    if (m_pOwner != nullptr)
        m_pOwner->TriggerUpdate();
}
