#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/GameSystemPointers.h"
#include "Game/GlobalGameValues.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"

namespace GuildScreenParts
{
namespace
{
constexpr const char* kButtonFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kBannerFont = "vudadure_30_black_stroke";
} // namespace

CSpriteChangeButton* LabelledButton(CGameSystemPointers* pointers, IButtonDelegate* delegate, const std::string& name,
                                    const SButtonFrames& frames, const std::string& label, float labelY,
                                    CBasePositionableObject* parent, CVec2 position, CTextObject** labelOut)
{
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    const auto frame = [&](const std::string& sprite)
    { return textures && !sprite.empty() ? textures->GetSpriteInfoPtr(frames.sheet, sprite) : nullptr; };
    auto* button =
        new CSpriteChangeButton(pointers ? pointers->m_pInput : nullptr, name, position, frame(frames.normal),
                                frame(frames.pressed), frame(frames.disabled), "TAP", false);
    button->SetXY(position);
    if (delegate != nullptr)
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, delegate});
    if (parent != nullptr)
        parent->AddChild(button);
    CTextObject* text = CardPopupParts::Text(pointers, kButtonFont, label, button, CVec2(0.0f, labelY));
    text->SetScale(0.8f, 0.8f);
    text->SetColour(g_UIYellowText, 0);
    if (labelOut != nullptr)
        *labelOut = text;
    return button;
}

void TitleBanner(CGameSystemPointers* pointers, CBasePositionableObject* parent, float y, const std::string& title)
{
    if (parent == nullptr)
        return;
    CTextObject* text = CardPopupParts::Text(pointers, kBannerFont, title, nullptr, CVec2(0.0f, y - 5.0f));
    CSprite* mid = CardPopupParts::Sprite(pointers, "clans_sheet", "clans_top_banner_mid", parent, CVec2(0.0f, y));
    const float width = text->GetW() + 20.0f;
    mid->SetScaleX(width / (mid->GetW() > 0.0f ? mid->GetW() : 1.0f));
    CSprite* left = CardPopupParts::Sprite(pointers, "clans_sheet", "clans_top_banner_end", parent);
    left->SetXY(-width / 2.0f - left->GetW() / 2.0f, y);
    CSprite* right = CardPopupParts::Sprite(pointers, "clans_sheet", "clans_top_banner_end", parent);
    right->SetXY(width / 2.0f + right->GetW() / 2.0f, y);
    right->SetScaleX(-1.0f);
    // The title goes on last, over the banner.
    parent->AddChild(text);
}

std::string KeyOfName(const std::string& name)
{
    const size_t underscore = name.find('_');
    return underscore == std::string::npos ? std::string() : name.substr(underscore + 1);
}

std::string PermissionText(int32_t level)
{
    return NGuild::EPermissions::GetGuildRankFromPermissions(level) + ":" + std::to_string(level);
}

void SendMemberChange(const NGuild::SGuildInfo& guild, const std::string& memberID, const std::string& oldText,
                      const std::string& newText, uint64_t medallions, int kicked, int multi)
{
    REZodedudadData data("clanMemberChange");
    data.AddPair("clan_id", guild.sGuildID);
    data.AddPair("clan_status", NGuild::EStatus::GetDisplayString(guild.eStatus));
    data.AddPair("members_count", static_cast<unsigned long long>(guild.uiNumMembers));
    data.AddPair("member_id", memberID);
    data.AddPair("old_permissions", oldText);
    data.AddPair("new_permissions", newText);
    data.AddPair("medallion_count", static_cast<unsigned long long>(medallions));
    data.AddPair("kicked", kicked);
    data.AddPair("multi", multi);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}
} // namespace GuildScreenParts
