#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBasePositionableObject;
class CGameSystemPointers;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class IButtonDelegate;

namespace NGuild
{
struct SGuildInfo;
} // namespace NGuild

// The pieces the clan management, options and war-chest screens share. Main thread only.
namespace GuildScreenParts
{
// The three frames of a labelled button: normal, pressed and greyed.
struct SButtonFrames
{
    std::string sheet;
    std::string normal;
    std::string pressed;
    std::string disabled;
};

// A sprite-change button playing "TAP" whose presses go to the delegate, labelled in the yellow
// button font (scale 0.8) at the label's height, attached to the parent at the position; the label
// is handed back through `labelOut` when given.
CSpriteChangeButton* LabelledButton(CGameSystemPointers* pointers, IButtonDelegate* delegate, const std::string& name,
                                    const SButtonFrames& frames, const std::string& label, float labelY,
                                    CBasePositionableObject* parent, CVec2 position, CTextObject** labelOut = nullptr);
// The clan banner: two ends and a middle stretched to the title, with the title over them.
struct SBanner
{
    CSprite* left = nullptr;
    CSprite* mid = nullptr;
    CSprite* right = nullptr;
    CTextObject* title = nullptr;
};
// The banner centred at y; fitted to the title now and again by FitBanner once its font is loaded.
SBanner TitleBanner(CGameSystemPointers* pointers, CBasePositionableObject* parent, float y, const std::string& title);
void FitBanner(const SBanner& banner);
// The part of a button name after its first underscore; empty when there is none.
std::string KeyOfName(const std::string& name);
// "RANK:level", as the member-change analytics writes a level.
std::string PermissionText(int32_t level);
// The analytics event "clanMemberChange" with its keys in their order.
void SendMemberChange(const NGuild::SGuildInfo& guild, const std::string& memberID, const std::string& oldText,
                      const std::string& newText, uint64_t medallions, int kicked, int multi);
} // namespace GuildScreenParts
