#include "Game/Objects/UserInterface/PlayerCard.h"

#include <cmath>

#include <utility>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Objects/Profile/Badges/Badges.h"

namespace
{
constexpr char kIconSheet[] = "lobby_screen";
constexpr char kWinsIcon[] = "player_card_wins_icon";
constexpr char kLossesIcon[] = "player_card_losses_icon";
constexpr float kIconSize = 14.0f;
constexpr float kRecordY = 14.0f;
// The clan's line between the name (y −12) and the record (y 14), smaller than both.
constexpr float kClanY = 1.0f;
constexpr float kClanScale = 0.6f;
// Points a name or a clan's name keeps from the card's outer end.
constexpr float kTextMargin = 5.0f;
// The featured badge stands in the card's outer top corner, clear of the name.
constexpr float kBadgeInset = 12.0f;
constexpr float kBadgeY = -16.0f;
} // namespace

CPlayerCard::CPlayerCard(const SPlayerCardLook& look)
    : m_pPointers(look.pointers), m_pFont(look.font), m_sFolder(look.folder), m_bBlue(look.blue),
      m_bWinPercentage(look.winPercentage), m_bMirrored(look.mirrored), m_sProfileSkin(look.profileSkin),
      m_sClanId(look.clanId)
{
    CTextureManager* textures = look.pointers ? look.pointers->m_pTextureManager : nullptr;
    CEventManager* events = look.pointers ? look.pointers->m_pEventManager : nullptr;
    const std::string colour = look.blue ? "blue" : "red";
    auto layout = [&](const std::string& folder, const std::string& file)
    { return textures ? textures->LoadCompound(folder, file, false) : nullptr; };

    // The panel of the player's look; the avatar (the highlighted one glows) at the inner end.
    BuildPanel(look.profileSkin);
    const float inner = look.mirrored ? kWidth * 0.5f - 24.0f : -kWidth * 0.5f + 24.0f;
    m_pAvatar = new CCompoundSprite(CVec2(inner, -4.0f),
                                    layout("Assets/JSON/UILayout/Lobby Screen/", colour + "_avatar.json"), events);
    m_pAvatar->SetParent(this);
    // The avatar's layout is its pop-in; the card shows it already in.
    if (CAnimationSystem* animation = m_pAvatar->GetAnimationSystem())
        animation->SetTime(animation->GetLength() - 0.0001f, true);
    if (look.highlighted)
        m_pAvatar->SetScale(1.15f, 1.15f);

    // Name and record beside the avatar, towards the card's outer end; the record's numbers
    // each follow their icon.
    const float textX = look.mirrored ? inner - 28.0f : inner + 28.0f;
    m_fRecordX = textX;
    const SPRITE_ALIGNMENT align = look.mirrored ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT;
    m_pNameText = AddText("", CVec2(textX, -12.0f), align);
    m_pClanText = AddText("", CVec2(textX, kClanY), align);
    m_pClanText->SetScale(kClanScale, kClanScale);
    m_pBadgeHolder = new CBasePositionableObject();
    m_pBadgeHolder->SetXY(look.mirrored ? -kWidth * 0.5f + kBadgeInset : kWidth * 0.5f - kBadgeInset, kBadgeY);
    m_pBadgeHolder->SetParent(this);
    auto icon = [&](const char* cell)
    {
        const SSpriteInfo* info = textures ? textures->GetSpriteInfoPtr(kIconSheet, cell) : nullptr;
        auto* sprite = new CSprite(CVec2(), info, false);
        sprite->SetParent(this);
        return sprite;
    };
    m_pWinsIcon = icon(kWinsIcon);
    m_pLossesIcon = icon(kLossesIcon);
    m_pRecordText = AddText("", CVec2(), align);
    m_pLossesText = AddText("", CVec2(), align);
    for (CTextObject* record : {m_pRecordText, m_pLossesText})
        record->SetScale(0.75f, 0.75f);
    UpdatePlayerStats(look.stats, look.gameMode);
    FetchClan(look.clanId);

    // The marks, hidden until a step shows them.
    m_pReadyText = AddText("READY!", CVec2(0.0f, kHeight * 0.5f + 12.0f), SPRITE_ALIGNMENT_CENTRE);
    m_pAwaitingText = AddText("Waiting...", CVec2(0.0f, kHeight * 0.5f + 12.0f), SPRITE_ALIGNMENT_CENTRE);
    m_pSkipText = AddText("SKIP", CVec2(0.0f, -kHeight * 0.5f - 10.0f), SPRITE_ALIGNMENT_CENTRE);
    m_pKeyText = AddText("", CVec2(0.0f, kHeight * 0.5f + 28.0f), SPRITE_ALIGNMENT_CENTRE);
    for (CTextObject* mark : {m_pReadyText, m_pAwaitingText, m_pSkipText, m_pKeyText})
        mark->m_bVisible = false;
}

