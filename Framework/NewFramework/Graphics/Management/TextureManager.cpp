#include "Framework/NewFramework/Graphics/Management/TextureManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/XML/XmlHelper.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace
{
// Every description starts out looking for its sheets here.
const char* const kTextureLocation = "Assets/Textures/";
// A texture nobody counts: loaded and unloaded only by direct calls.
constexpr int32_t kNotCounted = INT_MAX;

// A "type" attribute, compared exactly; anything unknown is png.
eTextureType ParseType(const std::string& text)
{
    if (text == "pvr")
        return TEXTURE_TYPE_PVR;
    if (text == "jpg")
        return TEXTURE_TYPE_JPG;
    if (text == "jpng")
        return TEXTURE_TYPE_JPNG;
    if (text == "empty")
        return TEXTURE_TYPE_EMPTY;
    return TEXTURE_TYPE_PNG;
}

// Descriptions read inside descriptions ("SubXMLFile", sheets) go this deep at most, as layouts do:
// a file that names itself would otherwise recurse until the stack runs out.
constexpr int kMaxDescriptionNesting = 16;

// The most frames one animation may have; a "CellBlock" asking for more is cut there.
constexpr int kMaxAnimationFrames = 4096;

// An integer read from a description as a texture side; negative sides make no texture.
unsigned int ToTextureSide(int value)
{
    return value > 0 ? static_cast<unsigned int>(value) : 0u;
}

// The keys of a map in ascending byte order, so that a search through it never depends on the
// map's iteration order.
template <typename Map> std::vector<const std::string*> SortedKeys(const Map& map)
{
    std::vector<const std::string*> keys;
    keys.reserve(map.size());
    for (const auto& entry : map)
        keys.push_back(&entry.first);
    std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    return keys;
}

// The last record of a chain of replacements.
SSpriteInfo* LastInChain(SSpriteInfo* record)
{
    while (record->pNext)
        record = record->pNext;
    return record;
}

// Reads a whole file through the policy; false when it cannot be opened or holds nothing.
bool ReadWholeFile(CBaseFileIO* fileIO, const std::string& path, const CFilePolicy& policy, std::string& text)
{
    if (!fileIO)
        return false;
    std::unique_ptr<IFile> file(fileIO->OpenFile(path, policy, eFileOpenMode_Read));
    if (!file)
        return false;
    text.clear();
    file->ReadString(text);
    file->Close(IFile::eWriteSync_System);
    return true;
}

// The record's contents after a flip, keeping the anchor that the copy leaves behind.
template <typename Flip> void FlipInPlace(SSpriteInfo& record, Flip flip)
{
    const CVec2 anchor = record.anchor;
    record = flip(record);
    record.anchor = anchor;
}
} // namespace

CTextureManager::CTextureManager(CTextureLoader* loader, CBaseFileIO* fileIO)
    : m_pTextureLoader(loader), m_pFileIO(fileIO)
{
}

CTextureManager::~CTextureManager() = default;

// --- Sprite-sheet descriptions ---

bool CTextureManager::LoadTextureXMLFile(const std::string& path, bool reducedDepth)
{
    if (!m_pFileIO)
        return false;
    return LoadTextureXMLFile(path, m_pFileIO->m_assetPolicy, reducedDepth);
}

bool CTextureManager::LoadTextureXMLFile(const std::string& path, const CFilePolicy& policy, bool reducedDepth)
{
    std::string text;
    if (!ReadWholeFile(m_pFileIO, path, policy, text))
    {
        LOG_ERROR("TextureManager: Couldn't load texture XML file (%s)", path.c_str());
        return false;
    }
    if (text.empty())
    {
        LOG_ERROR("TextureManager: Texture XML exists, but is unreadable (%s)", path.c_str());
        return false;
    }

    XMLDocument document;
    try
    {
        XmlHelper::Parse(document, text, path);
    }
    catch (const XmlHelper::CXmlException& error)
    {
        LOG_ERROR("%s\n", error.what());
        return false;
    }

    std::string location = kTextureLocation;
    ParseSpriteXmlDoc(location, document, reducedDepth);
    return true;
}

