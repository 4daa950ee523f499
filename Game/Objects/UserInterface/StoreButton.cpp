#include "Game/Objects/UserInterface/StoreButton.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace
{
constexpr const char* kStoreButtonBoostFolder = "Assets/JSON/UILayout/Promotional Boosts/";

// The largest "multiplier" among the events, never below 1.
uint32_t LargestEventMultiplier(const CSpecialEvents::EventList& events)
{
    uint32_t largest = 1;
    for (const CSpecialEvents::SpecialEvent* event : events)
    {
        if (const auto* boost = dynamic_cast<const CVornixSpecialEvents::MultiplierEvent*>(event))
            largest = std::max(largest, boost->multiplier);
    }
    return largest;
}
} // namespace

CStoreButton::CStoreButton(CGameSystemPointers* pointers, CInput* input, const std::string& name, CVec2 position,
                           SSpriteInfo* frame, const std::string& sound, bool scaleOnPress)
    : CSpriteChangeButton(input, name, position, frame, sound, scaleOnPress), m_pGamePointers(pointers)
{
}

CStoreButton::~CStoreButton()
{
    DeleteChildren();
}

void CStoreButton::Process(const SGameTime& /*time*/)
{
    Update(false);
}

void CStoreButton::Update(bool force)
{
    // 1. The membership; nothing advertised yet.
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool club = profile != nullptr && profile->HasCurrentClubRoomMembership();
    int32_t multiplier = 1;
    std::string badge;
    bool sale = false;
    bool generalSale = false;
    bool medallionMultiplier = false;
    bool energyMultiplier = false;

    // 2. A plain button advertises nothing. 3 and 4. The live events, once the server's time is known.
    const CSpecialEvents* events = CSpecialEvents::Get();
    if (!plainMode && events != nullptr && BRManager::IsServerTimeAvailable())
    {
        const auto now = static_cast<uint64_t>(std::max<int64_t>(BRManager::GetTimeMS(), 0));
        const CSpecialEvents::EventList medallionBoosts =
            events->FindActiveSpecialEvents(CVornixSpecialEvents::MULT_MEDALLIONS, now);
        const CSpecialEvents::EventList energyBoosts =
            events->FindActiveSpecialEvents(CVornixSpecialEvents::MULT_ENERGY, now);
        medallionMultiplier = !medallionBoosts.empty();
        energyMultiplier = !energyBoosts.empty();
        generalSale = events->FindActiveSpecialEvent(CVornixSpecialEvents::IAP_SALE, now) != nullptr;
        if (const auto* itemSale = dynamic_cast<const CVornixSpecialEvents::StoreItemIAPSaleEvent*>(
                events->FindActiveSpecialEvent(CVornixSpecialEvents::STOREITEM_IAP_SALE, now)))
        {
            // The cobra's sale belongs to the tower shop; a club-entry sale is not for members.
            if (itemSale->storeID != "CobraSale")
                sale = itemSale->storeID.find("ClubRoomEntry") == std::string::npos || !club;
        }

        if (sale || generalSale)
            badge = "frontend_boost_sale.json";
        else if (club || medallionMultiplier)
        {
            badge = club ? "frontend_boost_club_medallions.json" : "frontend_boost_medallions.json";
            multiplier = static_cast<int32_t>(LargestEventMultiplier(medallionBoosts)) * (club ? 2 : 1);
        }
        else if (energyMultiplier)
        {
            badge = "frontend_boost_energy.json";
            multiplier = static_cast<int32_t>(LargestEventMultiplier(energyBoosts));
        }
        else
        {
            generalSale = false;
            energyMultiplier = false;
            medallionMultiplier = false;
        }
    }

    // 6. Nothing to redraw unless something changed.
    const bool same = club == m_bDrawnClub && medallionMultiplier == m_bDrawnMedallionMultiplier &&
                      energyMultiplier == m_bDrawnEnergyMultiplier && multiplier == m_iDrawnMultiplier &&
                      sale == m_bDrawnSale && generalSale == m_bDrawnGeneralSale && plainMode == m_bDrawnPlainMode &&
                      badge == m_sDrawnBadge;
    // The first evaluation always draws: a new button has no decorations yet.
    if (same && !force && m_iUpdates > 0)
        return;
    m_bDrawnClub = club;
    m_bDrawnMedallionMultiplier = medallionMultiplier;
    m_bDrawnEnergyMultiplier = energyMultiplier;
    m_iDrawnMultiplier = multiplier;
    m_bDrawnSale = sale;
    m_bDrawnGeneralSale = generalSale;
    m_bDrawnPlainMode = plainMode;
    m_sDrawnBadge = badge;
    Redraw();
}

