// The card battle's loadout step: the deck editor inside the lobby.
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyDrawing.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
// The deck and powers buttons' place, on the bottom panel.
const CVec2 kPanelsAt(0.0f, -40.0f);

void DeleteHolder(CFlashingButton* button)
{
    if (button == nullptr)
        return;
    CBasePositionableObject* holder = button->GetParent();
    holder->DeleteChildren();
    delete holder;
}

void DeletePanel(CPoppingObject* panel)
{
    if (panel == nullptr)
        return;
    panel->DeleteChildren();
    delete panel;
}
} // namespace

CLobbyModule_EditDeck::~CLobbyModule_EditDeck()
{
    DeleteHolder(m_pReadyButton);
    DeletePanel(m_pDeckPanel);
    DeletePanel(m_pPowersPanel);
    for (CPoppingObject* slot : m_LockedSlots)
        DeletePanel(slot);
}

void CLobbyModule_EditDeck::Enter()
{
    CLobbyModule_Loadout::Enter();
    CLobbyScreen* lobby = m_sData.pLobbyScreen;
    if (lobby == nullptr)
        return;

    // Ready across from the loadout's Quit. The deck strip covers the screen's lower corners, so
    // both stand at the ends of the deck buttons' row instead, 5 points in from the window's edges.
    if (m_pReadyButton == nullptr)
        m_pReadyButton =
            CLobbyModule_Map::AddCornerButton(m_sData, "Ready", "READY", "ready_button_active.json", false);
    const float halfWidth = LobbyDrawing::ScreenWidth() * 0.5f;
    for (CFlashingButton* corner : {GetQuitButton(), m_pReadyButton})
    {
        if (corner == nullptr)
            continue;
        const float inset = halfWidth - 5.0f - std::abs(corner->GetW() * corner->GetScale().x) * 0.5f;
        corner->SetXY(corner == m_pReadyButton ? inset : -inset, kPanelsAt.y);
    }

    // The button that opens the editor out of the strip, and the one that opens the powers; the
    // same powers dealt to both show locked instead.
    const CLobbyRules* rules = m_sData.pLobbyRules;
    const bool editable = rules == nullptr || rules->AllowEditDeck;
    if (editable && m_pDeckPanel == nullptr)
        m_pDeckPanel = BuildButtonPanel("EditDeck", "edit_deck_button", &m_pEditButton);
    if (rules != nullptr && rules->ForceRandomisePowersSame)
        BuildLockedPowers();
    else if (m_pPowersPanel == nullptr &&
             (rules == nullptr || (rules->ForcedPowers.size() <= 2 && !rules->DisablePowers)))
        m_pPowersPanel = BuildButtonPanel("EditPowers", "edit_powers_button", &m_pPowersButton);
    if (m_pDeckPanel != nullptr && m_pPowersPanel != nullptr)
    {
        m_pDeckPanel->SetXY(kPanelsAt.x - kPanelSpread, kPanelsAt.y);
        m_pPowersPanel->SetXY(kPanelsAt.x + kPanelSpread, kPanelsAt.y);
    }
    PopPanels(true);

    // The editor rests as the deck strip; a dealt deck shows face down and cannot be switched.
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
    lobby->LoadWithData(m_pDeckScreen, data, -1.0f, 0);
}

CPoppingObject* CLobbyModule_EditDeck::BuildButtonPanel(const char* name, const char* cell, CSpriteButton** button)
{
    CGameSystemPointers* pointers = m_sData.pPointers;
    if (m_sData.pBottomPanel == nullptr || pointers == nullptr || m_sData.pLobbyScreen == nullptr)
        return nullptr;
    auto* panel = new CPoppingObject(pointers, POPPED_OUT, TRANSITION_TYPE(6), TRANSITION_TYPE(1), 0.2f);
    panel->SetXY(kPanelsAt.x, kPanelsAt.y);
    panel->SetParent(m_sData.pBottomPanel);
    CTextureManager* textures = pointers->m_pTextureManager;
    auto* made = new CSpriteButton(pointers->m_pInput, name, CVec2(0.0f, 0.0f),
                                   textures ? textures->GetSpriteInfoPtr("battle_cards", cell) : nullptr, true);
    made->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
    made->SetParent(panel);
    *button = made;
    return panel;
}

