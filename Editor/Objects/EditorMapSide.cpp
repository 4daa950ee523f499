#include "Editor/Objects/EditorMapSide.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Game/Objects/Maps/Masks/MapMaskHelper.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraphHelper.h"

namespace
{
const char* const kEditorLevelFolder = "Assets/JSON/LevelDefinitions/";
constexpr size_t kEditorMaxMapName = 64;
const char* const kEditorTemporarySuffix = ".saving";

float DistanceToSegment(const CVec2& point, const CVec2& a, const CVec2& b)
{
    const CVec2 along = b - a;
    const float lengthSquared = along.x * along.x + along.y * along.y;
    float t = 0.0f;
    if (lengthSquared > 0.0f)
        t = std::fmax(0.0f, std::fmin(1.0f, ((point.x - a.x) * along.x + (point.y - a.y) * along.y) / lengthSquared));
    const CVec2 nearest(a.x + along.x * t, a.y + along.y * t);
    return std::hypot(point.x - nearest.x, point.y - nearest.y);
}
} // namespace

bool CEditorMapSide::IsSafeMapName(const std::string& name)
{
    if (name.empty() || name.size() > kEditorMaxMapName)
        return false;
    for (const char c : name)
    {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    }
    return true;
}

std::string CEditorMapSide::FileName(const std::string& map, eSide side, const std::string& extension)
{
    return std::string(kEditorLevelFolder) + map + "/" + map + (side == SIDE_LEFT ? "_left" : "_right") + extension;
}

bool CEditorMapSide::ParseSide(const std::string& word, eSide& side)
{
    if (word == "left")
        side = SIDE_LEFT;
    else if (word == "right")
        side = SIDE_RIGHT;
    else
        return false;
    return true;
}

void CEditorMapSide::Unload()
{
    m_bLoaded = false;
    m_Graph.Clear();
    m_pMask = std::make_unique<CMapMask>();
}

bool CEditorMapSide::Load(CBaseFileIO* fileIO, const std::string& map, eSide side)
{
    // 1. Nothing is kept from before, whatever happens below.
    Unload();
    m_sMapName = map;
    m_eSide = side;
    if (!IsSafeMapName(map))
    {
        LOG_ERROR("Editor: refused the map name \"%s\"", map.c_str());
        return false;
    }
    if (fileIO == nullptr)
        return false;

    // 2. The graph, at no offset, from the documents when saved there.
    const std::string pathFile = FileName(map, side, ".path");
    const bool pathSaved = fileIO->FileExists(pathFile, fileIO->m_documentPolicy);
    CJSONWrapper files(fileIO);
    if (!CSparseGraphHelper::Load(files, pathFile, m_Graph, CVec2(), pathSaved))
    {
        LOG_ERROR("Editor: the path graph %s did not load", pathFile.c_str());
        Unload();
        return false;
    }

    // 3. The mask, the same way.
    const std::string maskFile = FileName(map, side, ".mask");
    const bool maskSaved = fileIO->FileExists(maskFile, fileIO->m_documentPolicy);
    if (!CMapMaskHelper::Load(maskFile, *m_pMask, fileIO, maskSaved) || m_pMask->GetWidth() == 0 ||
        m_pMask->GetHeight() == 0)
    {
        LOG_ERROR("Editor: the placement mask %s did not load", maskFile.c_str());
        Unload();
        return false;
    }
    m_pMask->SetOrigin(CVec2());
    m_bLoaded = true;
    return true;
}

bool CEditorMapSide::Save(CBaseFileIO* fileIO) const
{
    // 1. Only a loaded side with a safe name is written.
    if (!m_bLoaded || !IsSafeMapName(m_sMapName) || fileIO == nullptr)
    {
        LOG_ERROR("Editor: nothing to save");
        return false;
    }
    const CFilePolicy& documents = fileIO->m_documentPolicy;
    const std::string pathFile = FileName(m_sMapName, m_eSide, ".path");
    const std::string maskFile = FileName(m_sMapName, m_eSide, ".mask");
    const std::string pathTemporary = pathFile + kEditorTemporarySuffix;
    const std::string maskTemporary = maskFile + kEditorTemporarySuffix;
    auto discard = [&]()
    {
        for (const std::string* name : {&pathTemporary, &maskTemporary})
        {
            if (fileIO->FileExists(*name, documents))
                fileIO->FileDelete(*name, documents);
        }
    };

    // 2. The map's folder in the documents.
    const std::string folder = std::string(kEditorLevelFolder) + m_sMapName;
    fileIO->CreateDirectoryForPath(fileIO->GetPath(eFileLocation_Documents, folder));

    // 3. Both files to temporary names, each read back and compared: the writers do not always
    // report a short write, so the read-back is what proves the file.
    CJSONWrapper files(fileIO);
    CSparseGraph pathCheck;
    const bool pathWritten = CSparseGraphHelper::Save(files, pathTemporary, m_Graph) &&
                             CSparseGraphHelper::Load(files, pathTemporary, pathCheck, CVec2(), true) &&
                             SameGraph(pathCheck, m_Graph);
    CMapMask maskCheck;
    const bool maskWritten = pathWritten && CMapMaskHelper::Save(maskTemporary, *m_pMask, fileIO) &&
                             CMapMaskHelper::Load(maskTemporary, maskCheck, fileIO, true) &&
                             SameMask(maskCheck, *m_pMask);
    if (!maskWritten)
    {
        LOG_ERROR("Editor: saving %s failed; the earlier save is kept", FileName(m_sMapName, m_eSide, "").c_str());
        discard();
        return false;
    }

    // 4. Over the earlier save.
    if (!fileIO->FileRename(pathTemporary, pathFile, documents) ||
        !fileIO->FileRename(maskTemporary, maskFile, documents))
    {
        LOG_ERROR("Editor: could not put the saved files of %s in place", FileName(m_sMapName, m_eSide, "").c_str());
        discard();
        return false;
    }
    return true;
}