void CTextureManager::ParseSpriteXmlDoc(std::string& location, XMLDocument& document, bool reducedDepth)
{
    // A missing required element or attribute, or a bad number, ends this document at once; what
    // it registered before stays.
    try
    {
        const XMLElement* root = XmlHelper::FirstChild(document, "SpriteInformation");

        for (const XMLElement* sheet = root->FirstChildElement("SpriteInfoXml"); sheet;
             sheet = sheet->NextSiblingElement("SpriteInfoXml"))
        {
            if (!ReadSheetDescription(location, *sheet, reducedDepth))
                return;
        }

        for (const XMLElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
        {
            const std::string kind = child->Name();
            if (kind == "Textures")
                PrepareTextures(location, child);
            else if (kind == "FrameInformation" && !XmlHelper::GetString(*child, "name", "").empty())
                PrepareSpriteInfo(location, child);
            else if (kind == "SubXMLFile")
                ReadNestedDescription(location, XmlHelper::GetString(*child, "name", ""));
        }
    }
    catch (const XmlHelper::CXmlException& error)
    {
        LOG_ERROR("%s\n", error.what());
    }
}

bool CTextureManager::ReadSheetDescription(std::string& location, const XMLElement& sheet, bool reducedDepth)
{
    const std::string name = XmlHelper::GetString(sheet, "name");
    const std::string wrap = XmlHelper::GetString(sheet, "wrap", "");
    if (XmlHelper::HasAttribute(sheet, "location"))
        location = XmlHelper::GetString(sheet, "location");
    const std::string required = XmlHelper::GetString(sheet, "required", "true");
    const bool isRequired = required == "true" || required == "yes";

    const eTextureSize size = m_pFileIO ? FindTextureXML(location, name, m_pFileIO->m_assetPolicy) : TEXTURE_SIZE_NULL;
    if (size == TEXTURE_SIZE_NULL)
    {
        if (!isRequired)
            return true;
        LOG_ERROR("No XML file exists for texture '%s'.", name.c_str());
        return false;
    }

    ReadNestedDescription(location, location + CTexture::TextureSizeToString(size) + "/" + name + ".xml");

    // Set after the sheet's own elements, so these settings win over theirs.
    STextureInfo* info = GetTextureInfoPtr(name);
    if (!info || !info->pTexture)
        return true;
    info->pTexture->m_iWrap = wrap == "true" ? 1 : 0;
    ApplyTargetFormat(info->pTexture, XmlHelper::GetString(sheet, "target_format", ""), reducedDepth);
    return true;
}

void CTextureManager::ReadNestedDescription(std::string& location, const std::string& path)
{
    if (m_iDescriptionNesting >= kMaxDescriptionNesting)
    {
        LOG_ERROR("Sprite descriptions nest deeper than %d; not reading (%s)", kMaxDescriptionNesting, path.c_str());
        return;
    }
    std::string text;
    if (!m_pFileIO || !ReadWholeFile(m_pFileIO, path, m_pFileIO->m_assetPolicy, text) || text.empty())
    {
        LOG_ERROR("XML exists, but is unreadable (%s)", path.c_str());
        return;
    }
    XMLDocument document;
    try
    {
        XmlHelper::Parse(document, text, path);
    }
    catch (const XmlHelper::CXmlException& error)
    {
        LOG_ERROR("%s\n", error.what());
        return;
    }
    ++m_iDescriptionNesting;
    ParseSpriteXmlDoc(location, document, false);
    --m_iDescriptionNesting;
}

void CTextureManager::ApplyTargetFormat(CTexture* texture, const std::string& format, bool reducedDepth)
{
    if (format == "RGB_565")
    {
        texture->m_eTargetFormat = PIXEL_FORMAT_RGB_565;
        return;
    }
    if (!format.empty())
    {
        LOG_ERROR("Unhandled target format: '%s'.", format.c_str());
        return;
    }
    if (!reducedDepth)
        return;
    if (texture->m_eType == TEXTURE_TYPE_PNG || texture->m_eType == TEXTURE_TYPE_JPNG)
        texture->m_eTargetFormat = PIXEL_FORMAT_RGBA_4444;
    else if (texture->m_eType == TEXTURE_TYPE_JPG)
        texture->m_eTargetFormat = PIXEL_FORMAT_RGB_565;
}

void CTextureManager::PrepareTextures(const std::string& location, const XMLElement* textures)
{
    if (!textures || !m_pFileIO)
        return;
    const bool premultiplied = XmlHelper::GetString(*textures, "premultiply_alpha", "") == "y";
    for (const XMLElement* element = textures->FirstChildElement("Texture"); element;
         element = element->NextSiblingElement("Texture"))
    {
        const std::string name = XmlHelper::GetString(*element, "name");
        const eTextureType type = ParseType(XmlHelper::GetString(*element, "type"));
        const std::string format = XmlHelper::GetString(*element, "target_format", "");
        const std::string wrap = XmlHelper::GetString(*element, "wrap", "");

        CTexture* texture = AddTexture(location, name, name, type, premultiplied, m_pFileIO->m_assetPolicy);
        if (!texture)
            continue;
        texture->m_iWrap = wrap == "true" ? 1 : 0;
        ApplyTargetFormat(texture, format, false);
    }
}

void CTextureManager::PrepareSpriteInfo(const std::string& location, const XMLElement* frameInformation)
{
    if (!frameInformation || !m_pFileIO)
        return;
    const std::string name = XmlHelper::GetString(*frameInformation, "name", "");
    if (name.empty())
        return;
    const eTextureType type = ParseType(XmlHelper::GetString(*frameInformation, "type"));
    const std::string format = XmlHelper::GetString(*frameInformation, "target_format", "");
    const bool premultiplied = XmlHelper::GetString(*frameInformation, "premultiply_alpha", "") == "y";

    CTexture* texture = AddTexture(location, name, name, type, premultiplied, m_pFileIO->m_assetPolicy);
    if (texture)
        ApplyTargetFormat(texture, format, false);

    m_nTexW = XmlHelper::GetInt(*frameInformation, "texw");
    m_nTexH = XmlHelper::GetInt(*frameInformation, "texh");

    // Without its image the sheet has no size class to cut cells for; its cells are left out.
    if (!texture)
        return;

    for (const XMLElement* child = frameInformation->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string kind = child->Name();
        if (kind == "Cell")
        {
            const std::string cellName = XmlHelper::GetString(*child, "name");
            SSpriteInfo* record = CreateSpriteInfoFromElement(child, texture->m_eSize);
            record->pTexture = texture;
            AddSpriteInfoStruct(name, cellName, record);
        }
        else if (kind == "Animation")
        {
            SAnimationInfo* animation = CreateAnimationFromElement(child, false, texture);
            AddAnimationStruct(name, animation->name, animation);
        }
    }
}

void CTextureManager::PrepareCells(const std::string& location, const XMLElement* element, eTextureSize size)
{
    if (!element)
        return;
    const std::string textureName = XmlHelper::GetString(*element, "texturename", "");
    const eTextureType type = ParseType(XmlHelper::GetString(*element, "type"));
    CTexture* texture = nullptr;
    if (!textureName.empty() && m_pFileIO)
        texture = AddTexture(location, textureName, textureName, type, false, m_pFileIO->m_assetPolicy);

    m_nTexW = XmlHelper::GetInt(*element, "texw", m_nTexW);
    m_nTexH = XmlHelper::GetInt(*element, "texh", m_nTexH);
    m_nFlipX = XmlHelper::GetInt(*element, "flipx", m_nFlipX);
    m_nFlipY = XmlHelper::GetInt(*element, "flipy", m_nFlipY);

    for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string kind = child->Name();
        if (kind == "Cell")
        {
            const std::string cellName = XmlHelper::GetString(*child, "name");
            SSpriteInfo* record = CreateSpriteInfoFromElement(child, size);
            record->pTexture = texture;
            AddSpriteInfoStruct(textureName, cellName, record);
        }
        else if (kind == "Animation")
        {
            // The group's own texture gives the animation its sheet.
            SAnimationInfo* animation = CreateAnimationFromElement(child, false, texture);
            AddAnimationStruct(textureName, animation->name, animation);
        }
    }
}