CPlayerCard::~CPlayerCard() = default;

void CPlayerCard::FetchClan(const std::string& clanId)
{
    m_pClanFetch.reset();
    m_pClanText->SetText("");
    if (clanId.empty() || m_pPointers == nullptr)
        return;
    m_pClanFetch = std::make_shared<NGuild::CFetchGuildInfoWrapper>(m_pPointers, clanId);
    m_pClanFetch->Start();
}

const std::string& CPlayerCard::GetClanName() const
{
    return m_pClanText->GetText();
}

void CPlayerCard::BuildBadge(const SPlayerStats& stats)
{
    if (m_pBadge != nullptr && stats.FeaturedBadge.id == m_sBadgeId)
        return;
    m_pBadgeHolder->DeleteChildren();
    m_pBadge = nullptr;
    m_sBadgeId = stats.FeaturedBadge.id;
    if (m_sBadgeId.empty() || m_pPointers == nullptr)
        return;
    m_pBadge = NBadges::GetBadgeDisplayObj(stats.FeaturedBadge, m_pPointers, m_pFont, NBadges::BADGE_DISPLAY_TINY, 0,
                                           stats.CountryCode, false);
    if (m_pBadge != nullptr)
        m_pBadge->SetParent(m_pBadgeHolder);
}

std::string CPlayerCard::PanelLayoutName(CGameSystemPointers* pointers, const std::string& profileSkin, bool blue)
{
    CProfileSkinDataList* skins = pointers ? pointers->m_pProfileSkins : nullptr;
    if (!profileSkin.empty() && skins && skins->HasInfo(profileSkin))
    {
        const SProfileSkinInfo* skin = skins->GetInfo(profileSkin, true);
        if (skin && !skin->DisplayIcon.empty())
            return skin->DisplayIcon;
    }
    return std::string(blue ? "blue" : "red") + "_player_profile_panel.json";
}

void CPlayerCard::BuildPanel(const std::string& profileSkin)
{
    CTextureManager* textures = m_pPointers ? m_pPointers->m_pTextureManager : nullptr;
    CEventManager* events = m_pPointers ? m_pPointers->m_pEventManager : nullptr;
    m_sPanelLayout = PanelLayoutName(m_pPointers, profileSkin, m_bBlue);
    SCompoundSprite* layout = textures ? textures->LoadCompound(m_sFolder, m_sPanelLayout, false) : nullptr;
    const std::string plain = PanelLayoutName(nullptr, "", m_bBlue);
    if (textures && !layout && m_sPanelLayout != plain)
    {
        LOG_ERROR("The profile skin '%s' names the panel '%s', which does not load: the plain panel is shown",
                  profileSkin.c_str(), m_sPanelLayout.c_str());
        m_sPanelLayout = plain;
        layout = textures->LoadCompound(m_sFolder, m_sPanelLayout, false);
    }
    // The panel's holder is the card's first child, so the panel lies under everything else.
    if (!m_pPanelHolder)
    {
        m_pPanelHolder = new CBasePositionableObject();
        m_pPanelHolder->SetParent(this);
    }
    m_pPanelHolder->DeleteChildren();
    m_pPanel = new CCompoundSprite(CVec2(), layout, events);
    m_pPanel->SetParent(m_pPanelHolder);
}

void CPlayerCard::PlaceRecord()
{
    // Left to right, or right to left on a mirrored card: icon, number, then the losses' pair.
    const float direction = m_bMirrored ? -1.0f : 1.0f;
    auto widthOf = [](CTextObject* text)
    {
        const float width = text->GetLineWidth(0);
        return width > 0.0f ? width : 0.0f;
    };
    m_fPlacedWinsWidth = widthOf(m_pRecordText);
    float x = m_fRecordX;
    m_pWinsIcon->SetXY(x + direction * kIconSize * 0.5f, kRecordY);
    x += direction * (kIconSize + 2.0f);
    m_pRecordText->SetXY(x, kRecordY);
    x += direction * (m_fPlacedWinsWidth + 6.0f);
    m_pLossesIcon->SetXY(x + direction * kIconSize * 0.5f, kRecordY);
    x += direction * (kIconSize + 2.0f);
    m_pLossesText->SetXY(x, kRecordY);
    m_pLossesIcon->m_bVisible = !m_bWinPercentage;
    m_pLossesText->m_bVisible = !m_bWinPercentage;
}

void CPlayerCard::FitToCard(CTextObject& text, float scale)
{
    // A long name is shrunk to the room between its start beside the avatar and the card's outer
    // end, rather than running off the card over the lobby's middle.
    text.SetScale(scale, scale);
    // The text starts on the avatar's side of the centre and runs away from it.
    text.ScaleToFit(kWidth * 0.5f - kTextMargin + std::abs(text.GetX()), 0.0f);
}

