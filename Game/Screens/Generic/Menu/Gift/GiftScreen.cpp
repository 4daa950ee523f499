#include "Game/Screens/Generic/Menu/Gift/GiftScreen.h"

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Objects/Gifts/GiftData.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Settings/GiftingSettings.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kGiftSource = "Gift";
}

CGiftScreen::CGiftScreen(CGameSystemPointers* pointers)
    : CAlertScreen(pointers, "GiftScreen"), m_Alert(nullptr, "YOU HAVE BEEN SENT A GIFT!", "")
{
}

CGiftScreen::~CGiftScreen() = default;

void CGiftScreen::Init(IScreenData* /*data*/)
{
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile && !profile->BRGifts.empty())
    {
        const SGiftData& gift = profile->BRGifts.front();
        m_Alert.title = gift.m_title;
        const std::string rewards = DescribeRewards(gift);
        m_Alert.message = rewards.empty() ? gift.m_message : gift.m_message + "\n" + rewards;
        m_Alert.buttonText = "COLLECT";
    }
    else
    {
        LOG_ERROR("GiftScreen opened without a gift waiting");
        m_Alert.message = "There is no gift waiting.";
        m_bAccepted = true;
    }
    CAlertScreen::Init(&m_Alert);
}

void CGiftScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (!m_bAccepted)
        AcceptGift();
    CAlertScreen::ButtonPressed(button, cb);
}

bool CGiftScreen::HandleBackButton()
{
    if (!m_bAccepted)
        AcceptGift();
    return CAlertScreen::HandleBackButton();
}

bool CGiftScreen::AcceptGift()
{
    m_bAccepted = true;
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!profile || profile->BRGifts.empty())
        return false;
    const SGiftData gift = profile->BRGifts.front();
    const bool valid = CGiftingManager::GetGiftHash(gift) == gift.m_id;
    const bool consumed = valid || Gifting::Settings::bAllowInvalidGifts;
    if (consumed)
        Grant(gift);
    else
        LOG_ERROR("Gift '%s' is not granted: its identifier is not its digest", gift.m_id.c_str());

    REZodedudadData data("giftAccepted");
    data.AddPair("id", gift.m_id)
        .AddPair("country", CCore::GetCountryCode())
        .AddPair("timestamp", static_cast<unsigned long long>(gift.m_timestamp))
        .AddPair("valid", valid ? "true" : "false")
        .AddPair("consumed", consumed ? "true" : "false");
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);

    // The grant and the gift's removal reach the file in one save, so a restart finds either
    // both or neither.
    profile->BRGifts.erase(profile->BRGifts.begin());
    profile->SetUploadMethod(eUpload_Buffered);
    profile->Save(m_pGamePointers->m_pFileIO, {});
    return true;
}

void CGiftScreen::Grant(const SGiftData& gift)
{
    CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    if (gift.Has("Medallions") && gift.m_medallions > 0)
        profile->AddMedallions(static_cast<uint64_t>(gift.m_medallions), kGiftSource, false);
    if (gift.Has("Energy") && gift.m_energy > 0)
        profile->AddEnergy(static_cast<uint64_t>(gift.m_energy), kGiftSource, false);
    if (gift.Has("BattleScore") && gift.m_battleScore > 0)
        profile->AddBattleScore(static_cast<uint64_t>(gift.m_battleScore), kGiftSource);
    if (gift.Has("BATTLESpin") && gift.m_battleSpins > 0)
        profile->AddSpins(static_cast<uint64_t>(gift.m_battleSpins));
}

std::string CGiftScreen::DescribeRewards(const SGiftData& gift)
{
    std::string text;
    const auto line = [&text](int32_t amount, const char* what)
    {
        if (amount <= 0)
            return;
        if (!text.empty())
            text += "\n";
        text += StringHelper::Format("%d %s", amount, what);
    };
    if (gift.Has("Medallions"))
        line(gift.m_medallions, "MEDALLIONS");
    if (gift.Has("Energy"))
        line(gift.m_energy, "ENERGY");
    if (gift.Has("BattleScore"))
        line(gift.m_battleScore, "BATTLE SCORE");
    if (gift.Has("BATTLESpin"))
        line(gift.m_battleSpins, "BATTLE SPINS");
    return text;
}

namespace
{
const CScreenRegistration kGiftScreenRegistration("GiftScreen", MakeScreen<CGiftScreen>);
} // namespace
