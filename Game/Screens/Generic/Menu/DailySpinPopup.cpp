#include "Game/Screens/Generic/Menu/DailySpinPopup.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleBank.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Events/EnergyUpdated.h"
#include "Game/Events/MedallionsUpdated.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/CollectResourceContainer.h"
#include "Game/Objects/UserInterface/PrizeWheel.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsOverlayScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kSpinSource = "DailySpin";
constexpr const char* kSpinButtonSuffix = "_DailySpin";
constexpr const char* kWheelSheet = "daily_spin";
constexpr const char* kIconSheet = "shared_sheet";

BRModuleBank* SignedInBank()
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    if (!session || session->GetState() != BRSessionStateOpen)
        return nullptr;
    BRModules* modules = manager->GetModules();
    return modules ? modules->Bank() : nullptr;
}
} // namespace

DailySpinPopup::DailySpinPopup(CGameSystemPointers* pointers)
    : CConfirmationScreen("DailySpinPopup", pointers), m_pPrizeTweens(std::make_unique<CTransitions>())
{
}

// The nodes go before the tweens they read (Uninit has freed them when it ran).
DailySpinPopup::~DailySpinPopup()
{
    if (m_pRoot)
        m_pRoot->DeleteChildren();
    m_pRoot.reset();
}

void DailySpinPopup::Init(IScreenData* /*data*/)
{
    SConfirmationScreenData question(nullptr, nullptr, "DAILY SPIN", ReadyText());
    question.yesText = "SPIN!";
    question.noText = "CLOSE";
    question.buttonNameSuffix = kSpinButtonSuffix;
    CConfirmationScreen::Init(&question);

    // The wheel in the panel's left part, the words beside it in the right part; the flying icons
    // over everything.
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kWheelSheet);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kIconSheet);
    CTextureManager* textures = m_pTextureManager;
    auto frame = [textures](const char* sheet, const char* cell)
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, cell) : nullptr; };
    m_pWheel = new CPrizeWheel(frame(kWheelSheet, "prize_wheel"), frame(kWheelSheet, "prize_wheel_pointer"));
    CBasePositionableObject* container = GetContainer();
    const float halfW = container != nullptr ? container->GetW() * 0.5f : 0.0f;
    const float radius = m_pWheel->GetFace()->GetW() * 0.5f;
    m_pWheel->SetXY(std::round(kWheelInset + radius - halfW), kWheelY);
    (container != nullptr ? container : m_pRoot.get())->AddChild(m_pWheel);
    if (CTextObject* message = GetMessageText())
    {
        const float left = kWheelInset + 2.0f * radius + kWheelInset - halfW;
        const float right = halfW - kWheelInset;
        message->SetX(std::round((left + right) * 0.5f));
        message->SetWrap(right - left, true);
    }
    m_pPrizeFlight = m_pRoot->AddChild(std::make_unique<CCollectResourceContainer>(m_pPrizeTweens.get()));
}

void DailySpinPopup::Process(const SGameTime& time)
{
    CConfirmationScreen::Process(time);
    if (m_pPrizeTweens)
        m_pPrizeTweens->ProcessTransitions(time.fDeltaTime);
    if (m_pWheel != nullptr && m_uPrizeIcons > 0 && !m_pWheel->IsTurning())
        AnnouncePrize();
    if (!IsSpinning())
        return;
    m_fWaited += time.fDeltaTime;
    if (m_fWaited < kSpinDeadline)
        return;
    // No answer in time: the spin is given up here; the services keep whatever they decided.
    LOG_ERROR("DailySpinPopup: no answer to the spin within %.0f s", kSpinDeadline);
    m_bSpinning = false;
    m_pAlive = std::make_shared<int>(0);
    if (m_pWheel != nullptr)
        m_pWheel->Halt();
    ShowText("The wheel could not be reached.\nPlease try again later.");
}

void DailySpinPopup::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button && button == GetYesButton())
    {
        Spin();
        return;
    }
    CConfirmationScreen::ButtonPressed(button, cb);
}

void DailySpinPopup::Spin()
{
    // 1. One spin at a time, and only a due one.
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (IsSpinning() || !profile)
        return;
    if (!Settings::Enabled || !profile->HasSpin())
    {
        ShowText(ReadyText());
        return;
    }
    // 2. The services draw the prize, for a signed-in player only.
    BRModuleBank* bank = SignedInBank();
    if (!bank)
    {
        ShowText("Sign in to spin the wheel.");
        return;
    }
    m_bSpinning = true;
    m_fWaited = 0.0f;
    ShowText("Spinning...");
    if (m_pWheel != nullptr)
        m_pWheel->Spin();
    BRMessageBankDailySpin message;
    std::weak_ptr<int> alive = m_pAlive;
    bank->SpinDaily(message,
                    [this, alive](const BRError* error, BRResponseBankDailySpin reply)
                    {
                        if (!alive.expired())
                            SpinAnswered(reply.spin, error);
                    });
}

