#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestRewardScreen.h"

#include <cmath>
#include <map>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Events/NewItemsNotificationUpdated.h"
#include "Game/Factories/PrizeDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestMath.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kRewardYellowFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kRewardGreyFont = "vudadure_30_grey_stroke";
constexpr const char* kRewardSource = "WarChest_Prize";

const GuildScreenParts::SButtonFrames kUnlockFrames{"lobby_screen", "unlock_button_large",
                                                    "unlock_button_large_pressed", ""};

// The multiplier (x) back in tenths, for the whole-number bonus.
int64_t Tenths(float multiplier)
{
    return static_cast<int64_t>(std::llround(static_cast<double>(multiplier) * 10.0));
}

CExplodedPoppingObject* RewardGroup(CGameSystemPointers* pointers, ePoppingState initial, float delay,
                                    CBasePositionableObject* parent)
{
    auto* group = parent->AddChild(std::make_unique<CExplodedPoppingObject>(
        pointers, CExplodedPoppingObject::POP_IN_ORDER, 0.2f, initial, TRANSITION_BACK_OUT, TRANSITION_LINEAR, 0.2f));
    group->m_fDefaultDelay = delay;
    return group;
}

CValueDisplay* RewardValue(CGameSystemPointers* pointers, long long value, int type, CBasePositionableObject* parent,
                           float y)
{
    CFontManager* fonts = pointers ? pointers->m_pFontManager : nullptr;
    // Left-aligned text places the icon and the number side by side, centred as a pair; centred
    // text would leave the icon under the number.
    auto* display = parent->AddChild(std::make_unique<CValueDisplay>(
        value, fonts ? fonts->GetFont(kRewardGreyFont) : nullptr, pointers, SPRITE_ALIGNMENT_CENTRE,
        SPRITE_ALIGNMENT_LEFT, static_cast<CValueDisplay::eValueDisplayType>(type), "", "", false));
    display->SetY(y);
    return display;
}

void AssertUnsupported(uint32_t type)
{
    if (type == PrizeType::Uninitialised)
    {
        BR_ASSERT(false, "Attempt to create display for Uninitialised prize type");
        return;
    }
    constexpr uint32_t named = PrizeType::ArenaEntry | PrizeType::OneUseTower | PrizeType::ClubAccess |
                               PrizeType::Spins | PrizeType::DecalUnlock | PrizeType::CardUnlock |
                               PrizeType::TowerUnlock;
    if (type != 0 && (type & (type - 1)) == 0 && (type & named) != 0)
    {
        CPrizeDataList names;
        BR_ASSERT(false, ("UNSUPPORTED PRIZE TYPE: " + names.FlagToString(0, type)).c_str());
        return;
    }
    BR_ASSERT(false, "UNSUPPORTED PRIZE TYPE");
}
} // namespace

