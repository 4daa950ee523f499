#include "Game/Screens/Generic/Menu/Tournaments/TourPlayerListItem.h"

#include <utility>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerStatsAvatar.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/UIHelpers.h"

CTourPlayerListItem::CTourPlayerListItem(CVec2 size, const std::shared_ptr<CFont>& font, CGameSystemPointers* pointers,
                                         std::shared_ptr<CAssetBag> assets, CRGBA even, CRGBA odd, CRGBA disabled)
    : CUIListItem(size), m_pPointers(pointers), m_pAssets(std::move(assets)), m_Even(even), m_Odd(odd),
      m_Disabled(disabled)
{
    CTextureManager* textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    const float w = size.x;
    const float h = size.y;
    const float avatarX = h / 2.0f * GetScale().y - w / 2.0f;
    m_pRowQuad = AddChild(std::make_unique<CColouredQuad>(CVec2(0.0f, 0.0f), size));
    m_pRowQuad->SetColour(m_Disabled, 4);
    m_pAvatarHolder = AddChild(std::make_unique<CBasePositionableObject>());
    m_pReadyMark = AddChild(std::make_unique<CSprite>(
        CVec2(avatarX, -1.0f),
        textures != nullptr ? textures->GetSpriteInfoPtr("shared_sheet", "on_icon_shared") : nullptr, false));
    m_pReadyMark->SetScale(0.7f, 0.7f);
    m_pReadyMark->m_bVisible = false;
    m_pJoiningSpinner = AddChild(std::make_unique<CSpinner>(
        textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr));
    m_pJoiningSpinner->SetXY(avatarX, -1.0f);
    m_pJoiningSpinner->SetScale(0.5f, 0.5f);
    m_pJoiningSpinner->m_bVisible = false;
    m_pNameText = AddChild(std::make_unique<CTextObject>(CVec2(-w / 2.0f + kNameInset, 0.0f), font, ""));
    m_pNameText->SetScale(kNameScale, kNameScale);
    m_pNameText->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    SetPlayerName("");
}

CTourPlayerListItem::~CTourPlayerListItem() = default;

void CTourPlayerListItem::SetBRID(const std::string& id, bool isMe)
{
    // 1. An empty record of the player.
    m_Stats = SPlayerStats(std::string());
    m_Stats.BRID = id;
    // 2. The local player in amber.
    m_pNameText->SetColour(isMe ? CRGBA(255, 190, 0, 255) : CRGBA(255, 255, 255, 255), 0);
    // 3. No name, mark or avatar until the statistics arrive.
    SetPlayerName("");
    m_pReadyMark->m_bVisible = false;
    if (m_pAvatar != nullptr)
    {
        m_pAvatarHolder->DeleteChildren();
        m_pAvatar = nullptr;
    }
}

void CTourPlayerListItem::SetPlayerStats(const SPlayerStats& stats)
{
    // 1. The record and the name.
    m_Stats = stats;
    SetPlayerName(stats.Name);
    // 2. The avatar, replacing any before it.
    if (m_pAvatar != nullptr)
    {
        m_pAvatarHolder->DeleteChildren();
        m_pAvatar = nullptr;
    }
    std::unique_ptr<CSprite> avatar = NPlayerStats::GetAvatarSprite(stats, m_pAssets, m_pPointers, true);
    if (!avatar)
        return;
    const float height = avatar->GetH();
    const float scale = height > 0.0f ? (GetWH().y - 2.0f) / height : 1.0f;
    avatar->SetScale(scale, scale);
    avatar->SetXY(GetWH().y / 2.0f * GetScale().y - GetWH().x / 2.0f, 0.0f);
    avatar->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pAvatar = avatar.release();
    m_pAvatarHolder->AddChild(m_pAvatar);
}

void CTourPlayerListItem::SetPlayerName(const std::string& name)
{
    UIHelpers::FitTextToRoom(m_pNameText, name, m_pRowQuad->GetWH().x - kNameInset, kNameScale, kNameScale * 0.5f);
}

void CTourPlayerListItem::Process(const SGameTime& time)
{
    if (!m_bSpare)
        m_pRowQuad->SetColour(GetIndex() % 2 == 0 ? m_Even : m_Odd, 4);
    CUIListItem::Process(time);
}
