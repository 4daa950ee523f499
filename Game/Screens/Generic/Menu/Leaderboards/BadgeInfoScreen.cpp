#include "Game/Screens/Generic/Menu/Leaderboards/BadgeInfoScreen.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/Badges/Badges.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Deck.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kBadgeCardFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kBadgeRankFont = "vudadure_24";
constexpr float kBadgeCardStep = 210.0f;

float BadgeInfoW()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
}
float BadgeInfoH()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
}
} // namespace

CBadgeInfoScreen::CBadgeInfoScreen(CGameSystemPointers* pointers) : CRootedScreen("BadgeInfoScreen", pointers) {}

CBadgeInfoScreen::~CBadgeInfoScreen()
{
    if (m_pTransitions != nullptr && m_iSlide >= 0)
        m_pTransitions->DeleteTransition(m_iSlide);
    m_Root.DeleteChildren();
}

const CWeeklyAwardsDataList* CBadgeInfoScreen::GetAwardList() const
{
    if (m_pOwnAwards)
        return m_pOwnAwards.get();
    if (m_pGamePointers == nullptr || m_eType < 0 || m_eType >= NLeaderboard::EType::kCount)
        return nullptr;
    return m_pGamePointers->m_pWeeklyAwards[m_eType];
}

void CBadgeInfoScreen::Init(IScreenData* data)
{
    // 1. Base and the board.
    CQuibsBaseScreen::Init(data);
    if (auto* info = ReceivedData(data))
        m_eType = info->type;

    // 2. This week's bands as the profile kept them, else the game's own list.
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr)
    {
        auto own = std::make_unique<CWeeklyAwardsDataList>();
        const std::string text = profile->GetCurrentWeeklyRewards(m_eType);
        if (!text.empty() && own->LoadFromAwardString(text))
            m_pOwnAwards = std::move(own);
        // 3. The achievements that follow badges won.
        if (m_pGamePointers->m_pAchievementInterface != nullptr)
            profile->TestAchievementProgress(m_pGamePointers->m_pAchievementInterface, nullptr);
    }

    // 4. Assets.
    for (const char* font : {kBadgeRankFont, kBadgeCardFont, NBadges::LABEL_FONT})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"shared_sheet", "lobby_screen"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, NBadges::GetBadgeTexture(NBadges::BADGE_DISPLAY_LARGE));
    if (m_eType == NLeaderboard::EType::REGION)
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, "championship_flags");

    // 5. Resizes re-anchor the back button.
    if (m_pEventManager != nullptr)
        CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);

    // 6. The deck of cards.
    m_pListNode = m_Root.AddChild(std::make_unique<CBasePositionableObject>());
    CreateList();
    m_pDeck->SetXY(std::round(BadgeInfoW() / 2.0f), std::round(BadgeInfoH() / 2.0f - 15.0f));

    // 7.-9. The back button, sliding in from the left.
    m_pButtonNode = m_Root.AddChild(std::make_unique<CBasePositionableObject>());
    PopupLayouts::SBackButton look;
    look.textures = m_pTextureManager;
    look.input = m_pInput;
    look.delegate = this;
    look.font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBadgeCardFont) : nullptr;
    CFlashingButton* back = PopupLayouts::MakeBackButton(look);
    m_pButtonNode->AddChild(back);
    m_pBackButton = back;
    PlaceBackButton();

    // 10. The slide, paused until the screen shows.
    if (m_pTransitions != nullptr)
    {
        m_iSlide =
            m_pTransitions->CreateTransition(0.0f, 1.0f, TRANSITION_STEP_TIME, 0.3f, TRANSITION_QUAD_IN_OUT, 0, true);
        m_pTransitions->Pause(m_iSlide);
    }
}

void CBadgeInfoScreen::PlaceBackButton()
{
    auto* back = dynamic_cast<CBasePositionableObject*>(m_pBackButton);
    if (back == nullptr)
        return;
    back->SetXY(std::round(back->GetW() * back->GetScale().x / 2.0f + 5.0f),
                std::round(BadgeInfoH() - back->GetH() * back->GetScale().y / 2.0f - 2.0f));
}

void CBadgeInfoScreen::CreateList()
{
    // 1.-4. A deck the width of the screen, snapping to whole cards.
    m_pDeck = m_pListNode->AddChild(std::make_unique<CDeck>(m_pGamePointers, CVec2(), CVec2(BadgeInfoW(), 200.0f)));
    m_pDeck->m_vStep = CVec2(kBadgeCardStep, 0.0f);
    m_pDeck->m_fStepLength = kBadgeCardStep;
    m_pDeck->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, 0.0f, 0.5f);
    m_pDeck->m_bSnapToItems = true;
    m_pDeck->SetEnableInput(true);

    // 5.-6. One card per band.
    if (const CWeeklyAwardsDataList* list = GetAwardList())
    {
        for (size_t i = 0; i < list->GetCount(); ++i)
        {
            const SWeeklyAwardInfo* band = list->GetInfoAt(i);
            auto* item = new CBaseScrollerItem();
            CBasePositionableObject* card = CreateCard(i, band->medallions, band->tokens);
            item->AddChild(card);
            item->SetScale(1.1f, 1.1f);
            m_pDeck->AddItem(item);
        }
    }
    // 7. From the first card.
    m_pDeck->SetScroll(0.0f);
    m_pDeck->AddDelegate(this);
}