CGuildWarChestRewardScreen::CGuildWarChestRewardScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("GuildWarChestRewardScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CGuildWarChestRewardScreen::~CGuildWarChestRewardScreen() = default;

std::vector<SPrizeInfo*> CGuildWarChestRewardScreen::TierPrizes() const
{
    std::vector<SPrizeInfo*> found;
    CPrizeDataList* prizes = NGuild::SSettings::pWarChestPrizes.get();
    if (prizes == nullptr)
        return found;
    for (const std::string& id : m_WarChest.sTier.vPrizes)
    {
        if (SPrizeInfo* prize = prizes->GetInfo(id, true))
            found.push_back(prize);
    }
    return found;
}

float CGuildWarChestRewardScreen::MultiplierFor(const SPrizeInfo& prize) const
{
    if ((prize.type & NGuild::SSettings::uiHeroPrizes) == 0)
        return 0.0f;
    return static_cast<float>(GuildWarChestMath::CappedHeroMultiplier(m_WarChest.iHeroBonus)) / 10.0f;
}

// --- Building ---

void CGuildWarChestRewardScreen::Init(IScreenData* data)
{
    // 1. The base, fonts and sheets; the record.
    CPopupScreenBase::Init(data);
    for (const char* font :
         {"vudadure_30_black_stroke", "vudadure_20_black_stroke", kRewardYellowFont, kRewardGreyFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* texture : {"lobby_screen", "clans_sheet", "clan_symbol", "chests", "profile_edges"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, texture);
    if (auto* reward = ReceivedData(data))
        m_WarChest = reward->sWarChestInfo;
    CGameSystemPointers* p = m_pGamePointers;

    // 2. The panel; 3. the banner.
    m_pPanel =
        CardPopupParts::Layout(p, "Assets/JSON/UILayout/Weekly Roundup/", "chest_roundup_panel.json", m_pRoot.get());
    m_Banner = GuildScreenParts::TitleBanner(p, m_pRoot.get(), -m_pPanel->GetH() / 2.0f + 10.0f, "CLAN REWARDS!");

    // 4. The chest group.
    m_pChestGroup = RewardGroup(p, POPPED_IN, 1.0f, m_pRoot.get());
    m_pChest = CardPopupParts::Layout(p, "Assets/JSON/UILayout/Clan Chests/", m_WarChest.sTier.sGraphic, m_pChestGroup,
                                      CVec2(0.0f, 20.0f));
    m_pChestGroup->AddItem(m_pChest);
    m_pOpenButton = GuildScreenParts::LabelledButton(p, this, "Open", kUnlockFrames, "OPEN", 5.0f, m_pChestGroup,
                                                     CVec2(0.0f, 68.0f));
    // The words ride on the button but stand clear above the chest, whose art and the button's
    // leave no room between them.
    const float chestTop = 20.0f - m_pChest->GetH() * std::fabs(m_pChest->GetScale().y) / 2.0f;
    m_pWonText = CardPopupParts::Text(
        p, "vudadure_20_black_stroke", StringHelper::Format("Your clan won the\n%s!", m_WarChest.sTier.sName.c_str()),
        m_pOpenButton, CVec2(0.0f, chestTop - 10.0f - 68.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    m_pChestGroup->AddItem(m_pOpenButton);

    // 5. The prize group.
    m_pPrizeGroup = RewardGroup(p, POPPED_OUT, 1.2f, m_pRoot.get());

    // 6. The categories, by kind in ascending order.
    const CVec2 panelSize(std::max(m_pPanel->GetW(), 360.0f), std::max(m_pPanel->GetH(), 240.0f));
    m_pCategoryList = m_pPrizeGroup->AddChild(std::make_unique<CUIList>(p, CVec2(0.0f, -20.0f), panelSize));
    m_pCategoryList->m_vCellSize = CVec2(120.0f, 100.0f);
    m_pCategoryList->SetScale(0.85f, 0.85f);
    std::map<uint32_t, std::vector<SPrizeInfo*>> groups;
    for (SPrizeInfo* prize : TierPrizes())
        groups[prize->type].push_back(prize);
    const float m = static_cast<float>(GuildWarChestMath::CappedHeroMultiplier(m_WarChest.iHeroBonus)) / 10.0f;
    for (const auto& [type, prizes] : groups)
    {
        // 6.1 The inner list of the kind.
        auto* cell = new CUIListItem(CVec2(120.0f, 100.0f));
        auto* inner = cell->AddChild(std::make_unique<CUIList>(p, CVec2(0.0f, -20.0f), panelSize));
        float scale = 1.0f;
        if (type == PrizeType::GuildSymbol)
        {
            inner->m_iMaxColumns = 4;
            inner->m_iMaxRows = 4;
            inner->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
            const bool small = prizes.size() >= 3;
            inner->m_vCellSize = small ? CVec2(33.3f, 33.3f) : CVec2(50.0f, 50.0f);
            scale = small ? 0.46f : 0.7f;
        }
        else if (type == PrizeType::ProfileSkin)
            inner->m_vCellSize = CVec2(120.0f, 9.0f);
        else
            inner->m_vCellSize = CVec2(120.0f, 100.0f);
        // 6.2 Each prize.
        float shift = 0.0f;
        for (SPrizeInfo* prize : prizes)
        {
            CBasePositionableObject* display = CreatePrizeDisplay(prize, MultiplierFor(*prize));
            display->SetScale(scale, scale);
            auto* item = new CUIListItem(inner->m_vCellSize);
            if (type == PrizeType::ProfileSkin)
            {
                display->SetX(shift);
                shift += 6.0f;
            }
            item->AddChild(display);
            inner->AddItem(item);
            m_pPrizeGroup->AddItem(display);
        }
        // 6.3 The kind's sums.
        CBasePositionableObject* category = CreateCategoryDisplay(type, prizes, m);
        category->SetY(60.0f);
        inner->AddChild(category);
        m_pPrizeGroup->AddItem(category);
        m_pCategoryList->AddItem(cell);
    }

    // 7. Collect.
    m_pCollectButton = GuildScreenParts::LabelledButton(p, this, "Collect", kUnlockFrames, "COLLECT", -5.0f,
                                                        m_pPrizeGroup, CVec2(0.0f, 68.0f));
    m_pCollectButton->SetDisabled(true);
    m_pPrizeGroup->AddItem(m_pCollectButton);

    // 8. The skin explanation, when a skin is among the prizes.
    if (groups.count(PrizeType::ProfileSkin) != 0)
    {
        m_pSkinInfoGroup = RewardGroup(p, POPPED_OUT, 0.0f, m_pRoot.get());
        CSpriteButton* show = CardPopupParts::SpriteButton(p, this, "ShowSkinInfo", "lobby_screen", "white_info_icon",
                                                           m_pPrizeGroup, CVec2(155.0f, -65.0f));
        m_pPrizeGroup->AddItem(show);
        CSpriteButton* hide = CardPopupParts::SpriteButton(p, this, "HideSkinInfo", "lobby_screen", "white_close_icon",
                                                           m_pSkinInfoGroup, CVec2(155.0f, -65.0f));
        m_pSkinInfoGroup->AddItem(hide);
        CTextObject* text = CardPopupParts::Text(p, "vudadure_20_black_stroke", LocText(m_pLoc, 357u), m_pSkinInfoGroup,
                                                 CVec2(0.0f, -25.0f));
        text->SetWrap(250.0f, true);
        m_pSkinInfoGroup->AddItem(text);
    }
}

CBasePositionableObject* CGuildWarChestRewardScreen::CreatePrizeDisplay(SPrizeInfo* prize, float heroMultiplier)
{
    CGameSystemPointers* p = m_pGamePointers;
    auto* node = new CBasePositionableObject();
    if (prize == nullptr)
        return node;
    CBasePositionableObject* content = nullptr;
    float height = 0.0f;
    switch (prize->type)
    {
    case PrizeType::Medallions:
    case PrizeType::Energy:
    {
        content =
            prize->type == PrizeType::Medallions
                ? static_cast<CBasePositionableObject*>(CardPopupParts::Sprite(p, "lobby_screen", prize->icon, node))
                : CardPopupParts::Layout(p, "Assets/JSON/UILayout/DailySpin/", prize->icon, node);
        const bool bonus = heroMultiplier != 0.0f;
        const float scale = bonus ? 0.8f : 0.95f;
        content->SetScale(scale, scale);
        if (bonus)
            content->SetY(-15.0f);
        height = content->GetH() * scale + (bonus ? 15.0f : 0.0f);
        break;
    }
    case PrizeType::GuildSymbol:
    {
        CCompoundSprite* symbol = CardPopupParts::Layout(p, "Assets/JSON/UILayout/Clan Symbol/", prize->icon, node);
        symbol->SetScale(0.8f, 0.8f);
        CardPopupParts::Layout(p, "Assets/JSON/UILayout/Clan Symbol/", "clan_symbol_mask.json", symbol);
        height = symbol->GetH() * 0.8f;
        break;
    }
    case PrizeType::ProfileSkin:
    {
        CCompoundSprite* skin =
            CardPopupParts::Layout(p, "Assets/JSON/UILayout/Lobby Screen/Profiles/", prize->icon, node);
        skin->SetScale(0.5f, 0.5f);
        height = skin->GetH() * 0.5f;
        break;
    }
    default:
        AssertUnsupported(prize->type);
        break;
    }
    node->SetH(height);
    return node;
}

CBasePositionableObject* CGuildWarChestRewardScreen::CreateCategoryDisplay(uint32_t type,
                                                                           const std::vector<SPrizeInfo*>& prizes,
                                                                           float heroMultiplier)
{
    CGameSystemPointers* p = m_pGamePointers;
    auto* node = new CBasePositionableObject();
    switch (type)
    {
    case PrizeType::Medallions:
    case PrizeType::Energy:
    {
        long long sum = 0;
        long long bonus = 0;
        for (const SPrizeInfo* prize : prizes)
        {
            sum += prize->quantity;
            if ((prize->type & NGuild::SSettings::uiHeroPrizes) != 0)
                bonus += GuildWarChestMath::HeroBonus(prize->quantity, Tenths(heroMultiplier));
        }
        const bool medallions = type == PrizeType::Medallions;
        const bool hero = bonus > 0;
        RewardValue(p, sum, medallions ? 1 : 4, node, medallions ? (hero ? -30.0f : -15.0f) : (hero ? -42.0f : -20.0f));
        if (hero)
        {
            CardPopupParts::Text(p, kRewardYellowFont, "+ Hero Bonus", node, CVec2(0.0f, medallions ? -16.0f : -25.0f));
            RewardValue(p, bonus, medallions ? 1 : 4, node, medallions ? 6.0f : 5.0f);
        }
        else
            CardPopupParts::Text(p, kRewardYellowFont, medallions ? "Medallions!" : "Energy!", node, CVec2());
        break;
    }
    case PrizeType::GuildSymbol:
        CardPopupParts::Text(p, kRewardYellowFont, "Symbols!", node, CVec2());
        break;
    case PrizeType::ProfileSkin:
        CardPopupParts::Text(p, kRewardYellowFont, "Skins!", node, CVec2());
        break;
    default:
        AssertUnsupported(type);
        break;
    }
    return node;
}

void CGuildWarChestRewardScreen::Uninit()
{
    CPopupScreenBase::Uninit();
    m_pChestGroup = m_pPrizeGroup = m_pSkinInfoGroup = nullptr;
    m_pOpenButton = m_pCollectButton = nullptr;
    m_pChest = m_pPanel = nullptr;
    m_pCategoryList = nullptr;
    m_pPendingButton = nullptr;
    m_Banner = GuildScreenParts::SBanner();
}

// --- Per frame ---

void CGuildWarChestRewardScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot != nullptr)
        m_pRoot->Process_r(time);
    GuildScreenParts::FitBanner(m_Banner);
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button);
}

void CGuildWarChestRewardScreen::Input(const SGameTime& time)
{
    CPopupScreenBase::Input(time);
    InputAll(time);
}

void CGuildWarChestRewardScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pPendingButton = button;
    else
        HandleButton(button);
}

void CGuildWarChestRewardScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    const std::string name = button->GetName();
    if (name == "Open")
    {
        // The chest opens at once; the groups change places after their delays.
        if (m_pChest != nullptr && m_pChest->GetAnimationSystem() != nullptr)
            m_pChest->GetAnimationSystem()->PlayOnce(false);
        m_pChestGroup->PopOut(m_pChestGroup->m_fDefaultDelay);
        m_pPrizeGroup->PopIn(m_pPrizeGroup->m_fDefaultDelay);
        m_pOpenButton->SetDisabled(true);
        m_pCollectButton->SetDisabled(false);
        // Later pop-outs of the prizes leave the button in place.
        m_pPrizeGroup->RemoveItem(m_pCollectButton);
    }
    else if (name == "Collect")
    {
        HandleBackButton();
    }
    else if (name == "ShowSkinInfo" && m_pSkinInfoGroup != nullptr)
    {
        m_pPrizeGroup->PopOut(0.0f);
        m_pSkinInfoGroup->PopIn(0.4f);
    }
    else if (name == "HideSkinInfo" && m_pSkinInfoGroup != nullptr)
    {
        m_pSkinInfoGroup->PopOut(0.0f);
        m_pPrizeGroup->PopIn(0.4f);
    }
}