SSpriteInfo* CTextureManager::CreateSpriteInfoFromElement(const XMLElement* element, eTextureSize size)
{
    if (!element || std::string(element->Name()) != "Cell")
        return nullptr;

    const float x = XmlHelper::GetFloat(*element, "x");
    const float y = XmlHelper::GetFloat(*element, "y");
    const float w = XmlHelper::GetFloat(*element, "w");
    const float h = XmlHelper::GetFloat(*element, "h");
    const int tw = XmlHelper::GetInt(*element, "tw", m_nTexW);
    const int th = XmlHelper::GetInt(*element, "th", m_nTexH);
    const int flipX = XmlHelper::GetInt(*element, "flipx", m_nFlipX);
    const int flipY = XmlHelper::GetInt(*element, "flipy", m_nFlipY);
    const int rotate = XmlHelper::GetInt(*element, "rotate", 0);
    const int ax = XmlHelper::GetInt(*element, "ax", 0);
    const int ay = XmlHelper::GetInt(*element, "ay", 0);
    const int aw = XmlHelper::GetInt(*element, "aw", MATHS::TruncateToInt(w));
    const int ah = XmlHelper::GetInt(*element, "ah", MATHS::TruncateToInt(h));

    const float scale = GetSpriteScale(size);
    auto record = std::make_unique<SSpriteInfo>(SpriteInformation::GetSpriteInfo(
        x, y, w, h, ToTextureSide(tw), ToTextureSide(th), CVec2(scale, scale),
        CVec2(static_cast<float>(ax), static_cast<float>(ay)), CVec2(static_cast<float>(aw), static_cast<float>(ah))));

    // "flipx" turns the cell upside down, "flipy" mirrors it left to right.
    if (flipX > 0)
        FlipInPlace(*record, SpriteInformation::FlipAroundHorizontalAxis);
    if (flipY > 0)
        FlipInPlace(*record, SpriteInformation::FlipAroundVerticalAxis);
    if (rotate > 0)
        SpriteInformation::RotateTexCoordsCCW90(record.get(), static_cast<unsigned int>(rotate));
    return record.release();
}

SAnimationFrame* CTextureManager::CreateAnimFrameFromElement(const XMLElement* element, eTextureSize size)
{
    if (!element || std::string(element->Name()) != "Cell")
        return nullptr;
    const float length = XmlHelper::GetFloat(*element, "length", 1.0f);
    auto frame = std::make_unique<SAnimationFrame>();
    frame->pSprite = CreateSpriteInfoFromElement(element, size);
    frame->fLength = length;
    return frame.release();
}

SAnimationInfo* CTextureManager::CreateAnimationFromElement(const XMLElement* element, bool /*unused*/,
                                                            CTexture* texture)
{
    auto animation = std::make_unique<SAnimationInfo>();
    if (!element)
        return animation.release();

    animation->name = XmlHelper::GetString(*element, "name");
    animation->loop = XmlHelper::GetInt(*element, "loop", 0) != 0;
    const float length = XmlHelper::GetFloat(*element, "length", 0.0f);

    const std::string sheet = texture ? texture->m_sName : std::string();
    const eTextureSize size = texture ? texture->m_eSize : TEXTURE_SIZE_NULL;

    for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string childName = XmlHelper::GetString(*child, "name");
        if (std::string(child->Name()) == "CellBlock")
        {
            AddCellBlockFrames(*child, *animation, texture);
        }
        else if (SAnimationFrame* made = CreateAnimFrameFromElement(child, size))
        {
            std::unique_ptr<SAnimationFrame> frame(made);
            frame->pSprite->pTexture = texture;
            // A repeated name leaves the sheet's record in place: the frame shows that record.
            frame->pSprite = AddSpriteInfoStruct(sheet, childName, frame->pSprite);
            if (frame->pSprite)
                animation->frames.push_back(std::move(frame));
        }

        // The animation's length is shared evenly by all its frames.
        if (length > 0.0f && !animation->frames.empty())
        {
            const float each = length / static_cast<float>(animation->frames.size());
            if (each > 0.0f)
            {
                for (const std::unique_ptr<SAnimationFrame>& frame : animation->frames)
                    frame->fLength = each;
            }
        }
    }
    return animation.release();
}

void CTextureManager::AddCellBlockFrames(const XMLElement& block, SAnimationInfo& animation, CTexture* texture)
{
    const std::string name = XmlHelper::GetString(block, "name");
    const float x = XmlHelper::GetFloat(block, "x");
    const float y = XmlHelper::GetFloat(block, "y");
    const float w = XmlHelper::GetFloat(block, "w");
    const float h = XmlHelper::GetFloat(block, "h");
    const int tw = XmlHelper::GetInt(block, "tw", m_nTexW);
    const int th = XmlHelper::GetInt(block, "th", m_nTexH);
    const int flipX = XmlHelper::GetInt(block, "flipx", m_nFlipX);
    const int flipY = XmlHelper::GetInt(block, "flipy", m_nFlipY);
    const int rotate = XmlHelper::GetInt(block, "rotate", 0);
    int frameCount = XmlHelper::GetInt(block, "nFrames");
    const int rows = XmlHelper::GetInt(block, "nRows");
    int columns = XmlHelper::GetInt(block, "nColumns", 0);
    const float length = XmlHelper::GetFloat(block, "length", 0.0f);
    const float padX = XmlHelper::GetFloat(block, "padx", 0.0f);
    const float padY = XmlHelper::GetFloat(block, "pady", 0.0f);

    if (rows <= 0)
        return;
    if (frameCount > kMaxAnimationFrames)
    {
        LOG_ERROR("CellBlock '%s' asks for %d frames; an animation holds at most %d", name.c_str(), frameCount,
                  kMaxAnimationFrames);
        frameCount = kMaxAnimationFrames;
    }
    if (columns == 0)
        columns = MATHS::TruncateToInt(std::ceil(static_cast<float>(frameCount) / static_cast<float>(rows)));
    if (columns <= 0)
        return;

    const float cellW = (w - static_cast<float>(columns - 1) * padX) / static_cast<float>(columns);
    const float cellH = (h - static_cast<float>(rows - 1) * padY) / static_cast<float>(rows);
    const std::string sheet = texture ? texture->m_sName : std::string();

    for (int row = 0; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column)
        {
            if (static_cast<int64_t>(animation.frames.size()) >= frameCount)
                return;

            // Frames are numbered on from the frames already in the animation; the name is one word.
            std::ostringstream text;
            text << name << "_frame_" << animation.frames.size() + 1;
            std::istringstream words(text.str());
            std::string frameName;
            words >> frameName;

            // Blocks are cut at scale 1 whatever the size class, without an anchor rectangle.
            const float fc = static_cast<float>(column);
            const float fr = static_cast<float>(row);
            auto record = std::make_unique<SSpriteInfo>(SpriteInformation::GetSpriteInfo(
                x + fc * cellW + fc * padX, y + fr * cellH + fr * padY, cellW, cellH, ToTextureSide(tw),
                ToTextureSide(th), CVec2(1.0f, 1.0f), CVec2(0.0f, 0.0f), CVec2(0.0f, 0.0f)));
            if (flipX != 0)
                FlipInPlace(*record, SpriteInformation::FlipAroundHorizontalAxis);
            if (flipY != 0)
                FlipInPlace(*record, SpriteInformation::FlipAroundVerticalAxis);
            if (rotate > 0)
                SpriteInformation::RotateTexCoordsCCW90(record.get(), static_cast<unsigned int>(rotate));
            record->pTexture = texture;

            SSpriteInfo* registered = AddSpriteInfoStruct(sheet, frameName, record.release());
            if (!registered)
                return;
            auto frame = std::make_unique<SAnimationFrame>();
            frame->fLength = length;
            frame->pSprite = registered;
            animation.frames.push_back(std::move(frame));
        }
    }
}

