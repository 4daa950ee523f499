#include "Editor/Screens/EditorScreen.h"

#include <cstdio>
#include <map>
#include <tuple>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/DebugLines.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Screens.h"

namespace
{
const char* const kEditorFont = "vudadure_24_black_stroke";
constexpr float kEditorBarHeight = 22.0f;
constexpr float kEditorTextScale = 0.42f;
// How near a press must come to a node or a link's gap to pick it, in points.
constexpr float kEditorPickDistance = 12.0f;
// Painting covers a square of this many cells each way from the pressed one.
constexpr int32_t kEditorBrushRadius = 3;

const char* const kToolLabels[CEditorScreen::TOOL_COUNT] = {"Spawn Quibs", "Move Underground", "Teleport",
                                                            "Block Tower", "Path Tower"};

// 0xAABBGGRR, red in the low byte.
constexpr unsigned int kPathColour = 0xFFFFFFFFu;
constexpr unsigned int kSpawnPathColour = 0xFFFFFF00u; // cyan
constexpr unsigned int kLinkColour = 0xFF00A5FFu;
constexpr unsigned int kUndergroundLinkColour = 0xFFFF40A0u;
constexpr unsigned int kTeleportLinkColour = 0xFFFF00FFu;

// A cell's colour from its bits: blocked red, path green, water blue, mixed where they mix.
void CellColour(unsigned int bits, unsigned char& r, unsigned char& g, unsigned char& b)
{
    r = (bits & CMapMask::Mask_Blocked) != 0 ? 220 : 40;
    g = (bits & CMapMask::Mask_Path) != 0 ? 200 : 40;
    b = (bits & CMapMask::Mask_Water) != 0 ? 220 : 40;
}

unsigned int LinkColour(int32_t flags)
{
    if ((flags & SGraphLink::kFlagTeleport) != 0)
        return kTeleportLinkColour;
    if ((flags & SGraphLink::kFlagUnderground) != 0)
        return kUndergroundLinkColour;
    return kLinkColour;
}
} // namespace

const char* CEditorScreen::ToolLabel(eTool tool)
{
    return tool >= 0 && tool < TOOL_COUNT ? kToolLabels[tool] : "";
}

CEditorScreen::CEditorScreen(CGameSystemPointers* pointers) : CRootedScreen("Editor", pointers)
{
    // Nothing under the editor takes the presses meant for it.
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

void CEditorScreen::Register()
{
    RegisterScreen("Editor", MakeScreen<CEditorScreen>);
}

CEditorScreen::~CEditorScreen()
{
    m_Root.DeleteChildren();
}

void CEditorScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    StartUsingAsset(CAssetBag::ASSET_FONT, kEditorFont);

    // 1. The side the record names.
    SEditorScreenData defaults;
    const auto* record = dynamic_cast<const SEditorScreenData*>(data);
    const SEditorScreenData& wanted = record != nullptr ? *record : defaults;
    const bool loaded = m_Side.Load(m_pFileIO, wanted.mapName, wanted.side);

    // 2. The side centred below the tool bar.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float width = static_cast<float>(display->screenWidth.load());
    const float height = static_cast<float>(display->screenHeight.load());
    const float sideW = static_cast<float>(m_Side.GetMask().GetWidth());
    const float sideH = static_cast<float>(m_Side.GetMask().GetHeight());
    m_vSideOrigin =
        CVec2(static_cast<float>(static_cast<int>((width - sideW) / 2.0f)),
              static_cast<float>(static_cast<int>(kEditorBarHeight + (height - kEditorBarHeight - sideH) / 2.0f)));

    // 3. A dark backdrop, the map layer, the press area over the side, the tool bar and the status.
    auto* backdrop = new CColouredQuad(CVec2(width / 2.0f, height / 2.0f), CVec2(width, height));
    backdrop->SetColour(16, 16, 24, 255, COLOURED_CORNER_ALL);
    backdrop->SetParent(&m_Root);
    m_pMapLayer = new CBasePositionableObject();
    m_pMapLayer->SetXY(m_vSideOrigin.x, m_vSideOrigin.y);
    m_pMapLayer->SetParent(&m_Root);
    m_pMapArea = new CColouredButton(m_pInput, "EditorMap",
                                     CVec2(m_vSideOrigin.x + sideW / 2.0f, m_vSideOrigin.y + sideH / 2.0f),
                                     CVec2(sideW, sideH), false);
    m_pMapArea->SetColour(0, 0, 0, 0, COLOURED_CORNER_ALL);
    m_pMapArea->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_DOWN, this});
    m_pMapArea->SetParent(&m_Root);
    BuildToolBar();
    std::shared_ptr<CFont> font = m_pFontManager ? m_pFontManager->GetFont(kEditorFont) : nullptr;
    m_pStatusText = new CTextObject(CVec2(width / 2.0f, height - 8.0f), font, "");
    m_pStatusText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pStatusText->SetScale(kEditorTextScale, kEditorTextScale);
    m_pStatusText->SetParent(&m_Root);

    RebuildView();
    const std::string side = CEditorMapSide::FileName(wanted.mapName, wanted.side, "");
    if (loaded)
    {
        SetStatus(wanted.mapName + (wanted.side == CEditorMapSide::SIDE_LEFT ? " left" : " right"));
        LOG_WARNING("Editor: opened %s (%u nodes, %u links, %u x %u mask)", side.c_str(),
                    m_Side.GetGraph().GetNodeCount(), m_Side.GetGraph().GetLinkCount(), m_Side.GetMask().GetWidth(),
                    m_Side.GetMask().GetHeight());
    }
    else
    {
        SetStatus("Nothing loaded: " + side + " is missing or damaged");
        LOG_ERROR("Editor: opened with nothing loaded (%s)", side.c_str());
    }
}

