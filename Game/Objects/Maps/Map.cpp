#include "Game/Objects/Maps/Map.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Masks/MapMask.h"
#include "Game/Objects/Maps/Masks/MapMaskHelper.h"
#include "Game/Objects/Maps/Paths/PathModifierFactory.h"
#include "Game/Objects/Maps/Props/PropManager.h"
#include "Game/Objects/Towers/BaseTower.h"

const float g_fMapHeight = 320.0f;

namespace
{
// The effect names, flag 1 << index.
constexpr const char* kMapEffectNames[] = {"Snowfall", "Rainfall"};
// The part of the map that shows on the desktop, in points.
constexpr float kMapDesktopVisibleWidth = 445.0f;
const char* const kLevelFolder = "Assets/JSON/LevelDefinitions/";

// Whether the footprint lies inside the bounds: left ≤ min x, max x < right, top ≤ min y, max y < bottom.
bool MapFootprintInside(const RectStruct& bounds, float minX, float maxX, float minY, float maxY)
{
    return bounds.minX <= minX && maxX < bounds.maxX && bounds.minY <= minY && maxY < bounds.maxY;
}
} // namespace

CMap::CMap(CGameSystemPointers* pointers)
    : m_pPointers(pointers), m_pProps(std::make_unique<CPropManager>()), m_pMask(std::make_unique<CMapMask>())
{
    m_pProps->SetGameSystemPointers(pointers);
}

CMap::~CMap() = default;

std::string CMap::GetLevelFilePath(const std::string& mapName, eSide side, const std::string& extension)
{
    return std::string(kLevelFolder) + mapName + "/" + mapName + (side == Side_Left ? "_left" : "_right") + extension;
}

unsigned int CMap::EffectFlagsFromNames(const nlohmann::json& value)
{
    unsigned int flags = 0;
    const auto addName = [&flags](const nlohmann::json& name)
    {
        if (!name.is_string())
            return;
        for (unsigned int i = 0; i < std::size(kMapEffectNames); ++i)
        {
            if (name.get<std::string>() == kMapEffectNames[i])
                flags |= 1u << i;
        }
    };
    if (value.is_array())
    {
        for (const nlohmann::json& name : value)
            addName(name);
    }
    else
    {
        addName(value);
    }
    return flags;
}

bool CMap::Load(const std::string& mapName, eLoadFlag flag, const RectStruct& bounds, eSide side, bool canSendQuibs)
{
    // The name, the bounds and the side's centre (the sides' bounds start at the top).
    m_Name = mapName;
    m_Bounds = bounds;
    const CVec2 centre((bounds.minX + bounds.maxX) / 2.0f, bounds.maxY / 2.0f);

    // The files of the side.
    const std::string folder = std::string(kLevelFolder) + mapName + "/";
    const std::string sideName = mapName + (side == Side_Left ? "_left" : "_right");

    // The props.
    const bool propsLoaded = m_pProps->Load(folder, sideName + ".props", centre);

    // The mask, centred on the side.
    CBaseFileIO* fileIO = m_pPointers != nullptr ? m_pPointers->m_pFileIO : nullptr;
    const bool maskLoaded = CMapMaskHelper::Load(folder + sideName + ".mask", *m_pMask, fileIO, false);
    CVec2 origin;
    if (maskLoaded)
        origin = centre -
                 CVec2(static_cast<float>(m_pMask->GetWidth()) / 2.0f, static_cast<float>(m_pMask->GetHeight()) / 2.0f);
    m_pMask->SetOrigin(origin);

    // The path graph, in the mask's coordinates.
    CPathManager* paths = m_pPointers != nullptr ? m_pPointers->m_pPathManager : nullptr;
    const bool pathsLoaded = paths != nullptr && paths->Load(folder + sideName + ".path", origin);

    // The settings; a missing file keeps every default.
    const nlohmann::json settings = LoadMapFile(folder + sideName + ".map");
    m_pQuibSendPath = nullptr;
    const auto sendNode = settings.find("QuibSendPath");
    if (sendNode != settings.end() && sendNode->is_number_integer())
    {
        m_SendPathNode = sendNode->get<int32_t>();
        if (canSendQuibs && paths != nullptr)
            m_pQuibSendPath = paths->GeneratePath(m_SendPathNode, -1, true);
    }
    // Quibs the opponent sends start on this path; none when the level or the rules give none.
    if (CQuibManager* quibs = m_pPointers != nullptr ? m_pPointers->m_pQuibManager : nullptr)
        quibs->m_pSendPath = m_pQuibSendPath;
    LoadModifiers(settings);
    if (paths != nullptr)
        m_NaturalSpawnNodes = paths->GetNaturalQuibSpawnNodes();
    LoadAudioTrackName(settings);
    LoadEffects(settings);
    if (flag == LoadFlag_NewGame)
        LoadOnNewGameData(settings, folder + sideName + ".map");

    // Props, mask and paths all loaded.
    const bool loaded = propsLoaded && maskLoaded && pathsLoaded;
    if (!loaded)
        LOG_ERROR("Map %s (%s) did not load:%s%s%s", mapName.c_str(), sideName.c_str(), propsLoaded ? "" : " no props",
                  maskLoaded ? "" : " no placement mask", pathsLoaded ? "" : " no path graph");
    return loaded;
}

