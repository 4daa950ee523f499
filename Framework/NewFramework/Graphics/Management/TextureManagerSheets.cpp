#include "Framework/NewFramework/Graphics/Management/TextureManager.h"

#include <filesystem>
#include <optional>
#include <unordered_set>

#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/XML/XmlHelper.h"

// The sheet reader: sprite-sheet descriptions and the compound-sprite lists.

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace
{
// Every description starts out looking for its sheets here.
const char* const kTextureLocation = "Assets/Textures/";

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

// A description's identity within one load: the same file named two ways is read once.
std::string DescriptionKey(const std::string& path)
{
    return std::filesystem::path(path).lexically_normal().generic_string();
}

// The descriptions read so far by the load running on this thread; loads run on one thread each,
// from the top-level call down, so the set lives on that call's stack.
thread_local std::unordered_set<std::string>* tDescriptionsRead = nullptr;

// Installs a fresh set for one top-level load and puts back the one before it.
class CDescriptionsReadScope
{
public:
    explicit CDescriptionsReadScope(const std::string& path) : m_pPrevious(tDescriptionsRead)
    {
        m_Read.insert(DescriptionKey(path));
        tDescriptionsRead = &m_Read;
    }
    ~CDescriptionsReadScope() { tDescriptionsRead = m_pPrevious; }
    CDescriptionsReadScope(const CDescriptionsReadScope&) = delete;
    CDescriptionsReadScope& operator=(const CDescriptionsReadScope&) = delete;

private:
    std::unordered_set<std::string> m_Read;
    std::unordered_set<std::string>* m_pPrevious;
};

// The most frames one animation may have; a "CellBlock" asking for more is cut there.
constexpr int kMaxAnimationFrames = 4096;

// An integer read from a description as a texture side; negative sides make no texture.
unsigned int ToTextureSide(int value)
{
    return value > 0 ? static_cast<unsigned int>(value) : 0u;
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

// A member of a compound sprite list: null when it is missing, and null with a logged error when
// it is not of the kind asked for.
const nlohmann::json* FindListMember(const nlohmann::json& object, const char* key, nlohmann::json::value_t kind,
                                     const std::string& path, const char* complaint)
{
    const auto member = object.find(key);
    if (member == object.end())
        return nullptr;
    if (member->type() != kind)
    {
        LOG_ERROR("Compound sprite list (%s): %s", path.c_str(), complaint);
        return nullptr;
    }
    return &*member;
}

// The record's contents after a flip, keeping the anchor that the copy leaves behind.
template <typename Flip> void FlipInPlace(SSpriteInfo& record, Flip flip)
{
    const CVec2 anchor = record.anchor;
    record = flip(record);
    record.anchor = anchor;
}
} // namespace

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

    XMLDocument document(true, tinyxml2::COLLAPSE_WHITESPACE);
    try
    {
        XmlHelper::Parse(document, text, path);
    }
    catch (const XmlHelper::CXmlException& error)
    {
        LOG_ERROR("%s\n", error.what());
        return false;
    }

    // Each description is read once per load, whatever names it and how often: a file naming its
    // own sheet k times would otherwise be read k to the power of the nesting limit times.
    CDescriptionsReadScope once(path);
    std::string location = kTextureLocation;
    ParseSpriteXmlDoc(location, document, reducedDepth);
    return true;
}

void CTextureManager::ParseSpriteXmlDoc(std::string& location, XMLDocument& document, bool reducedDepth)
{
    // A document handed in directly starts a load of its own.
    std::optional<CDescriptionsReadScope> once;
    if (!tDescriptionsRead)
        once.emplace(std::string());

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
    if (tDescriptionsRead && !tDescriptionsRead->insert(DescriptionKey(path)).second)
    {
        LOG_ERROR("Sprite description named again in one load; read once (%s)", path.c_str());
        return;
    }
    std::string text;
    if (!m_pFileIO || !ReadWholeFile(m_pFileIO, path, m_pFileIO->m_assetPolicy, text) || text.empty())
    {
        LOG_ERROR("XML exists, but is unreadable (%s)", path.c_str());
        return;
    }
    XMLDocument document(true, tinyxml2::COLLAPSE_WHITESPACE);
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
    const nlohmann::json* files =
        FindListMember(list, "files", nlohmann::json::value_t::array, path, "\"files\" is not an array");
    if (!files)
        return;

    for (const nlohmann::json& entry : *files)
    {
        if (!entry.is_object())
            continue;
        const nlohmann::json* file =
            FindListMember(entry, "file", nlohmann::json::value_t::string, path, "a \"file\" is not a string");
        if (!file)
            continue;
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