void CEditorScreen::BuildToolBar()
{
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    std::shared_ptr<CFont> font = m_pFontManager ? m_pFontManager->GetFont(kEditorFont) : nullptr;
    const int buttons = TOOL_COUNT + 2;
    const float step = width / static_cast<float>(buttons);
    auto makeButton = [&](int slot, const std::string& name, const std::string& label)
    {
        auto* button = new CColouredButton(m_pInput, name,
                                           CVec2(step * (static_cast<float>(slot) + 0.5f), kEditorBarHeight / 2.0f),
                                           CVec2(step - 4.0f, kEditorBarHeight - 4.0f), false);
        button->SetColour(60, 60, 80, 255, COLOURED_CORNER_ALL);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        auto* text = button->AddChild(std::make_unique<CTextObject>(CVec2(), font, label));
        text->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        text->SetScale(kEditorTextScale, kEditorTextScale);
        button->SetParent(&m_Root);
        return button;
    };
    for (int tool = 0; tool < TOOL_COUNT; ++tool)
        m_pToolButtons[tool] = makeButton(tool, std::string("EditorTool_") + std::to_string(tool), kToolLabels[tool]);
    m_pSaveButton = makeButton(TOOL_COUNT, "EditorSave", "Save");
    m_pBackButton = makeButton(TOOL_COUNT + 1, "EditorBack", "Back");
    SelectTool(m_eTool);
}

void CEditorScreen::RebuildView()
{
    if (m_pMapLayer == nullptr)
        return;
    m_pMapLayer->DeleteChildren();
    m_MaskRuns.clear();
    m_pPaths = nullptr;
    m_pLinks = nullptr;
    if (!m_Side.IsLoaded())
        return;

    // 1. The mask: runs of equal cells along each row, joined with the same run of the rows
    // below into one rectangle, so a side is a few hundred quads rather than a quad a cell.
    const CMapMask& mask = m_Side.GetMask();
    using tRun = std::tuple<uint32_t, uint32_t, unsigned int>; // first cell, end cell, bits
    std::map<tRun, uint32_t> open;                             // run -> its first row
    auto closeRun = [&](const tRun& run, uint32_t top, uint32_t bottom)
    {
        const auto [x0, x1, bits] = run;
        unsigned char r = 0, g = 0, b = 0;
        CellColour(bits, r, g, b);
        const float w = static_cast<float>(x1 - x0);
        const float h = static_cast<float>(bottom - top);
        auto* quad = new CColouredQuad(CVec2(static_cast<float>(x0) + w / 2.0f, static_cast<float>(top) + h / 2.0f),
                                       CVec2(w, h));
        quad->SetColour(r, g, b, 255, COLOURED_CORNER_ALL);
        quad->SetParent(m_pMapLayer);
        m_MaskRuns.push_back(quad);
    };
    for (uint32_t y = 0; y <= mask.GetHeight(); ++y)
    {
        std::map<tRun, uint32_t> next;
        for (uint32_t x = 0; y < mask.GetHeight() && x < mask.GetWidth();)
        {
            const unsigned int bits = mask.GetCell(x, y);
            uint32_t end = x + 1;
            while (end < mask.GetWidth() && mask.GetCell(end, y) == bits)
                ++end;
            const tRun run{x, end, bits};
            const auto found = open.find(run);
            next[run] = found != open.end() ? found->second : y;
            if (found != open.end())
                open.erase(found);
            x = end;
        }
        for (const auto& [run, top] : open)
            closeRun(run, top, y);
        open.swap(next);
    }

    // 2. The path graph: each node's polyline, spawn nodes in cyan; each link across its gap.
    const CSparseGraph& graph = m_Side.GetGraph();
    m_pPaths = new CDebugLines(CVec2(), kPathColour);
    m_pLinks = new CDebugLines(CVec2(), kLinkColour);
    for (uint32_t i = 0; i < graph.GetNodeCount(); ++i)
    {
        const SGraphNode& node = *graph.GetNode(static_cast<int32_t>(i));
        const unsigned int colour = (node.Flags & SGraphNode::kFlagSpawn) != 0 ? kSpawnPathColour : kPathColour;
        for (size_t p = 0; p + 1 < node.Points.size(); ++p)
        {
            m_pPaths->AddPoint(node.Points[p], colour);
            m_pPaths->AddPoint(node.Points[p + 1], colour);
        }
        for (const SGraphLink& link : graph.GetNodeLinks(static_cast<int32_t>(i)))
        {
            const SGraphNode* to = graph.GetNode(link.End);
            if (node.Points.empty() || to == nullptr || to->Points.empty())
                continue;
            m_pLinks->AddPoint(node.Points.back(), LinkColour(link.Flags));
            m_pLinks->AddPoint(to->Points.front(), LinkColour(link.Flags));
        }
    }
    m_pPaths->SetParent(m_pMapLayer);
    m_pLinks->SetParent(m_pMapLayer);
}

