#include "tests/EndToEnd/DesignLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Management/PNGLoader.h"

namespace e2e
{
namespace
{
nlohmann::json ReadJson(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in)
        return nlohmann::json();
    nlohmann::json value = nlohmann::json::parse(in, nullptr, false);
    return value.is_discarded() ? nlohmann::json() : value;
}

// The main menu's rows on the tablet layout: the first one 5 points above the middle, each 25
// points off the middle to its side, at 0.9 scale, the next row half a button (unscaled) and a
// 3-point gap further down. The art is the left or right button of "Main Menu".
constexpr float kMenuFirstRowAboveMiddle = 5.0f;
constexpr float kMenuRowOffMiddle = 25.0f;
constexpr float kMenuRowGap = 3.0f;

// The tablet HUD's quit button sits 68 points below the top of the bottom panel's art.
constexpr float kQuitBelowPanelTop = 68.0f;
constexpr float kQuitRightOfPanelCentre = 5.0f;
// The spectator HUD's speed button stands this far above the bottom edge.
constexpr float kSpeedButtonAboveBottom = 72.0f;

// The tablet send strip: a 216 x 65 panel in the bottom right corner whose middle is 35 points
// below the top of its area; its four visible columns of send buttons span half the panel and 25
// points more, 17 points left of the panel's middle, the first page showing the first column at
// -1.5 columns from there; the upper button 15 points above the middle, the lower 15 below. The
// camo toggle stands 23 points in from the panel's right edge.
constexpr float kSendPanelWidth = 216.0f;
constexpr float kSendPanelHeight = 65.0f;
constexpr float kSendPanelBelow = 35.0f;
constexpr float kSendColumnsLeftOfMiddle = 17.0f;
constexpr float kSendFirstPage = -1.5f;
constexpr float kSendRowOffset = 15.0f;
constexpr float kSendColumns = 4.0f;
constexpr float kCamoInFromRight = 23.0f;

// The tablet HUD's power buttons under the top bar, from the middle of the play area.
constexpr SPoint kPowerButtons[] = {{-32.0f, 31.0f}, {0.0f, 49.5f}, {32.0f, 31.0f}};

// A map half's size when the manifest does not give it.
constexpr float kDefaultMapWidth = 240.0f;
constexpr float kDefaultMapHeight = 320.0f;
} // namespace

std::optional<SSize> CDesignLayout::CellSize(const std::string& sheet, const std::string& cell) const
{
    const nlohmann::json manifest = ReadJson(m_content / "sheets" / (sheet + ".json"));
    if (!manifest.is_object() || !manifest.contains("cells") || !manifest["cells"].is_array())
        return std::nullopt;
    for (const nlohmann::json& entry : manifest["cells"])
    {
        if (entry.is_object() && entry.value("name", std::string()) == cell && entry.contains("w") &&
            entry.contains("h") && entry["w"].is_number() && entry["h"].is_number())
            return SSize{entry["w"].get<float>(), entry["h"].get<float>()};
    }
    return std::nullopt;
}

std::optional<std::string> CDesignLayout::CellColour(const std::string& sheet, const std::string& cell) const
{
    const nlohmann::json manifest = ReadJson(m_content / "sheets" / (sheet + ".json"));
    if (!manifest.is_object() || !manifest.contains("cells") || !manifest["cells"].is_array())
        return std::nullopt;
    for (const nlohmann::json& entry : manifest["cells"])
    {
        if (!entry.is_object() || entry.value("name", std::string()) != cell)
            continue;
        if (entry.contains("colour") && entry["colour"].is_string())
            return entry["colour"].get<std::string>();
        if (entry.contains("svg"))
        {
            std::vector<std::string> candidates;
            if (entry.contains("params") && entry["params"].is_object())
                for (const auto& [name, value] : entry["params"].items())
                    if (value.is_string())
                        candidates.push_back(value.get<std::string>());
            return KeyColour(sheet, cell, candidates);
        }
    }
    return std::nullopt;
}