CTextObject* CPlayerCard::AddText(const std::string& text, CVec2 position, SPRITE_ALIGNMENT alignX)
{
    auto* object = new CTextObject(position, m_pFont, text);
    object->SetAlignmentXY(alignX, SPRITE_ALIGNMENT_CENTRE);
    object->SetParent(this);
    return object;
}

std::string CPlayerCard::FormatRecord(const SPlayerStats& stats, uint32_t gameMode, bool winPercentage)
{
    const bool cards = gameMode == kCardBattleMode;
    const unsigned long long wins = cards ? stats.WinsCard : stats.Wins;
    const unsigned long long losses = cards ? stats.LossesCard : stats.Losses;
    if (!winPercentage)
        return std::to_string(wins) + " " + std::to_string(losses);
    const unsigned long long games = wins + losses;
    // A player with no games yet has won none of them, not a division by zero.
    const unsigned long long percent = games == 0 || games < wins ? 0 : wins * 100 / games;
    return std::to_string(percent) + "%";
}

void CPlayerCard::UpdatePlayerStats(const SPlayerStats& stats, uint32_t gameMode)
{
    // The lobby asks every frame; the texts are laid out again only when what they say changes.
    std::string record = FormatRecord(stats, gameMode, m_bWinPercentage);
    BuildBadge(stats);
    if (stats.Name == m_sName && record == m_sRecord && m_pNameText->GetText() == m_sName)
        return;
    m_sName = stats.Name;
    m_sRecord = std::move(record);
    m_pNameText->SetText(m_sName);
    FitToCard(*m_pNameText, 1.0f);
    // "wins losses" is drawn as two numbers, each beside its icon.
    const size_t space = m_sRecord.find(' ');
    m_pRecordText->SetText(m_bWinPercentage || space == std::string::npos ? m_sRecord : m_sRecord.substr(0, space));
    m_pLossesText->SetText(m_bWinPercentage || space == std::string::npos ? "" : m_sRecord.substr(space + 1));
    PlaceRecord();
}

void CPlayerCard::Process(const SGameTime& time)
{
    CBasePositionableObject::Process(time);
    // The clan's name once the service has answered; a failed fetch leaves the line empty.
    if (m_pClanFetch != nullptr && m_pClanFetch->Update())
    {
        if (m_pClanFetch->m_eError == NGuild::EError::ERR_GUILD_NO_ERROR)
        {
            m_pClanText->SetText(m_pClanFetch->m_Guild.sGuildName);
            FitToCard(*m_pClanText, kClanScale);
        }
        else
            LOG_WARNING("The player card's clan %s could not be fetched (%d)", m_sClanId.c_str(),
                        static_cast<int>(m_pClanFetch->m_eError));
        m_pClanFetch.reset();
    }
    const float width = m_pRecordText->GetLineWidth(0);
    if (!m_bWinPercentage && width > 0.0f && width != m_fPlacedWinsWidth)
        PlaceRecord();
}

void CPlayerCard::SetReady(bool ready)
{
    m_pReadyText->m_bVisible = ready;
    if (ready)
        m_pAwaitingText->m_bVisible = false;
}

void CPlayerCard::ShowAwaitingPlayerJoin(bool show)
{
    m_pAwaitingText->m_bVisible = show;
}

void CPlayerCard::ShowSkip(bool show)
{
    m_pSkipText->m_bVisible = show;
}

bool CPlayerCard::IsReadyShown() const
{
    return m_pReadyText->m_bVisible;
}

bool CPlayerCard::IsAwaitingShown() const
{
    return m_pAwaitingText->m_bVisible;
}

bool CPlayerCard::IsSkipShown() const
{
    return m_pSkipText->m_bVisible;
}

void CPlayerCard::PlayKeyAnimation(int32_t keys)
{
    if (keys < 1)
    {
        HideKeyAnimation();
        return;
    }
    m_iKeys = keys;
    m_pKeyText->SetText("+" + std::to_string(keys) + (keys == 1 ? " KEY" : " KEYS"));
    m_pKeyText->m_bVisible = true;
}

void CPlayerCard::HideKeyAnimation()
{
    m_iKeys = 0;
    m_pKeyText->m_bVisible = false;
}

bool CPlayerCard::IsKeyAnimationShown() const
{
    return m_pKeyText->m_bVisible;
}

const std::string& CPlayerCard::GetKeyText() const
{
    return m_pKeyText->GetText();
}

void CPlayerCard::Refresh(const std::shared_ptr<CAssetBag>& /*assets*/, const SPlayerStats& stats,
                          const std::string& profileSkin, const std::string& clanId, uint32_t gameMode)
{
    if (profileSkin != m_sProfileSkin)
        BuildPanel(profileSkin);
    m_sProfileSkin = profileSkin;
    if (clanId != m_sClanId)
        FetchClan(clanId);
    m_sClanId = clanId;
    UpdatePlayerStats(stats, gameMode);
}
