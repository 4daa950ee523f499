#include "Game/Screens/Generic/Menu/Account/ReportPlayerScreen.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr float kPanelScale = 1.4f;
} // namespace

CReportPlayerScreen::CReportPlayerScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("ReportPlayerScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 200.0f;
}

CReportPlayerScreen::~CReportPlayerScreen() = default;

void CReportPlayerScreen::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);
    bool inGame = false;
    if (const auto* report = ReceivedData(data))
    {
        m_pHandler = report->delegate;
        m_Reported = report->opponent;
        m_sMatchID = report->matchID;
        m_bWon = report->localPlayerWon;
        inGame = report->inGame;
    }

    // 1. Assets.
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kBodyFont);
    if (inGame)
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, PopupLayouts::kInGameSheet);
    const std::shared_ptr<CFont> titleFont = FindFont(PopupLayouts::kTitleFont);

    // 2. The panel, enlarged, at the centre.
    auto* node = new CBasePositionableObject();
    node->SetParent(m_pRoot.get());
    CCompoundSprite* panel = PopupLayouts::MakeCompound(
        m_pTextureManager, m_pEventManager, inGame ? PopupLayouts::kInGameFolder : PopupLayouts::kLayoutFolder,
        inGame ? PopupLayouts::kInGameBackground : PopupLayouts::kDefaultBackground);
    panel->SetScale(kPanelScale, kPanelScale);
    panel->SetParent(node);
    const float halfW = panel->GetW() * kPanelScale * 0.5f;
    const float halfH = panel->GetH() * kPanelScale * 0.5f;

    // 3. Title under the top edge.
    PopupLayouts::MakeText(titleFont, "REPORT PLAYER", CVec2(0.0f, MATHS::roundf(17.0f - halfH)),
                           SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, node);

    // 4. The buttons on the lower edge, each pushed outwards: confirm right, cancel left.
    const char* folder = inGame ? PopupLayouts::kInGameFolder : PopupLayouts::kLobbyFolder;
    auto makeButton = [&](const char* name, const char* file, const char* label, float side)
    {
        SCompoundSprite* layout = m_pTextureManager ? m_pTextureManager->LoadCompound(folder, file, false) : nullptr;
        auto* button = new CFlashingButton(m_pInput, name, CVec2(), layout, true, "TAP");
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        button->SetXY(MATHS::roundf(side * (button->GetW() * 0.5f + 20.0f)), MATHS::roundf(halfH));
        button->SetParent(node);
        PopupLayouts::MakeText(titleFont, label, CVec2(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);
        return button;
    };
    m_pConfirmButton = makeButton("ReportPlayer_Confirm",
                                  inGame ? PopupLayouts::kInGameOkButton : PopupLayouts::kReadyButton, "REPORT", 1.0f);
    m_pCancelButton = makeButton("ReportPlayer_Cancel",
                                 inGame ? PopupLayouts::kInGameNoButton : PopupLayouts::kQuitButton, "CANCEL", -1.0f);

    // 5. The question, shown as it stands.
    CTextObject* body =
        PopupLayouts::MakeText(FindFont(PopupLayouts::kBodyFont), kMessage, CVec2(MATHS::roundf(-0.85f * halfW), 10.0f),
                               SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE, node);
    body->SetColour(CRGBA(255, 255, 255, 255), 0);
    body->SetWrap(0.85f * halfW * 2.0f, true);

    if (m_pEventManager)
        CObserver<CDisconnectGameEvent>::Subscribe(m_pEventManager);
}

void CReportPlayerScreen::Uninit()
{
    if (m_pEventManager)
        CObserver<CDisconnectGameEvent>::Unsubscribe(m_pEventManager);
    m_pPendingButton = nullptr;
    m_pConfirmButton = m_pCancelButton = nullptr;
    CPopupScreenBase::Uninit();
}

void CReportPlayerScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button);
}

void CReportPlayerScreen::Input(const SGameTime& time)
{
    if (m_eSubState == SUBSTATE_SHOWN && !m_pPendingButton)
        InputAll(time);
}

bool CReportPlayerScreen::HandleBackButton()
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return false;
    HandleButton(m_pCancelButton);
    return true;
}

void CReportPlayerScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (!button || cb.eMode != BUTTON_MODE_CLICK)
        return;
    if (dynamic_cast<CFlashingButton*>(button))
    {
        m_pPendingButton = button;
        return;
    }
    HandleButton(button);
}

void CReportPlayerScreen::HandleEvent(CDisconnectGameEvent* /*event*/, bool& /*handled*/)
{
    ChangeState(SUBSTATE_HIDING);
}

std::string CReportPlayerScreen::MatchDetails(const std::string& matchID, bool won)
{
    // Insertion order: the match first, then the result.
    nlohmann::ordered_json details;
    details["matchID"] = matchID;
    details["wonGame"] = won;
    return details.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void CReportPlayerScreen::HandleButton(CBaseButton* button)
{
    // 1. Closed, whatever the answer.
    ChangeState(SUBSTATE_HIDING);
    if (!button)
        return;

    // 2. A confirmed report goes to the services; analytics only learns that one was made, never
    // whom it names.
    if (button->GetName() == "ReportPlayer_Confirm")
    {
        SendReport();
        REZodedudadData event("reportPlayer");
        event.AddPair("metaData", MatchDetails(m_sMatchID, m_bWon));
        REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::AlwaysSend, 2);
    }

    // 3. The opener hears the answer.
    if (m_pHandler)
    {
        SButtonCB click;
        click.eMode = BUTTON_MODE_CLICK;
        m_pHandler->ButtonPressed(button, click);
    }
}

void CReportPlayerScreen::SendReport() const
{
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    if (!modules || !modules->User())
    {
        LOG_WARNING("The report of match %s could not be sent: no online services", m_sMatchID.c_str());
        return;
    }
    BRMessageUserReport message;
    message.reportedID = m_Reported.stats.BRID;
    message.matchID = m_sMatchID;
    message.metaData = MatchDetails(m_sMatchID, m_bWon);
    modules->User()->Report(message,
                            [matchID = m_sMatchID](const BRError* error, const BRResponseUserReport&)
                            {
                                if (error && error->IsValid())
                                    LOG_WARNING("The report of match %s was refused: %s", matchID.c_str(),
                                                error->m_sReason.c_str());
                            });
}

namespace
{
const CScreenRegistration kReportPlayerScreenRegistration("ReportPlayerScreen", MakeScreen<CReportPlayerScreen>);
} // namespace
