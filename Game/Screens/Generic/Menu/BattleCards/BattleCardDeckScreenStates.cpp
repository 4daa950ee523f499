// The deck editor's sub-states: the intro, the lobby strip and its opening, editing, the focus
// card, the selection and its end, and closing; with the per-frame processing and input routing.
#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Events/ShowEarnEnergyEvent.h"
#include "Game/Events/ShowEarnMedallionsEvent.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Chat/CannedChatChoices.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardListItem.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreenParts.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardLockedPopupScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/PopupScreenBase.h"
#include "Game/Screens/Screens.h"

using namespace CardPopupParts;
using namespace BattleCardDeckScreenParts;

namespace
{
float LayoutWidth()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
}

float LayoutHeight()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
}
} // namespace

// --- Effects ---

void CBattleCardDeckScreen::StartDimFade(float from, float to, bool paused)
{
    if (m_pTransitions == nullptr)
        return;
    if (m_dimTransition != -1)
        m_pTransitions->DeleteTransition(m_dimTransition);
    m_dimTransition = m_pTransitions->CreateTransition(from, to, 0.1f, TRANSITION_QUAD_IN_OUT, 0, true);
    if (paused)
        m_pTransitions->Pause(m_dimTransition);
}

void CBattleCardDeckScreen::FollowDimFade(CColouredQuad* quad)
{
    if (quad == nullptr || m_dimTransition == -1 || m_pTransitions == nullptr)
        return;
    const float value = std::clamp(m_pTransitions->GetCurrentValue(m_dimTransition), 0.0f, 255.0f);
    quad->SetAlpha(static_cast<unsigned char>(value), COLOURED_CORNER_ALL);
}

void CBattleCardDeckScreen::ClipFollowsEditor()
{
    if (!m_data.m_inLobby || m_clip == nullptr || m_editorLayer == nullptr)
        return;
    // The clipping rectangle moves, not the node: the collection keeps its place and shows only
    // above the moving deck strip.
    m_clip->m_vClipPosition = CVec2(-(FullWidth() - LayoutWidth()) * 0.5f, m_editorLayer->GetY());
}

bool CBattleCardDeckScreen::IsChatOpen() const
{
    return m_data.m_cannedChat != nullptr && m_data.m_cannedChat->IsOpen();
}

// --- Sub-states ---