std::vector<std::uint32_t> CDesignLayout::CellPixels(const std::string& sheet, const std::string& cell) const
{
    if (m_resources.empty())
        return {};
    const std::filesystem::path textures = m_resources / "Assets" / "Textures" / "Tablet";
    std::ifstream atlas(textures / (sheet + ".xml"));
    const std::string text((std::istreambuf_iterator<char>(atlas)), std::istreambuf_iterator<char>());
    const size_t at = text.find("<Cell name=\"" + cell + "\"");
    if (at == std::string::npos)
        return {};
    const auto attribute = [&](const char* name) -> int
    {
        const std::string key = std::string(" ") + name + "=\"";
        const size_t end = text.find('>', at);
        const size_t found = text.find(key, at);
        return found != std::string::npos && found < end ? std::atoi(text.c_str() + found + key.size()) : -1;
    };
    const int x = attribute("x");
    const int y = attribute("y");
    const int w = attribute("w");
    const int h = attribute("h");
    std::ifstream file(textures / (sheet + ".png"), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || bytes.empty())
        return {};
    int width = 0;
    int height = 0;
    unsigned int rowBytes = 0;
    unsigned char* pixels =
        load_png_memory(bytes.data(), static_cast<unsigned int>(bytes.size()), &width, &height, &rowBytes);
    if (pixels == nullptr)
        return {};
    std::vector<std::uint32_t> opaque;
    if (rowBytes >= static_cast<unsigned int>(width) * 4)
    {
        for (int row = y; row < std::min(y + h, height); ++row)
        {
            for (int column = x; column < std::min(x + w, width); ++column)
            {
                const unsigned char* pixel =
                    pixels + static_cast<size_t>(row) * rowBytes + static_cast<size_t>(column) * 4;
                if (pixel[3] == 255)
                    opaque.push_back((std::uint32_t(pixel[0]) << 16) | (std::uint32_t(pixel[1]) << 8) | pixel[2]);
            }
        }
    }
    std::free(pixels);
    return opaque;
}

std::optional<std::string> CDesignLayout::KeyColour(const std::string& sheet, const std::string& cell,
                                                    const std::vector<std::string>& candidates) const
{
    const std::vector<std::uint32_t> pixels = CellPixels(sheet, cell);
    if (pixels.empty())
        return std::nullopt;
    const auto channel = [](std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xff); };
    // A colour the picture was drawn with: the one most of its pixels are near, as the scenarios
    // look for it on screen (gradients and scaling leave few pixels at the exact value).
    std::optional<std::string> best;
    size_t bestCount = 0;
    for (const std::string& candidate : candidates)
    {
        unsigned int value = 0;
        if (candidate.size() != 7 || candidate[0] != '#' || std::sscanf(candidate.c_str() + 1, "%6x", &value) != 1)
            continue;
        const size_t count =
            static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(),
                                              [&](std::uint32_t rgb)
                                              {
                                                  return std::abs(channel(rgb, 16) - channel(value, 16)) <= 12 &&
                                                         std::abs(channel(rgb, 8) - channel(value, 8)) <= 12 &&
                                                         std::abs(channel(rgb, 0) - channel(value, 0)) <= 12;
                                              }));
        if (count > bestCount)
        {
            best = candidate;
            bestCount = count;
        }
    }
    if (best && bestCount * 10 >= pixels.size())
        return best;
    std::map<std::uint32_t, int> coloured;
    std::map<std::uint32_t, int> grey;
    for (const std::uint32_t rgb : pixels)
    {
        const int spread = std::max({channel(rgb, 16), channel(rgb, 8), channel(rgb, 0)}) -
                           std::min({channel(rgb, 16), channel(rgb, 8), channel(rgb, 0)});
        ++(spread >= 24 ? coloured : grey)[rgb];
    }
    const std::map<std::uint32_t, int>& counts = coloured.empty() ? grey : coloured;
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    char colour[8];
    std::snprintf(colour, sizeof(colour), "#%06x", static_cast<unsigned int>(most->first));
    return std::string(colour);
}

std::optional<SSize> CDesignLayout::CompoundSize(const std::string& layout) const
{
    const nlohmann::json compound = ReadJson(m_content / "Assets" / "JSON" / "UILayout" / layout);
    if (!compound.is_object() || !compound.contains("actors") || !compound["actors"].is_array() ||
        compound["actors"].empty() || !compound.contains("SpriteInfo") || !compound["SpriteInfo"].is_array())
        return std::nullopt;
    const std::string sprite = compound["actors"][0].value("sprite", std::string());
    for (const nlohmann::json& info : compound["SpriteInfo"])
    {
        if (info.is_object() && info.value("SpriteInfo", std::string()) == sprite)
            return CellSize(info.value("Texture", std::string()), sprite);
    }
    return std::nullopt;
}

