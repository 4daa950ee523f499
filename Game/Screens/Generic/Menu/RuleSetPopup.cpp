#include "Game/Screens/Generic/Menu/RuleSetPopup.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kRulesSheet = "rules_popup";
constexpr const char* kRuleIconsSheet = "rule_icons";
constexpr const char* kRulesTextFont = "vudadure_20_black_stroke";
const CVec2 kRulesCardSize(187.0f, 230.0f);
constexpr const char* kTournamentRulesText =
    "AFTER FINAL ROUND PLAYER WITH MOST LIVES WINS, EXCLUDING LIVES OVER THE STARTING AMOUNT.";

// The close button, easier to hit than it looks.
class CRuleSetContinueButton : public CSpriteButton
{
public:
    CRuleSetContinueButton(CInput* input, const SSpriteInfo* frame)
        : CSpriteButton(input, "Continue", CVec2(), frame, false)
    {
        m_vHitScale = CVec2(1.5f, 1.5f);
    }
};

const SSpriteInfo* RuleSetFrame(CTextureManager* textures, const char* sheet, const std::string& name)
{
    return textures ? textures->GetSpriteInfoPtr(sheet, name) : nullptr;
}
} // namespace

CRuleSetPopup::CRuleSetPopup(CGameSystemPointers* pointers) : CPopupScreenBase("RuleSetPopup", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 150.0f;
}

CRuleSetPopup::~CRuleSetPopup()
{
    StopUsingAsset(CAssetBag::ASSET_TEXTURE, kRulesSheet);
}