void CBattleCardDeckScreen::ChangeState(eSubState state)
{
    if (state == m_subState)
        return;
    const eSubState previous = m_subState;
    m_subState = state;
    const float w = LayoutWidth();
    const float h = LayoutHeight();
    switch (state)
    {
    case eSS_ReShow:
        CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(false, 0, 0));
        m_collection->RefreshCardLocks();
        UpdateCollectionText();
        [[fallthrough]];
    case eSS_Intro:
    {
        m_leftAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(), 0.2f, nullptr);
        m_rightAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(), 0.2f, nullptr);
        m_editorAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(0.0f, m_data.m_inLobby ? h * 0.5f : 0.0f), 0.2f,
                                             nullptr);
        int animated = 0;
        const auto& items = m_collection->GetItems();
        for (size_t i = 0; i < items.size(); ++i)
        {
            auto* item = dynamic_cast<CBattleCardListItem*>(items[i]);
            CBasePositionableObject* card = item != nullptr ? item->GetCard() : nullptr;
            if (card == nullptr)
                continue;
            if (!item->IsInListArea() || m_data.m_inLobby)
            {
                card->SetXY(0.0f, 0.0f);
                continue;
            }
            CBattleCardAnimator& animator = item->GetAnimator();
            animator.ClearAnimations();
            const float wait = 0.2f + 0.025f * static_cast<float>(i);
            animator.AddDelay(eBCT_Position, wait, nullptr);
            animator.AddPresetAnimation(eBCAT_MoveTo, CVec2(), 0.2f, nullptr);
            if (state == eSS_ReShow)
            {
                const CBattleCardDisplayItem* shown = item->GetCardItem();
                CBattleCardDisplayItem* fresh = m_collection->CreateCard(shown != nullptr ? shown->GetCard() : nullptr);
                fresh->SetScale(0.0f, 0.0f);
                animator.AddDelay(eBCT_Scale, wait + 0.2f, nullptr);
                animator.AddPresetAnimation(eBCAT_FlipIn, CVec2(1.0f, 1.0f), 0.2f, fresh);
            }
            ++animated;
        }
        m_inputBlock = animated == 0 ? 0.4f : std::max(0.2f, 0.4f + 0.025f * static_cast<float>(animated - 1));
        break;
    }
    case eSS_LobbyStrip:
        SetScreenProperty(SCREEN_BLOCKS_INPUT, false);
        m_restState = eSS_LobbyStrip;
        break;
    case eSS_OpenEditor:
        m_editorAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(), 0.2f, nullptr);
        m_lobbyAnimator->AddDelay(eBCT_Position, 0.2f, nullptr);
        m_lobbyAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(), 0.2f, nullptr);
        m_inputBlock = 0.4f;
        SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
        m_lobbyObjectsPop->PopOut(0.0f);
        m_editButtonsPop->PopIn(0.2f);
        StartDimFade(200.0f, 0.0f, false);
        m_stripAnimator->AddDelay(eBCT_Position, 0.2f, nullptr);
        m_stripAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(w * 0.5f, 80.0f), 0.2f, nullptr);
        for (CBaseButton* button : m_buttons)
            button->SetDisabled(false);
        break;
    case eSS_Editing:
        m_restState = eSS_Editing;
        break;
    case eSS_FocusCard:
        SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
        StartDimFade(0.0f, 200.0f, false);
        break;
    case eSS_CloseFocus:
        m_focus->SetHold(-1.0f);
        StartDimFade(200.0f, 0.0f, false);
        break;
    case eSS_CardSelected:
        m_focus->Reset();
        m_focusDim->SetAlpha(0, COLOURED_CORNER_ALL);
        if (previous == eSS_FocusCard || previous == eSS_CloseFocus)
        {
            m_deckDim->SetAlpha(200, COLOURED_CORNER_ALL);
            if (m_dimTransition != -1 && m_pTransitions)
                m_pTransitions->DeleteTransition(m_dimTransition);
            m_dimTransition = -1;
        }
        break;
    case eSS_Deselect:
        if (m_selectedAnimator->GetCard() != nullptr)
            m_selectedAnimator->AddPresetAnimation(eBCAT_ScaleTo, CVec2(1.0f, 1.0f), 0.1f, nullptr);
        StartDimFade(200.0f, 0.0f, true);
        m_inputBlock = 0.1f;
        break;
    case eSS_CloseEditor:
        m_editorAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(0.0f, h * 0.5f), 0.2f, nullptr);
        if (m_lobbyLayer != nullptr)
            m_lobbyAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(0.0f, h), 0.2f, nullptr);
        m_inputBlock = 0.2f;
        m_editButtonsPop->PopOut(0.0f);
        m_lobbyObjectsPop->PopIn(0.2f);
        StartDimFade(0.0f, 200.0f, false);
        m_collectionDim->m_bVisible = true;
        m_stripAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(w * 0.5f, 10.0f), 0.2f, nullptr);
        for (CBaseButton* button : m_buttons)
            button->SetDisabled(true);
        break;
    case eSS_Closing:
    {
        const float hold = m_data.m_inLobby ? 0.0f : 0.7f;
        for (CBattleCardAnimator* animator : {m_editorAnimator.get(), m_leftAnimator.get(), m_rightAnimator.get()})
            animator->AddDelay(eBCT_Position, hold, nullptr);
        m_editorAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(0.0f, m_data.m_inLobby ? h : -h), 0.2f, nullptr);
        m_leftAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(-w, 0.0f), 0.2f, nullptr);
        m_rightAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(w, 0.0f), 0.2f, nullptr);
        m_inputBlock = hold + 0.2f;
        if (m_data.m_inLobby)
            break;
        // The cards on screen turn to their backs and fall.
        for (CUIListItem* cell : m_collection->GetItems())
        {
            auto* item = dynamic_cast<CBattleCardListItem*>(cell);
            const CBattleCardDisplayItem* shown = item != nullptr ? item->GetCardItem() : nullptr;
            if (shown == nullptr || !item->IsInListArea())
                continue;
            const CVec2 at = item->GetXY();
            const float distance = std::hypot(at.x, at.y - h) / std::max(w, 1.0f);
            const float d = 0.25f * std::clamp(distance, 0.0f, 1.0f);
            CBattleCardAnimator& animator = item->GetAnimator();
            animator.ClearAnimations();
            animator.AddDelay(eBCT_Scale, d, nullptr);
            animator.AddPresetAnimation(eBCAT_Flip, CVec2(1.0f, 1.0f), 0.2f,
                                        Card(m_pGamePointers, shown->GetCard(), eBCDS_Full, nullptr, CVec2(), true));
            animator.AddDelay(eBCT_Position, d + 0.25f, nullptr);
            animator.AddPresetAnimation(eBCAT_MoveTo, CVec2(0.0f, 1.6f * h), 0.4f, nullptr);
            m_inputBlock = std::max(m_inputBlock, d + 0.5f);
        }
        break;
    }
    default:
        break;
    }
    UpdateScrollerEnabled();
}