nlohmann::json CMap::LoadMapFile(const std::string& path) const
{
    if (m_pPointers == nullptr || m_pPointers->m_pFileIO == nullptr)
        return nlohmann::json::object();
    CJSONWrapper files(m_pPointers->m_pFileIO);
    const JSONObject object = files.ReadObject(path, false);
    nlohmann::json settings = nlohmann::json::object();
    for (const auto& [key, value] : object)
        settings[key] = value;
    return settings;
}

void CMap::LoadModifiers(const nlohmann::json& settings)
{
    const auto modifiers = settings.find("Modifiers");
    if (modifiers == settings.end() || !modifiers->is_array() || m_pPointers == nullptr ||
        m_pPointers->m_pPathManager == nullptr)
        return;
    const CPathModifierFactory factory;
    for (size_t i = 0; i < modifiers->size(); ++i)
    {
        const nlohmann::json& element = (*modifiers)[i];
        if (!element.is_object())
        {
            LOG_ERROR("Map modifiers array element %d is not an object", static_cast<int>(i));
            continue;
        }
        m_pPointers->m_pPathManager->AddPathModifier(factory.Create(element));
    }
}

void CMap::LoadAudioTrackName(const nlohmann::json& settings)
{
    const auto music = settings.find("Music");
    if (music != settings.end() && music->is_string())
        m_Music = music->get<std::string>();
}

void CMap::LoadEffects(const nlohmann::json& settings)
{
    const auto effects = settings.find("Effects");
    if (effects != settings.end())
        m_Effects = EffectFlagsFromNames(*effects);
}

