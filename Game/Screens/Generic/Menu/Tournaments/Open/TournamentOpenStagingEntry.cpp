// Entering and leaving an open from its staging page: the forward button's face, the
// confirmations, the pay-in of the entry price in open tokens, and the service's answers.
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageBank.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleBank.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/TimeHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Data/BankData.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Objects/Tournaments/TournamentOpenRequests.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_StagingArea.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentTexts.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSettings.h"

namespace
{
// The live spend: the bank takes the tokens from the signed-in player's open wallet.
void SpendAtTheBank(int64_t amount, std::function<void(bool)> done)
{
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager != nullptr ? manager->GetModules() : nullptr;
    BRModuleBank* bank = modules != nullptr ? modules->Bank() : nullptr;
    BRSession* session = manager != nullptr ? manager->GetSessionModule() : nullptr;
    if (bank == nullptr || session == nullptr)
    {
        LOG_ERROR("Open entry: no bank to spend %lld tokens at", static_cast<long long>(amount));
        done(false);
        return;
    }
    BRMessageBankUpdate message;
    message.accountHolder = SignedInUserID();
    message.wallets[Bank::Wallets::Open] = nlohmann::json{{Tournament::Helpers::kOpenTokensCurrency, -amount}};
    bank->Update(message,
                 [done = std::move(done), amount](const BRError* error, BRResponseBankUpdate)
                 {
                     if (error != nullptr)
                         LOG_ERROR("The bank refused the open entry of %lld tokens: %s", static_cast<long long>(amount),
                                   error->m_sTypeText.c_str());
                     done(error == nullptr);
                 });
}

void JoinThroughTheService(CEventManager* events, Tournament::SOpenData open, uint64_t rank, uint64_t percent,
                           int32_t tag)
{
    Tournament::JoinOpen(events, std::move(open), rank, percent, tag);
}
} // namespace

CTournamentOpenSubScreen_StagingArea::tSpendTokens& CTournamentOpenSubScreen_StagingArea::SpendTokens()
{
    static tSpendTokens spend = SpendAtTheBank;
    return spend;
}

CTournamentOpenSubScreen_StagingArea::tJoinOpen& CTournamentOpenSubScreen_StagingArea::JoinOpenRequest()
{
    static tJoinOpen join = JoinThroughTheService;
    return join;
}

void CTournamentOpenSubScreen_StagingArea::ResetRequests()
{
    SpendTokens() = SpendAtTheBank;
    JoinOpenRequest() = JoinThroughTheService;
}

void CTournamentOpenSubScreen_StagingArea::ShowJoinFace()
{
    if (m_pOwner != nullptr)
        m_pOwner->SetForwardButton("Assets/JSON/UILayout/BR Open/", "join_br_open_button.json", "JOIN",
                                   std::to_string(Band().cost));
}

void CTournamentOpenSubScreen_StagingArea::ShowQuitFace()
{
    if (m_pOwner != nullptr)
        m_pOwner->SetForwardButton("Assets/JSON/UILayout/Lobby Screen/", "leave_button.json", "QUIT", "");
}

void CTournamentOpenSubScreen_StagingArea::ApplyForwardFace()
{
    if (m_pOwner == nullptr || !m_pManager)
        return;
    // An entry under way keeps the button away until its answer.
    if (m_bEntryInFlight)
    {
        m_pOwner->HideForwardButton(false, false);
        return;
    }
    const SLocalEntry entry = LocalEntry();
    if (entry.found && entry.status != 3)
    {
        ShowQuitFace();
        m_pOwner->ShowForwardButton(false, false);
        return;
    }
    if (entry.found)
    {
        m_pOwner->HideForwardButton(false, false);
        return;
    }
    ShowJoinFace();
    const Tournament::SOpenData& state = m_pManager->GetOpenState();
    if (TournamentOpen::JoinShown(state.playerDetails.size(), state.maximumPlayers, Band()))
        m_pOwner->ShowForwardButton(false, false);
    else
        m_pOwner->HideForwardButton(false, false);
}