void CStoreButton::Redraw()
{
    ++m_iUpdates;
    // 1. The old decorations go.
    DeleteChildren();
    m_pIcon = nullptr;
    m_pBadgeText = nullptr;
    m_pLabel = nullptr;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    CFontManager* fonts = m_pGamePointers != nullptr ? m_pGamePointers->m_pFontManager : nullptr;
    auto font = [fonts](const char* name) { return fonts != nullptr ? fonts->GetFont(name) : nullptr; };
    const float halfWidth = GetW() * 0.5f * GetScale().x;

    // 2. A smaller icon on narrow phones.
    const auto* globals = CGlobalVariables::Instance();
    float iconScale = 1.0f;
    if (globals->uiParadigm == 0 && !m_bDrawnPlainMode &&
        static_cast<float>(globals->screenWidth.load()) / globals->layoutScale <
            static_cast<float>(globals->wideLayoutWidth))
        iconScale = 0.75f;

    // 3. The store icon when nothing is advertised.
    if (m_sDrawnBadge.empty() && !m_bDrawnPlainMode)
    {
        SSpriteInfo* frame = textures != nullptr ? textures->GetSpriteInfoPtr("shared_sheet", "store_icon") : nullptr;
        auto* icon = AddChild(std::make_unique<CSprite>(CVec2(26.0f, 0.0f), frame, false));
        icon->SetScale(iconScale, iconScale);
        m_pIcon = icon;
    }

    // 4. The badge, with "SALE!" or the multiplier on it.
    CCompoundSprite* badge = nullptr;
    if (!m_sDrawnBadge.empty())
    {
        auto* layout = AddChild(std::make_unique<CCompoundSprite>(
            CVec2(halfWidth + 5.0f, 0.0f),
            textures != nullptr ? textures->LoadCompound(kStoreButtonBoostFolder, m_sDrawnBadge, true) : nullptr,
            nullptr));
        layout->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
        CAnimationSystem::AnimateLooping_r(layout);
        badge = layout;
        if (m_bDrawnSale || m_bDrawnGeneralSale)
        {
            m_pBadgeText = layout->AddChild(
                std::make_unique<CTextObject>(CVec2(-15.0f, -4.0f), font("vudadure_30_black_stroke"), "SALE!"));
            m_pBadgeText->SetAngle(45.0f);
            layout->SetXY(halfWidth, 0.0f);
        }
        else if (m_iDrawnMultiplier != 0)
        {
            m_pBadgeText =
                layout->AddChild(std::make_unique<CTextObject>(CVec2(-14.0f, 4.0f), font("vudadure_24_black_stroke"),
                                                               StringHelper::Format("x%d", m_iDrawnMultiplier)));
        }
    }

    // 5. The label, left of centre beside the icon or badge.
    m_pLabel = AddChild(std::make_unique<CTextObject>(CVec2(0.0f, -5.0f), font("vudadure_30_grey_stroke"), "STORE"));
    if (!m_bDrawnPlainMode)
        m_pLabel->SetXY(GetW() * GetScale().x * -0.15f, -5.0f);
    // Our label font is wider than the frame leaves beside the icon or the badge: the label keeps,
    // about its own centre, to the room between the frame's left edge and the icon or the badge.
    if (!m_bDrawnPlainMode && GetW() > 0.0f)
    {
        constexpr float kMargin = 3.0f;
        const float centre = m_pLabel->GetXY().x;
        const float left = -GetW() * 0.5f + kMargin;
        float right = GetW() * 0.5f - kMargin;
        if (m_pIcon != nullptr)
            right = m_pIcon->GetXY().x - m_pIcon->GetW() * 0.5f - kMargin;
        else if (badge != nullptr && badge->GetW() > 0.0f)
            // The badge stands right-aligned at its x.
            right = std::min(right, badge->GetXY().x - badge->GetW() * badge->GetScale().x - kMargin);
        float room = 2.0f * std::min(centre - left, right - centre);
        // Whatever stands beside it, the label never passes the frame's left edge.
        if (room <= 0.0f)
            room = 2.0f * (centre - left);
        if (room > 0.0f)
            m_pLabel->ScaleToFit(room, 0.0f);
    }
}

std::string CStoreButton::GetBadgeText() const
{
    return m_pBadgeText != nullptr ? m_pBadgeText->GetText() : std::string();
}