void CBattleCardDeckScreen::UpdateScrollerEnabled()
{
    if (m_collection == nullptr || m_collectionScroller == nullptr)
        return;
    if (m_collection->GetContentsWH().y <= LayoutHeight() - 105.0f)
    {
        m_collection->UpdateLayout();
        m_collectionScroller->SetScroll(CVec2(0.0f, 110.0f));
        m_collectionScroller->ApplyScrollRestrictions(m_collection, true);
        m_collectionScroller->ApplyControllerEffects(m_collection);
        m_collectionScroller->SetEnabled(false);
        return;
    }
    m_collectionScroller->SetEnabled(m_subState == eSS_Editing ||
                                     (m_subState == eSS_CardSelected && m_selectedList == m_deckList));
}

// --- Per frame ---

void CBattleCardDeckScreen::Process(const SGameTime& time)
{
    m_frameTime = time.fDeltaTime;
    // 1. and 2. The base; a flashing button acts once its flash is over.
    CQuibsBaseScreen::Process(time);
    if (m_pendingButton != nullptr)
    {
        auto* flashing = dynamic_cast<CFlashingButton*>(m_pendingButton);
        if (flashing == nullptr || !flashing->IsFlashing())
        {
            CBaseButton* button = m_pendingButton;
            m_pendingButton = nullptr;
            HandleButton(button);
        }
    }
    // 3. The input block runs out; a press made during it does not fire afterwards.
    if (m_inputBlock > 0.0f)
    {
        m_inputBlock -= time.fDeltaTime;
        if (m_inputBlock <= 0.0f && m_pInput)
            m_pInput->ResetInput();
    }
    // 4. The burst hides when it has played.
    if (m_placeBurst != nullptr && m_placeBurst->m_bVisible)
    {
        const CAnimationSystem* animation = m_placeBurst->GetAnimationSystem();
        if (animation == nullptr || animation->GetTime() >= animation->GetLength())
            m_placeBurst->m_bVisible = false;
    }
    // 5. The scene and the animators.
    m_root.Process_r(time);
    m_overlayLayer.Process_r(time);
    for (CBattleCardAnimator* animator :
         {m_editorAnimator.get(), m_leftAnimator.get(), m_rightAnimator.get(), &m_focus->GetAnimator(),
          m_selectedAnimator.get(), m_flyAnimator.get(), m_lobbyAnimator.get(), m_stripAnimator.get()})
        animator->Process();

    const bool sidesIdle = !m_editorAnimator->IsAnimating() && !m_leftAnimator->IsAnimating() &&
                           !m_rightAnimator->IsAnimating() && m_inputBlock <= 0.0f;
    const bool fadeEnded = m_dimTransition == -1 || (m_pTransitions && m_pTransitions->IsEnded(m_dimTransition));
    const auto endFade = [this]()
    {
        if (m_dimTransition != -1 && m_pTransitions && m_pTransitions->IsEnded(m_dimTransition))
        {
            m_pTransitions->DeleteTransition(m_dimTransition);
            m_dimTransition = -1;
        }
    };

    // 6. By sub-state.
    switch (m_subState)
    {
    case eSS_Intro:
    case eSS_ReShow:
        ClipFollowsEditor();
        if (sidesIdle)
        {
            if (m_data.m_inLobby)
                ChangeState(eSS_LobbyStrip);
            else
            {
                m_subState = m_restState = eSS_Editing;
                UpdateScrollerEnabled();
            }
        }
        break;
    case eSS_OpenEditor:
        FollowDimFade(m_collectionDim);
        endFade();
        ClipFollowsEditor();
        if (!m_editorAnimator->IsAnimating() && m_inputBlock <= 0.0f && m_dimTransition == -1)
        {
            m_subState = m_restState = eSS_Editing;
            m_collectionDim->m_bVisible = false;
            UpdateScrollerEnabled();
        }
        break;
    case eSS_FocusCard:
        FollowDimFade(m_focusDim);
        endFade();
        break;
    case eSS_CloseFocus:
        FollowDimFade(m_focusDim);
        endFade();
        if (!m_focus->GetAnimator().IsAnimating() && m_dimTransition == -1)
        {
            m_focus->Drop();
            ChangeState(m_restState);
        }
        break;
    case eSS_CardSelected:
        FollowDimFade(m_collectionDim);
        FollowDimFade(m_deckDim);
        endFade();
        break;
    case eSS_Deselect:
    {
        if (m_hintText != nullptr)
        {
            m_hintText->m_bVisible = false;
            m_hintText->SetParent(&m_root);
        }
        m_infoButton.reset();
        if (!m_flyAnimator->IsAnimating() && m_dimTransition != -1 && m_pTransitions &&
            m_pTransitions->IsPaused(m_dimTransition))
            m_pTransitions->UnPause(m_dimTransition);
        if (m_burstDelay >= 0.0f)
        {
            m_burstDelay -= time.fDeltaTime;
            if (m_burstDelay < 0.0f)
            {
                m_burstDelay = -1.0f;
                if (m_placeBurst != nullptr)
                {
                    m_placeBurst->m_bVisible = true;
                    m_placeBurst->SetTime(0.0f);
                    if (CAnimationSystem* animation = m_placeBurst->GetAnimationSystem())
                        animation->PlayOnce(true);
                }
            }
        }
        FollowDimFade(m_collectionDim);
        FollowDimFade(m_deckDim);
        if (!m_selectedAnimator->IsAnimating() && !m_flyAnimator->IsAnimating() && fadeEnded)
        {
            m_rightAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(), 0.2f, nullptr);
            m_leftAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(), 0.2f, nullptr);
            m_selectedAnimator->SwapCard(nullptr);
            m_flyAnimator->SwapCard(nullptr);
            m_collectionDim->m_bVisible = m_restState == eSS_LobbyStrip;
            m_deckDim->m_bVisible = false;
            m_selectedCard = nullptr;
            m_selectedList = nullptr;
            if (CPlayerProfileV1* profile = Profile(); profile != nullptr && m_shownDeck >= 0)
                m_collection->ChangeCurrentDeck(profile->GetDeck(m_shownDeck));
            if (m_dimTransition != -1 && m_pTransitions)
                m_pTransitions->DeleteTransition(m_dimTransition);
            m_dimTransition = -1;
            m_subState = m_restState = eSS_Editing;
            UpdateScrollerEnabled();
        }
        break;
    }
    case eSS_CloseEditor:
        FollowDimFade(m_collectionDim);
        endFade();
        ClipFollowsEditor();
        if (!m_editorAnimator->IsAnimating() && m_inputBlock <= 0.0f && m_dimTransition == -1)
            ChangeState(eSS_LobbyStrip);
        break;
    case eSS_Closing:
        ClipFollowsEditor();
        if (sidesIdle)
        {
            // 1. Into another screen, which takes this one's place until it returns.
            if (!m_sPendingScreenName.empty())
            {
                IScreenData* data = m_pPendingScreenData.get();
                CBaseScreen* parent = GetParent() != nullptr ? GetParent() : this;
                const std::string name = m_sPendingScreenName;
                m_sPendingScreenName.clear();
                if (CQuibsBaseScreen* screen =
                        GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
                {
                    parent->Load(screen, data, 0.0f, 0);
                    m_popupData = std::move(m_pPendingScreenData);
                }
                m_pPendingScreenData.reset();
                m_subState = eSS_Hidden;
                UpdateScrollerEnabled();
                CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
                break;
            }
            // 2. Back to the menu (or the lobby), then away.
            if (m_data.m_returnScreen == "MainMenuScreen")
            {
                CBaseScreen* root = this;
                while (root->GetParent() != nullptr)
                    root = root->GetParent();
                auto* menu = dynamic_cast<CMainMenuScreen*>(root);
                if (menu == nullptr)
                    menu = dynamic_cast<CMainMenuScreen*>(root->GetScreenRecursive("MainMenuScreen"));
                if (menu != nullptr)
                {
                    menu->m_sPendingHitButton = m_data.m_returnPlayMode;
                    if (!m_data.m_returnPlayMode.empty())
                    {
                        menu->ChangeState(CMainMenuScreen::eMM_OpenPendingScreen);
                        CEventManager::SendEvent(m_pEventManager,
                                                 std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
                    }
                    else
                    {
                        menu->ChangeState(CMainMenuScreen::eMM_ReturnToMenu);
                        CEventManager::SendEvent(m_pEventManager,
                                                 std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
                        CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowEarnMedallionsEvent>());
                        CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowEarnEnergyEvent>());
                    }
                }
            }
            m_subState = eSS_Hidden;
            if (m_pScreenManager)
                m_pScreenManager->Unload(this);
        }
        break;
    default:
        break;
    }
}