std::optional<SPoint> CDesignLayout::MainMenuButton(int row) const
{
    const bool left = row % 2 == 0;
    const std::optional<SSize> art =
        CompoundSize(std::string("Main Menu/") + (left ? "main_menu_button_left.json" : "main_menu_button_right.json"));
    if (!art || row < 0)
        return std::nullopt;
    const float y =
        kDesignHeight / 2.0f - kMenuFirstRowAboveMiddle + static_cast<float>(row) * (art->h / 2.0f + kMenuRowGap);
    const float x = left ? kDesignWidth / 2.0f - kMenuRowOffMiddle : kDesignWidth / 2.0f + kMenuRowOffMiddle;
    return SPoint{x, y};
}

std::optional<STowerFacts> CDesignLayout::Tower(const std::string& name) const
{
    const std::filesystem::path json = m_content / "Assets" / "JSON";
    const nlohmann::json definition = ReadJson(json / "TowerDefinitions" / (name + ".tower"));
    if (!definition.is_object() || !definition.contains("BaseCost") || !definition["BaseCost"].is_number() ||
        !definition.contains("PlacementRadius") || !definition["PlacementRadius"].is_number())
        return std::nullopt;
    // The sprite at rest is the layout of upgrade level 0, drawn from one cell of a sheet.
    const nlohmann::json upgrades =
        ReadJson(json / "TowerSpriteUpgradeDefinitions" / definition.value("SpriteUpgradeDefinition", std::string()));
    if (!upgrades.is_object() || !upgrades.contains("Sprites") || !upgrades["Sprites"].is_object() ||
        !upgrades["Sprites"].contains("0") || !upgrades["Sprites"]["0"].is_string())
        return std::nullopt;
    const nlohmann::json layout =
        ReadJson(json / "TowerSprites" / (upgrades["Sprites"]["0"].get<std::string>() + ".json"));
    if (!layout.is_object() || !layout.contains("SpriteInfo") || !layout["SpriteInfo"].is_array() ||
        layout["SpriteInfo"].empty() || !layout["SpriteInfo"][0].is_object())
        return std::nullopt;
    STowerFacts facts;
    facts.cost = definition["BaseCost"].get<float>();
    facts.radius = definition["PlacementRadius"].get<float>();
    facts.sheet = layout["SpriteInfo"][0].value("Texture", std::string());
    facts.cell = layout["SpriteInfo"][0].value("SpriteInfo", std::string());
    return facts;
}

std::optional<SPoint> CDesignLayout::CloudButton() const
{
    const std::optional<SSize> art = CellSize("shared_sheet", "link_button");
    if (!art)
        return std::nullopt;
    return SPoint{2.0f + art->w / 2.0f, kDesignHeight - 2.0f - art->h / 2.0f};
}

std::optional<SPoint> CDesignLayout::HudQuitButton() const
{
    const std::optional<SSize> panel = CellSize("in_game_hud", "blue_hud_bg");
    if (!panel)
        return std::nullopt;
    return SPoint{kDesignWidth / 2.0f + kQuitRightOfPanelCentre, kDesignHeight + kQuitBelowPanelTop - panel->h};
}

SPoint CDesignLayout::SpectatorSpeedButton() const
{
    return SPoint{kDesignWidth / 2.0f, kDesignHeight - kSpeedButtonAboveBottom};
}

SPoint CDesignLayout::TutorialSpot(float offsetX, float offsetY) const
{
    // The local (left) side's map is centred on its half of the match's 480-point-wide middle,
    // which meets the other half in the middle of the design area; its half is as tall as a map.
    const std::optional<SSize> map = MapSize();
    const float width = map ? map->w : kDefaultMapWidth;
    const float height = map ? map->h : kDefaultMapHeight;
    const float left = kDesignWidth / 2.0f - width;
    return SPoint{std::round(left + width / 2.0f) + offsetX, std::round(height / 2.0f) + offsetY};
}