void CMap::LoadOnNewGameData(const nlohmann::json& settings, const std::string& path)
{
    const auto onNewGame = settings.find("OnNewGame");
    if (onNewGame == settings.end() || !onNewGame->is_object() || !onNewGame->contains("Towers") ||
        !onNewGame->at("Towers").is_array())
        return;
    CTowerFactory* factory = m_pPointers != nullptr ? m_pPointers->m_pTowerFactory : nullptr;
    CTowerManager* towers = m_pPointers != nullptr ? m_pPointers->m_pTowerManager : nullptr;
    if (factory == nullptr || towers == nullptr)
        return;

    const nlohmann::json& entries = onNewGame->at("Towers");
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // An entry without a type, a position of two numbers and two upgrade counts is skipped.
        const nlohmann::json& entry = entries[i];
        const bool valid = entry.is_object() && entry.contains("Type") && entry["Type"].is_string() &&
                           entry.contains("Position") && entry["Position"].is_array() &&
                           entry["Position"].size() >= 2 && entry["Position"][0].is_number() &&
                           entry["Position"][1].is_number() && entry.contains("Upgrades") &&
                           entry["Upgrades"].is_array() && entry["Upgrades"].size() >= 2 &&
                           entry["Upgrades"][0].is_number_unsigned() && entry["Upgrades"][1].is_number_unsigned();
        if (!valid)
        {
            LOG_ERROR(
                "%s: tower %d of \"OnNewGame\" needs \"Type\", \"Position\" [x, y] and \"Upgrades\" [path 0, path 1]",
                path.c_str(), static_cast<int>(i));
            continue;
        }

        // Build it.
        const std::string type = entry["Type"].get<std::string>();
        STowerInfo* info = factory->GetInfo(type + ".tower");
        CBaseTower* tower = info != nullptr && !info->absent ? factory->Instantiate(info) : nullptr;
        if (tower == nullptr)
        {
            LOG_ERROR("%s: tower %d of \"OnNewGame\" names the unknown tower type %s", path.c_str(),
                      static_cast<int>(i), type.c_str());
            continue;
        }

        // Place it; 3. it cannot be sold.
        tower->SetXY(CVec2(entry["Position"][0].get<float>(), entry["Position"][1].get<float>()));
        tower->m_bSellable = false;

        // Its upgrades: they fire their events but add nothing to what it cost.
        for (unsigned int upgradePath = 0; upgradePath < 2; ++upgradePath)
        {
            const uint64_t count = entry["Upgrades"][upgradePath].get<uint64_t>();
            for (uint64_t step = 0; step < count; ++step)
            {
                if (!towers->UpgradeTower(tower, upgradePath, false, true, true))
                    break;
            }
        }

        // A faint range circle; 6. on the map.
        tower->SetRangeIndicatorColour(CRGBA(0, 0, 0, 64));
        towers->Add(tower);
    }
}

bool CMap::CanPlaceTower(CBaseTower* tower, CMapMaskModifier** modifier) const
{
    if (tower == nullptr)
        return false;

    // The terrain, unless a radius tower may stand anywhere.
    bool terrain = true;
    if (tower->m_bUseRadiusPlacement)
    {
        if (!tower->m_bCanBePlacedAnywhere)
            terrain = CanPlaceTower(tower->GetXY(), tower->m_PlacementRadius, tower->m_bCanBePlacedOnLand,
                                    tower->m_bCanBePlacedInWater, tower->m_bCanBePlacedOnPath, modifier);
    }
    else
    {
        const SRect footprint = tower->GetPlacementRect();
        RectStruct rect;
        rect.minX = footprint.x;
        rect.maxX = footprint.x + footprint.width;
        rect.minY = footprint.y;
        rect.maxY = footprint.y + footprint.height;
        terrain = CanPlaceTower(rect, tower->m_bCanBePlacedOnLand, tower->m_bCanBePlacedInWater,
                                tower->m_bCanBePlacedOnPath, modifier);
    }
    if (!terrain)
        return false;

    // No overlap with another placed tower.
    const CTowerManager* towers = m_pPointers != nullptr ? m_pPointers->m_pTowerManager : nullptr;
    return towers == nullptr || !towers->DoesTowerOverlap(tower);
}

bool CMap::CanPlaceTower(const CVec2& centre, float radius, bool onLand, bool inWater, bool onPath,
                         CMapMaskModifier** modifier) const
{
    const float scale = CGlobalVariables::Instance()->coordinateScale;
    const CVec2 c = centre / scale;
    const float r = radius / scale;

    if (onPath)
        return m_pMask->HitTest(c, r, CMapMask::Mask_Path, modifier);
    if (onLand && inWater)
        return !m_pMask->HitTest(c, r, CMapMask::Mask_Blocked);
    const bool inside = MapFootprintInside(m_Bounds, c.x - r, c.x + r, c.y - r, c.y + r);
    if (inWater)
        return inside && m_pMask->ContainTest(c, r, CMapMask::Mask_Water, modifier) &&
               !m_pMask->HitTest(c, r, CMapMask::Mask_Blocked);
    if (onLand)
        return inside && !m_pMask->HitTest(c, r, CMapMask::Mask_Water, modifier) &&
               !m_pMask->HitTest(c, r, CMapMask::Mask_Blocked);
    return false;
}

