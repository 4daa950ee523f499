// The card battle's loadout step: the deck editor inside the lobby.
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyDrawing.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Screens.h"

void CLobbyModule_EditDeck::Enter()
{
    CLobbyModule_Loadout::Enter();
    CLobbyScreen* lobby = m_sData.pLobbyScreen;
    if (lobby == nullptr)
        return;

    // The editor rests as the deck strip; a dealt deck shows face down and cannot be switched.
    const CLobbyRules* rules = m_sData.pLobbyRules;
    const bool editable = rules == nullptr || rules->AllowEditDeck;
    SBattleCardDeckScreenData data;
    data.m_returnScreen = "LobbyScreen";
    data.m_setCurrentDeck = true;
    data.m_inLobby = true;
    data.m_countdownSeconds = GetTimeLeft();
    data.m_mapName = m_sData.pLobbyData != nullptr ? m_sData.pLobbyData->mapName : std::string();
    data.m_showDeckSlots = editable;
    data.m_hideDeckCards = !editable;
    CQuibsBaseScreen* screen =
        GetScreenForParadigm("BattleCardDeckScreen", CGlobalVariables::Instance()->uiParadigm, m_sData.pPointers);
    m_pDeckScreen = dynamic_cast<CBattleCardDeckScreen*>(screen);
    if (m_pDeckScreen == nullptr)
    {
        delete screen;
        return;
    }
    lobby->Load(m_pDeckScreen, &data, -1.0f, 0);

    // The button that opens the editor out of the strip.
    if (editable && m_sData.pBottomPanel != nullptr && m_sData.pPointers != nullptr)
    {
        CTextureManager* textures = m_sData.pPointers->m_pTextureManager;
        auto* button = new CSpriteButton(
            m_sData.pPointers->m_pInput, "EditDeck", CVec2(0.0f, -40.0f),
            textures ? textures->GetSpriteInfoPtr("battle_cards", "edit_deck_button") : nullptr, true);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, lobby});
        button->SetParent(m_sData.pBottomPanel);
        m_pEditButton = button;
    }
}

void CLobbyModule_EditDeck::Exit()
{
    if (m_pDeckScreen != nullptr)
        m_pDeckScreen->Close();
    m_pDeckScreen = nullptr;
    if (m_pEditButton != nullptr)
        m_pEditButton->SetInvisibleAndDisabled();
    CLobbyModule_Loadout::Exit();
}

void CLobbyModule_EditDeck::Process(const SGameTime& time)
{
    CLobbyModule_Loadout::Process(time);
    if (m_pDeckScreen != nullptr)
        m_pDeckScreen->SetCountdownTime(static_cast<int>(std::ceil(GetTimeLeft())));
}

void CLobbyModule_EditDeck::Input(const SGameTime& time)
{
    CLobbyModule_Loadout::Input(time);
    if (m_sData.pLobbyScreen != nullptr)
        m_sData.pLobbyScreen->InputAll(time);
    // The strip's deck cards show their focus card; the editor checks the canned chat itself.
    if (m_pDeckScreen != nullptr && m_pDeckScreen->GetSubState() == CBattleCardDeckScreen::eSS_LobbyStrip)
        m_pDeckScreen->HandleInput(time);
}

void CLobbyModule_EditDeck::HandleButton(CBaseButton* button)
{
    if (button != nullptr && button->GetName() == "EditDeck" && m_pDeckScreen != nullptr &&
        m_pDeckScreen->GetSubState() == CBattleCardDeckScreen::eSS_LobbyStrip)
    {
        m_pDeckScreen->ChangeState(CBattleCardDeckScreen::eSS_OpenEditor);
        return;
    }
    // The first "Ready" with a deck that is not the current one is refused with a warning; the
    // next readies the player with the current deck, which is always the last complete one.
    if (button != nullptr && button->GetName() == "Ready" && !ReadyGoesThrough())
    {
        m_bIncompleteDeckWarned = true;
        const CPlayerProfileV1* profile = m_sData.pPointers != nullptr ? m_sData.pPointers->m_pPlayerProfile : nullptr;
        if (m_sData.pLobbyScreen != nullptr)
            m_sData.pLobbyScreen->DisplayIncompleteDeckMessage(profile != nullptr ? profile->GetCurrentDeck() : 0);
        return;
    }
    CLobbyModule_Loadout::HandleButton(button);
}

bool CLobbyModule_EditDeck::ReadyGoesThrough() const
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    if (m_bIncompleteDeckWarned || (rules != nullptr && !rules->AllowEditDeck) || m_pDeckScreen == nullptr)
        return true;
    const CPlayerProfileV1* profile = m_sData.pPointers != nullptr ? m_sData.pPointers->m_pPlayerProfile : nullptr;
    return profile == nullptr || m_pDeckScreen->GetShownDeck() == profile->GetCurrentDeck();
}

bool CLobbyModule_EditDeck::HandleBackButton()
{
    // The open editor collapses first; from the strip the back key leaves the lobby as before.
    if (m_pDeckScreen != nullptr && m_pDeckScreen->GetRestState() == CBattleCardDeckScreen::eSS_Editing)
    {
        m_pDeckScreen->HandleBackButton();
        return true;
    }
    return CLobbyModule_Loadout::HandleBackButton();
}

void CLobbyModule_EditDeck::SetReady()
{
    CLobbyModule_Loadout::SetReady();
    if (m_pDeckScreen != nullptr)
        m_pDeckScreen->HideEditOptions();
}