// --- Collection ---

void CGuildWarChestRewardScreen::GrantPrize(SPrizeInfo* prize, float heroMultiplier)
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (prize == nullptr || profile == nullptr)
        return;
    const uint64_t quantity = prize->quantity;
    const uint64_t total = quantity + static_cast<uint64_t>(GuildWarChestMath::HeroBonus(static_cast<int64_t>(quantity),
                                                                                         Tenths(heroMultiplier)));
    switch (prize->type)
    {
    case PrizeType::Medallions:
        profile->AddMedallions(total, kRewardSource, false);
        break;
    case PrizeType::Energy:
        profile->AddEnergy(total, kRewardSource, false);
        break;
    case PrizeType::GuildSymbol:
        profile->UnlockGuildSymbolComponent(prize->id);
        break;
    case PrizeType::ProfileSkin:
        // An owned skin is neither added again nor shown as new.
        if (profile->IsProfileSkinUnlocked(prize->id))
            break;
        profile->UnlockProfileSkin(prize->id);
        profile->AddNewItemToSee(prize->id, 0);
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(std::make_unique<CNewItemsNotificationUpdated>());
        break;
    default:
        AssertUnsupported(prize->type);
        break;
    }
}

void CGuildWarChestRewardScreen::SaveProfile()
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr)
        profile->Save(m_pGamePointers->m_pFileIO, nullptr);
}

