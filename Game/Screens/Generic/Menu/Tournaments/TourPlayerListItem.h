#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Game/Objects/Profile/PlayerStats.h"

class CAssetBag;
class CColouredQuad;
class CFont;
class CGameSystemPointers;
class CSpinner;
class CSprite;
class CTextObject;

// One row of the staging page's roster: a bar in the row's colour with the player's avatar and
// name, a ready mark and a joining spinner; or an empty bar when the slot is spare.
class CTourPlayerListItem : public CUIListItem
{
public:
    // Room the avatar takes at the row's left end.
    static constexpr float kNameInset = 22.0f;
    // The name's scale in its row.
    static constexpr float kNameScale = 0.9f;

    CTourPlayerListItem(CVec2 size, const std::shared_ptr<CFont>& font, CGameSystemPointers* pointers,
                        std::shared_ptr<CAssetBag> assets, CRGBA even, CRGBA odd, CRGBA disabled);
    ~CTourPlayerListItem() override;

    // An empty slot for the player; the local player's name is amber.
    void SetBRID(const std::string& id, bool isMe);
    // The player's name and avatar.
    void SetPlayerStats(const SPlayerStats& stats);
    // The name, shortened with "..." to fit the row.
    void SetPlayerName(const std::string& name);
    // Colours the row by its index while it is in use.
    void Process(const SGameTime& time) override;

    bool m_bSpare = false;
    CColouredQuad* GetRowQuad() const { return m_pRowQuad; }
    CTextObject* GetNameText() const { return m_pNameText; }
    CSprite* GetReadyMark() const { return m_pReadyMark; }
    CSpinner* GetJoiningSpinner() const { return m_pJoiningSpinner; }
    CBasePositionableObject* GetAvatar() const { return m_pAvatar; }
    const SPlayerStats& GetStats() const { return m_Stats; }
    const CRGBA& GetDisabledColour() const { return m_Disabled; }

private:
    CGameSystemPointers* m_pPointers = nullptr;
    std::shared_ptr<CAssetBag> m_pAssets;
    CColouredQuad* m_pRowQuad = nullptr;
    CBasePositionableObject* m_pAvatarHolder = nullptr;
    CBasePositionableObject* m_pAvatar = nullptr; // a child of the holder
    CSprite* m_pReadyMark = nullptr;
    CSpinner* m_pJoiningSpinner = nullptr;
    SPlayerStats m_Stats{std::string()};
    CTextObject* m_pNameText = nullptr;
    CRGBA m_Even;
    CRGBA m_Odd;
    CRGBA m_Disabled;
};