void CBattleCardDeckScreen::Input(const SGameTime& time)
{
    if (m_subState >= eSS_Editing && (m_purchaseOverlay == nullptr || !m_purchaseOverlay->m_bVisible))
        HandleInput(time);
}

void CBattleCardDeckScreen::HandleInput(const SGameTime& time)
{
    m_frameTime = time.fDeltaTime;
    // 1. Only the resting and editing sub-states.
    m_hovering = false;
    if (m_subState < eSS_LobbyStrip || m_subState > eSS_CardSelected)
        return;
    // 2. Blocks.
    if (IsChatOpen() || m_pendingButton != nullptr || m_inputBlock > 0.0f)
        return;
    if (m_lastAnimatedSlot != nullptr)
    {
        if (m_lastAnimatedSlot->IsAnimating())
            return;
        m_lastAnimatedSlot = nullptr;
    }
    // 3. The buttons.
    if (m_subState == eSS_LobbyStrip || m_subState == eSS_Editing)
        InputAll(time);
    else if (m_subState == eSS_CardSelected)
    {
        if (m_backButton != nullptr)
            m_backButton->Input(time);
        if (m_infoButton != nullptr)
            m_infoButton->Input(time);
    }
    // 4. The lists.
    m_deckList->Input(time, true);
    if (m_focus->GetHold() <= 0.0f && m_subState > eSS_OpenEditor)
        m_collection->Input(time, true);
    // 5. and 6. Released touches and a pointer that left the deck.
    if (m_pInput != nullptr && !m_pInput->IsTouch(0, TOUCHSTATE_BEGAN | TOUCHSTATE_DOWN))
    {
        m_focus->SetHold(0.0f);
        SetTouchedCard(nullptr);
    }
    if (m_pInput != nullptr && m_pInput->PrimaryInputIsMouse() && !m_hovering)
    {
        m_hoverTime = 0.0f;
        m_hoverCard = nullptr;
        if (m_subState == eSS_FocusCard)
        {
            m_focus->ShrinkOut(0.0f);
            ChangeState(eSS_CloseFocus);
        }
    }
}

