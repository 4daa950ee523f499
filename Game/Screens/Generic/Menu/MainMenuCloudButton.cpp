#include "Game/Screens/Generic/Menu/MainMenuCloudButton.h"

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Profile/PlayerStatsAvatar.h"
#include "Game/Screens/Generic/Menu/LocalGameStart.h"
#include "Game/Screens/Generic/Menu/MainMenuPlacing.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/ScreenAnchors.h"

namespace
{
const char* const kCloudFont = "vudadure_30_grey_stroke";

bool IsSessionOpen()
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    return session && session->GetState() == BRSessionStateOpen;
}
} // namespace

void CMainMenuCloudButton::Update(CBasePositionableObject* bottomLayer)
{
    // The button, once.
    if (!m_pButton)
    {
        if (!bottomLayer)
            return;
        CTextureManager* textures = m_Context.Systems().m_pTextureManager;
        m_pButton = new CSpriteChangeButton(
            m_Context.Systems().m_pInput, "CloudConnect", CVec2(),
            textures ? textures->GetSpriteInfoPtr("shared_sheet", "link_button") : nullptr, "TAP", true);
        m_pButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, &m_Context.m_Screen});
        m_pButton->SetParent(bottomLayer);
        const CVec2 half = MainMenuPlacing::HalfExtent(m_pButton);
        ScreenAnchors::CloudConnect =
            AnchoredPosition(AnchoredPosition::Left | AnchoredPosition::Bottom, CVec2(half.x + 2.0f, -2.0f - half.y));
        MainMenuPlacing::PlaceAt(m_pButton, ScreenAnchors::CloudConnect);
    }

    // Its contents are rebuilt on every call.
    m_pButton->DeleteChildren();
    if (IsSessionOpen())
        ShowSignedIn();
    else
        ShowSignedOut();
}

void CMainMenuCloudButton::ShowSignedIn()
{
    // The player's picture in a black frame at the bottom left, the name along the bottom and the
    // two records.
    CGameSystemPointers* pointers = m_Context.m_pGamePointers;
    std::shared_ptr<CFont> face =
        m_Context.Systems().m_pFontManager ? m_Context.Systems().m_pFontManager->GetFont(kCloudFont) : nullptr;
    const CVec2 buttonHalf = m_pButton->GetHalfSize();
    const CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    const SPlayerStats stats = profile ? profile->GetPlayerStats(true) : SPlayerStats(std::string());
    if (std::unique_ptr<CSprite> avatar =
            NPlayerStats::GetAvatarSprite(stats, m_Context.m_Screen.GetAssetBag(), pointers, true))
    {
        avatar->SetScale(0.4f, 0.4f);
        const CVec2 size(avatar->GetW() * 0.4f * 1.05f, avatar->GetH() * 0.4f * 1.05f);
        auto* frame = new CColouredQuad(CVec2(), size);
        frame->SetColour(0, 0, 0, 255, 4);
        frame->SetParent(m_pButton);
        frame->SetXY(MATHS::roundf(size.x * 0.5f - buttonHalf.x + 3.0f),
                     MATHS::roundf(buttonHalf.y - size.y * 0.5f - 3.0f));
        avatar.release()->SetParent(frame);
    }
    const float room = 2.0f * buttonHalf.x - 6.0f;
    auto* line = new CTextObject(CVec2(0.0f, 4.0f - buttonHalf.y), face,
                                 StringHelper::TrimLeadingAndTrailingWhiteSpace(stats.Name));
    line->SetParent(m_pButton);
    float scale = 0.65f;
    line->SetScale(scale, scale);
    line->RefreshVertices();
    while (line->GetW() * scale > room && scale > 0.4f)
    {
        scale -= 0.1f;
        line->SetScale(scale, scale);
        line->RefreshVertices();
    }
    line->TruncateTo(static_cast<unsigned>(room));
    const uint64_t wins = profile ? profile->GetWins(0) : 0;
    const uint64_t losses = profile ? profile->GetLosses(0) : 0;
    const uint64_t cardWins = profile ? profile->GetWins(3) : 0;
    const uint64_t cardLosses = profile ? profile->GetLosses(3) : 0;
    const struct
    {
        uint64_t wins;
        uint64_t losses;
        const char* icon;
        CVec2 at;
    } records[] = {{wins, losses, "leaderboards_wins_losses_icon", CVec2(10.0f, 0.0f)},
                   {cardWins, cardLosses, "card_win_losses_icon", CVec2(10.0f, 12.0f)}};
    for (const auto& record : records)
    {
        CBasePositionableObject* display = CreateWinLossDisplay(record.wins, record.losses, record.icon, pointers);
        display->SetParent(m_pButton);
        display->SetXY(record.at.x, record.at.y);
    }
}

void CMainMenuCloudButton::ShowSignedOut()
{
    // The link icon and the offer.
    CTextureManager* textures = m_Context.Systems().m_pTextureManager;
    std::shared_ptr<CFont> face =
        m_Context.Systems().m_pFontManager ? m_Context.Systems().m_pFontManager->GetFont(kCloudFont) : nullptr;
    const CVec2 buttonHalf = m_pButton->GetHalfSize();
    auto* icon =
        new CSprite(CVec2(), textures ? textures->GetSpriteInfoPtr("shared_sheet", "link_icon") : nullptr, false);
    icon->SetParent(m_pButton);
    icon->SetX(icon->GetHalfSize().x - buttonHalf.x + 3.0f);
    auto* offer = new CTextObject(CVec2(buttonHalf.x + icon->GetX() - 1.5f, -3.0f), face,
                                  m_Context.TutorialPlayed() ? "BACK UP DATA" : "I've played before");
    offer->SetWrap((2.0f * buttonHalf.x - 2.0f * icon->GetHalfSize().x - 9.0f) / 0.8f, true);
    offer->SetScale(0.8f, 0.8f);
    offer->SetParent(m_pButton);
}