std::optional<SPoint> CDesignLayout::SendButton(const std::string& set) const
{
    const nlohmann::json sets =
        ReadJson(m_content / "Assets" / "JSON" / "ScreenDefinitions" / "QuibSpawningScreen" / "QuibSets.json");
    if (!sets.is_object())
        return std::nullopt;
    const char* rows[] = {"Top", "Bottom"};
    for (int row = 0; row < 2; ++row)
    {
        if (!sets.contains(rows[row]) || !sets[rows[row]].is_array())
            continue;
        const nlohmann::json& names = sets[rows[row]];
        for (size_t column = 0; column < names.size(); ++column)
        {
            if (!names[column].is_string() || names[column].get<std::string>() != set)
                continue;
            const float middleX = kDesignWidth - kSendPanelWidth / 2.0f - kSendColumnsLeftOfMiddle;
            const float step = std::round(0.5f * kSendPanelWidth + 25.0f) / kSendColumns;
            const float middleY = kDesignHeight - kSendPanelHeight + kSendPanelBelow;
            return SPoint{middleX + (static_cast<float>(column) + kSendFirstPage) * step,
                          middleY + (row == 0 ? -kSendRowOffset : kSendRowOffset)};
        }
    }
    return std::nullopt;
}

std::optional<SPoint> CDesignLayout::CamoToggle() const
{
    const std::optional<SSize> box = CellSize("in_game_hud", "tower_thumbs_box");
    if (!box)
        return std::nullopt;
    return SPoint{kDesignWidth - kCamoInFromRight,
                  kDesignHeight - kSendPanelHeight + kSendPanelBelow - std::round(box->h / 2.0f)};
}

SPoint CDesignLayout::HudPowerButton(int index) const
{
    const SPoint offset = kPowerButtons[std::clamp(index, 0, 2)];
    return SPoint{kDesignWidth / 2.0f + offset.x, offset.y};
}

std::optional<std::string> CDesignLayout::TowerIcon(const std::string& tower) const
{
    const nlohmann::json icons =
        ReadJson(m_content / "Assets" / "JSON" / "ScreenDefinitions" / "TowerSelectionScreen" / "TowerIcons.json");
    if (!icons.is_object() || !icons.contains("Items") || !icons["Items"].is_object() ||
        !icons["Items"].contains(tower) || !icons["Items"][tower].is_string())
        return std::nullopt;
    return icons["Items"][tower].get<std::string>();
}

std::optional<SSize> CDesignLayout::MapSize() const
{
    const nlohmann::json manifest = ReadJson(m_content / "maps.json");
    if (!manifest.is_object() || !manifest.contains("size") || !manifest["size"].is_array() ||
        manifest["size"].size() != 2 || !manifest["size"][0].is_number() || !manifest["size"][1].is_number())
        return std::nullopt;
    return SSize{manifest["size"][0].get<float>(), manifest["size"][1].get<float>()};
}

std::optional<SWindowMapping> SWindowMapping::ForWindow(int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const float scale = static_cast<float>(height) / kDesignHeight;
    // Another aspect would letterbox or widen the layout; the scenarios' screens do neither.
    if (std::fabs(kDesignWidth * scale - static_cast<float>(width)) > 1.0f)
        return std::nullopt;
    return SWindowMapping{left, top, scale};
}
} // namespace e2e

namespace e2e
{
namespace
{
// The mask's cell bits a land tower may not stand on: blocked ground, road and water.
constexpr uint8_t kBlockedBits = 1 | 2 | 4;
constexpr uint8_t kRoadBit = 2;
// The play area's edges that the HUD covers: the top bar and round panel, the bottom panel.
constexpr float kCoveredTop = 80.0f;
constexpr float kCoveredBottom = 290.0f;
// The middle column between the halves, where the chat and almanac buttons stand over the left
// half's right edge: a drop there lands on them.
constexpr float kCoveredRight = 40.0f;

// The cells of a mask file: its width and height, then runs of (count, byte), each byte two
// cells with the even one in the low half.
bool ReadMask(const std::filesystem::path& path, int& width, int& height, std::vector<uint8_t>& cells)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 8)
        return false;
    auto word = [&](size_t at)
    {
        return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
               static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    };
    const uint32_t w = word(0);
    const uint32_t h = word(4);
    if (w == 0 || h == 0 || w > 4096 || h > 4096)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    size_t cell = 0;
    for (size_t at = 8; at + 1 < bytes.size() && cell < cells.size(); at += 2)
    {
        for (uint8_t run = 0; run < bytes[at] && cell < cells.size(); ++run)
        {
            cells[cell++] = bytes[at + 1] & 0x0f;
            if (cell < cells.size())
                cells[cell++] = static_cast<uint8_t>(bytes[at + 1] >> 4);
        }
    }
    return cell == cells.size();
}
} // namespace