void CLobbyModule_EditDeck::BuildLockedPowers()
{
    CGameSystemPointers* pointers = m_sData.pPointers;
    if (!m_LockedSlots.empty() || m_sData.pBottomPanel == nullptr || pointers == nullptr)
        return;
    const SLobbyData& lobby = *m_sData.pLobbyData;
    CPowerFactory* powers = pointers->m_pPowerFactory;
    for (int slot = 0; slot < SLobbyData::kPowerSlots; ++slot)
    {
        auto* panel = new CPoppingObject(pointers, POPPED_OUT, TRANSITION_TYPE(6), TRANSITION_TYPE(1), 0.2f);
        // Over the deck buttons' row: on it the three would lie on the rule set's name or on READY.
        panel->SetXY(kPanelsAt.x, kPanelsAt.y - kLockedPowersRise);
        panel->SetParent(m_sData.pBottomPanel);
        const float x = static_cast<float>(slot - 1) * kLockedSlotSpacing;
        if (CSprite* recess = LobbyDrawing::AddSprite(m_sData, panel, "shared_sheet", "powers_recess", CVec2(x, 0.0f)))
            recess->SetScale(0.75f, 0.75f);
        // The slot keeps its name but cannot be pressed: the rules chose these powers.
        auto* button = new CColouredButton(pointers->m_pInput, "SetPowerSlot_" + std::to_string(slot), CVec2(x, 0.0f),
                                           CVec2(36.0f, 36.0f), false);
        button->SetParent(panel);
        button->SetDisabled(true);
        button->m_bVisible = false;
        const uint64_t power = lobby.GetPlayerPower(lobby.LocalPlayerIndex(), slot);
        const SPowerInfo* info = powers != nullptr && power != 0 ? powers->GetPowerInfo(power) : nullptr;
        if (info != nullptr)
        {
            const std::string greyed = info->Icon + "_greyed";
            const CVec2 at(x + 1.0f, 1.0f);
            CSprite* icon = LobbyDrawing::AddSprite(m_sData, panel, "shared_sheet", greyed.c_str(), at);
            if (icon == nullptr)
                icon = LobbyDrawing::AddSprite(m_sData, panel, "shared_sheet", info->Icon.c_str(), at);
            if (icon != nullptr)
                icon->SetScale(0.84f, 0.84f);
        }
        if (CSprite* padlock =
                LobbyDrawing::AddSprite(m_sData, panel, "shared_sheet", "padlock", CVec2(x + 9.0f, -9.0f)))
            padlock->SetScale(0.75f, 0.75f);
        m_LockedSlots.push_back(panel);
    }
}

void CLobbyModule_EditDeck::PopPanels(bool in)
{
    std::vector<CPoppingObject*> panels = m_LockedSlots;
    panels.push_back(m_pDeckPanel);
    panels.push_back(m_pPowersPanel);
    for (CPoppingObject* panel : panels)
    {
        if (panel == nullptr)
            continue;
        const ePoppingState state = panel->GetPoppingState();
        if (in && state != POPPED_IN && state != POPPING_IN)
            panel->PopIn();
        else if (!in && state != POPPED_OUT && state != POPPING_OUT)
            panel->PopOut();
    }
}

void CLobbyModule_EditDeck::EditPowers()
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    const int local = lobby.LocalPlayerIndex();
    CPowerFactory* powers = m_sData.pPointers != nullptr ? m_sData.pPointers->m_pPowerFactory : nullptr;
    if (lobby.GetPlayerReady(local) || powers == nullptr || m_sData.pLobbyScreen == nullptr)
        return;
    // The first slot as it stands now: the popup may have changed it since the lobby began.
    const uint64_t power = lobby.GetPlayerPower(local, 0);
    const SPowerInfo* info = power != 0 ? powers->GetPowerInfo(power) : nullptr;
    if (info == nullptr)
    {
        LOG_ERROR("CLobbyModule_EditDeck: the first power %llu has no definition",
                  static_cast<unsigned long long>(power));
        return;
    }
    m_sData.pLobbyScreen->ShowPowerSelectPopup(info->Category);
}

void CLobbyModule_EditDeck::Exit()
{
    if (m_pDeckScreen != nullptr)
        m_pDeckScreen->Close();
    m_pDeckScreen = nullptr;
    PopPanels(false);
    if (m_pReadyButton != nullptr)
        m_pReadyButton->SetInvisibleAndDisabled();
    CLobbyModule_Loadout::Exit();
}

void CLobbyModule_EditDeck::Process(const SGameTime& time)
{
    CLobbyModule_Loadout::Process(time);
    if (m_iStatus != STATUS_INTERACTIVE || (m_sData.pLobbyScreen != nullptr && m_sData.pLobbyScreen->IsLeaving()))
        return;
    if (m_pDeckScreen != nullptr)
        m_pDeckScreen->SetCountdownTime(static_cast<int>(std::ceil(GetTimeLeft())));
    const SLobbyData& lobby = *m_sData.pLobbyData;
    if (!lobby.GetPlayerReady(lobby.LocalPlayerIndex()))
        PopPanels(true);
}

void CLobbyModule_EditDeck::Input(const SGameTime& time)
{
    CLobbyModule_Loadout::Input(time);
    if (IsChatOpen())
        return;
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
    if (button != nullptr && button->GetName() == "EditPowers")
    {
        EditPowers();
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

void CLobbyModule_EditDeck::SetReady(int player, bool ready)
{
    CLobbyModule_Loadout::SetReady(player, ready);
    if (player != m_sData.pLobbyData->LocalPlayerIndex() || !ready)
        return;
    if (m_pDeckScreen != nullptr)
        m_pDeckScreen->HideEditOptions();
    PopPanels(false);
}