// --- Touches, hovering and the focus card ---

void CBattleCardDeckScreen::SetTouchedCard(CUIListItem* item)
{
    auto* candidate = dynamic_cast<CBattleCardListItem*>(item);
    const bool dragging = m_collectionScroller != nullptr && m_collectionScroller->GetVelocity() != CVec2();
    if (candidate != nullptr && (dragging || candidate->GetAnimator().IsSwapping() || candidate->GetCard() == nullptr ||
                                 (m_subState == eSS_CardSelected && candidate->GetList() == m_selectedList)))
        candidate = nullptr;
    m_focus->SetTouched(candidate);
}

void CBattleCardDeckScreen::UIListTouchDown(CUIList* list, int index)
{
    if (list == nullptr)
        return;
    const CVec2 pointer = m_pInput ? m_pInput->GetPosition(0, TOUCHTYPE_START) : CVec2();
    if (list == m_collection && pointer.y < 105.0f)
    {
        SetTouchedCard(nullptr);
        return;
    }
    CUIListItem* hit = list->GetItem(index);
    if (hit != nullptr && !hit->HitTest(pointer))
        hit = nullptr;
    SetTouchedCard(hit);
    if (hit != nullptr && m_focus->GetTouched() != nullptr && m_selectedCard == nullptr && list == m_deckList)
    {
        if (m_pInput != nullptr && m_pInput->PrimaryInputIsMouse())
            UIListHover(list, index);
        else
            m_focus->SetHold(0.0f);
    }
}