std::optional<SPoint> CDesignLayout::RoadExit(const std::filesystem::path& pathGraph)
{
    const nlohmann::json graph = ReadJson(pathGraph);
    if (!graph.is_object() || !graph.contains("Nodes") || !graph["Nodes"].is_array())
        return std::nullopt;
    const nlohmann::json& nodes = graph["Nodes"];
    std::vector<bool> leadsOn(nodes.size(), false);
    if (graph.contains("Links") && graph["Links"].is_array())
    {
        for (const nlohmann::json& link : graph["Links"])
        {
            if (link.is_object() && link.contains("Start") && link["Start"].is_number_unsigned() &&
                link["Start"].get<size_t>() < nodes.size())
                leadsOn[link["Start"].get<size_t>()] = true;
        }
    }
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (leadsOn[i] || !nodes[i].is_object() || !nodes[i].contains("Points") || !nodes[i]["Points"].is_array() ||
            nodes[i]["Points"].empty())
            continue;
        const nlohmann::json& last = nodes[i]["Points"].back();
        if (!last.is_array() || last.size() != 2 || !last[0].is_number() || !last[1].is_number())
            return std::nullopt;
        return SPoint{last[0].get<float>(), last[1].get<float>()};
    }
    return std::nullopt;
}

std::vector<SPoint> CDesignLayout::TowerSpots(const std::filesystem::path& mask, float halfLeft, float radius,
                                              float reach, const SPoint& towards, size_t count)
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> cells;
    if (!ReadMask(mask, width, height, cells))
        return {};
    auto at = [&](int x, int y) -> uint8_t
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return kBlockedBits;
        return cells[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    // The distance from a cell to the nearest road cell, up to the reach.
    auto roadDistance = [&](int x, int y)
    {
        const int r = static_cast<int>(std::ceil(reach));
        float best = reach + 1.0f;
        for (int dy = -r; dy <= r; ++dy)
        {
            for (int dx = -r; dx <= r; ++dx)
            {
                if ((at(x + dx, y + dy) & kRoadBit) != 0)
                    best = std::min(best, std::hypot(static_cast<float>(dx), static_cast<float>(dy)));
            }
        }
        return best;
    };
    auto clear = [&](int x, int y)
    {
        const int r = static_cast<int>(std::ceil(radius));
        for (int dy = -r; dy <= r; ++dy)
        {
            for (int dx = -r; dx <= r; ++dx)
            {
                if (std::hypot(static_cast<float>(dx), static_cast<float>(dy)) <= radius &&
                    (at(x + dx, y + dy) & kBlockedBits) != 0)
                    return false;
            }
        }
        return true;
    };

    struct SCandidate
    {
        float away;
        int x;
        int y;
    };
    std::vector<SCandidate> candidates;
    const int margin = static_cast<int>(std::ceil(radius)) + 2;
    for (int y = std::max(margin, static_cast<int>(kCoveredTop));
         y < std::min(height - margin, static_cast<int>(kCoveredBottom)); y += 2)
    {
        for (int x = margin; x < width - std::max(margin, static_cast<int>(kCoveredRight)); x += 2)
        {
            if (!clear(x, y))
                continue;
            if (roadDistance(x, y) <= reach)
                candidates.push_back(
                    {std::hypot(static_cast<float>(x) - towards.x, static_cast<float>(y) - towards.y), x, y});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SCandidate& a, const SCandidate& b) { return a.away < b.away; });
    std::vector<SPoint> spots;
    for (const SCandidate& candidate : candidates)
    {
        if (spots.size() >= count)
            break;
        const SPoint spot{halfLeft + static_cast<float>(candidate.x), static_cast<float>(candidate.y)};
        const bool apart =
            std::all_of(spots.begin(), spots.end(),
                        [&](const SPoint& other)
                        { return std::hypot(spot.x - other.x, spot.y - other.y) >= 2.0f * radius + 4.0f; });
        if (apart)
            spots.push_back(spot);
    }
    return spots;
}
} // namespace e2e