bool CMap::CanPlaceTower(const RectStruct& rect, bool onLand, bool inWater, bool onPath,
                         CMapMaskModifier** modifier) const
{
    const float scale = CGlobalVariables::Instance()->coordinateScale;
    RectStruct r;
    r.minX = rect.minX / scale;
    r.maxX = rect.maxX / scale;
    r.minY = rect.minY / scale;
    r.maxY = rect.maxY / scale;

    if (onPath)
        return m_pMask->HitTest(r, CMapMask::Mask_Path, modifier);
    if (onLand && inWater)
        return !m_pMask->HitTest(r, CMapMask::Mask_Blocked);
    const bool inside = MapFootprintInside(m_Bounds, r.minX, r.maxX, r.minY, r.maxY);
    if (inWater)
        return inside && m_pMask->ContainTest(r, CMapMask::Mask_Water, modifier) &&
               !m_pMask->HitTest(r, CMapMask::Mask_Blocked);
    if (onLand)
    {
        if (!inside)
            return false;
        // The water test reports its modifier only when none was handed in already.
        CMapMaskModifier* found = nullptr;
        const bool water = m_pMask->HitTest(r, CMapMask::Mask_Water, &found);
        if (modifier != nullptr && *modifier == nullptr)
            *modifier = found;
        return !water && !m_pMask->HitTest(r, CMapMask::Mask_Blocked);
    }
    return false;
}

bool CMap::IsOutOfBounds(const RectStruct& rect) const
{
    return rect.maxX >= m_Bounds.maxX || m_Bounds.minX > rect.minX || rect.minY < m_Bounds.minY ||
           rect.maxY >= m_Bounds.maxY;
}

bool CMap::IsOutOfBounds(const CVec2& point, float radius) const
{
    return point.x + radius >= m_Bounds.maxX || m_Bounds.minX > point.x - radius || m_Bounds.minY > point.y - radius ||
           point.y + radius >= m_Bounds.maxY;
}

CVec2 CMap::ClampPointToBounds(const CVec2& point) const
{
    return CVec2(std::clamp(point.x, m_Bounds.minX, std::max(m_Bounds.minX, m_Bounds.maxX)),
                 std::clamp(point.y, m_Bounds.minY, std::max(m_Bounds.minY, m_Bounds.maxY)));
}

void CMap::AddMaskModifier(CMapMaskModifier* modifier)
{
    m_pMask->AddModifier(modifier);
}

void CMap::RemoveMaskModifier(CMapMaskModifier* modifier)
{
    m_pMask->RemoveModifier(modifier);
}

bool CMap::IsQuibSendPathShared() const
{
    for (int32_t node : m_NaturalSpawnNodes)
    {
        if (node == m_SendPathNode)
            return true;
    }
    return false;
}

// This program runs on the desktop, where the map shows from 0 to 445 points across.
RectStruct CMap::CalculateMapVisibleSize() const
{
    RectStruct visible;
    visible.minX = 0.0f;
    visible.maxX = kMapDesktopVisibleWidth;
    visible.minY = 0.0f;
    visible.maxY = g_fMapHeight;
    return visible;
}

void CMap::Process(const SGameTime& time)
{
    m_pProps->Process(time);
}

void CMap::DrawUnderlay()
{
    m_pProps->Draw(CPropManager::Layer_Underlay);
    m_pProps->Draw(CPropManager::Layer_ScissoredUnderlay);
}

void CMap::DrawBackground()
{
    m_pProps->Draw(CPropManager::Layer_Background);
}

void CMap::DrawMidlay()
{
    m_pProps->Draw(CPropManager::Layer_Midlay);
}

void CMap::DrawOverlay()
{
    m_pProps->Draw(CPropManager::Layer_Overlay);
    m_pMask->Draw();
}

void CMap::DrawObjectOverlay()
{
    m_pProps->Draw(CPropManager::Layer_ObjectOverlay);
}