void CTextureManager::LoadCompoundFile(const std::string& folder, const std::string& listName)
{
    const std::string path = folder + listName;
    std::string text;
    if (!m_pFileIO || !ReadWholeFile(m_pFileIO, path, m_pFileIO->m_assetPolicy, text))
    {
        LOG_ERROR("Can't load compound sprite list from (%s)", path.c_str());
        return;
    }
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_object())
        return;
    const auto files = list.find("files");
    if (files == list.end())
        return;
    if (!files->is_array())
    {
        LOG_ERROR("Compound sprite list (%s): \"files\" is not an array", path.c_str());
        return;
    }

    for (const nlohmann::json& entry : *files)
    {
        if (!entry.is_object())
            continue;
        const auto file = entry.find("file");
        if (file == entry.end())
            continue;
        if (!file->is_string())
        {
            LOG_ERROR("Compound sprite list (%s): a \"file\" is not a string", path.c_str());
            continue;
        }
        const std::string name = file->get<std::string>();
        if (name.empty())
            continue;

        auto compound = std::make_unique<SCompoundSprite>();
        CStageLoader loader;
        // Kept whether or not the layout loaded, as the list asks for it.
        loader.Load(this, m_pFileIO, folder, name, *compound, true);
        AddCompoundStruct(name, compound.release(), false);
    }
}

// --- Size classes ---

eTextureSize CTextureManager::GetTextureSize()
{
    const int32_t scale = CGlobalVariables::Instance()->deviceScale;
    if (scale < DeviceScale_Low || scale > DeviceScale_Ultra)
        return TEXTURE_SIZE_LOW;
    return static_cast<eTextureSize>(scale + 1);
}

float CTextureManager::GetSpriteScale(eTextureSize size)
{
    switch (size)
    {
    case TEXTURE_SIZE_LOW:
        return 1.0f;
    case TEXTURE_SIZE_HIGH:
    case TEXTURE_SIZE_TABLET:
        return 0.5f;
    case TEXTURE_SIZE_ULTRA:
        return 0.25f;
    default:
        LOG_ERROR("Unhandled texture resolution: %d", static_cast<int>(size));
        return 1.0f;
    }
}

eTextureSize CTextureManager::FindTextureXML(const std::string& location, const std::string& name,
                                             const CFilePolicy& policy)
{
    if (!m_pFileIO)
        return TEXTURE_SIZE_NULL;
    for (int size = GetTextureSize(); size >= TEXTURE_SIZE_LOW; --size)
    {
        const eTextureSize candidate = static_cast<eTextureSize>(size);
        if (m_pFileIO->FileExists(location + CTexture::TextureSizeToString(candidate) + "/" + name + ".xml", policy))
            return candidate;
    }
    return TEXTURE_SIZE_NULL;
}

eTextureSize CTextureManager::FindTexture(const std::string& location, const std::string& name, eTextureType type,
                                          const CFilePolicy& policy)
{
    if (!m_pFileIO)
        return TEXTURE_SIZE_NULL;
    for (int size = GetTextureSize(); size >= TEXTURE_SIZE_LOW; --size)
    {
        const eTextureSize candidate = static_cast<eTextureSize>(size);
        if (m_pFileIO->FileExists(location + CTexture::TextureSizeToString(candidate) + "/" + name + "." +
                                      CTexture::TextureTypeToString(type),
                                  policy))
            return candidate;
    }
    return TEXTURE_SIZE_NULL;
}

eTextureSize CTextureManager::FindTexture(const std::string& location, const std::string& name, eTextureType type)
{
    if (!m_pFileIO)
        return TEXTURE_SIZE_NULL;
    return FindTexture(location, name, type, m_pFileIO->m_assetPolicy);
}

// --- Registering textures ---

CTexture* CTextureManager::AddTexture(const std::string& location, const std::string& name, const std::string& file,
                                      const eTextureType& type, bool premultiplied, const CFilePolicy& policy)
{
    const eTextureSize size = FindTexture(location, file, type, policy);
    std::string path;
    if (size != TEXTURE_SIZE_NULL)
    {
        path = location + CTexture::TextureSizeToString(size) + "/" + file + "." + CTexture::TextureTypeToString(type);
    }
    else
    {
        // An image beside the size folders has no class; the path tested is the one registered.
        path = location + file + "." + CTexture::TextureTypeToString(type);
        if (!m_pFileIO || !m_pFileIO->FileExists(path, policy))
        {
            LOG_ERROR("File does not exist '%s', '%s'.", location.c_str(), file.c_str());
            return nullptr;
        }
    }
    return AddTextureFromFile(name, path, policy, type, size, premultiplied);
}

CTexture* CTextureManager::AddTexture(const std::string& location, const std::string& name, const eTextureType& type,
                                      bool premultiplied, const CFilePolicy& policy)
{
    return AddTexture(location, name, name, type, premultiplied, policy);
}

CTexture* CTextureManager::AddTexture(const std::string& location, const std::string& name, const eTextureType& type,
                                      bool premultiplied)
{
    if (!m_pFileIO)
        return nullptr;
    return AddTexture(location, name, name, type, premultiplied, m_pFileIO->m_assetPolicy);
}