CBadgeInfoScreen::SCardTexts CBadgeInfoScreen::CardTexts(size_t index) const
{
    SCardTexts texts;
    const CWeeklyAwardsDataList* list = GetAwardList();
    const SWeeklyAwardInfo* band = list != nullptr ? list->GetInfoAt(index) : nullptr;
    if (band == nullptr)
        return texts;
    // The name: a prestige badge shares its display name with its plain form.
    std::string id = band->badge;
    if (const size_t cut = id.find("_prestige"); cut != std::string::npos)
        id = id.substr(0, cut);
    texts.name = LocText(m_pLoc, NBadges::GetBadgeInfoTextLocID(id, "DISPLAYNAME"));
    if (m_eType == NLeaderboard::EType::WORLD)
        texts.position = LocText(m_pLoc, NBadges::GetBadgeInfoTextLocID(band->badge, "POSITIONINFO"));
    // Band ranks count from 0 and show from 1.
    if (band->minRank != band->maxRank)
        texts.ranks = StringHelper::Format(LocText(m_pLoc, "LOC_RANKINFO_n"), static_cast<int>(band->minRank + 1),
                                           static_cast<int>(band->maxRank + 1));
    else
        texts.ranks = LocText(m_pLoc, StringHelper::Format("LOC_RANKINFO_%d", static_cast<int>(index + 1)));
    if (band->medallions == 0 && band->tokens == 0)
        texts.rankY = 60.0f;
    return texts;
}

CBasePositionableObject* CBadgeInfoScreen::CreateCard(size_t index, uint64_t medallions, uint64_t tokens)
{
    auto* card = new CBasePositionableObject();
    // 1. The card's art.
    card->AddChild(PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, PopupLayouts::kLayoutFolder,
                                              "prize_info_card.json"));
    const CWeeklyAwardsDataList* list = GetAwardList();
    const SWeeklyAwardInfo* band = list != nullptr ? list->GetInfoAt(index) : nullptr;
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBadgeCardFont) : nullptr;

    // 2.-3. The band's badge, or an empty slot.
    CBasePositionableObject* badge = nullptr;
    if (band != nullptr && !band->badge.empty())
    {
        NBadges::SBadgeWinData record;
        record.id = band->badge;
        record.type = NLeaderboard::EType::FlagToString(m_eType);
        const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
        badge = NBadges::GetBadgeDisplayObj(
            record, m_pGamePointers, m_pFontManager != nullptr ? m_pFontManager->GetFont(NBadges::LABEL_FONT) : nullptr,
            NBadges::BADGE_DISPLAY_LARGE, 0, profile != nullptr ? profile->LeaderboardCountryCode : std::string(),
            false);
        if (badge != nullptr)
            badge->SetY(-52.0f);
    }
    if (badge == nullptr)
    {
        badge = new CSprite(
            CVec2(0.0f, -50.0f),
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("large_badges", "no_badge") : nullptr,
            false);
        badge->SetScale(0.9f, 0.9f);
    }
    card->AddChild(badge);

    // 4.-6. The texts.
    const SCardTexts texts = CardTexts(index);
    if (m_eType == NLeaderboard::EType::WORLD)
    {
        CTextObject* position = PopupLayouts::MakeText(font, texts.position, CVec2(0.0f, 2.0f), SPRITE_ALIGNMENT_CENTRE,
                                                       SPRITE_ALIGNMENT_CENTRE, card);
        position->SetWrap(150.0f, true);
    }
    CTextObject* name = PopupLayouts::MakeText(font, texts.name, CVec2(0.0f, -110.0f), SPRITE_ALIGNMENT_CENTRE,
                                               SPRITE_ALIGNMENT_CENTRE, card);
    name->SetWrap(150.0f, true);
    if (name->GetNumLines() > 1)
    {
        name->SetScale(0.86f, 0.86f);
        name->SetWrap(150.0f / 0.86f, true);
    }
    auto* rankNode = card->AddChild(std::make_unique<CBasePositionableObject>());
    rankNode->SetY(texts.rankY);
    CTextObject* ranks =
        PopupLayouts::MakeText(m_pFontManager != nullptr ? m_pFontManager->GetFont(kBadgeRankFont) : nullptr,
                               texts.ranks, CVec2(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, rankNode);
    ranks->SetWrap(150.0f, true);
    ranks->SetScale(0.8f, 0.8f);

    // 7.-8. What the band pays.
    if (medallions != 0)
    {
        auto* value = card->AddChild(std::make_unique<CValueDisplay>(
            static_cast<long long>(medallions), font, m_pGamePointers, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_LEFT,
            CValueDisplay::VALUE_DISPLAY_MEDALLIONS_WHITE, "", "", false));
        value->SetY(tokens != 0 ? 66.0f : 75.0f);
    }
    if (tokens != 0)
    {
        auto* value = card->AddChild(std::make_unique<CValueDisplay>(
            static_cast<long long>(tokens), font, m_pGamePointers, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_LEFT,
            CValueDisplay::VALUE_DISPLAY_OPEN_TOURNAMENT, "", "", false));
        value->SetY(medallions != 0 ? 89.0f : 75.0f);
    }
    return card;
}