bool CEditorMapSide::ToggleNodeFlag(int32_t node, int32_t flag)
{
    SGraphNode* target = m_Graph.GetNode(node);
    if (target == nullptr)
        return false;
    target->Flags ^= flag;
    return true;
}

bool CEditorMapSide::ToggleLinkFlag(int32_t start, int32_t end, int32_t flag)
{
    if (m_Graph.GetNode(start) == nullptr || m_Graph.GetNode(end) == nullptr || !m_Graph.HasLinkTo(start, end))
        return false;
    // A second link between the same nodes replaces the first one's flags.
    const SGraphLink link = m_Graph.GetNodeLinkTo(start, end);
    m_Graph.AddLink(start, end, link.Flags ^ flag, link.DrawLayer);
    return true;
}

uint32_t CEditorMapSide::PaintMask(int32_t x, int32_t y, int32_t radius, unsigned int bit, bool set)
{
    uint32_t painted = 0;
    const int64_t width = m_pMask->GetWidth();
    const int64_t height = m_pMask->GetHeight();
    for (int64_t cy = static_cast<int64_t>(y) - radius; cy <= static_cast<int64_t>(y) + radius; ++cy)
    {
        for (int64_t cx = static_cast<int64_t>(x) - radius; cx <= static_cast<int64_t>(x) + radius; ++cx)
        {
            if (cx < 0 || cy < 0 || cx >= width || cy >= height)
                continue;
            const auto ux = static_cast<uint32_t>(cx);
            const auto uy = static_cast<uint32_t>(cy);
            const unsigned int bits = m_pMask->GetCell(ux, uy);
            m_pMask->SetCell(ux, uy, set ? bits | bit : bits & ~bit);
            ++painted;
        }
    }
    return painted;
}

int32_t CEditorMapSide::FindNodeNear(const CVec2& position, float within) const
{
    int32_t best = -1;
    float bestDistance = within;
    for (uint32_t i = 0; i < m_Graph.GetNodeCount(); ++i)
    {
        const std::vector<CVec2>& points = m_Graph.GetNode(static_cast<int32_t>(i))->Points;
        for (size_t p = 0; p < points.size(); ++p)
        {
            const CVec2& a = points[p];
            const CVec2& b = p + 1 < points.size() ? points[p + 1] : points[p];
            const float distance = DistanceToSegment(position, a, b);
            if (distance <= bestDistance)
            {
                bestDistance = distance;
                best = static_cast<int32_t>(i);
            }
        }
    }
    return best;
}

bool CEditorMapSide::FindLinkNear(const CVec2& position, float within, int32_t& start, int32_t& end) const
{
    bool found = false;
    float bestDistance = within;
    for (uint32_t i = 0; i < m_Graph.GetNodeCount(); ++i)
    {
        for (const SGraphLink& link : m_Graph.GetNodeLinks(static_cast<int32_t>(i)))
        {
            const SGraphNode* from = m_Graph.GetNode(link.Start);
            const SGraphNode* to = m_Graph.GetNode(link.End);
            if (from == nullptr || to == nullptr || from->Points.empty() || to->Points.empty())
                continue;
            const CVec2 a = from->Points.back();
            const CVec2 b = to->Points.front();
            const CVec2 middle((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
            const float distance = std::hypot(position.x - middle.x, position.y - middle.y);
            if (distance <= bestDistance)
            {
                bestDistance = distance;
                start = link.Start;
                end = link.End;
                found = true;
            }
        }
    }
    return found;
}

bool CEditorMapSide::SameGraph(const CSparseGraph& a, const CSparseGraph& b)
{
    if (a.GetNodeCount() != b.GetNodeCount())
        return false;
    for (uint32_t i = 0; i < a.GetNodeCount(); ++i)
    {
        const auto index = static_cast<int32_t>(i);
        const SGraphNode& nodeA = *a.GetNode(index);
        const SGraphNode& nodeB = *b.GetNode(index);
        if (nodeA.Flags != nodeB.Flags || nodeA.Points.size() != nodeB.Points.size())
            return false;
        for (size_t p = 0; p < nodeA.Points.size(); ++p)
        {
            // The file keeps reals to 17 digits, so a point comes back as it went.
            if (nodeA.Points[p].x != nodeB.Points[p].x || nodeA.Points[p].y != nodeB.Points[p].y)
                return false;
        }
        const std::vector<SGraphLink>& linksA = a.GetNodeLinks(index);
        const std::vector<SGraphLink>& linksB = b.GetNodeLinks(index);
        if (linksA.size() != linksB.size())
            return false;
        for (size_t l = 0; l < linksA.size(); ++l)
        {
            if (linksA[l].Start != linksB[l].Start || linksA[l].End != linksB[l].End ||
                linksA[l].Flags != linksB[l].Flags)
                return false;
        }
    }
    return true;
}

bool CEditorMapSide::SameMask(const CMapMask& a, const CMapMask& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetData() == b.GetData();
}