bool CGuildWarChestRewardScreen::HandleBackButton()
{
    if (m_bCollected)
        return true;
    m_bCollected = true;

    // 1. The prizes.
    for (SPrizeInfo* prize : TierPrizes())
        GrantPrize(prize, MultiplierFor(*prize));

    // 2. The analytics.
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const NLeaderboard::CCurrentLeaderboardIDEvent current = NLeaderboard::GetLeaderboardInfo(m_pGamePointers);
    REZodedudadData data("warchestAward");
    data.AddPair("level", static_cast<int>(m_WarChest.sTier.iLevel));
    data.AddPair("keys", static_cast<long long>(m_WarChest.iClanKeys));
    data.AddPair("key_contrib", static_cast<long long>(m_WarChest.iPlayerKeys));
    data.AddPair("hero", static_cast<long long>(m_WarChest.iHeroBonus));
    data.AddPair("hero_contrib", static_cast<long long>(m_WarChest.iSpend));
    data.AddPair("medallions_won", static_cast<long long>(m_WarChest.iMedallions));
    data.AddPair("leaderboard", profile ? profile->LeaderboardAwaitingReward : std::string());
    data.AddPair("thisWeek", NLeaderboard::GetWeeklyTimestamp(current.GetBoardID()));
    data.AddPair("thisWeekID", current.GetBoardID());
    data.AddPair("errorType", "INVALID");
    data.AddPair("hasReward", 1);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);

    // 3. Processed and saved.
    if (profile != nullptr)
    {
        profile->ProcessWarChest();
        profile->SetUploadMethod(eUpload_Buffered);
    }
    SaveProfile();

    // 4. Closed.
    ChangeState(SUBSTATE_HIDING);
    return true;
}

namespace
{
const CScreenRegistration kGuildWarChestRewardScreenRegistration("GuildWarChestRewardScreen",
                                                                 MakeScreen<CGuildWarChestRewardScreen>);
} // namespace
