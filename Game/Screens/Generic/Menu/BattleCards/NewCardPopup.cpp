#include "Game/Screens/Generic/Menu/BattleCards/NewCardPopup.h"

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/StateObject.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/ProgressBar.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Screens.h"

using namespace CardPopupParts;

CNewCardPopup::CNewCardPopup(CGameSystemPointers* pointers) : CPopupScreenBase("NewCardPopup", pointers)
{
    // Modal: a click on AWESOME! must not reach the menu beneath as the popup slides away.
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 220.0f;
}

CNewCardPopup::~CNewCardPopup() = default;

void CNewCardPopup::Init(IScreenData* data)
{
    // 1. The base, sheets and fonts.
    CPopupScreenBase::Init(data);
    for (const char* sheet : {"battle_cards", "power_cards", "in_game_hud", "card_vornix_quibs", "lobby_screen"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    for (const char* font : {"vudadure_30_yellow_grey_stroke", "vudadure_36", "vudadure_24"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    const auto* popup = ReceivedData(data);
    CBattleCardDataList* cards = m_pGamePointers ? m_pGamePointers->m_pBattleCardDataList : nullptr;
    m_card = popup != nullptr && cards != nullptr ? cards->GetInfo(popup->cardName, true) : nullptr;
    if (!BR_ASSERT(m_card != nullptr, "CNewCardPopup::Init() - no SNewCardPopupData provided"))
    {
        if (m_pScreenManager)
            m_pScreenManager->Unload(this);
        return;
    }

    // 2. The panel.
    CCompoundSprite* panel =
        Layout(m_pGamePointers, kCardsFolder, "unlock_popup.json", m_pRoot.get(), CVec2(0.0f, -10.0f));

    // 3. The card with its glow and flare.
    auto* group = new CBasePositionableObject();
    group->SetXY(-85.0f, -26.0f);
    group->SetParent(panel);
    GlowGroup(m_pGamePointers, "unlock_card_glow.json", group);
    CBattleCardDisplayItem* card = Card(m_pGamePointers, m_card, eBCDS_Full, group);
    card->SetScale(1.07f, 1.07f);
    m_flare = Layout(m_pGamePointers, kTowersFolder, "purchase_item_flare.json", card);
    m_flare->SetScale(0.5f, 0.5f);

    // 4. The title; 5. the wins (always complete: the popup follows an unlock).
    Text(m_pGamePointers, "vudadure_36", "CARD UNLOCKED!", panel, CVec2(45.0f, -70.0f));
    const bool promoted =
        BRManager::IsServerTimeAvailable() && cards->GetSpotlightCard(BRManager::GetTimeMS()) == m_card;
    const int required = CBattleCardDataList::GetCardRequiredWins(*m_card, promoted);
    m_winsText =
        Text(m_pGamePointers, "vudadure_36",
             StringHelper::Format("%s Wins\n%d/%d", CBattleCardDataList::GetCardUnlockRoomDisplayName(*m_card).c_str(),
                                  required, required),
             panel, CVec2(45.0f, -28.0f));
    m_winsText->SetWrap(200.0f, true);
    m_winsText->SetScale(0.75f, 0.75f);

    // 6. The full bar with the mini card at its end, and the club marker.
    auto* barGroup = new CBasePositionableObject();
    barGroup->SetXY(45.0f, 4.0f);
    barGroup->SetParent(panel);
    CCompoundSprite* background = Layout(m_pGamePointers, kCardsFolder, "large_progress_bar_empty.json", nullptr);
    CCompoundSprite* fill = Layout(m_pGamePointers, kCardsFolder, "large_progress_bar_full.json", nullptr);
    auto* bar = new CProgressBar(background->GetWH(), background, PROGRESS_BAR_CLIPPED, fill, PROGRESS_BAR_HORIZONTAL);
    bar->SetProgress(1.0f);
    bar->SetScale(1.0f, 1.1f);
    bar->SetParent(barGroup);
    CStateObject* glow = GlowGroup(m_pGamePointers, "large_progress_bar_glow.json", nullptr);
    glow->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    bar->AddForeground(PROGRESS_BAR_CLIPPED, glow);
    CBattleCardDisplayItem* mini = Card(m_pGamePointers, m_card, eBCDS_Mini, bar);
    mini->SetX(bar->GetHalfSize().x * bar->GetScale().x - mini->GetHalfSize().x * mini->GetScale().x + 5.0f);
    const CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    if (profile != nullptr && profile->HasCurrentClubRoomMembership() && !promoted)
    {
        m_clubMarker = Layout(m_pGamePointers, kCardsFolder, "card_50perc_marker_large.json", bar,
                              CVec2(-bar->GetHalfSize().x * bar->GetScale().x, 0.0f));
        m_clubMarker->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    }

    // 7. The hint; 8. the button.
    Text(m_pGamePointers, "vudadure_24", "Find in your collection", panel, CVec2(0.0f, 48.0f));
    CSpriteButton* ok =
        SpriteButton(m_pGamePointers, this, "OK", "lobby_screen", "unlock_button_small", panel, CVec2(0.0f, 75.0f));
    UIHelpers::FitLabelInButton(
        Text(m_pGamePointers, "vudadure_30_yellow_grey_stroke", "AWESOME!", ok, CVec2(0.0f, -5.0f)));
}

void CNewCardPopup::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    // The flare plays over and over while the popup shows.
    if (m_eSubState != SUBSTATE_SHOWN || m_flare == nullptr)
        return;
    CAnimationSystem* animation = m_flare->GetAnimationSystem();
    if (animation != nullptr && animation->GetPlayMode() == 0)
        animation->PlayOnce(true);
}

void CNewCardPopup::Input(const SGameTime& time)
{
    if (m_eSubState == SUBSTATE_SHOWN)
        InputAll(time);
}

bool CNewCardPopup::HandleBackButton()
{
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void CNewCardPopup::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button != nullptr && button->GetName() == "OK" && m_eSubState == SUBSTATE_SHOWN)
        HandleBackButton();
}

namespace
{
const CScreenRegistration kNewCardPopupRegistration("NewCardPopup", MakeScreen<CNewCardPopup>);
} // namespace