void CBattleCardDeckScreen::UIListTouch(CUIList* list, int index)
{
    if (list == nullptr)
        return;
    const CVec2 pointer = m_pInput ? m_pInput->GetPosition(0, TOUCHTYPE_CURRENT) : CVec2();
    CUIListItem* hit = list->GetItem(index);
    if (hit != nullptr && !hit->HitTest(pointer))
        hit = nullptr;
    SetTouchedCard(hit);
    CBattleCardListItem* touchedCard = m_focus->GetTouched();
    if (list != m_deckList || touchedCard == nullptr ||
        !(m_subState == eSS_LobbyStrip || m_subState == eSS_Editing || m_subState == eSS_FocusCard))
        return;
    if (m_pInput != nullptr && m_pInput->PrimaryInputIsMouse())
    {
        UIListHover(list, index);
        return;
    }
    if (m_subState != eSS_FocusCard && m_focus->GetHold() <= 0.5f)
    {
        m_focus->AddHold(m_frameTime);
        if (m_focus->GetHold() <= 0.5f)
            return;
    }
    const CBattleCardDisplayItem* touched = touchedCard->GetCardItem();
    if (touched != nullptr && touched->GetCard() != nullptr && m_focus->ShowsCard(touched->GetCard()->m_sName))
        return;
    SetFocusCard(touchedCard);
}

void CBattleCardDeckScreen::UIListTouchUp(CUIList* list, int index)
{
    if (list == m_deckList && m_pInput != nullptr && m_pInput->PrimaryInputIsMouse())
    {
        UIListClick(list, index);
        return;
    }
    SetTouchedCard(nullptr);
    if (m_subState == eSS_FocusCard)
    {
        m_focus->ShrinkOut(0.2f);
        ChangeState(eSS_CloseFocus);
    }
}

void CBattleCardDeckScreen::UIListHover(CUIList* list, int index)
{
    if (list != m_deckList || list == nullptr)
        return;
    auto* item = dynamic_cast<CBattleCardListItem*>(list->GetItem(index));
    if (item == nullptr || item->GetCardItem() == nullptr ||
        !(m_subState == eSS_LobbyStrip || m_subState == eSS_Editing || m_subState == eSS_FocusCard))
        return;
    m_hovering = true;
    if (m_hoverCard == nullptr)
    {
        m_hoverTime = 0.0f;
        m_hoverCard = item;
        return;
    }
    // The time goes on from one deck card to the next; a frame without a hover resets it.
    m_hoverTime += m_frameTime;
    m_hoverCard = item;
    if (m_hoverTime <= 0.5f)
        return;
    const SBattleCardInfo* hovered = item->GetCardItem()->GetCard();
    if (hovered != nullptr && m_focus->ShowsCard(hovered->m_sName))
        return;
    SetFocusCard(item);
}