size_t CEditorScreen::GetPathSegmentCount() const
{
    return m_pPaths != nullptr ? m_pPaths->GetPoints().size() / 2 : 0;
}

void CEditorScreen::SetStatus(const std::string& status)
{
    m_sStatus = status;
    if (m_pStatusText != nullptr)
        m_pStatusText->SetText(status);
}

void CEditorScreen::SelectTool(eTool tool)
{
    if (tool < 0 || tool >= TOOL_COUNT)
        return;
    m_eTool = tool;
    for (int i = 0; i < TOOL_COUNT; ++i)
    {
        if (m_pToolButtons[i] != nullptr)
        {
            if (i == tool)
                m_pToolButtons[i]->SetColour(200, 140, 30, 255, COLOURED_CORNER_ALL);
            else
                m_pToolButtons[i]->SetColour(60, 60, 80, 255, COLOURED_CORNER_ALL);
        }
    }
}

bool CEditorScreen::ApplyTool(const CVec2& sidePoint, bool erase)
{
    if (!m_Side.IsLoaded())
        return false;
    bool changed = false;
    switch (m_eTool)
    {
    case TOOL_SPAWN_QUIBS:
    {
        const int32_t node = m_Side.FindNodeNear(sidePoint, kEditorPickDistance);
        changed = node >= 0 && m_Side.ToggleNodeFlag(node, SGraphNode::kFlagSpawn);
        break;
    }
    case TOOL_MOVE_UNDERGROUND:
    case TOOL_TELEPORT:
    {
        int32_t start = -1;
        int32_t end = -1;
        const int32_t flag = m_eTool == TOOL_TELEPORT ? SGraphLink::kFlagTeleport : SGraphLink::kFlagUnderground;
        changed =
            m_Side.FindLinkNear(sidePoint, kEditorPickDistance, start, end) && m_Side.ToggleLinkFlag(start, end, flag);
        break;
    }
    case TOOL_BLOCK_TOWER:
    case TOOL_PATH_TOWER:
    {
        const unsigned int bit = m_eTool == TOOL_BLOCK_TOWER ? CMapMask::Mask_Blocked : CMapMask::Mask_Path;
        changed = m_Side.PaintMask(static_cast<int32_t>(sidePoint.x), static_cast<int32_t>(sidePoint.y),
                                   kEditorBrushRadius, bit, !erase) > 0;
        break;
    }
    default:
        break;
    }
    if (changed)
        RebuildView();
    return changed;
}

bool CEditorScreen::Save()
{
    const bool saved = m_Side.Save(m_pFileIO);
    SetStatus(saved ? "Saved " + m_Side.GetMapName() : "Saving failed; the earlier save is kept");
    if (saved)
        LOG_WARNING("Editor: saved %s", CEditorMapSide::FileName(m_Side.GetMapName(), m_Side.GetSide(), "").c_str());
    return saved;
}

void CEditorScreen::Close()
{
    CBaseScreen* parent = GetParent();
    if (parent == nullptr)
        return;
    // Opened as the game's first screen, it hands over to the game's usual start.
    if (m_pScreenManager != nullptr && parent == static_cast<CBaseScreen*>(m_pScreenManager))
    {
        if (CQuibsBaseScreen* splash =
                GetScreenForParadigm("TQSplashScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
            parent->Load(splash, nullptr, -1.0f, Bitmask<unsigned int, eScreenFlags>());
    }
    parent->Unload(this);
}

bool CEditorScreen::HandleBackButton()
{
    Close();
    return true;
}

void CEditorScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr)
        return;
    if (button == m_pMapArea)
    {
        if (cb.pTouch != nullptr)
            ApplyTool(cb.pTouch->vCurrent - m_vSideOrigin, false);
        return;
    }
    if (button == m_pSaveButton)
    {
        Save();
        return;
    }
    if (button == m_pBackButton)
    {
        Close();
        return;
    }
    for (int tool = 0; tool < TOOL_COUNT; ++tool)
    {
        if (button == m_pToolButtons[tool])
            SelectTool(static_cast<eTool>(tool));
    }
}

void CEditorScreen::Input(const SGameTime& time)
{
    InputAll(time);
}

void CEditorScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    m_Root.Process_r(time);
}

void CEditorScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_Root.DeleteChildren();
    m_pMapLayer = nullptr;
    m_MaskRuns.clear();
    m_pPaths = nullptr;
    m_pLinks = nullptr;
    m_pMapArea = nullptr;
    for (CColouredButton*& button : m_pToolButtons)
        button = nullptr;
    m_pSaveButton = nullptr;
    m_pBackButton = nullptr;
    m_pStatusText = nullptr;
}
