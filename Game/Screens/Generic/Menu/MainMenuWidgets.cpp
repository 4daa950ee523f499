#include "Game/Screens/Generic/Menu/MainMenuWidgets.h"

#include <algorithm>
#include <iterator>

SMainMenuWidgets::SMainMenuWidgets()
    : m_pDailySpinGroup(std::make_unique<CBasePositionableObject>()),
      m_pClansGroup(std::make_unique<CBasePositionableObject>())
{
}

SMainMenuWidgets::~SMainMenuWidgets()
{
    m_Root.DeleteChildren();
    m_pDailySpinGroup->DeleteChildren();
    m_pClansGroup->DeleteChildren();
}

void SMainMenuWidgets::Forget()
{
    m_MainButtonInfos.clear();
    m_pBackgroundRoot = m_pSigningInHolder = m_pBottomLayer = m_pQuitLayer = nullptr;
    std::fill(std::begin(m_apSideLayers), std::end(m_apSideLayers), nullptr);
    m_pSigningInText = nullptr;
    m_pNewItemsBadge = nullptr;
    m_pNewItemsText = nullptr;
    m_pSky = m_pInfoBar = m_pForeground = m_pDarkOverlay = nullptr;
    m_pLumoNotification = m_pPowersTowersNewItems = m_pPowersTowersNewDecal = nullptr;
    m_pStoreButton = nullptr;
    m_pSettingsButton = m_pChangeLogButton = m_pEmailSupportButton = nullptr;
    m_pFadeQuad = nullptr;
}