void DailySpinPopup::SpinAnswered(const BRResponseBankDailySpinPrize& prize, const BRError* error)
{
    m_bSpinning = false;
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool medallions = !error && prize.type == "Medallions";
    const bool energy = !error && prize.type == "Energy";
    // Only a prize it can add is shown won: any other answer stops the wheel where it is.
    if (m_pWheel != nullptr && (!profile || (!medallions && !energy) || prize.quantity <= 0))
        m_pWheel->Halt();
    if (error || !profile)
    {
        LOG_ERROR("DailySpinPopup: the spin was refused: %s", error ? error->m_sTypeText.c_str() : "no profile");
        ShowText(error && error->m_sTypeText == "ERR_DAILY_SPIN_NOT_READY"
                     ? "Your next spin is not ready yet."
                     : "The wheel could not be spun.\nPlease try again later.");
        return;
    }
    // 3. The services' time of the spin starts the wait for the next, whatever it gave: the
    // services have spent this period's spin.
    profile->LastDailySpin = static_cast<uint64_t>(std::max<int64_t>(prize.spunMs, 0));
    if ((!medallions && !energy) || prize.quantity <= 0)
    {
        // A prize the game cannot add is not announced as won.
        LOG_ERROR("DailySpinPopup: the prize '%s' was refused: the game cannot add %lld of the kind '%s'",
                  prize.prize.c_str(), static_cast<long long>(prize.quantity), prize.type.c_str());
        SaveProfile(*profile);
        ShowText("This prize could not be added.");
        return;
    }
    // 4. Their prize goes into the profile, and with the spin's time reaches the file in one save;
    // the balances on show read it again.
    const uint64_t quantity = static_cast<uint64_t>(prize.quantity);
    CEventManager* events = m_pGamePointers->m_pEventManager;
    if (medallions)
    {
        profile->AddMedallions(quantity, kSpinSource, false);
        CEventManager::SendEvent(events, std::make_unique<CMedallionsUpdated>(profile->Medallions));
    }
    else
    {
        profile->AddEnergy(quantity, kSpinSource, false);
        CEventManager::SendEvent(events, std::make_unique<CEnergyUpdated>(profile->m_uEnergy));
    }
    SaveProfile(*profile);
    const std::string won = StringHelper::Format("You won %llu %s!", static_cast<unsigned long long>(quantity),
                                                 energy ? "ENERGY" : "MEDALLIONS");
    if (m_pWheel == nullptr)
    {
        ShowText(won);
        return;
    }
    // 5. The wheel slows to a sector of the prize's kind; the words and the icons wait for it.
    m_sPrizeText = won;
    m_bPrizeIsEnergy = energy;
    m_uPrizeIcons = static_cast<unsigned>(std::min<uint64_t>(quantity, kMostFlyingIcons));
    const auto kind = energy ? CPrizeWheel::EPrize::Energy : CPrizeWheel::EPrize::Medallions;
    m_pWheel->StopOn(CPrizeWheel::SectorFor(kind, CGlobalRandom::Rand()));
}

void DailySpinPopup::AnnouncePrize()
{
    ShowText(m_sPrizeText);
    const unsigned icons = m_uPrizeIcons;
    m_uPrizeIcons = 0;
    if (m_pPrizeFlight == nullptr || m_pTextureManager == nullptr || m_pWheel == nullptr)
        return;
    // From the wheel's top to the counter on the bar, in the root's frame.
    const int counter =
        m_bPrizeIsEnergy ? CPlayerStatsOverlayScreen::COUNTER_ENERGY : CPlayerStatsOverlayScreen::COUNTER_MEDALLIONS;
    const CVec2 target = CPlayerStatsOverlayScreen::CounterCentre(counter) - m_pRoot->GetXYConcat();
    const CVec2 start = m_pWheel->GetXYConcat() - m_pRoot->GetXYConcat();
    SSpriteInfo* icon =
        m_pTextureManager->GetSpriteInfoPtr(kIconSheet, m_bPrizeIsEnergy ? "energy_icon" : "medal_icon");
    m_pPrizeFlight->AddAnimation(icon, start, target, icons, false, true);
}

void DailySpinPopup::SaveProfile(CPlayerProfileV1& profile)
{
    profile.SetUploadMethod(eUpload_Buffered);
    profile.Save(m_pGamePointers->m_pFileIO, {});
}

std::string DailySpinPopup::ReadyText() const
{
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!Settings::Enabled || !profile)
        return "The wheel is resting today.";
    if (profile->HasSpin())
        return "Your daily spin is ready!";
    const int seconds = static_cast<int>(std::min<uint64_t>(profile->MSToNextSpin() / 1000, 0x7fffffff));
    const std::string wait =
        m_pLoc ? m_pLoc->GetDurationDisplayFull(seconds, true, 2) : StringHelper::Format("%ds", seconds);
    return "Next spin in " + wait;
}

void DailySpinPopup::ShowText(const std::string& text)
{
    if (CTextObject* message = GetMessageText())
        message->SetText(text);
}

namespace
{
const CScreenRegistration kDailySpinPopupRegistration("DailySpinPopup", MakeScreen<DailySpinPopup>);
} // namespace
