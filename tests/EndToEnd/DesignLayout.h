#pragma once
// Where the program draws what a scenario clicks, computed as the program lays it out: from the
// sheet manifests and layout files the content build makes the game's content from, and the
// design area the window shows. No pixel position is written down in a scenario.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e
{
struct SPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

struct SSize
{
    float w = 0.0f;
    float h = 0.0f;
};

// The tablet layout's design area, in points; the window shows it scaled to its height.
constexpr float kDesignWidth = 512.0f;
constexpr float kDesignHeight = 384.0f;

// What a scenario needs to know of a tower to build one: its price, its footprint on the map and
// the cell its board sprite is drawn from at rest.
struct STowerFacts
{
    float cost = 0.0f;
    float radius = 0.0f;
    std::string sheet;
    std::string cell;
};

// Reads the content sources of one checkout.
class CDesignLayout
{
public:
    // The resource folder, when given, is a build's generated content: the sheets' pictures are
    // read from it where a manifest draws a cell from a picture rather than a flat colour.
    explicit CDesignLayout(std::filesystem::path contentFolder, std::filesystem::path resourceFolder = {})
        : m_content(std::move(contentFolder)), m_resources(std::move(resourceFolder))
    {
    }

    // A cell's size in design points, from content/sheets/<sheet>.json.
    std::optional<SSize> CellSize(const std::string& sheet, const std::string& cell) const;
    // A cell's colour ("#rrggbb") as the screen shows it: its fill from its sheet's manifest, or,
    // for a cell drawn from a picture, the picture's key colour in the built sheet (see KeyColour).
    std::optional<std::string> CellColour(const std::string& sheet, const std::string& cell) const;
    // A built cell's key colour: of the candidates (the colours its picture was drawn with), the
    // one most of its opaque pixels are within 12 of, when a tenth of them are; otherwise the
    // colour most of them have exactly, among the coloured ones (greys, the outlines and shading of
    // most pictures, only when the cell has no other). None without a resource folder or when the
    // sheet's picture or its cell cannot be read.
    std::optional<std::string> KeyColour(const std::string& sheet, const std::string& cell,
                                         const std::vector<std::string>& candidates = {}) const;
    // The size of the first actor of a compound layout under content/Assets/JSON/UILayout/, from
    // its sprite's cell in the sheet the layout names.
    std::optional<SSize> CompoundSize(const std::string& layout) const;

    // The centre of a main-menu button at rest, by its row (0 is the top one, "QUICK PLAY"): the
    // rows alternate left and right of the middle, 0.9 times the button art, from just above the
    // middle down.
    std::optional<SPoint> MainMenuButton(int row) const;
    // The centre of the main menu's cloud button ("I've played before", later "BACK UP DATA"): the
    // link button's art in the bottom-left corner, two points in from both edges.
    std::optional<SPoint> CloudButton() const;
    // The centre of the tablet HUD's "Quit?" button: on the bottom panel, which rises from the
    // bottom edge below the middle of the play area by the height of its art.
    std::optional<SPoint> HudQuitButton() const;
    // A spot of the tutorial, given as an offset from the centre of the local side's map (the
    // tutorial's spots are offsets of that kind), in design points.
    SPoint TutorialSpot(float offsetX, float offsetY) const;
    // The centre of a send set's button on the tablet send strip at its first page: its column and
    // row come from the strip's list of sets, the strip stands in the bottom right corner.
    std::optional<SPoint> SendButton(const std::string& set) const;
    // The centre of the send strip's camo toggle, right of the send buttons, above its middle.
    std::optional<SPoint> CamoToggle() const;
    // The centre of one of the tablet HUD's three power buttons (0 to 2, left to right), under the
    // top bar over the middle of the play area.
    SPoint HudPowerButton(int index) const;
    // The centre of the spectator HUD's speed button: in the button column under the middle of
    // the play area, 72 points above the bottom edge.
    SPoint SpectatorSpeedButton() const;
    // The cell of the in-game HUD's sheet that the tower panel shows for a tower.
    std::optional<std::string> TowerIcon(const std::string& tower) const;
    // A map half's size in points, from content/maps.json.
    std::optional<SSize> MapSize() const;
    // A tower's price, footprint and board sprite, from its definition and sprite layouts.
    std::optional<STowerFacts> Tower(const std::string& name) const;

    // Where the road of a map half leaves it, in the half's own points, read from its path graph:
    // the last point of the node no link leads on from; none when the graph cannot be read.
    static std::optional<SPoint> RoadExit(const std::filesystem::path& pathGraph);
    // Spots where a land tower of the radius may stand on a map half, read from the half's
    // placement mask as the content build writes it: clear of blocked ground, road and water, off
    // the parts the HUD covers, and within reach of the road so the tower pops what walks it. In
    // design points, for a half whose left edge is at halfLeft; nearest `towards` (in the half's
    // own points) first, at least two radii apart; none when the mask cannot be read.
    static std::vector<SPoint> TowerSpots(const std::filesystem::path& mask, float halfLeft, float radius, float reach,
                                          const SPoint& towards, size_t count);

private:
    // A built cell's opaque pixels as 0xrrggbb, from the resource folder's tablet sheet.
    std::vector<std::uint32_t> CellPixels(const std::string& sheet, const std::string& cell) const;

    std::filesystem::path m_content;
    std::filesystem::path m_resources;
};

// Design points to screen pixels for a window at (left, top) of the given size, which must show
// the design area whole at its own aspect (the scenarios' screens are 4:3).
struct SWindowMapping
{
    int left = 0;
    int top = 0;
    float scale = 1.0f;

    static std::optional<SWindowMapping> ForWindow(int left, int top, int width, int height);
    int X(float designX) const { return left + static_cast<int>(designX * scale + 0.5f); }
    int Y(float designY) const { return top + static_cast<int>(designY * scale + 0.5f); }
    // The screen pixels an area of design points covers, at least one.
    int Pixels(float designArea) const { return std::max(1, static_cast<int>(designArea * scale * scale + 0.5f)); }
};
} // namespace e2e
