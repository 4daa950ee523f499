// The HUD's side of the battle-card hand: the pointer over the hand, and the card placement
// screen a card dragged off the hand opens.
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/UserInterface/BattleCards/CardHandHolder.h"
#include "Game/Screens/Generic/Game/BattleCardPlacementScreen.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Screens.h"

void CGameHudScreen::InputCardHand()
{
    CInput* input = m_pCardInput;
    if (m_pCardHand == nullptr || input == nullptr || IsCardPlacementOpen())
        return;
    const bool held = input->IsTouch(0, TOUCHSTATE_BEGAN | TOUCHSTATE_DOWN);
    const CVec2 point = input->GetPosition(0, held ? TOUCHTYPE_CURRENT : TOUCHTYPE_HOVER);
    const long slot = m_pCardHand->TrackPointer(point, held, input->IsTouch(0, TOUCHSTATE_BEGAN));
    if (slot >= 0)
    {
        m_bInputHandled = true;
        OpenCardPlacement(slot);
    }
}

bool CGameHudScreen::IsCardPlacementOpen()
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root->GetScreenRecursive("BattleCardPlacementScreen") != nullptr;
}

void CGameHudScreen::OpenCardPlacement(long slot)
{
    const SBattleCardInfo* card = m_pCardHand != nullptr ? m_pCardHand->GetBattleCardInfo(slot) : nullptr;
    if (card == nullptr)
        return;
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    CBaseScreen* gameScreen = root->GetScreen("GameScreen");
    if (gameScreen == nullptr)
    {
        LOG_ERROR("GameHudScreen: no GameScreen to hold the card placement");
        return;
    }

    BattleCardPlacementScreenData data;
    data.input = m_pCardInput;
    data.startPosition = m_pCardHand->GetCardGraphicXYConcat(slot);
    data.startAngle = m_pCardHand->GetCardAngle(slot);
    data.card = card;
    data.opponentGame = GetSideGame(1 - m_LocalSide);
    data.hand = m_pCardHand;
    data.handContainer = m_pCardHand->GetParent();
    data.slot = slot;
    data.localSide = m_LocalSide;
    for (int side = 0; side < 2; ++side)
    {
        const CGame* game = GetSideGame(side);
        const CMap* map = game != nullptr ? game->GetMap() : nullptr;
        data.playAreas[static_cast<size_t>(side)] = map != nullptr ? map->GetBounds() : m_PlayRect;
    }
    data.binPosition = GetCardBinPosition();

    CQuibsBaseScreen* screen =
        GetScreenForParadigm("BattleCardPlacementScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (screen == nullptr)
        return;
    m_pCardHand->DisableCards();
    m_pCardHand->LineOut();
    gameScreen->LoadWithData(screen, data, -2.5f, {});
}

CVec2 CGameHudScreen::GetCardBinPosition() const
{
    const int local = m_LocalSide == 1 ? 1 : 0;
    const CGame* game = GetSideGame(local);
    const CMap* map = game != nullptr ? game->GetMap() : nullptr;
    const RectStruct own = map != nullptr ? map->GetBounds() : m_PlayRect;
    const CBasePositionableObject* holder = m_pCardHand != nullptr ? m_pCardHand->GetParent() : nullptr;
    const float y = holder != nullptr ? holder->GetXY().y - 50.0f : own.maxY - 40.0f;
    return CVec2(local == 1 ? own.maxX - 24.0f : own.minX + 24.0f, y);
}
