#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"

#include <cmath>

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

SBanner TitleBanner(CGameSystemPointers* pointers, CBasePositionableObject* parent, float y, const std::string& title)
{
    SBanner banner;
    if (parent == nullptr)
        return banner;
    banner.mid = CardPopupParts::Sprite(pointers, "clans_sheet", "clans_top_banner_mid", parent, CVec2(0.0f, y));
    banner.left = CardPopupParts::Sprite(pointers, "clans_sheet", "clans_top_banner_end", parent, CVec2(0.0f, y));
    banner.right = CardPopupParts::Sprite(pointers, "clans_sheet", "clans_top_banner_end", parent, CVec2(0.0f, y));
    banner.right->SetScaleX(-1.0f);
    // The title goes on last, over the banner.
    banner.title = CardPopupParts::Text(pointers, kBannerFont, title, parent, CVec2(0.0f, y - 5.0f));
    FitBanner(banner);
    return banner;
}

void FitBanner(const SBanner& banner)
{
    if (banner.mid == nullptr || banner.title == nullptr)
        return;
    // The title's width is known only once its font has loaded.
    const float width = banner.title->GetW() + 20.0f;
    // The middle's own width, whatever scale an earlier fit gave it.
    const float scale = banner.mid->GetScale().x;
    const float own = scale != 0.0f ? banner.mid->GetW() / scale : 0.0f;
    banner.mid->SetScaleX(width / (own > 0.0f ? own : 1.0f));
    banner.left->SetX(-width / 2.0f - banner.left->GetW() / 2.0f);
    // The right end is mirrored, so its scaled width is negative.
    banner.right->SetX(width / 2.0f + std::fabs(banner.right->GetW()) / 2.0f);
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
