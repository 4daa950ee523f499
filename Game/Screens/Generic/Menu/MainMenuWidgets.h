#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CColouredQuad;
class CCompoundSprite;
class CFlashingButton;
class CSprite;
class CSpriteChangeButton;
class CStoreButton;
class CTextObject;

// One main button.
struct SMainMenuButtonInfo
{
    std::string sName; // also the name it reports when pressed
    std::string sText;
    std::string sIcon; // frame of "lobby_screen"
    float fIconScale = 1.0f;
    CBasePositionableObject* pHolder = nullptr;
    CFlashingButton* pButton = nullptr;
    CSprite* pIcon = nullptr;
    CTextObject* pText = nullptr;
};

// The main menu's own widgets. Every node hangs from the root, which deletes them; the rest are
// links to them, null until the menu is built and again once it is taken down. The two button
// groups are owned here too: a sub-menu slides them in and out with its own buttons.
struct SMainMenuWidgets
{
    SMainMenuWidgets();
    ~SMainMenuWidgets();
    // Forgets every link to the root's nodes (the groups stay).
    void Forget();

    CBasePositionableObject m_Root; // everything the screen draws
    CBasePositionableObject* m_pBackgroundRoot = nullptr;
    CBasePositionableObject* m_pSigningInHolder = nullptr;
    CTextObject* m_pSigningInText = nullptr;
    CCompoundSprite* m_pSky = nullptr;
    CCompoundSprite* m_pInfoBar = nullptr;
    CCompoundSprite* m_pForeground = nullptr;
    CCompoundSprite* m_pDarkOverlay = nullptr;
    CBasePositionableObject* m_pBottomLayer = nullptr;
    CBasePositionableObject* m_pQuitLayer = nullptr;
    CBasePositionableObject* m_apSideLayers[6] = {};
    std::vector<SMainMenuButtonInfo> m_MainButtonInfos;
    CCompoundSprite* m_pLumoNotification = nullptr;
    CCompoundSprite* m_pPowersTowersNewItems = nullptr;
    CCompoundSprite* m_pPowersTowersNewDecal = nullptr;
    CSprite* m_pNewItemsBadge = nullptr;    // child of the powers-and-towers button, made when needed
    CTextObject* m_pNewItemsText = nullptr; // child of the badge
    CStoreButton* m_pStoreButton = nullptr;
    CSpriteChangeButton* m_pSettingsButton = nullptr;
    CSpriteChangeButton* m_pChangeLogButton = nullptr;
    CSpriteChangeButton* m_pEmailSupportButton = nullptr;
    CColouredQuad* m_pFadeQuad = nullptr;
    std::unique_ptr<CBasePositionableObject> m_pDailySpinGroup;
    std::unique_ptr<CBasePositionableObject> m_pClansGroup;
};
