#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardInformationPopupScreen.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/ParticleEmitterObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/StateObject.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/BattleCards/CardSparkles.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Screens.h"

using namespace CardPopupParts;

CardInformationPopupScreen::CardInformationPopupScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("CardInformationPopupScreen", pointers)
{
    m_fBackdropAlpha = 220.0f;
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CardInformationPopupScreen::~CardInformationPopupScreen() = default;

void CardInformationPopupScreen::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);
    // 1. Sheets and fonts.
    for (const char* sheet : {"battle_cards", "power_cards", "in_game_hud", "card_vornix_quibs", "lobby_screen"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    for (const char* font :
         {"vudadure_44", "vudadure_20", "vudadure_20_black_stroke", "vudadure_30_yellow_grey_stroke", "vudadure_36"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);

    // 2. The card.
    const auto* info = ReceivedData(data);
    if (!BR_ASSERT(info != nullptr && info->m_card != nullptr, "Bad screen data for CardInformationPopupScreen"))
        return;
    // The record is read here only: the card list may be built anew while the popup shows.
    const SBattleCardInfo& card = *info->m_card;
    m_powerUnlocked = info->m_powerUnlocked;

    // 3. The panel.
    m_layout = Layout(m_pGamePointers, kCardsFolder, "card_info_popup.json", m_pRoot.get());

    // 4. The title kept from the tower section, else the power section.
    if (const SBattleCardSection* tower = card.GetTowerSection())
        m_title = tower->m_sText;
    else if (const SBattleCardSection* power = card.GetPowerSection())
        m_title = power->m_sText;
    else
        BR_ASSERT(false, "Can't find a card section to get a name from");

    // 5. The contents.
    SetUpLayout(*m_layout, card);

    // 6. "Close" below the panel's left end: its left edge under the panel's, 25 points below it.
    // (Measured from the panel's corner, as the original art's origin was, the button would stand
    // off the window beside our panel.)
    CFlashingButton* close =
        FlashingButton(m_pGamePointers, this, "Close", kMainMenuFolder, "back_button.json", m_layout, CVec2());
    const float b = close->GetW();
    const float p = m_layout->GetW();
    const float h = m_layout->GetH();
    close->SetXY(std::round((b - p) / 2.0f), std::round(h / 2.0f + 25.0f));
    UIHelpers::FitLabelInButton(Text(m_pGamePointers, "vudadure_30_yellow_grey_stroke", "BACK", close,
                                     CVec2(25.0f, 5.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM));
}

void CardInformationPopupScreen::SetUpLayout(CBasePositionableObject& layout, const SBattleCardInfo& card)
{
    // 1. to 3. The card with its glow.
    auto* group = new CBasePositionableObject();
    group->SetXY(-86.0f, 0.0f);
    group->SetScale(0.85f, 0.85f);
    group->SetParent(&layout);
    GlowGroup(m_pGamePointers, "unlock_card_glow.json", group);
    m_cardItem = Card(m_pGamePointers, &card, eBCDS_Full, group);
    m_cardItem->SetScale(1.07f, 1.07f);

    // 4. Sparkles rising over the card, living a little longer than a card face's.
    m_sparkles.reset(
        CardSparkles::Make(m_pGamePointers ? m_pGamePointers->m_pTextureManager : nullptr, group, 0.85f, 0.6f));

    // 5. The description.
    m_description = Text(m_pGamePointers, "vudadure_20", card.m_sDescription, &layout, CVec2(-40.0f, -54.0f),
                         SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_description->SetWrap(170.0f, true);

    // 6. The set line and its badge.
    std::string setText = "Basic Set Card";
    std::string badgeSheet;
    std::string badge;
    bool showSetLine = true;
    if (card.m_iCardSet == eBattleCardSet_Veteran)
    {
        setText = "Veteran Set Card";
        badgeSheet = "lobby_screen";
        badge = "icon_veteran";
    }
    else if (card.m_iCardSet == eBattleCardSet_Power)
    {
        const SBattleCardSection* power = card.GetPowerSection();
        CPowerFactory* powers = m_pGamePointers ? m_pGamePointers->m_pPowerFactory : nullptr;
        const SPowerInfo* info = power != nullptr && powers != nullptr ? powers->GetPowerInfo(power->m_uType) : nullptr;
        if (BR_ASSERT(info != nullptr, "Power set without power info"))
        {
            const bool defensive = info->TargetingSide == 1;
            setText = defensive ? "Defensive Power Card" : "Offensive Power Card";
            badgeSheet = "battle_cards";
            badge = defensive ? "large_power_card_attack_defence" : "large_power_card_attack";
        }
        else
        {
            // Without its power there is no side to name: no set line.
            showSetLine = false;
        }
    }
    if (showSetLine)
    {
        m_setText = Text(m_pGamePointers, "vudadure_20_black_stroke", Upper(setText), &layout, CVec2(-40.0f, 40.0f),
                         SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        if (!badge.empty())
            Sprite(m_pGamePointers, badgeSheet, badge, &layout, CVec2(110.0f, 40.0f))->SetScale(0.9f, 0.9f);
    }

    // 7. The header of a power card just unlocked.
    if (card.GetPowerSection() != nullptr && m_powerUnlocked)
    {
        m_header = Text(m_pGamePointers, "vudadure_44", Upper("Power Card Unlocked"), &layout,
                        CVec2(0.0f, -(layout.GetH() * layout.GetScale().y + 30.0f)));
        Sprite(m_pGamePointers, "battle_cards", "large_power_card_attack_lightning", m_header, CVec2(-165.0f, 0.0f));
        Sprite(m_pGamePointers, "battle_cards", "large_power_card_attack_lightning", m_header, CVec2(165.0f, 0.0f));
    }
}

void CardInformationPopupScreen::Uninit()
{
    m_sparkles.reset();
    m_pendingButton = nullptr;
    m_cardItem = nullptr;
    m_description = m_setText = m_header = nullptr;
    CPopupScreenBase::Uninit();
}

void CardInformationPopupScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    if (CBaseButton* button = TakeButtonAfterFlash(m_pendingButton))
        HandleButton(*button);
    if (m_sparkles != nullptr)
        CardSparkles::Process(*m_sparkles, time.fDeltaTime);
}

void CardInformationPopupScreen::Draw()
{
    CPopupScreenBase::Draw();
    if (m_sparkles != nullptr)
        m_sparkles->Draw(true);
}

void CardInformationPopupScreen::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pendingButton != nullptr)
        return;
    InputAll(time);
}

bool CardInformationPopupScreen::HandleBackButton()
{
    if (m_pendingButton != nullptr)
        return false;
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void CardInformationPopupScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    RoutePress(button, m_pendingButton, m_pInput, [this](CBaseButton& pressed) { HandleButton(pressed); });
}

void CardInformationPopupScreen::HandleButton(CBaseButton& button)
{
    if (button.GetName() == "Close")
        ChangeState(SUBSTATE_HIDING);
}

namespace
{
const CScreenRegistration kCardInformationPopupScreenRegistration("CardInformationPopupScreen",
                                                                  MakeScreen<CardInformationPopupScreen>);
} // namespace
