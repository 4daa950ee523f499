#include "Game/Screens/Generic/Game/MatchBackdrop.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Math/Maths.h"

CMatchBackdrop::CMatchBackdrop() = default;

CMatchBackdrop::~CMatchBackdrop() = default;

void CMatchBackdrop::Build(const std::array<RectStruct, kSideCount>& playAreas, bool hatch, int hatchedSide,
                           CTextureManager* textures, CEventManager* events)
{
    // A red quad over each half, clear until a tower carried over the opponent's half warns.
    for (int side = 0; side < kSideCount; ++side)
    {
        const RectStruct& area = playAreas[side];
        const CVec2 size(area.maxX - area.minX, area.maxY - area.minY);
        m_SideQuads[side] = std::make_unique<CColouredQuad>(
            CVec2(MATHS::roundf(area.minX + size.x * 0.5f), MATHS::roundf(area.minY + size.y * 0.5f)), size);
        m_SideQuads[side]->SetColourf(1.0f, 0.0f, 0.0f, 0.0f, COLOURED_CORNER_ALL);
    }
    m_HatchClip = playAreas[1];
    if (hatch)
    {
        SCompoundSprite* layout = textures != nullptr
                                      ? textures->LoadCompound("Assets/JSON/UILayout/", "do_not_cross_area.json", false)
                                      : nullptr;
        if (layout == nullptr)
            LOG_ERROR("GameScreen: no layout \"do_not_cross_area.json\"; the opponent's half is not hatched");
        const CColouredQuad* opponent = m_SideQuads[static_cast<size_t>(hatchedSide)].get();
        m_pForbiddenOverlay = std::make_unique<CCompoundSprite>(opponent->GetXY(), layout, events);
    }
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const int width = globals->screenWidth;
    m_pBackground = std::make_unique<CColouredQuad>(
        CVec2(static_cast<float>(width) * 0.5f, static_cast<float>(globals->screenHeight) * 0.5f),
        CVec2(static_cast<float>(width), static_cast<float>(globals->screenHeight)));
    m_pBackground->SetColour(100, 149, 237, 255, COLOURED_CORNER_ALL);
}

void CMatchBackdrop::DrawBehind() const
{
    if (m_pBackground != nullptr)
        m_pBackground->Draw(false);
}

void CMatchBackdrop::DrawOver() const
{
    if (m_pForbiddenOverlay != nullptr)
    {
        CRenderSystem::BeginScissor(m_HatchClip.minX, 0.0f, m_HatchClip.maxX - m_HatchClip.minX,
                                    static_cast<float>(CGlobalVariables::Instance()->screenHeight));
        m_pForbiddenOverlay->Draw(true);
        CRenderSystem::EndScissor();
    }
    // Clear until a placement colours one.
    for (const std::unique_ptr<CColouredQuad>& quad : m_SideQuads)
    {
        if (quad != nullptr)
            quad->Draw(false);
    }
}

CColouredQuad* CMatchBackdrop::GetSideQuad(int side) const
{
    return side >= 0 && side < kSideCount ? m_SideQuads[side].get() : nullptr;
}
