#include "Game/Objects/UI/PlayerCard.h"

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/GameSystemPointers.h"

CPlayerCard::CPlayerCard(const SPlayerCardLook& look)
    : m_pFont(look.font), m_bBlue(look.blue), m_bWinPercentage(look.winPercentage), m_bMirrored(look.mirrored),
      m_sProfileSkin(look.profileSkin), m_sClanId(look.clanId)
{
    CTextureManager* textures = look.pointers ? look.pointers->m_pTextureManager : nullptr;
    CEventManager* events = look.pointers ? look.pointers->m_pEventManager : nullptr;
    const std::string colour = look.blue ? "blue" : "red";
    auto layout = [&](const std::string& folder, const std::string& file)
    { return textures ? textures->LoadCompound(folder, file, false) : nullptr; };

    // The panel of the card's colour; the avatar (the highlighted one glows) at the inner end.
    m_pPanel = new CCompoundSprite(CVec2(), layout(look.folder, colour + "_player_profile_panel.json"), events);
    m_pPanel->SetParent(this);
    const float inner = look.mirrored ? kWidth * 0.5f - 24.0f : -kWidth * 0.5f + 24.0f;
    m_pAvatar = new CCompoundSprite(CVec2(inner, -4.0f),
                                    layout("Assets/JSON/UILayout/Lobby Screen/", colour + "_avatar.json"), events);
    m_pAvatar->SetParent(this);
    // The avatar's layout is its pop-in; the card shows it already in.
    if (CAnimationSystem* animation = m_pAvatar->GetAnimationSystem())
        animation->SetTime(animation->GetLength() - 0.0001f, true);
    if (look.highlighted)
        m_pAvatar->SetScale(1.15f, 1.15f);

    // Name and record beside the avatar, towards the card's outer end.
    const float textX = look.mirrored ? inner - 28.0f : inner + 28.0f;
    const SPRITE_ALIGNMENT align = look.mirrored ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT;
    m_pNameText = AddText("", CVec2(textX, -12.0f), align);
    m_pRecordText = AddText("", CVec2(textX, 14.0f), align);
    m_pRecordText->SetScale(0.75f, 0.75f);
    UpdatePlayerStats(look.stats, look.gameMode);

    // The marks, hidden until a step shows them.
    m_pReadyText = AddText("READY!", CVec2(0.0f, kHeight * 0.5f + 12.0f), SPRITE_ALIGNMENT_CENTRE);
    m_pAwaitingText = AddText("Waiting...", CVec2(0.0f, kHeight * 0.5f + 12.0f), SPRITE_ALIGNMENT_CENTRE);
    m_pSkipText = AddText("SKIP", CVec2(0.0f, -kHeight * 0.5f - 10.0f), SPRITE_ALIGNMENT_CENTRE);
    m_pKeyText = AddText("", CVec2(0.0f, kHeight * 0.5f + 28.0f), SPRITE_ALIGNMENT_CENTRE);
    for (CTextObject* mark : {m_pReadyText, m_pAwaitingText, m_pSkipText, m_pKeyText})
        mark->m_bVisible = false;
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
    m_sName = stats.Name;
    m_sRecord = FormatRecord(stats, gameMode, m_bWinPercentage);
    m_pNameText->SetText(m_sName);
    m_pRecordText->SetText(m_sRecord);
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
    m_sProfileSkin = profileSkin;
    m_sClanId = clanId;
    UpdatePlayerStats(stats, gameMode);
}