CNineSlice* CRuleSetPopup::CreateCard(CTextureManager* textures, CVec2 size)
{
    auto frame = [textures](const char* name) { return RuleSetFrame(textures, "shared_sheet", name); };
    auto* card =
        new CNineSlice(frame("notes_corner_01"), frame("notes_top"), frame("notes_edge"), frame("notes_mid"), false);
    card->SetWH(size);
    card->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    card->SetFillInsets(CVec2(5.0f, 5.0f), CVec2(5.0f, 5.0f));
    card->SetNineSliceSprite(NINE_SLICE_RIGHT, frame("notes_edge"), CVec2(-1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                             SPRITE_ALIGNMENT_CENTRE);
    card->SetNineSliceSprite(NINE_SLICE_BOTTOM, frame("notes_bottom"), CVec2(1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                             SPRITE_ALIGNMENT_BOTTOM);
    card->SetNineSliceSprite(NINE_SLICE_BOTTOM_LEFT, frame("notes_corner_02"), CVec2(1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                             SPRITE_ALIGNMENT_BOTTOM);
    card->SetNineSliceSprite(NINE_SLICE_BOTTOM_RIGHT, frame("notes_corner_02"), CVec2(-1.0f, 1.0f),
                             SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    return card;
}

void CRuleSetPopup::Init(IScreenData* data)
{
    SRuleSetPopupInfo fallback;
    const auto* info = ReceivedData(data);
    if (!info)
    {
        LOG_ERROR("RuleSetPopup opened without its data");
        info = &fallback;
    }

    // The room and its rule set; a room the list does not hold plays the default rules.
    RoomInfo* room = nullptr;
    if (m_pGamePointers && m_pGamePointers->m_pRoomDataList)
        room = m_pGamePointers->m_pRoomDataList->GetInfo(info->roomName, false);
    RoomInfo defaultRoom;
    defaultRoom.name = info->roomName;
    defaultRoom.ruleSet = "Default";
    if (!room)
    {
        LOG_ERROR("RuleSetPopup: no room named %s", info->roomName.c_str());
        room = &defaultRoom;
    }
    const SRuleSetInfo* rules = m_pGamePointers && m_pGamePointers->m_pRuleSetDataList
                                    ? m_pGamePointers->m_pRuleSetDataList->GetInfo(room->ruleSet)
                                    : nullptr;
    m_sRuleSetKey = rules ? rules->GetNameAndVersionStr() : std::string();

    // The style.
    const bool club = room->IsClubRoom() && !info->tournament;

    // The popup, fonts and sheets.
    CPopupScreenBase::Init(data);
    for (const char* font : {"vudadure_20", "vudadure_30_grey_stroke", "vudadure_30_yellow_grey_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    if (club)
    {
        StartUsingAsset(CAssetBag::ASSET_FONT, "info_white_stroke");
        StartUsingAsset(CAssetBag::ASSET_FONT, "info_gold_stroke");
    }
    else
    {
        StartUsingAsset(CAssetBag::ASSET_FONT, kRulesTextFont);
    }
    for (const char* sheet : {PopupLayouts::kInGameSheet, kRulesSheet, kRuleIconsSheet, "lobby_screen"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);

    // The container.
    m_pContainer = new CBasePositionableObject();
    m_pContainer->SetWH(kRulesCardSize);
    m_pContainer->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
    m_pContainer->SetParent(m_pRoot.get());
    m_pContainer->SetY(12.0f);

    // The card: a blank page with an inset and banners for tournaments, else the room box.
    CBasePositionableObject* card = nullptr;
    CNineSlice* inset = nullptr;
    if (info->tournament)
    {
        CNineSlice* page = CreateCard(m_pTextureManager, CVec2(160.0f, 230.0f));
        page->SetY(-130.0f);
        page->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
        page->SetParent(m_pContainer);
        inset = UIHelpers::CreateInset(CVec2(0.0f, 45.0f), CVec2(149.0f, 180.0f), m_pTextureManager, kRulesSheet,
                                       "recess_blue");
        inset->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
        inset->SetParent(page);
        auto* banners = new CBasePositionableObject();
        banners->SetY(5.0f);
        banners->SetParent(page);
        const SSpriteInfo* banner = RuleSetFrame(m_pTextureManager, kRulesSheet, "timer_banner");
        auto* left = new CSprite(CVec2(), banner, false);
        const float w = left->GetW();
        left->SetX(-w);
        left->SetParent(banners);
        auto* right = new CSprite(CVec2(w, 0.0f), banner, false);
        right->SetScale(-1.0f, 1.0f);
        right->SetParent(banners);
        card = page;
    }
    else
    {
        card = PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, PopupLayouts::kInGameFolder,
                                          club ? "ingame_rule_box.json" : "ingame_rule_box_blue.json");
        card->SetParent(m_pContainer);
    }

    // The continue button in the container's top-right corner.
    const SSpriteInfo* closeFrame =
        RuleSetFrame(m_pTextureManager, kRuleIconsSheet, club ? "club_room_close" : "blue_close_icon");
    m_pContinueButton = new CRuleSetContinueButton(m_pInput, closeFrame);
    m_pContinueButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    // The container's children stand about its middle: its right edge is half its width out.
    const float halfW = m_pContainer->GetW() * 0.5f;
    m_pContinueButton->SetXY(std::round(halfW - m_pContinueButton->GetW() * 0.5f - 20.0f), -126.0f);
    m_pContinueButton->SetParent(m_pContainer);

    // The room's rules.
    room->CreateRoomCard(m_pGamePointers, m_pContainer, kRulesCardSize, info->inGameRules, info->tournament);

    // The tournament's deciding rule under the inset; container and card grow to hold it.
    if (info->tournament && inset)
    {
        auto* text =
            PopupLayouts::MakeText(FindFont(kRulesTextFont), kTournamentRulesText, CVec2(0.0f, card->GetH() - 2.0f),
                                   SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, card);
        text->SetWrap(1.1f * inset->GetW(), true);
        text->SetScale(0.9f, 0.9f);
        const float textH = text->GetH();
        m_pContainer->MoveY(-textH / 2.0f);
        m_pContainer->SetH(m_pContainer->GetSize().y + textH);
        card->SetH(card->GetSize().y + textH);
    }

    // The "Don't show again" box, its tick hidden while the popup will show again.
    if (info->allowDontShow)
    {
        m_pDontShowButton = new CColouredButton(m_pInput, "DontShowCheck", CVec2(), CVec2(140.0f, 30.0f), false);
        m_pDontShowButton->SetColour(255, 255, 255, 0, COLOURED_CORNER_ALL);
        m_pDontShowButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        const float buttonW = m_pDontShowButton->GetW();
        // Its quad runs right from its place; it sits in the container's lower right corner.
        m_pDontShowButton->SetXY(halfW - buttonW - 20.0f,
                                 m_pContainer->GetH() * 0.5f + (info->tournament ? 23.0f : -10.0f));
        m_pDontShowButton->SetParent(m_pContainer);
        PopupLayouts::MakeText(FindFont(kRulesTextFont), "Don't show again", CVec2(buttonW - 30.0f, 0.0f),
                               SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE, m_pDontShowButton);
        auto* box = new CSprite(CVec2(buttonW - 10.0f, 0.0f),
                                RuleSetFrame(m_pTextureManager, PopupLayouts::kInGameSheet, "check_box"), false);
        box->SetParent(m_pDontShowButton);
        m_pTick =
            new CSprite(CVec2(), RuleSetFrame(m_pTextureManager, PopupLayouts::kInGameSheet, "check_box_tick"), false);
        m_pTick->SetScale(0.6f, 0.6f);
        m_pTick->m_bVisible = !m_bShowAgain;
        m_pTick->SetParent(box);
    }

    // Touches begun before the popup reach nothing.
    if (m_pInput)
        m_pInput->ResetInput();
}

void CRuleSetPopup::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
}

void CRuleSetPopup::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return;
    if (m_pContinueButton && m_pContinueButton->ActOnKeyPress(SPECIAL_KEY_RETURN))
        return;
    InputAll(time);
}

void CRuleSetPopup::Draw()
{
    CPopupScreenBase::Draw();
}

void CRuleSetPopup::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (!button)
        return;
    if (button->GetName() == "Continue")
    {
        if (m_pInput)
            m_pInput->ResetInput();
        ChangeState(SUBSTATE_HIDING);
    }
    else if (button->GetName() == "DontShowCheck")
    {
        m_bShowAgain = !m_bShowAgain;
        if (m_pTick)
            m_pTick->m_bVisible = !m_bShowAgain;
    }
}

bool CRuleSetPopup::HandleBackButton()
{
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void CRuleSetPopup::Uninit()
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!m_bShowAgain && profile && !m_sRuleSetKey.empty())
    {
        profile->SetSeenRuleSet(m_sRuleSetKey, true);
        profile->Save(m_pFileIO, nullptr);
    }
    m_pContinueButton = nullptr;
    m_pDontShowButton = nullptr;
    m_pTick = nullptr;
    m_pContainer = nullptr;
    CPopupScreenBase::Uninit();
}

namespace
{
const CScreenRegistration kRuleSetInfoScreenRegistration("RuleSetInfoScreen", MakeScreen<CRuleSetPopup>);
} // namespace
