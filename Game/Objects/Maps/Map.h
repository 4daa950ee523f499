#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBaseTower;
class CGameSystemPointers;
class CMapMask;
class CMapMaskModifier;
class CPath;
class CPropManager;
struct SGameTime;

// The height of the map area, in points.
extern const float g_fMapHeight;

// The level one side of a match plays on, from the side's four level files: props, placement
// mask, path graph (held by the path manager) and settings. The mask is centred on the side's
// bounds and the graph shifted by the mask's origin, so cells, path points, towers and quibs
// share one coordinate space. The two sides are not mirrored: each has its own files.
class CMap
{
public:
    // Which half: 0 left, anything else right.
    enum eSide : int32_t
    {
        Side_Left = 0,
        Side_Right = 1,
    };
    // How the game starts; a new game (0) is the only one the side uses.
    enum eLoadFlag : int32_t
    {
        LoadFlag_NewGame = 0,
    };
    // Weather flags, by the names of the settings file.
    enum eMapEffect : unsigned int
    {
        Effect_Snowfall = 1,
        Effect_Rainfall = 2,
    };

    explicit CMap(CGameSystemPointers* pointers = nullptr);
    virtual ~CMap();
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    // --- Loading ---
    // Reads the side's level files; true when the props, the mask and the path graph all loaded
    // (the settings file does not count). A failure is logged with the files that failed.
    bool Load(const std::string& mapName, eLoadFlag flag, const RectStruct& bounds, eSide side, bool canSendQuibs);
    // "Assets/JSON/LevelDefinitions/<map>/<map>_<left|right><extension>".
    static std::string GetLevelFilePath(const std::string& mapName, eSide side, const std::string& extension);
    // The flags of effect names; an unknown name adds nothing.
    static unsigned int EffectFlagsFromNames(const nlohmann::json& value);

    // --- Placement ---
    // Whether the tower may stand where it is; the deciding mask modifier through `modifier`.
    bool CanPlaceTower(CBaseTower* tower, CMapMaskModifier** modifier = nullptr) const;
    // The terrain test of a circular or rectangular footprint.
    bool CanPlaceTower(const CVec2& centre, float radius, bool onLand, bool inWater, bool onPath,
                       CMapMaskModifier** modifier) const;
    bool CanPlaceTower(const RectStruct& rect, bool onLand, bool inWater, bool onPath,
                       CMapMaskModifier** modifier) const;
    bool IsOutOfBounds(const RectStruct& rect) const;
    bool IsOutOfBounds(const CVec2& point, float radius) const;
    CVec2 ClampPointToBounds(const CVec2& point) const;
    void AddMaskModifier(CMapMaskModifier* modifier);
    void RemoveMaskModifier(CMapMaskModifier* modifier);

    // --- Queries ---
    // Whether sent quibs enter at one of the side's own spawn nodes.
    bool IsQuibSendPathShared() const;
    const std::string& GetName() const { return m_Name; }
    const std::string& GetMusic() const { return m_Music; }
    unsigned int GetEffects() const { return m_Effects; }
    const RectStruct& GetBounds() const { return m_Bounds; }
    // The bounds of a side built without its level files.
    void SetBounds(const RectStruct& bounds) { m_Bounds = bounds; }
    int32_t GetQuibSendPathNode() const { return m_SendPathNode; }
    // The path quibs sent by the opponent take; null when the side takes none.
    CPath* GetQuibSendPath() const { return m_pQuibSendPath; }
    const std::vector<int32_t>& GetNaturalSpawnNodes() const { return m_NaturalSpawnNodes; }
    CMapMask* GetMask() const { return m_pMask.get(); }
    CPropManager* GetProps() const { return m_pProps.get(); }
    // The part of the map that shows on screen.
    RectStruct CalculateMapVisibleSize() const;

    // --- Per frame ---
    void Process(const SGameTime& time);
    void DrawUnderlay();
    void DrawBackground();
    void DrawMidlay();
    void DrawOverlay();
    void DrawObjectOverlay();

private:
    // The steps of Load.
    nlohmann::json LoadMapFile(const std::string& path) const;
    void LoadModifiers(const nlohmann::json& settings);
    void LoadAudioTrackName(const nlohmann::json& settings);
    void LoadEffects(const nlohmann::json& settings);
    void LoadOnNewGameData(const nlohmann::json& settings, const std::string& path);

    std::string m_Name;
    std::string m_Music = "main.mp3";
    std::vector<int32_t> m_NaturalSpawnNodes;
    int32_t m_SendPathNode = -1;
    CGameSystemPointers* m_pPointers;
    std::unique_ptr<CPropManager> m_pProps;
    std::unique_ptr<CMapMask> m_pMask;
    RectStruct m_Bounds;
    unsigned int m_Effects = 0;
    CPath* m_pQuibSendPath = nullptr; // held by the path manager
};