CTexture* CTextureManager::AddTextureFromFile(const std::string& name, const std::string& file,
                                              const CFilePolicy& /*policy*/, eTextureType type, eTextureSize size,
                                              bool premultiplied)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    // A known name keeps its first path, type, class and flags.
    if (STextureInfo* info = GetTextureInfoPtr(name))
        return info->pTexture;

    // The loader opens the file through the texture's location, the asset one, whose policy also
    // searches the cache where downloaded images are.
    auto texture = std::make_unique<CTexture>();
    texture->m_sName = name;
    texture->m_eSize = size;
    texture->m_eType = type;
    texture->m_bPremultiplyAlpha = premultiplied;
    texture->m_pFallbackTexture = m_pDefaultTexture;
    texture->m_sFile = file;
    if (type == TEXTURE_TYPE_JPG)
    {
        texture->m_eSourceFormat = PIXEL_FORMAT_RGB_888;
        texture->m_eTargetFormat = PIXEL_FORMAT_RGB_888;
    }

    CTexture* added = texture.get();
    m_OwnedTextures.push_back(std::move(texture));
    RegisterTexture(name, size, added);
    return added;
}

CTexture* CTextureManager::AddTexture(const std::string& name, const uint32_t& width, const uint32_t& height)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    if (m_Textures.count(name) != 0)
    {
        LOG_ERROR("Attempting to add texture with name that already exists: '%s'.", name.c_str());
        return nullptr;
    }
    auto texture = std::make_unique<CTexture>();
    texture->m_eType = TEXTURE_TYPE_EMPTY;
    texture->m_sName = name;
    texture->m_iWidth = static_cast<int32_t>(width);
    texture->m_iHeight = static_cast<int32_t>(height);
    if (m_pDefaultTexture)
        texture->m_pFallbackTexture = m_pDefaultTexture;

    m_OwnedTextures.push_back(std::move(texture));
    RegisterTexture(name, TEXTURE_SIZE_NULL, m_OwnedTextures.back().get());
    return GetTextureInfoPtr(name)->pTexture;
}

CTexture* CTextureManager::AddTexture(CTexture* texture)
{
    if (!texture)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    const auto known = m_Textures.find(texture->m_sName);
    if (known != m_Textures.end())
    {
        LOG_ERROR("Attempting to add texture with name that already exists: '%s'", texture->m_sName.c_str());
        return known->second->pTexture;
    }
    if (m_pDefaultTexture)
        texture->m_pFallbackTexture = m_pDefaultTexture;
    RegisterTexture(texture->m_sName, TEXTURE_SIZE_NULL, texture);
    return texture;
}

void CTextureManager::RegisterTexture(const std::string& name, eTextureSize size, CTexture* texture)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    auto info = std::make_unique<STextureInfo>();
    info->eSize = size;
    info->pTexture = texture;
    m_Textures[name] = std::move(info);
    m_SpriteInfo[name] = std::make_unique<tMapStringSpriteInfo>();
    m_Animations[name] = std::make_unique<tMapStringAnimationInfo>();
}

void CTextureManager::RemoveTexture(CTexture* texture)
{
    if (!texture)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    const std::string name = texture->m_sName;
    // The loaded set must not keep pointing at the record about to go.
    m_LoadedTextures.erase(name);
    m_Textures.erase(name);
    m_SpriteInfo.erase(name);
    m_Animations.erase(name);

    const auto owned =
        std::find_if(m_OwnedTextures.begin(), m_OwnedTextures.end(),
                     [texture](const std::unique_ptr<CTexture>& entry) { return entry.get() == texture; });
    if (owned != m_OwnedTextures.end())
    {
        static_cast<void>(owned->release());
        m_OwnedTextures.erase(owned);
    }
}

// --- Registering sheet contents ---

SSpriteInfo* CTextureManager::AddSpriteInfoStruct(const std::string& texture, const std::string& name,
                                                  SSpriteInfo* record)
{
    std::unique_ptr<SSpriteInfo> incoming(record);
    const auto sheet = m_SpriteInfo.find(texture);
    if (sheet == m_SpriteInfo.end())
    {
        LOG_ERROR("Texture Not Found ('%s').", texture.c_str());
        return nullptr;
    }
    if (!incoming)
        return nullptr;

    const auto known = sheet->second->find(name);
    if (known != sheet->second->end())
    {
        // The registered record takes the new data, so pointers to it show the later definition.
        LOG_ERROR("Duplicate sprite info id ('%s').", name.c_str());
        SSpriteInfo* registered = known->second;
        *registered = *incoming;
        registered->name = name;
        return registered;
    }

    incoming->name = name;
    SSpriteInfo* registered = incoming.get();
    m_SpriteStorage.push_back(std::move(incoming));
    (*sheet->second)[name] = registered;
    return registered;
}

void CTextureManager::AddAnimationStruct(const std::string& texture, const std::string& name, SAnimationInfo* animation)
{
    std::unique_ptr<SAnimationInfo> incoming(animation);
    const auto animations = m_Animations.find(texture);
    if (animations == m_Animations.end())
    {
        LOG_ERROR("Texture Not Found ('%s').", texture.c_str());
        return;
    }
    if (!incoming)
        return;
    if (animations->second->count(name) != 0)
    {
        LOG_ERROR("Duplicate animation info id ('%s').", name.c_str());
        return;
    }
    (*animations->second)[name] = incoming.get();
    m_AnimationStorage.push_back(std::move(incoming));
}

// --- Texture lookups ---

CTextureManager::STextureInfo* CTextureManager::GetTextureInfoPtr(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    const auto found = m_Textures.find(name);
    if (found == m_Textures.end())
        return nullptr;
    ++found->second->nLookups;
    return found->second.get();
}

CTexture* CTextureManager::GetTextureHandlePtr(const std::string& name)
{
    STextureInfo* info = GetTextureInfoPtr(name);
    return info ? info->pTexture : nullptr;
}

bool CTextureManager::GetTextureAvailable(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    return m_Textures.count(name) != 0;
}

bool CTextureManager::IsTextureLoaded(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    STextureInfo* info = GetTextureInfoPtr(name);
    if (!info)
        return false;
    ForgetFailedLoad(name, info);
    return info->bLoaded;
}

int CTextureManager::GetRefCount(const std::string& name)
{
    STextureInfo* info = GetTextureInfoPtr(name);
    if (!info || !info->pTexture)
        return -1;
    return info->pTexture->m_iRefCount;
}

// --- Sprite lookups ---

