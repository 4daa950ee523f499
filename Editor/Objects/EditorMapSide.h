#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Objects/Maps/Masks/MapMask.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"

class CBaseFileIO;

// One side of a map as the editor holds it: its path graph and its placement mask, in the side's
// own coordinates (the mask's first cell at (0, 0)). Both are read from the player's documents
// when a save of them is there, else from the shipped files, and are saved to the documents only.
// The files are outside input: a missing or damaged one is reported and nothing is kept.
class CEditorMapSide
{
public:
    enum eSide : int32_t
    {
        SIDE_LEFT = 0,
        SIDE_RIGHT = 1
    };

    // --- Names ---
    // A map name the editor uses in a file name: 1 to 64 letters, digits, '_' or '-', so it
    // names one folder of the level folder and nothing outside it.
    static bool IsSafeMapName(const std::string& name);
    // "Assets/JSON/LevelDefinitions/<map>/<map>_left<extension>" (or "_right"), as the map names
    // its files; the documents hold saves under the same name.
    static std::string FileName(const std::string& map, eSide side, const std::string& extension);
    // The side a word names ("left" or "right"); false for any other word.
    static bool ParseSide(const std::string& word, eSide& side);

    // --- Files ---
    // Reads the side's ".path" and ".mask". False (logged) for an unsafe name or a missing,
    // truncated or malformed file; then the side holds nothing and IsLoaded is false.
    bool Load(CBaseFileIO* fileIO, const std::string& map, eSide side);
    // Writes both files into the documents: each to a temporary file first, read back and
    // compared, and only then renamed over the earlier save. False (logged) when anything fails;
    // the earlier save is then left as it was and the temporary files are removed.
    bool Save(CBaseFileIO* fileIO) const;

    // --- Edits ---
    // Flips the flag bits of a node; false for an index out of range.
    bool ToggleNodeFlag(int32_t node, int32_t flag);
    // Flips the flag bits of the link from start to end; false when there is no such link.
    bool ToggleLinkFlag(int32_t start, int32_t end, int32_t flag);
    // Sets (or clears) the mask bit in the cells of a square brush centred on the cell; cells
    // outside the mask are skipped. How many cells lie inside.
    uint32_t PaintMask(int32_t x, int32_t y, int32_t radius, unsigned int bit, bool set);

    // --- Queries ---
    // The node whose points pass nearest the position, within the distance; -1 for none.
    int32_t FindNodeNear(const CVec2& position, float within) const;
    // The link whose gap (last point of its start node to first point of its end node) has its
    // middle nearest the position, within the distance; false for none.
    bool FindLinkNear(const CVec2& position, float within, int32_t& start, int32_t& end) const;
    // Whether two graphs hold the same nodes (points and flags) and links (ends and flags).
    static bool SameGraph(const CSparseGraph& a, const CSparseGraph& b);
    static bool SameMask(const CMapMask& a, const CMapMask& b);

    bool IsLoaded() const { return m_bLoaded; }
    const std::string& GetMapName() const { return m_sMapName; }
    eSide GetSide() const { return m_eSide; }
    const CSparseGraph& GetGraph() const { return m_Graph; }
    const CMapMask& GetMask() const { return *m_pMask; }

private:
    void Unload();

    std::string m_sMapName;
    eSide m_eSide = SIDE_LEFT;
    bool m_bLoaded = false;
    CSparseGraph m_Graph;
    // Made anew on every load: a mask keeps its size through Clear.
    std::unique_ptr<CMapMask> m_pMask = std::make_unique<CMapMask>();
};
