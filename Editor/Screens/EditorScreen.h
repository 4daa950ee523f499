#pragma once

#include <string>
#include <vector>

#include "Editor/Objects/EditorMapSide.h"
#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Screens/RootedScreen.h"

class CColouredButton;
class CDebugLines;
class CTextObject;

// Which map side the editor opens; the opener keeps the record.
struct SEditorScreenData : public IScreenData
{
    std::string mapName = "Meadow";
    CEditorMapSide::eSide side = CEditorMapSide::SIDE_LEFT;
};

// The map editor ("Editor"), which no menu opens: one side's path graph drawn over its placement
// mask, a tool bar whose tools flip the graph's flags or paint the mask, a save into the player's
// documents and a way back. A side that does not load leaves the editor open with nothing drawn
// and says so.
class CEditorScreen : public CRootedScreen
{
public:
    // The tools, in tool-bar order.
    enum eTool : int32_t
    {
        TOOL_SPAWN_QUIBS = 0,
        TOOL_MOVE_UNDERGROUND = 1,
        TOOL_TELEPORT = 2,
        TOOL_BLOCK_TOWER = 3,
        TOOL_PATH_TOWER = 4,
        TOOL_COUNT = 5
    };
    // The tool's label on its button.
    static const char* ToolLabel(eTool tool);

    explicit CEditorScreen(CGameSystemPointers* pointers);
    ~CEditorScreen() override;
    // Adds the editor to the game's screen registry under "Editor"; the program calls it at start.
    static void Register();

    // --- Screen ---
    // Loads the side the record names (the default side without one) and builds the view.
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Input(const SGameTime& time) override;
    void Process(const SGameTime& time) override;
    // Closes the editor.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Commands ---
    void SelectTool(eTool tool);
    // Applies the selected tool at a point of the side (the mask's frame); painting tools paint,
    // with erase clearing instead. False when it changed nothing.
    bool ApplyTool(const CVec2& sidePoint, bool erase);
    // Saves the side; the answer is also shown on the status line.
    bool Save();
    // Unloads the editor; when it was the game's first screen, the splash opens in its place.
    void Close();

    // --- Queries ---
    const CEditorMapSide& GetSide() const { return m_Side; }
    eTool GetTool() const { return m_eTool; }
    const std::string& GetStatus() const { return m_sStatus; }
    // The screen point of the mask's first cell.
    const CVec2& GetSideOrigin() const { return m_vSideOrigin; }
    // Rebuilt on every edit: how many coloured runs of mask cells and path segments are drawn.
    size_t GetMaskRunCount() const { return m_MaskRuns.size(); }
    size_t GetPathSegmentCount() const;

private:
    void BuildToolBar();
    void RebuildView();
    void SetStatus(const std::string& status);

    CEditorMapSide m_Side;
    eTool m_eTool = TOOL_SPAWN_QUIBS;
    std::string m_sStatus;
    CVec2 m_vSideOrigin;
    CBasePositionableObject* m_pMapLayer = nullptr;   // owned by m_Root; rebuilt with the view
    std::vector<CBasePositionableObject*> m_MaskRuns; // owned by m_pMapLayer
    CDebugLines* m_pPaths = nullptr;                  // owned by m_pMapLayer
    CDebugLines* m_pLinks = nullptr;                  // owned by m_pMapLayer
    CColouredButton* m_pMapArea = nullptr;            // owned by m_Root
    CColouredButton* m_pToolButtons[TOOL_COUNT] = {}; // owned by m_Root
    CColouredButton* m_pSaveButton = nullptr;
    CColouredButton* m_pBackButton = nullptr;
    CTextObject* m_pStatusText = nullptr;
};