SSpriteInfo* CTextureManager::GetSpriteInfoPtr(const std::string& texture, const std::string& sprite)
{
    const auto sheet = m_SpriteInfo.find(texture);
    if (sheet == m_SpriteInfo.end())
    {
        LOG_ERROR("No texture found with name '%s' while searching for sprite '%s'.", texture.c_str(), sprite.c_str());
        return GetErrorSprite(texture, "texture_not_found");
    }

    const auto found = sheet->second->find(sprite);
    if (found != sheet->second->end())
    {
        ++found->second->nUses;
        return LastInChain(found->second);
    }

    if (LegacyFeatures::bUseSpriteInfoFallback)
    {
        if (SSpriteInfo* record = FindSpriteByFallback(texture, sprite))
            return record;
    }

    LOG_ERROR("No SSpriteInfo found by the name '%s' in texture '%s'.", sprite.c_str(), texture.c_str());
    return GetErrorSprite(texture, "sprite_not_found");
}

SSpriteInfo* CTextureManager::FindSpriteByFallback(const std::string& texture, const std::string& sprite)
{
    const std::string prefix = texture.substr(0, texture.find('_'));
    for (const std::string* sheetName : SortedKeys(m_SpriteInfo))
    {
        if (sheetName->find(prefix) == std::string::npos)
            continue;
        tMapStringSpriteInfo& sheet = *m_SpriteInfo.at(*sheetName);
        const auto found = sheet.find(sprite);
        if (found == sheet.end())
            continue;

        ++found->second->nUses;
        SSpriteInfo* record = LastInChain(found->second);
        if (record->pTexture)
        {
            const std::string message =
                StringHelper::Format("Found sprite '%s' in '%s' NOT '%s' through legacy fallback", record->name.c_str(),
                                     record->pTexture->m_sName.c_str(), texture.c_str());
            BR_ASSERT(false, message.c_str());
        }
        return record;
    }
    return nullptr;
}

SSpriteInfo* CTextureManager::GetErrorSprite(const std::string& texture, const std::string& errorSprite)
{
    // A miss inside the error sheet itself has nothing further to fall back to.
    if (texture == "error" || !GetTextureAvailable("error"))
        return nullptr;
    return GetSpriteInfoPtr("error", errorSprite);
}

bool CTextureManager::GetSpriteInfoExists(const std::string& texture, const std::string& sprite)
{
    const auto sheet = m_SpriteInfo.find(texture);
    return sheet != m_SpriteInfo.end() && sheet->second->count(sprite) != 0;
}

std::string CTextureManager::GetSpriteInfoExistsPartialMatch(const std::string& partialTexture,
                                                             const std::string& sprite)
{
    for (const std::string* sheetName : SortedKeys(m_SpriteInfo))
    {
        if (sheetName->find(partialTexture) == std::string::npos)
            continue;
        if (m_SpriteInfo.at(*sheetName)->count(sprite) != 0)
            return *sheetName;
    }
    return "ERROR";
}

CTextureManager::tMapStringSpriteInfo* CTextureManager::GetTextureSprites(const std::string& texture)
{
    const auto sheet = m_SpriteInfo.find(texture);
    if (sheet == m_SpriteInfo.end())
    {
        LOG_ERROR("No texture found with name '%s'.", texture.c_str());
        return nullptr;
    }
    return sheet->second.get();
}

bool CTextureManager::HasTextureSprites(const std::string& texture, tMapStringSpriteInfo*& sheet)
{
    const auto found = m_SpriteInfo.find(texture);
    if (found == m_SpriteInfo.end())
        return false;
    sheet = found->second.get();
    return true;
}

CTextureManager::tMapStringSpriteInfo CTextureManager::GetSpritesInTexture(const std::string& texture)
{
    STextureInfo* info = GetTextureInfoPtr(texture);
    const auto sheet = m_SpriteInfo.find(texture);
    if (!info || !info->pTexture || sheet == m_SpriteInfo.end())
    {
        LOG_ERROR("Could not find texture with name ('%s').", texture.c_str());
        return {};
    }
    return *sheet->second;
}

SAnimationInfo* CTextureManager::GetAnimationPtr(const std::string& texture, const std::string& name)
{
    const auto animations = m_Animations.find(texture);
    if (animations != m_Animations.end())
    {
        const auto found = animations->second->find(name);
        if (found != animations->second->end())
        {
            ++found->second->nLookups;
            return found->second;
        }
    }
    LOG_ERROR("No SAnimationInfo found by the name ('%s').", name.c_str());
    return nullptr;
}

SAnimationInfo* CTextureManager::GetAnimationPtr(const std::string& name)
{
    for (const std::string* textureName : SortedKeys(m_Animations))
    {
        tMapStringAnimationInfo& animations = *m_Animations.at(*textureName);
        const auto found = animations.find(name);
        if (found != animations.end())
        {
            ++found->second->nLookups;
            return found->second;
        }
    }
    LOG_ERROR("No SAnimationInfo found by the name ('%s').", name.c_str());
    return nullptr;
}

// --- Compound sprites ---

SCompoundSprite* CTextureManager::LoadCompound(const std::string& folder, const std::string& file, bool keep)
{
    if (file.empty())
        return nullptr;

    const std::string key = file + folder;
    if (SCompoundSprite* known = GetCompoundPtr(key, false))
        return known;

    auto compound = std::make_unique<SCompoundSprite>();
    compound->name = file;
    compound->folder = folder;
    CStageLoader loader;
    const bool loaded = loader.Load(this, m_pFileIO, folder, file, *compound, keep);
    if (!loaded && !keep)
        return nullptr;
    return AddCompoundStruct(key, compound.release(), true);
}

SCompoundSprite* CTextureManager::GetCompoundPtr(const std::string& key, bool warn)
{
    std::lock_guard<std::recursive_mutex> lock(m_CompoundMutex);
    const auto found = m_Compounds.find(key);
    if (found == m_Compounds.end())
    {
        if (warn)
            LOG_ERROR("No SCompoundSprite found by the name ('%s').", key.c_str());
        return nullptr;
    }
    ++found->second->nLookups;
    return found->second.get();
}

SCompoundSprite* CTextureManager::AddCompoundStruct(const std::string& key, SCompoundSprite* compound, bool warn)
{
    std::unique_ptr<SCompoundSprite> incoming(compound);
    std::lock_guard<std::recursive_mutex> lock(m_CompoundMutex);
    const auto known = m_Compounds.find(key);
    if (known != m_Compounds.end())
    {
        if (warn)
            LOG_ERROR("Duplicate compound info id ('%s').", key.c_str());
        return known->second.get();
    }
    if (!incoming)
        return nullptr;
    incoming->name = key;
    SCompoundSprite* registered = incoming.get();
    m_Compounds[key] = std::move(incoming);
    return registered;
}