void CBattleCardDeckScreen::SetFocusCard(CBattleCardListItem* item)
{
    const CBattleCardDisplayItem* deckCard = item != nullptr ? item->GetCardItem() : nullptr;
    if (deckCard == nullptr || deckCard->GetCard() == nullptr)
        return;
    // The target: the deck card's place, moved inward for the end slots.
    item->UpdateTransform_r();
    CVec2 target = item->GetXYConcat();
    const int slot = item->GetIndex();
    if (slot == 0)
        target.x += item->GetW();
    else if (slot == CPlayerProfileV1::c_iDeckSize - 1)
        target.x -= item->GetW();
    const bool collapsed = m_data.m_inLobby && m_restState == eSS_LobbyStrip;
    const auto largeY = [deckCard, collapsed](const CBattleCardDisplayItem& large)
    {
        const float offset = large.GetH() * large.GetScale().y + deckCard->GetH() * deckCard->GetScale().y + 5.0f;
        return collapsed ? -offset - 10.0f : -offset;
    };
    if (m_focus->Show(*deckCard->GetCard(), target, item->GetXYConcat(), m_overlayLayer, largeY))
        ChangeState(eSS_FocusCard);
}

void CBattleCardDeckScreen::ShowCardInfo(const SBattleCardInfo& card)
{
    CBattleCardDataList* list = CardList();
    bool promoted = false;
    if (BRManager::IsServerTimeAvailable() && list != nullptr)
    {
        const int64_t now = BRManager::GetTimeMS();
        promoted = list->GetSpotlightCard(now) == &card ||
                   (!list->GetNextSpotlightCardIsMystery(now) && list->GetNextSpotlightCard(now) == &card);
    }
    if (promoted)
    {
        OpenScreen(m_pGamePointers, this, "CardPromotionPopup", nullptr, -10.0f);
        return;
    }
    auto data = std::make_unique<CardLockedPopupScreenData>();
    data->card = &card;
    data->collection = m_collection;
    OpenScreen(m_pGamePointers, this, "CardLockedPopupScreen", data.get(), -10.0f);
    m_popupData = std::move(data);
}

// --- Closing ---

void CBattleCardDeckScreen::Close()
{
    ChangeState(eSS_Closing);
    for (CBaseScreen* child : m_children)
    {
        auto* locked = dynamic_cast<CardLockedPopupScreen*>(child);
        if (locked != nullptr && locked->GetSubState() == SUBSTATE_SHOWN)
            locked->ChangeState(SUBSTATE_HIDING);
    }
}

bool CBattleCardDeckScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    if (m_subState != eSS_Editing || m_pendingButton != nullptr || m_inputBlock > 0.0f)
        return false;
    m_sPendingScreenName = name;
    m_pPendingScreenData.reset(data);
    Close();
    return true;
}

void CBattleCardDeckScreen::CloseToMenu()
{
    m_data.m_returnScreen = "MainMenuScreen";
    Close();
}

bool CBattleCardDeckScreen::ReShow()
{
    UpdateCollectionText();
    ChangeState(eSS_ReShow);
    return true;
}

bool CBattleCardDeckScreen::HandleBackButton()
{
    bool childOpen = false;
    for (CBaseScreen* child : m_children)
    {
        const eScreenState state = child->GetState();
        childOpen =
            childOpen || state == SCREEN_INITIALISING || state == SCREEN_RUNNING || state == SCREEN_WAITING_FOR_ASSETS;
    }
    if (childOpen || m_pendingButton != nullptr || m_inputBlock > 0.0f)
        return false;
    if (m_selectedCard != nullptr && (m_subState == eSS_Editing || m_subState == eSS_CardSelected))
    {
        ChangeState(eSS_Deselect);
        return true;
    }
    if (m_selectedCard == nullptr && m_subState == eSS_Editing)
    {
        if (m_data.m_inLobby)
            ChangeState(eSS_CloseEditor);
        else
            CloseToMenu();
    }
    return false;
}