void CTournamentOpenSubScreen_StagingArea::OpenPopup(const std::string& screen, IScreenData* data)
{
    CQuibsBaseScreen* popup = GetScreenForParadigm(screen, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (popup == nullptr)
        return;
    CBaseScreen* parent = GetParent() != nullptr ? GetParent() : this;
    parent->Load(popup, data, -10.0f, 0);
}

void CTournamentOpenSubScreen_StagingArea::OpenAlert(uint32_t title, uint32_t message)
{
    SAlertScreenData data(nullptr, Tournament::ScreenText(m_pLoc, title), Tournament::ScreenText(m_pLoc, message));
    OpenPopup("AlertScreen", &data);
}

void CTournamentOpenSubScreen_StagingArea::HandleNext()
{
    if (m_pOwner != nullptr)
        m_pOwner->HideForwardButton(false, false);
    // A second press while an entry is under way does nothing more.
    if (m_bEntryInFlight)
        return;
    // Entered, whatever the status: the leave confirmation.
    if (LocalEntry().found)
    {
        SConfirmationScreenData data(this, nullptr, Tournament::ScreenText(m_pLoc, 330),
                                     Tournament::ScreenText(m_pLoc, 331));
        data.buttonNameSuffix = "_Leave";
        OpenPopup("ConfirmationScreen", &data);
        return;
    }
    const TournamentSeason::CStagedEntry band = Band();
    if (band.percent == 0)
        return;
    if (OpenTokens() < static_cast<int64_t>(band.cost))
    {
        OpenAlert(318, 319);
        return;
    }
    SConfirmationScreenData data(
        this, nullptr, Tournament::ScreenText(m_pLoc, 320),
        StringHelper::Replace(Tournament::ScreenText(m_pLoc, 321), "%d", std::to_string(band.cost)));
    data.buttonNameSuffix = "_Entry";
    OpenPopup("ConfirmationScreen", &data);
}

void CTournamentOpenSubScreen_StagingArea::PayIn()
{
    // 1. The band in force now, not the one the player was shown.
    const TournamentSeason::CStagedEntry band = Band();
    if (!BR_ASSERT(band.percent != 0, "Currenty entry is zero"))
        return;
    if (m_bEntryInFlight || !m_pManager)
        return;
    // 2. The balance, in 64 bits.
    const int64_t balance = OpenTokens();
    const auto cost = static_cast<int64_t>(band.cost);
    const int64_t left = balance - cost;
    if (!BR_ASSERT(band.cost <= static_cast<uint64_t>(INT64_MAX) && left >= 0,
                   "Not enough tokens, but this should have been caught already..."))
        return;
    // 3. Analytics.
    REZodedudadData spend("CurrencySpend");
    spend.AddPair("Currency", "OpenTokens")
        .AddPair("Description", "Bought into open")
        .AddPair("Cost", static_cast<long long>(cost))
        .AddPair("Remaining", static_cast<long long>(left))
        .AddPair("Previous", static_cast<long long>(balance));
    REZodedudad::Instance()->SendDataEvent(spend, true, AnalyticsEventGroups::Global, 2);
    // 4. The spend, by its amount: the balance shown drops at once, the bank takes the same
    // amount, and the join goes only once the bank has taken it. The bank hears of it from the
    // spend below alone, so the local change is not sent again.
    m_bEntryInFlight = true;
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pBankData != nullptr)
        m_pGamePointers->m_pBankData->AddValue(Bank::Wallets::Open, Tournament::Helpers::kOpenTokensCurrency, -cost,
                                               false);
    std::weak_ptr<bool> alive = m_pAlive;
    SpendTokens()(cost,
                  [this, alive, band, cost](bool spent)
                  {
                      if (alive.expired())
                          return;
                      if (spent)
                      {
                          SendJoin(band);
                          return;
                      }
                      // Nothing was taken: the balance comes back and JOIN with it.
                      if (m_pGamePointers != nullptr && m_pGamePointers->m_pBankData != nullptr)
                          m_pGamePointers->m_pBankData->AddValue(Bank::Wallets::Open,
                                                                 Tournament::Helpers::kOpenTokensCurrency, cost, false);
                      m_bEntryInFlight = false;
                      ShowJoinFace();
                      if (m_pOwner != nullptr)
                          m_pOwner->ShowForwardButton(false, false);
                      OpenAlert(324, 325);
                  });
    // 6. QUIT waits hidden for the answer.
    ShowQuitFace();
}

void CTournamentOpenSubScreen_StagingArea::SendJoin(const TournamentSeason::CStagedEntry& band)
{
    const TournamentSeason::COpenData& open = m_pManager->GetActiveOpen();
    const Tournament::SOpenData& state = m_pManager->GetOpenState();
    Tournament::SOpenData request;
    request.openId = open.id;
    request.seasonId = open.seasonId;
    m_iJoinTag = m_pManager->TagJoinRequest();
    JoinOpenRequest()(m_pEventManager, request, TournamentOpen::JoinRank(state.maximumPlayers, state.players.size()),
                      band.percent, m_iJoinTag);
}

void CTournamentOpenSubScreen_StagingArea::LeaveOpen()
{
    if (!m_pManager)
        return;
    Tournament::SOpenData request;
    request.openId = m_pManager->GetActiveOpen().id;
    request.seasonId = m_pManager->GetActiveOpen().seasonId;
    Tournament::LeaveOpen(m_pEventManager, request);
    if (Tournament::CService* service = m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentService : nullptr)
    {
        if (!service->GetOpenContext().record.id.empty())
            service->LeaveActiveOpenTournament();
        service->ClearActiveOpenTournament(true);
    }
}

void CTournamentOpenSubScreen_StagingArea::HandleEvent(Tournament::JoinOpenResultEvent* event)
{
    // Only the answer to this page's own join; the manager has taken it already.
    if (event == nullptr || !m_bEntryInFlight || event->requestTag != m_iJoinTag)
        return;
    m_bEntryInFlight = false;
    if (event->serviceError != nullptr)
    {
        ShowJoinFace();
        if (m_pOwner != nullptr)
            m_pOwner->ShowForwardButton(false, false);
        OpenAlert(324, 325);
    }
    else if (event->success)
    {
        ShowQuitFace();
        if (m_pOwner != nullptr)
            m_pOwner->ShowForwardButton(false, false);
        if (m_pGamePointers != nullptr && m_pGamePointers->m_pTournamentService != nullptr)
            m_pGamePointers->m_pTournamentService->ClearActiveOpenTournament(true);
        const auto& stages =
            m_pManager ? m_pManager->GetActiveOpen().stages : std::vector<TournamentSeason::CStageData>();
        const uint64_t start = stages.empty() ? 0 : stages.front().startTime;
        const std::string when = TimeHelper::CreateDateOrCountDownString(
            m_pLoc, start, Now(), Tournament::Settings::uBROpenShowCountDownTimeS, "%a %b %d %H:%M %Z", false);
        SAlertScreenData data(nullptr, Tournament::ScreenText(m_pLoc, 322),
                              StringHelper::Replace(Tournament::ScreenText(m_pLoc, 323), "%s", when));
        OpenPopup("AlertScreen", &data);
    }
    else
        OpenAlert(326, 327);
    OpenDataUpdated();
}

void CTournamentOpenSubScreen_StagingArea::HandleEvent(Tournament::LeaveOpenResultEvent* /*event*/)
{
    OpenDataUpdated();
}
