#include "Framework/NewFramework/Graphics/Management/TextureManager.h"

#include <algorithm>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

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

    // Names are padded to the longest loaded name.
    size_t longest = 0;
    for (const std::string* name : names)
    {
        if (const CTexture* texture = m_LoadedTextures.at(*name)->pTexture)
            longest = std::max(longest, texture->m_sName.size());
    }
    const int column = static_cast<int>(longest + 3);

    // Largest first; equal sizes keep the order they came in.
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

    // The heading with the totals, then the lines.
    std::string text =
        StringHelper::Format("\nLoaded Textures (%d - %.0f KB [%.1f MB]):\n", static_cast<int>(m_LoadedTextures.size()),
                             static_cast<double>(totalKB), static_cast<double>(totalKB / 1024.0f));
    for (const auto& [kb, line] : lines)
        text += line + "\n";
    return text;
}

void CTextureManager::PrintUntouchedAssets(bool toFile)
{
    // The first free report number.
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
        file = m_pFileIO->OpenFile(fileName, policy, eFileOpenMode_Write);
        if (!file)
            LOG_ERROR("Could not write the untouched assets report '%s'.", fileName.c_str());
    }
    std::string text;
    auto line = [&text](const std::string& content) { text += content + "\n"; };

    // The textures looked up once at most.
    line("\nUNTOUCHED TEXTURES:");
    for (const std::string* name : SortedKeys(m_Textures))
    {
        const STextureInfo& info = *m_Textures.at(*name);
        if (info.nLookups <= 1)
            line(StringHelper::Format("\t'%s' : %d", name->c_str(), info.nLookups));
    }

    // The sprites and then the animations nobody used, under their texture's name.
    auto listUnusedPerTexture = [&line](const auto& perTexture, auto isUnused)
    {
        for (const std::string* textureName : SortedKeys(perTexture))
        {
            const auto& entries = *perTexture.at(*textureName);
            bool named = false;
            for (const std::string* entryName : SortedKeys(entries))
            {
                if (!isUnused(*entries.at(*entryName)))
                    continue;
                if (!named)
                    line(StringHelper::Format("\tFOR TEXTURE '%s':", textureName->c_str()));
                named = true;
                line(StringHelper::Format("\t\t'%s'", entryName->c_str()));
            }
        }
    };
    line("\nUNTOUCHED SPRITES:");
    listUnusedPerTexture(m_SpriteInfo, [](const SSpriteInfo& sprite) { return sprite.nUses == 0; });
    line("\nUNTOUCHED ANIMATIONS:");
    listUnusedPerTexture(m_Animations, [](const SAnimationInfo& animation) { return animation.nLookups == 0; });

    // The compounds nobody looked up.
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