// --- Loading and reference counts ---

void CTextureManager::ForgetFailedLoad(const std::string& name, STextureInfo* info)
{
    if (!info->bLoaded || !info->pTexture || info->pTexture->m_eLoadState != LOAD_STATE_FAILED)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    info->bLoaded = false;
    m_LoadedTextures.erase(name);
}

void CTextureManager::LoadTexture(const std::string& name, eTextureLoadMethod method)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    STextureInfo* info = GetTextureInfoPtr(name);
    if (!info)
    {
        LOG_ERROR("Texture %s could not be loaded. Add to XML first", name.c_str());
        return;
    }
    CTexture* texture = info->pTexture;
    if (!texture || !m_pTextureLoader)
        return;

    // A load that failed is not a load: the texture may be asked for again.
    ForgetFailedLoad(name, info);
    if (info->bLoaded)
    {
        m_pTextureLoader->BroadcastEvent(TEXTURE_ALREADY_LOADED, texture);
        return;
    }

    if (texture->m_eType == TEXTURE_TYPE_EMPTY)
    {
        m_pTextureLoader->ForceLoad(texture);
    }
    else if (method != TEXTURE_LOAD_QUEUED)
    {
        m_pTextureLoader->BlockingAddTexture(texture);
        m_pTextureLoader->LoadTexture(texture);
    }
    else
    {
        m_pTextureLoader->AddTextureToLoad(texture);
    }

    info->bLoaded = true;
    m_LoadedTextures[name] = info;
}

bool CTextureManager::UnloadTexture(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    STextureInfo* info = GetTextureInfoPtr(name);
    if (!info || !info->bLoaded)
        return true;
    CTexture* texture = info->pTexture;
    if (texture)
    {
        if (texture->m_eLoadState == LOAD_STATE_QUEUED || texture->m_eLoadState == LOAD_STATE_DECODED)
            return false;
        texture->m_eLoadState = LOAD_STATE_UNLOADED;
        if (m_pTextureLoader)
            m_pTextureLoader->UnloadTexture(texture);
    }
    info->bLoaded = false;
    m_LoadedTextures.erase(name);
    return true;
}

void CTextureManager::ReloadTextures()
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    if (!m_pTextureLoader)
        return;
    for (const std::string* name : SortedKeys(m_LoadedTextures))
    {
        CTexture* texture = m_LoadedTextures.at(*name)->pTexture;
        if (!texture)
            continue;
        m_pTextureLoader->BlockingAddTexture(texture);
        m_pTextureLoader->LoadTexture(texture);
    }
}

int CTextureManager::IncTextureRefCount(const std::string& name, const std::string& /*user*/)
{
    STextureInfo* info = GetTextureInfoPtr(name);
    if (!info || !info->pTexture)
        return -1;
    CTexture* texture = info->pTexture;
    texture->m_iRefCount = texture->m_iRefCount == kNotCounted ? 1 : texture->m_iRefCount + 1;
    if (texture->m_iRefCount == 1)
        CRenderSystem::LoadTexture(name);
    return texture->m_iRefCount;
}

int CTextureManager::DecTextureRefCount(const std::string& name, const std::string& /*user*/)
{
    STextureInfo* info = GetTextureInfoPtr(name);
    if (!info || !info->pTexture)
        return -1;
    CTexture* texture = info->pTexture;
    // A texture nobody counted is never unloaded by counting.
    if (texture->m_iRefCount == kNotCounted)
        return kNotCounted;
    texture->m_iRefCount = std::max(texture->m_iRefCount - 1, 0);
    if (texture->m_iRefCount == 0)
        CRenderSystem::UnloadTexture(name);
    return texture->m_iRefCount;
}

bool CTextureManager::SuspendTexture(const std::string& name)
{
    if (!IsTextureLoaded(name) || !GetTextureHandlePtr(name))
        return false;
    CRenderSystem::UnloadTexture(name);
    return true;
}

bool CTextureManager::ResumeTexture(const std::string& name)
{
    CTexture* texture = GetTextureHandlePtr(name);
    if (!texture || IsTextureLoaded(name) || texture->m_iRefCount <= 0)
        return false;
    CRenderSystem::LoadTexture(name);
    return true;
}

void CTextureManager::Update(const double& /*time*/)
{
    if (m_pTextureLoader && m_pTextureLoader->TexturesToLoad())
        m_pTextureLoader->Process();
}

// --- Reports ---

uint32_t g_nNumLookupsThisFrame = 0;

void IncrementLookup(std::string /*name*/)
{
    ++g_nNumLookupsThisFrame;
}

void CTextureManager::EndDrawing()
{
    g_nNumLookupsThisFrame = 0;
    m_bDrawing = false;
}

// The reports go through the maps in name order, so that a report reads the same every time.

unsigned int CTextureManager::GetLoadedTextureSize() const
{
    uint32_t total = 0;
    for (const auto& [name, info] : m_LoadedTextures)
    {
        const CTexture* texture = info->pTexture;
        if (texture)
            total +=
                CTexture::GetTextureMemSize(static_cast<unsigned int>(texture->m_iWidth),
                                            static_cast<unsigned int>(texture->m_iHeight), texture->m_eTargetFormat);
    }
    return total;
}

std::string CTextureManager::GetTextureStatus() const
{
    std::string text = StringHelper::Format("\nTexture Status (%d):\n", static_cast<int>(m_Textures.size()));
    for (const std::string* name : SortedKeys(m_Textures))
    {
        const CTexture* texture = m_Textures.at(*name)->pTexture;
        text += StringHelper::Format("%s, id: %d\n", texture ? texture->m_sName.c_str() : name->c_str(),
                                     texture ? texture->m_iPlatformData : 0);
    }
    return text;
}

