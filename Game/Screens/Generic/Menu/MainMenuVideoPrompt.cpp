#include "Game/Screens/Generic/Menu/MainMenuVideoPrompt.h"

#include "Game/Advertising/AdHandler.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"

std::shared_ptr<SConfirmationScreenData> CMainMenuVideoPrompt::MakeOffer(CGameSystemPointers* pointers,
                                                                         IButtonDelegate* delegate)
{
    // 1. Declined once: never again from this menu.
    if (m_bShown)
        return nullptr;
    // 2. No answer yet.
    m_bRewardAccepted = false;
    // 3. The offer, when the ad handler wants one and an advert can be had.
    C_AdHandler* ads = pointers ? pointers->m_pAdHandler : nullptr;
    if (!ads || !ads->IsWaitingForVideoPrompt())
        return nullptr;
    ads->GameStarted();
    if (!ads->CanShowAds("medallions"))
        return nullptr;
    const CPlayerProfileV1* profile = pointers->m_pPlayerProfile;
    const bool energy = profile && profile->m_uEnergy < profile->m_uEnergyCap;
    auto data = std::make_shared<SConfirmationScreenData>(
        delegate, nullptr, energy ? "FREE ENERGY" : "FREE MEDALLIONS",
        energy ? "Get some free energy before your next battle!\nWatch this short Ad"
               : "Get some free medallions before your next battle!\nWatch this short Ad");
    data->buttonNameSuffix = energy ? "VideoEnergy" : "VideoMedallions";
    m_bShown = true;
    return data;
}

void CMainMenuVideoPrompt::Reset()
{
    m_bShown = false;
    m_bRewardAccepted = false;
}