void CBadgeInfoScreen::Show()
{
    CQuibsBaseScreen::Show();
    SGameTime zero;
    Process(zero);
    if (m_pTransitions != nullptr && m_iSlide >= 0)
        m_pTransitions->UnPause(m_iSlide);
}

void CBadgeInfoScreen::Process(const SGameTime& time)
{
    // 1.-2. The slide, and what its end leads to.
    if ((m_eState == State_Opening || m_eState == State_Closing) && m_pTransitions != nullptr && m_iSlide >= 0)
    {
        const float t = m_pTransitions->GetCurrentValue(m_iSlide);
        m_pListNode->SetY(BadgeInfoH() * (1.0f - t));
        m_pButtonNode->SetX(-BadgeInfoW() * (1.0f - t));
        if (m_pTransitions->IsEnded(m_iSlide) && time.fDeltaTime > 0.0f)
        {
            if (m_eState == State_Opening)
            {
                if (m_pInput != nullptr)
                    m_pInput->ResetInput();
                m_eState = State_Shown;
            }
            else if (!m_sTarget.empty())
            {
                CScreenManager* manager = m_pGamePointers != nullptr ? m_pGamePointers->m_pScreenManager : nullptr;
                if (CQuibsBaseScreen* next =
                        GetScreenForParadigm(m_sTarget, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
                {
                    CBaseScreen* root = manager != nullptr ? static_cast<CBaseScreen*>(manager) : GetParent();
                    if (root != nullptr)
                        root->Load(next, m_pTargetData, -1.0f, 0);
                    else
                        delete next;
                }
                m_sTarget.clear();
                m_eState = State_HandedOver;
            }
            else
            {
                if (auto* parent = dynamic_cast<CMainMenuSubScreen*>(GetParent()))
                    parent->ReShow();
                if (GetParent() != nullptr)
                    GetParent()->Unload(this);
                return;
            }
        }
    }
    // A flashing button acts once its flash is over.
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button);
    m_Root.Process_r(time);
}

void CBadgeInfoScreen::Input(const SGameTime& time)
{
    if (m_eState != State_Shown || m_pPendingButton != nullptr)
        return;
    InputAll(time);
    if (m_pDeck != nullptr)
        m_pDeck->Input(time);
}

bool CBadgeInfoScreen::HandleBackButton()
{
    if (m_eState != State_Shown)
        return false;
    Close();
    return true;
}

void CBadgeInfoScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr || cb.eMode != BUTTON_MODE_CLICK)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
    {
        m_pPendingButton = button;
        return;
    }
    HandleButton(button);
}

void CBadgeInfoScreen::HandleButton(CBaseButton* button)
{
    if (button != nullptr && button->GetName() == "Back")
        Close();
}

void CBadgeInfoScreen::Close()
{
    m_eState = State_Closing;
    if (m_pTransitions == nullptr || m_iSlide < 0)
        return;
    m_pTransitions->ChangeTransition(m_iSlide, 1.0f, 0.0f, TRANSITION_STEP_TIME, 0.3f, TRANSITION_QUAD_IN_OUT, 0, true);
    m_pTransitions->Reset(m_iSlide);
    m_pTransitions->Resume(m_iSlide);
}

bool CBadgeInfoScreen::ReShow()
{
    m_eState = State_Opening;
    if (m_pTransitions != nullptr && m_iSlide >= 0)
    {
        m_pTransitions->ChangeTransition(m_iSlide, 0.0f, 1.0f, TRANSITION_STEP_TIME, 0.3f, TRANSITION_QUAD_IN_OUT, 0,
                                         true);
        m_pTransitions->Reset(m_iSlide);
        m_pTransitions->Resume(m_iSlide);
    }
    return true;
}

bool CBadgeInfoScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    m_sTarget = name;
    m_pTargetData = data;
    Close();
    return true;
}

void CBadgeInfoScreen::CloseToMenu()
{
    m_sTarget.clear();
    Close();
}

void CBadgeInfoScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    PlaceBackButton();
}

void CBadgeInfoScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_Root.DeleteChildren();
    m_pDeck = nullptr;
    m_pBackButton = nullptr;
    m_pPendingButton = nullptr;
    if (CBaseScreen* parent = GetParent())
    {
        if (CBaseScreen* blank =
                parent->GetName() == "BlankScreen" ? parent : parent->GetScreenRecursive("BlankScreen"))
        {
            if (blank->GetParent() != nullptr)
                blank->GetParent()->Unload(blank);
        }
    }
    if (m_pTransitions != nullptr && m_iSlide >= 0)
    {
        m_pTransitions->DeleteTransition(m_iSlide);
        m_iSlide = -1;
    }
}

namespace
{
const CScreenRegistration kBadgeInfoScreenRegistration("BadgeInfoScreen", MakeScreen<CBadgeInfoScreen>);
} // namespace