std::string CTextureManager::GetLoadedTextures(bool verbose, bool includeFonts) const
{
    const std::vector<const std::string*> names = SortedKeys(m_LoadedTextures);

    // 1.
    size_t longest = 0;
    for (const std::string* name : names)
    {
        if (const CTexture* texture = m_LoadedTextures.at(*name)->pTexture)
            longest = std::max(longest, texture->m_sName.size());
    }
    const int column = static_cast<int>(longest + 3);

    // 2. Largest first; equal sizes keep the order they came in.
    std::vector<std::pair<float, std::string>> lines;
    float totalKB = 0.0f;
    for (const std::string* name : names)
    {
        const CTexture* texture = m_LoadedTextures.at(*name)->pTexture;
        if (!texture)
            continue;
        if (!includeFonts && StringHelper::ToLower(texture->m_sName).find("font") != std::string::npos)
            continue;
        const unsigned int bytes =
            CTexture::GetTextureMemSize(static_cast<unsigned int>(texture->m_iWidth),
                                        static_cast<unsigned int>(texture->m_iHeight), texture->m_eTargetFormat);
        const float kb = static_cast<float>(bytes) / 1024.0f;

        std::string line;
        if (verbose)
        {
            const int format = texture->m_eTargetFormat;
            const char* formatName = format >= 0 && format < PIXEL_FORMAT_COUNT ? c_sPixelFormats[format] : "?";
            const std::string size = StringHelper::Format("%d/%d", texture->m_iWidth, texture->m_iHeight);
            line = StringHelper::Format("%-*s state: %d,\t w/h: %-10s, pixfmt: %-15s, %.0f KB", column,
                                        texture->m_sName.c_str(), static_cast<int>(texture->m_eLoadState), size.c_str(),
                                        formatName, static_cast<double>(kb));
        }
        else
        {
            line = StringHelper::Format("%-*s %.0f KB", column, texture->m_sName.c_str(), static_cast<double>(kb));
        }
        const auto after =
            std::find_if(lines.begin(), lines.end(), [kb](const auto& entry) { return entry.first < kb; });
        lines.insert(after, {kb, std::move(line)});
        totalKB += kb;
    }

    // 3.
    std::string text =
        StringHelper::Format("\nLoaded Textures (%d - %.0f KB [%.1f MB]):\n", static_cast<int>(m_LoadedTextures.size()),
                             static_cast<double>(totalKB), static_cast<double>(totalKB / 1024.0f));
    for (const auto& [kb, line] : lines)
        text += line + "\n";
    return text;
}

void CTextureManager::PrintUntouchedAssets(bool toFile)
{
    // 1. The first free report number.
    std::unique_ptr<IFile> file;
    if (toFile && m_pFileIO)
    {
        const CFilePolicy& policy = m_pFileIO->m_documentPolicy;
        std::string fileName;
        for (int n = 1;; ++n)
        {
            fileName = StringHelper::Format("UntouchedAssets%05d.txt", n);
            if (!m_pFileIO->FileExists(fileName, policy))
                break;
        }
        file.reset(m_pFileIO->OpenFile(fileName, policy, eFileOpenMode_Write));
        if (!file)
            LOG_ERROR("Could not write the untouched assets report '%s'.", fileName.c_str());
    }
    std::string text;
    auto line = [&text](const std::string& content) { text += content + "\n"; };

    // 2.
    line("\nUNTOUCHED TEXTURES:");
    for (const std::string* name : SortedKeys(m_Textures))
    {
        const STextureInfo& info = *m_Textures.at(*name);
        if (info.nLookups <= 1)
            line(StringHelper::Format("\t'%s' : %d", name->c_str(), info.nLookups));
    }

    // 3.
    line("\nUNTOUCHED SPRITES:");
    for (const std::string* sheetName : SortedKeys(m_SpriteInfo))
    {
        const tMapStringSpriteInfo& sheet = *m_SpriteInfo.at(*sheetName);
        bool named = false;
        for (const std::string* spriteName : SortedKeys(sheet))
        {
            if (sheet.at(*spriteName)->nUses != 0)
                continue;
            if (!named)
                line(StringHelper::Format("\tFOR TEXTURE '%s':", sheetName->c_str()));
            named = true;
            line(StringHelper::Format("\t\t'%s'", spriteName->c_str()));
        }
    }

    // 4.
    line("\nUNTOUCHED ANIMATIONS:");
    for (const std::string* textureName : SortedKeys(m_Animations))
    {
        const tMapStringAnimationInfo& animations = *m_Animations.at(*textureName);
        bool named = false;
        for (const std::string* animationName : SortedKeys(animations))
        {
            if (animations.at(*animationName)->nLookups != 0)
                continue;
            if (!named)
                line(StringHelper::Format("\tFOR TEXTURE '%s':", textureName->c_str()));
            named = true;
            line(StringHelper::Format("\t\t'%s'", animationName->c_str()));
        }
    }

    // 5.
    line("\nUNTOUCHED COMPOUNDS:");
    {
        std::lock_guard<std::recursive_mutex> lock(m_CompoundMutex);
        for (const std::string* key : SortedKeys(m_Compounds))
        {
            if (m_Compounds.at(*key)->nLookups == 0)
                line(StringHelper::Format("\t'%s'", key->c_str()));
        }
    }

    if (file)
    {
        file->WriteString(text, IFile::eWriteSync_System);
        file->Close(IFile::eWriteSync_System);
    }
}

void CTextureManager::PrintRefCountInfo() const
{
    size_t longest = 0;
    for (const auto& [name, info] : m_LoadedTextures)
    {
        if (info->pTexture)
            longest = std::max(longest, info->pTexture->m_sName.size());
    }
    const int column = static_cast<int>(longest + 3);

    std::vector<std::string> lines;
    for (const auto& [name, info] : m_LoadedTextures)
    {
        const CTexture* texture = info->pTexture;
        if (!texture)
            continue;
        std::string line = StringHelper::Format("%-*s", column, texture->m_sName.c_str()) + "RefCount: ";
        if (texture->m_iRefCount != kNotCounted)
            line += std::to_string(texture->m_iRefCount);
        else if (StringHelper::ToLower(texture->m_sName).find("font") != std::string::npos)
            line += "Font? Use CFontManager::PrintRefCountInfo()";
        else
            line += "Loaded (and hopefully unloaded!) manually.";
        lines.push_back(std::move(line));
    }
    std::sort(lines.begin(), lines.end(), StringHelper::CompareNoCase);

    // Composed for a debugger to look at; nothing shows it.
    std::string text = "Loaded Textures:\n{\n";
    for (const std::string& line : lines)
        text += "\t" + line + "\n";
    (void)text;
}

void CTextureManager::PrintSpriteInfoTotalBytes() const {}
