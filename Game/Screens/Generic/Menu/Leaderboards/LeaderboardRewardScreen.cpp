#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardRewardScreen.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardRewardCollect.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/FlashingButton.h"
#include "Game/Screens/Generic/Menu/PopupLayouts.h"

namespace
{
std::string BoardTitle(NLeaderboard::EType::Enum type)
{
    using namespace NLeaderboard::EType;
    switch (type)
    {
    case FRIENDS:
        return "FRIENDS LEADERBOARD";
    case REGION:
        return "REGIONAL LEADERBOARD";
    case WORLD:
        return "WORLD LEADERBOARD";
    case LADDER_RATING:
        return "PRESTIGE LEADERBOARD";
    case GUILD_OVERALL:
        return "CLAN OVERALL\nLEADERBOARD";
    case GUILD_STANDARD:
        return "CLAN CLASSIC\nLEADERBOARD";
    case GUILD_CARD:
        return "CLAN CARD\nLEADERBOARD";
    case GUILD_CLUB:
        return "CLAN CLUB\nLEADERBOARD";
    default:
        return std::string();
    }
}
} // namespace

CLeaderboardRewardScreen::CLeaderboardRewardScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("LeaderboardRewardScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 200.0f;
}

CLeaderboardRewardScreen::~CLeaderboardRewardScreen() = default;

void CLeaderboardRewardScreen::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);
    // The menu keeps the data while the popup is up; the award is taken from it.
    if (auto* reward = dynamic_cast<SLeaderboardRewardScreenData*>(data))
    {
        m_eType = reward->type;
        m_Entry = reward->entry;
        m_pAward = std::move(reward->award);
    }
    if (const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr)
        m_sRewardedWeek = m_eType == NLeaderboard::EType::LADDER_RATING ? profile->PendingSeason.sID
                                                                        : profile->LeaderboardAwaitingReward;

    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kBodyFont);
    CBasePositionableObject* root = m_pRoot.get();
    CCompoundSprite* background = PopupLayouts::MakeCompound(
        m_pTextureManager, m_pEventManager, PopupLayouts::kLayoutFolder, PopupLayouts::kDefaultBackground);
    background->SetParent(root);

    // The title: the board's name with an award, else that the player did not place.
    const bool ladder = m_eType == NLeaderboard::EType::LADDER_RATING;
    std::string title =
        ladder ? "PRESTIGE LEADERBOARD\nYou didn't place this time" : "WEEKLY LEADERBOARD\nYou didn't place this week";
    if (m_pAward && !BoardTitle(m_eType).empty())
        title = BoardTitle(m_eType);
    m_pTitle = PopupLayouts::MakeText(FindFont(PopupLayouts::kTitleFont), title, CVec2(0.0f, -95.0f),
                                      SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, root);
    if (m_pAward)
        m_pTitle->SetScale(1.25f, 1.25f);

    // What was earned.
    std::string reward;
    if (m_pAward)
    {
        reward = "You Earned";
        if (m_pAward->medallions > 0)
            reward += StringHelper::Format("\n%llu medallions", static_cast<unsigned long long>(m_pAward->medallions));
        if (m_pAward->tokens > 0)
            reward += StringHelper::Format("\n%llu tokens", static_cast<unsigned long long>(m_pAward->tokens));
        if (!m_pAward->badge.empty())
            reward += "\nNew Badge";
    }
    m_pReward = PopupLayouts::MakeText(FindFont(PopupLayouts::kBodyFont), reward, CVec2(0.0f, -20.0f),
                                       SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, root);
    if (m_Entry.rank >= 0)
        m_pRank =
            PopupLayouts::MakeText(FindFont(PopupLayouts::kBodyFont),
                                   StringHelper::Format("Final Rank : %lld", static_cast<long long>(m_Entry.rank + 1)),
                                   CVec2(0.0f, 40.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, root);

    // The button.
    SCompoundSprite* layout = m_pTextureManager ? m_pTextureManager->LoadCompound(PopupLayouts::kLobbyFolder,
                                                                                  PopupLayouts::kReadyButton, false)
                                                : nullptr;
    auto* button = new CFlashingButton(m_pInput, "Accept", CVec2(0.0f, m_pAward ? 87.0f : 80.0f), layout, true, "TAP");
    button->SetParent(root);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    PopupLayouts::MakeText(FindFont(PopupLayouts::kTitleFont), m_pAward ? "COLLECT" : "Try Again!", CVec2(),
                           SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);
    m_pButton = button;
}

void CLeaderboardRewardScreen::CollectRewards()
{
    if (!m_pAward || m_bCollected)
        return;
    m_bCollected = true;
    NLeaderboard::CollectReward(m_pGamePointers, m_sRewardedWeek, m_eType, *m_pAward, m_Entry);
}

void CLeaderboardRewardScreen::Close()
{
    CollectRewards();
    if (m_eSubState != SUBSTATE_HIDING)
        ChangeState(SUBSTATE_HIDING);
}

void CLeaderboardRewardScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    if (TakeButtonAfterFlash(m_pPendingButton))
        Close();
}

void CLeaderboardRewardScreen::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pPendingButton)
        return;
    InputAll(time);
}

bool CLeaderboardRewardScreen::HandleBackButton()
{
    Close();
    return true;
}

void CLeaderboardRewardScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button && button->GetName() == "Accept")
        m_pPendingButton = button;
}
