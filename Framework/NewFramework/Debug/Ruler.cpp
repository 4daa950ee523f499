#include "Framework/NewFramework/Debug/Ruler.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/DebugLines.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
// Translucent red, so what is measured stays visible under the grid.
constexpr unsigned int kGridColour = CRGBA(255, 0, 0, 64).rgba;
// Lines of the full-screen grid are this many points apart.
constexpr float kScreenGridStep = 10.0f;
} // namespace

CRuler::CRuler(const std::shared_ptr<CFont>& font) : m_pFont(font)
{
    m_pGrid = new CDebugLines(CVec2(0.0f, 0.0f), kGridColour);
    m_pGrid->SetLineMode(DEBUG_RENDER_LINES);
    m_pGrid->SetParent(this);

    m_pWidthLabel = new CTextObject(m_pFont, "");
    m_pWidthLabel->SetParent(this);

    m_pHeightLabel = new CTextObject(m_pFont, "");
    m_pHeightLabel->SetParent(this);
}

CRuler::~CRuler()
{
    DeleteChildren();
}

void CRuler::SetWH(CVec2 size)
{
    const float w = size.x;
    const float h = size.y;

    // The lattice, both edges included.
    m_pGrid->Clear();
    for (int i = 0; i <= 10; ++i)
    {
        const float y = static_cast<float>(i) * h / 10.0f;
        m_pGrid->AddPoint(CVec2(0.0f, y));
        m_pGrid->AddPoint(CVec2(w, y));
        const float x = static_cast<float>(i) * w / 10.0f;
        m_pGrid->AddPoint(CVec2(x, 0.0f));
        m_pGrid->AddPoint(CVec2(x, h));
    }

    // The width along the top edge, on the outside of the rectangle.
    m_pWidthLabel->m_bVisible = true;
    m_pWidthLabel->SetX(w / 2.0f);
    m_pWidthLabel->SetText(StringHelper::Format("%.0f", w));
    m_pWidthLabel->SetAlignmentY(h > 0.0f ? SPRITE_ALIGNMENT_BOTTOM : SPRITE_ALIGNMENT_TOP);

    // The height along the left edge, likewise.
    m_pHeightLabel->m_bVisible = true;
    m_pHeightLabel->SetY(h / 2.0f);
    m_pHeightLabel->SetText(StringHelper::Format("%.0f", h));
    m_pHeightLabel->SetAlignmentX(w > 0.0f ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT);
}

void CRuler::SetupForFullScreen()
{
    // Start again at the origin with no lines.
    SetXY(CVec2(0.0f, 0.0f));
    m_pGrid->Clear();

    // The layout area: as wide as screens lay out.
    const CGlobalVariables& globals = *CGlobalVariables::Instance();
    const float screenHeight = static_cast<float>(globals.screenHeight.load());
    const float width =
        std::max(screenHeight * globals.layoutAspectRatio, static_cast<float>(globals.fullWidth.load()));
    const float height = screenHeight;

    // Vertical lines.
    for (float x = 0.0f; x < width; x += kScreenGridStep)
    {
        m_pGrid->AddPoint(CVec2(x, 0.0f));
        m_pGrid->AddPoint(CVec2(x, height));
    }

    // Horizontal lines.
    if (height >= 1.0f)
    {
        for (float y = 0.0f; y < height; y += kScreenGridStep)
        {
            m_pGrid->AddPoint(CVec2(0.0f, y));
            m_pGrid->AddPoint(CVec2(width, y));
        }
    }

    // Hide the size labels.
    m_pWidthLabel->m_bVisible = false;
    m_pHeightLabel->m_bVisible = false;
}
