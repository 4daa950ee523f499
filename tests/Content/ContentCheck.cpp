#include "tests/Content/ContentCheck.h"

#include <unzip.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tinyxml2.h>
#include <utility>
#include <vector>

#include "BuildInfo.h"
#include "Framework/NewFramework/Audio/SoundFileDecoder.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Fonts/FontDefinition.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Fonts/XmlFontImporter.h"
#include "Framework/NewFramework/Graphics/Management/ImageDecoders.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Utilities/Compression/UnzippedFile.h"
#include "Framework/NewFramework/Utilities/Compression/ZipArchive.h"
#include "Framework/NewFramework/Utilities/Crypt/Digest.h"
#include "Framework/NewFramework/Utilities/Crypt/HashHelper.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/XML/XmlHelper.h"
#include "Framework/NewFramework/BaseApplication/AppServiceFactory.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Application/Startup/DataHash.h"
#include "Game/Objects/Matchmaking/Buckets/ExpansionSettings.h"
#include "Game/Data/TrackList.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Factories/CannedChatDataList.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/Factories/GameRuleFactory.h"
#include "Game/Factories/GuildSymbolComponentDataList.h"
#include "Game/Factories/GameSetupFactory.h"
#include "Game/Factories/LabFactory.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/DecalDisplay.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Objects/Tournaments/SeasonData.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Managers/HintsManager.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Masks/MapMask.h"
#include "Game/Objects/Maps/Props/PropManager.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Rounds/Round.h"
#include "Game/Objects/Profile/ProfileSettings.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Settings/GameSettings.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/UpgradeFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Replays/NewPlayerRecording.h"
#include "Game/Objects/Replays/ReplayManager.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialOverlayScreen.h"
#include "Game/Screens/Tablet/TowerSelectionScreen_Tablet.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/DefinitionFactories.h"

namespace fs = std::filesystem;

namespace
{
const char* const kArchive = "Assets/data.jet";
const char* const kDigest = "Assets/data.brz";

// The device scale whose texture class reads the descriptions of a size folder.
bool DeviceScaleOfFolder(const std::string& file, int32_t& scale)
{
    static const std::map<std::string, int32_t> kScales = {{"Low", DeviceScale_Low},
                                                           {"High", DeviceScale_High},
                                                           {"Tablet", DeviceScale_Tablet},
                                                           {"Ultra", DeviceScale_Ultra}};
    const std::string folder = fs::path(file).parent_path().filename().string();
    const auto found = kScales.find(folder);
    if (found == kScales.end())
        return false;
    scale = found->second;
    return true;
}

std::string FolderOf(const std::string& file)
{
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The list a table keeps under the key, or null when the document is no object holding one.
const nlohmann::json* ListIn(const nlohmann::json& document, const char* key)
{
    if (!document.is_object() || !document.contains(key) || !document[key].is_array())
        return nullptr;
    return &document[key];
}
} // namespace

CContentCheck::SSettings CContentCheck::BuildSettings()
{
    return SSettings{KESH5_ARCHIVE_PASSWORD, KESH5_DATA_SALT_A, KESH5_DATA_SALT_B, KESH5_DATA_SALT_C};
}

CContentCheck::CContentCheck(const std::string& root, SSettings settings)
    : m_root(root), m_settings(std::move(settings)), m_resources("KESH5_RESOURCES", root.c_str()),
      m_pFileIO(std::make_unique<OSXFileIO>())
{
}

CContentCheck::~CContentCheck() = default;

const std::vector<std::string>& CContentCheck::Run()
{
    CheckTextFiles();
    CheckLayouts();
    CheckLayoutLoading();
    CheckSheets();
    CheckFonts();
    CheckLanguages();
    CheckSounds();
    CheckSoundTables();
    CheckCacheLists();
    CheckDefinitions();
    CheckServerSettings();
    CheckChallenges();
    CheckNewPlayerRecording();
    CheckArchive();
    CheckDigest();
    return m_problems;
}

void CContentCheck::Problem(const std::string& file, const std::string& what)
{
    m_problems.push_back(file + ": " + what);
}

template <typename Load> void CContentCheck::Logged(const std::string& file, Load load)
{
    std::vector<std::string> lines;
    {
        CCaptureLog log;
        load();
        lines = log.lines;
    }
    for (const std::string& line : lines)
        Problem(file, "logged \"" + line + "\"");
}

std::vector<std::string> CContentCheck::FilesBelow(const std::string& folder, const std::string& extension) const
{
    std::vector<std::string> files;
    std::error_code error;
    const fs::path base = fs::path(m_root) / folder;
    if (!fs::is_directory(base, error))
        return files;
    for (fs::recursive_directory_iterator it(base, error), end; !error && it != end; it.increment(error))
    {
        if (it->is_regular_file(error) && it->path().extension() == extension)
            files.push_back(fs::relative(it->path(), m_root, error).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool CContentCheck::ReadText(const std::string& file, std::string& text)
{
    std::unique_ptr<IFile> handle(m_pFileIO->OpenFile(file, m_pFileIO->m_assetPolicy, eFileOpenMode_Read));
    if (!handle || !handle->ReadString(text))
    {
        Problem(file, "cannot be read");
        return false;
    }
    return true;
}

// --- Text files ---

void CContentCheck::CheckTextFiles()
{
    for (const std::string& file : FilesBelow("Assets", ".json"))
    {
        std::string text;
        if (!ReadText(file, text))
            continue;
        try
        {
            const nlohmann::json document = nlohmann::json::parse(text);
        }
        catch (const nlohmann::json::exception& error)
        {
            Problem(file, std::string("is not JSON: ") + error.what());
        }
    }
    std::vector<std::string> xml = FilesBelow("Assets", ".xml");
    const std::vector<std::string> fonts = FilesBelow("Assets", ".fnt");
    xml.insert(xml.end(), fonts.begin(), fonts.end());
    for (const std::string& file : xml)
    {
        std::string text;
        if (!ReadText(file, text))
            continue;
        tinyxml2::XMLDocument document;
        try
        {
            XmlHelper::Parse(document, text, file);
        }
        catch (const XmlHelper::CXmlException& error)
        {
            Problem(file, std::string("is not XML: ") + error.what());
        }
    }
}

// --- Layouts ---

namespace
{
// A layout's alpha as the stage loader turns it into a colour byte.
uint32_t AlphaByte(const nlohmann::json& value)
{
    return static_cast<unsigned char>(static_cast<int>(std::trunc(value.get<double>() * 255.0)));
}

// A keyframe's colour as the stage loader reads it: the colour word (version 1 only, else white)
// under its alpha, which reads 1 when the keyframe does not state it.
uint32_t KeyframeColour(const nlohmann::json& key, uint32_t version)
{
    uint32_t word = 0xFFFFFFFFu;
    if (version == 1 && key.contains("Colour") && key["Colour"].is_number_unsigned())
        word = key["Colour"].get<uint32_t>();
    const uint32_t alpha = key.contains("Alpha") && key["Alpha"].is_number() ? AlphaByte(key["Alpha"]) : 255u;
    return (word & 0x00FFFFFFu) | alpha << 24;
}
} // namespace

void CContentCheck::CheckLayouts()
{
    for (const std::string& file : FilesBelow("Assets/JSON/UILayout", ".json"))
    {
        std::string text;
        if (!ReadText(file, text))
            continue;
        const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        const nlohmann::json* actors = ListIn(document, "actors");
        if (actors == nullptr)
            continue;
        const nlohmann::json& options = document.contains("stageOptions") ? document["stageOptions"] : document;
        const uint32_t version =
            options.is_object() && options.contains("Version") && options["Version"].is_number_unsigned()
                ? options["Version"].get<uint32_t>()
                : 0u;
        std::vector<const nlohmann::json*> listed;
        for (const nlohmann::json& actor : *actors)
        {
            if (actor.is_object())
                listed.push_back(&actor);
        }

        // An actor whose colour its keyframes change takes their alpha; otherwise its own stays.
        std::vector<bool> raised(listed.size(), false);
        if (const nlohmann::json* timelines = ListIn(document, "timelines"))
        {
            for (const nlohmann::json& timeline : *timelines)
            {
                if (!timeline.is_object())
                    continue;
                uint32_t index = timeline.contains("spriteuid") && timeline["spriteuid"].is_number_unsigned()
                                     ? timeline["spriteuid"].get<uint32_t>()
                                     : 0u;
                for (size_t i = 0; i < listed.size(); ++i)
                {
                    const nlohmann::json& actor = *listed[i];
                    if (actor.contains("uid") && actor["uid"].is_number_integer() &&
                        actor["uid"].get<int64_t>() == index)
                    {
                        index = static_cast<uint32_t>(i);
                        break;
                    }
                }
                const nlohmann::json* stage = ListIn(timeline, "stage");
                if (stage == nullptr || index >= listed.size())
                    continue;
                std::set<uint32_t> colours;
                bool opaque = false;
                for (const nlohmann::json& key : *stage)
                {
                    if (!key.is_object())
                        continue;
                    const uint32_t colour = KeyframeColour(key, version);
                    colours.insert(colour);
                    opaque = opaque || (colour >> 24) != 0;
                }
                if (colours.size() > 1 && opaque)
                    raised[index] = true;
            }
        }

        for (size_t i = 0; i < listed.size(); ++i)
        {
            const nlohmann::json& actor = *listed[i];
            // A stated alpha is the layout's word, 0 included (a part meant to stay unseen).
            if ((actor.contains("Alpha") && actor["Alpha"].is_number()) || raised[i])
                continue;
            const std::string sprite = actor.contains("sprite") && actor["sprite"].is_string()
                                           ? actor["sprite"].get<std::string>()
                                           : std::string();
            Problem(file, "actor " + std::to_string(i) + " ('" + sprite +
                              "') is never visible: it states no \"Alpha\" (read as 0) and no keyframe changes it");
        }
    }
}

void CContentCheck::CheckLayoutLoading()
{
    CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
    CTextureManager textures(nullptr, m_pFileIO.get());
    const std::string list = "Assets/Textures/SpriteInfo.xml";
    Logged(list, [&] { textures.LoadTextureXMLFile(list, false); });
    for (const std::string& file : FilesBelow("Assets", ".json"))
    {
        std::string text;
        if (!ReadText(file, text))
            continue;
        const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        if (ListIn(document, "actors") == nullptr)
            continue;
        const std::string folder = FolderOf(file);
        Logged(file,
               [&]
               {
                   if (textures.LoadCompound(folder, file.substr(folder.size()), false) == nullptr)
                       Problem(file, "does not load as a layout");
               });
    }
}

// --- Sheets ---

bool CContentCheck::DecodePage(const std::string& owner, const std::string& page, const std::string& type, int& width,
                               int& height)
{
    if (!m_pFileIO->FileExists(page, m_pFileIO->m_assetPolicy))
    {
        Problem(owner, "names the page " + page + ", which does not exist");
        return false;
    }
    unsigned int format = 0;
    unsigned int size = 0;
    unsigned char* pixels = nullptr;
    Logged(page,
           [&]
           {
               pixels = DecodeImageFile(m_pFileIO.get(), CTexture::ParseTextureType(type), page,
                                        m_pFileIO->m_assetPolicy, &width, &height, &format, &size);
           });
    if (!pixels)
    {
        Problem(owner, "names the page " + page + ", which does not decode");
        return false;
    }
    std::free(pixels);
    return true;
}

void CContentCheck::CheckSheets()
{
    // What the game reads at start-up, for the desktop's class.
    CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
    {
        CTextureManager textures(nullptr, m_pFileIO.get());
        const std::string list = "Assets/Textures/SpriteInfo.xml";
        Logged(list,
               [&]
               {
                   if (!textures.LoadTextureXMLFile(list, false))
                       Problem(list, "does not load");
               });
    }

    for (const std::string& file : FilesBelow("Assets/Textures", ".xml"))
    {
        int32_t scale = 0;
        if (DeviceScaleOfFolder(file, scale))
            CheckSheetDescription(file);
    }
}

void CContentCheck::CheckSheetDescription(const std::string& file)
{
    std::string text;
    if (!ReadText(file, text))
        return;
    try
    {
        tinyxml2::XMLDocument document;
        XmlHelper::Parse(document, text, file);
        const tinyxml2::XMLElement* root = XmlHelper::FirstChild(document, "SpriteInformation");
        for (const tinyxml2::XMLElement* sheet = root->FirstChildElement("FrameInformation"); sheet;
             sheet = sheet->NextSiblingElement("FrameInformation"))
        {
            const std::string name = XmlHelper::GetString(*sheet, "name");
            const std::string type = XmlHelper::GetString(*sheet, "type");
            const int texW = XmlHelper::GetInt(*sheet, "texw");
            const int texH = XmlHelper::GetInt(*sheet, "texh");
            int width = 0;
            int height = 0;
            if (DecodePage(file, FolderOf(file) + name + "." + type, type, width, height) &&
                (width != texW || height != texH))
            {
                Problem(file, "states a page of " + std::to_string(texW) + "x" + std::to_string(texH) +
                                  ", its image is " + std::to_string(width) + "x" + std::to_string(height));
            }
            for (const tinyxml2::XMLElement* cell = sheet->FirstChildElement("Cell"); cell;
                 cell = cell->NextSiblingElement("Cell"))
            {
                const std::string cellName = XmlHelper::GetString(*cell, "name");
                const float x = XmlHelper::GetFloat(*cell, "x");
                const float y = XmlHelper::GetFloat(*cell, "y");
                const float w = XmlHelper::GetFloat(*cell, "w");
                const float h = XmlHelper::GetFloat(*cell, "h");
                if (x < 0.0f || y < 0.0f || w <= 0.0f || h <= 0.0f || x + w > static_cast<float>(texW) ||
                    y + h > static_cast<float>(texH))
                    Problem(file, "cell '" + cellName + "' does not lie inside its page");
            }
        }
    }
    catch (const XmlHelper::CXmlException& error)
    {
        Problem(file, error.what());
    }
}

// --- Fonts ---

void CContentCheck::CheckFonts()
{
    for (const std::string& file : FilesBelow("Assets/Fonts", ".fnt"))
    {
        int32_t scale = 0;
        if (!DeviceScaleOfFolder(file, scale))
        {
            Problem(file, "is not in a size class folder");
            continue;
        }
        // The importer finds the page from the device's class down: read each class as its device would.
        CGlobalVariables::Instance()->deviceScale = scale;
        CheckFontDescription(file);
    }
}

void CContentCheck::CheckFontDescription(const std::string& file)
{
    CTextureManager textures(nullptr, m_pFileIO.get());
    CXmlFontImporter importer(&textures);
    std::shared_ptr<const SFontDefinition> definition;
    Logged(file,
           [&]
           {
               std::unique_ptr<IFile> handle(m_pFileIO->OpenFile(file, m_pFileIO->m_assetPolicy, eFileOpenMode_Read));
               definition = importer.Import(handle.get(), false);
           });
    if (!definition)
    {
        Problem(file, "does not import");
        return;
    }

    std::string text;
    if (!ReadText(file, text))
        return;
    try
    {
        tinyxml2::XMLDocument document;
        XmlHelper::Parse(document, text, file);
        const tinyxml2::XMLElement* common = XmlHelper::FirstChild(*XmlHelper::FirstChild(document, "font"), "common");
        const int scaleW = XmlHelper::GetInt(*common, "scaleW");
        const int scaleH = XmlHelper::GetInt(*common, "scaleH");
        for (const CTexture* page : definition->textures)
        {
            if (FolderOf(page->m_sFile) != FolderOf(file))
                Problem(file, "takes its page " + page->m_sFile + " from another size class");
            int width = 0;
            int height = 0;
            if (DecodePage(file, page->m_sFile, CTexture::TextureTypeToString(page->m_eType), width, height) &&
                (width != scaleW || height != scaleH))
                Problem(file, "states pages of " + std::to_string(scaleW) + "x" + std::to_string(scaleH) +
                                  ", its page is " + std::to_string(width) + "x" + std::to_string(height));
        }
    }
    catch (const XmlHelper::CXmlException& error)
    {
        Problem(file, error.what());
    }

    for (const auto& [code, glyph] : definition->characters)
    {
        const CVec2& topLeft = glyph.textureCoords[0];
        const CVec2& bottomRight = glyph.textureCoords[3];
        if (topLeft.x < 0.0f || topLeft.y < 0.0f || bottomRight.x > 1.0f || bottomRight.y > 1.0f)
            Problem(file, "glyph " + std::to_string(code) + " does not lie inside its page");
    }
    if (definition->characters.count(CFont::s_uDefaultFallbackCharacter) == 0)
        Problem(file, "has no fallback glyph " + std::to_string(CFont::s_uDefaultFallbackCharacter));
}

void CContentCheck::CheckLanguages()
{
    CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
    const std::string list = "Assets/Loc/Languages.xml";
    std::unique_ptr<CLoc> loc;
    Logged(list, [&] { loc = std::make_unique<CLoc>(m_pFileIO.get()); });
    const std::map<std::string, std::string> languages = loc->GetCodeNameMap();
    if (languages.empty())
        Problem(list, "lists no language");

    for (const auto& [code, name] : languages)
    {
        const std::string what = "Assets/Loc/ (language " + code + ")";
        bool loaded = false;
        Logged(what, [&] { loaded = loc->LoadLanguage(code, false) && loc->SetLanguage(code, false); });
        const std::vector<SLocalisedFontInfo>* fonts = loaded ? loc->GetFonts(nullptr) : nullptr;
        if (!fonts)
        {
            Problem(what, "does not load");
            continue;
        }
        CTextureManager textures(nullptr, m_pFileIO.get());
        CFontManager fontManager(&textures, m_pFileIO.get());
        Logged(what,
               [&]
               {
                   fontManager.AddFonts(*fonts);
                   for (const SLocalisedFontInfo& font : *fonts)
                   {
                       if (!fontManager.GetFont(font.fontName))
                           Problem(what, "asks for the font '" + font.fontName + "', which does not load");
                   }
               });
    }
}

// --- Sounds ---

void CContentCheck::CheckSounds()
{
    // Effects decode whole, as the sound-effect player loads them.
    for (const char* extension : {".wav", ".ogg"})
    {
        for (const std::string& file : FilesBelow("Assets/Audio", extension))
        {
            std::unique_ptr<SDecodedSound> decoded;
            Logged(file,
                   [&]
                   {
                       decoded = MyGetOpenALAudioData(std::unique_ptr<IFile>(m_pFileIO->OpenFile(
                                                          file, m_pFileIO->m_assetPolicy, eFileOpenMode_Read)),
                                                      file);
                   });
            if (!decoded)
                Problem(file, "does not decode");
        }
    }
    // Music streams, as the music player reads it.
    for (const std::string& file : FilesBelow("Assets/Audio", ".mp3"))
    {
        CSoundFileDecoder decoder;
        int64_t frames = 0;
        Logged(file,
               [&]
               {
                   if (!decoder.Open(std::unique_ptr<IFile>(
                                         m_pFileIO->OpenFile(file, m_pFileIO->m_assetPolicy, eFileOpenMode_Read)),
                                     file))
                       return;
                   std::vector<int16_t> buffer(4096 * static_cast<size_t>(decoder.GetChannels()));
                   for (int64_t read = decoder.ReadFrames(buffer.data(), 4096); read > 0;
                        read = decoder.ReadFrames(buffer.data(), 4096))
                       frames += read;
               });
        if (frames == 0)
            Problem(file, "does not decode: " + decoder.GetError());
    }

    for (const std::string& table : FilesBelow("Assets/JSON/Audio", ".json"))
    {
        std::string text;
        if (!ReadText(table, text))
            continue;
        const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        const nlohmann::json* entries = ListIn(document, "SFX");
        if (!entries)
        {
            Problem(table, "has no \"SFX\" list");
            continue;
        }
        for (const nlohmann::json& entry : *entries)
        {
            if (!entry.is_array() || entry.size() != 3 || !entry[0].is_string() || !entry[1].is_number() ||
                !entry[2].is_array())
            {
                Problem(table, "has an entry that is not [name, interval, [files]]: " + entry.dump());
                continue;
            }
            for (const nlohmann::json& sound : entry[2])
            {
                if (!sound.is_string())
                    Problem(table, "names a sound that is not a text: " + sound.dump());
                else if (!m_pFileIO->FileExists("Assets/Audio/" + sound.get<std::string>(), m_pFileIO->m_assetPolicy))
                    Problem(table, "names the sound " + sound.get<std::string>() + ", which does not exist");
            }
        }
    }
}

// --- Sound tables ---

void CContentCheck::CheckSoundTables()
{
    std::unique_ptr<CSoundManager> player(CAppServiceFactory().CreateSoundManager(m_pFileIO.get()));
    player->Load();
    CPlayerProfileV1 profile;
    IBasePointers base;
    base.m_pFileIO = m_pFileIO.get();
    base.m_pSoundManager = player.get();
    CGameSystemPointers bag(base);
    bag.m_pPlayerProfile = &profile;

    C_GameSFXManager::DestroyInstance();
    C_GameSFXManager* effects = C_GameSFXManager::Instance();
    effects->SetGamePointers(&bag);
    // The global table stays loaded beside the menu's, then beside the match's.
    const std::pair<eSFXFiles, const char*> tables[] = {{SFX_FILE_GLOBAL, "Assets/JSON/Audio/global.json"},
                                                        {SFX_FILE_MENU, "Assets/JSON/Audio/menu_sfx.json"},
                                                        {SFX_FILE_GAME, "Assets/JSON/Audio/game_sfx.json"}};
    for (const auto& [table, file] : tables)
    {
        bool loaded = false;
        Logged(file,
               [&]
               {
                   effects->PreLoadAll(table, table != SFX_FILE_GLOBAL);
                   loaded = effects->IsLoaded();
               });
        if (!loaded)
            Problem(file, "does not load through the sound-effect manager");
        for (const C_GameSFXManager::sSFXType& effect : effects->GetEffects())
        {
            if (!effect.initialised || (table != SFX_FILE_GLOBAL && effect.global))
                continue;
            for (const CSoundManager::s_Sound* sound : effect.variants)
            {
                if (!sound)
                    Problem(file, "has the effect " + effect.name + " with a file that gives no sound");
            }
        }
    }
    C_GameSFXManager::DestroyInstance();
    bag.m_pPlayerProfile = nullptr;
    player->Unload();
}

// --- Cache lists ---

void CContentCheck::CheckCacheLists()
{
    for (const std::string& file : FilesBelow("Assets", ".json"))
    {
        if (fs::path(file).filename() != "CacheList.json")
            continue;
        std::string text;
        if (!ReadText(file, text))
            continue;
        const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        const nlohmann::json* names = ListIn(document, "Files");
        if (!names)
        {
            Problem(file, "has no \"Files\" list");
            continue;
        }
        for (const nlohmann::json& name : *names)
        {
            if (!name.is_string())
                Problem(file, "lists a name that is not a text: " + name.dump());
            else if (!m_pFileIO->FileExists(FolderOf(file) + name.get<std::string>(), m_pFileIO->m_assetPolicy))
                Problem(file, "lists " + name.get<std::string>() + ", which does not exist");
        }
    }

    // The folders the game reads itself at start-up, through their lists.
    IBasePointers base;
    base.m_pFileIO = m_pFileIO.get();
    CGameSystemPointers bag(base);
    CProjectileSkinDataList projectileSkins;
    CProjectileSkinDataList towerSkins;
    CProfileSkinDataList profileSkins;
    CCannedChatDataList chatPacks;
    const std::pair<std::string, std::function<void()>> folders[] = {
        {"Assets/JSON/ProjectileSkinDefinitions/",
         [&] { projectileSkins.BuildFromFolderData("Assets/JSON/ProjectileSkinDefinitions/", &bag); }},
        {"Assets/JSON/TowerSkinDefinitions/",
         [&] { towerSkins.BuildFromFolderData("Assets/JSON/TowerSkinDefinitions/", &bag); }},
        {"Assets/JSON/ProfileSkinDefinitions/",
         [&] { profileSkins.BuildFromFolderData("Assets/JSON/ProfileSkinDefinitions/", &bag); }},
        {"Assets/JSON/ChatPacks/", [&] { chatPacks.BuildFromFolderData("Assets/JSON/ChatPacks/", &bag); }},
    };
    for (const auto& [folder, build] : folders)
        Logged(folder + "CacheList.json", build);
    CheckChatPacks(chatPacks);
    CheckProfileSkins(profileSkins);
    CheckGuildSymbolComponents(bag);
}

void CContentCheck::CheckProfileSkins(CProfileSkinDataList& skins)
{
    const std::string list = "Assets/JSON/ProfileSkinDefinitions/CacheList.json";
    const std::string panels = "Assets/JSON/UILayout/Lobby Screen/Profiles/";
    if (skins.GetCount() == 0)
        Problem(list, "lists no profile skin");
    for (unsigned int index = 0; index < skins.GetCount(); ++index)
    {
        const SProfileSkinInfo* skin = skins.GetInfo(index);
        if (skin->ID.empty() || skin->DisplayName.empty())
            Problem(list, StringHelper::Format("profile skin %u has no id or name", index));
        if (skin->DisplayIcon.empty() || !m_pFileIO->FileExists(panels + skin->DisplayIcon, m_pFileIO->m_assetPolicy))
            Problem(list, "the profile skin " + skin->ID + " names the panel \"" + skin->DisplayIcon +
                              "\", which does not exist");
    }
}

void CContentCheck::CheckGuildSymbolComponents(CGameSystemPointers& bag)
{
    // Every layer offers a new clan at least one piece, and every piece's layouts exist.
    const std::string layouts = "Assets/JSON/UILayout/Clan Symbol/";
    for (int layer = 0; layer < 4; ++layer)
    {
        const std::string folder = CGuildSymbolComponentDataList::FolderOfLayer(layer);
        CGuildSymbolComponentDataList list;
        Logged(folder + "CacheList.json", [&] { list.BuildFromFolderData(folder, &bag); });
        bool unlocked = false;
        for (unsigned int index = 0; index < list.GetCount(); ++index)
        {
            const SGuildSymbolComponentInfo* piece = list.GetInfo(index);
            unlocked = unlocked || !piece->bLocked;
            for (const std::string& name : piece->aSpriteNames)
            {
                if (name.empty() || !m_pFileIO->FileExists(layouts + name, m_pFileIO->m_assetPolicy))
                    Problem(folder + piece->sID, "names the layout \"" + name + "\", which does not exist");
            }
        }
        if (!unlocked)
            Problem(folder + "CacheList.json", "offers no unlocked piece");
    }
    for (const char* mask : {"clan_symbol_mask.json", "clan_symbol_mask_light_background.json",
                             "clan_symbol_mask_player_blue.json", "clan_symbol_mask_player_red.json"})
    {
        if (!m_pFileIO->FileExists(layouts + mask, m_pFileIO->m_assetPolicy))
            Problem(layouts + mask, "does not exist");
    }
}

void CContentCheck::CheckChatPacks(CCannedChatDataList& packs)
{
    const std::string list = "Assets/JSON/ChatPacks/CacheList.json";
    const std::string faceFolder = "Assets/JSON/UILayout/Canned Chat/";
    // The chat panel shows at most this many texts, and as many faces, of a pack in one place.
    const unsigned int kShownPerKind = 5;
    const char* const kPlaces[] = {"Lobby", "Game", "Rematch"};

    // Every player owns pack 0.
    if (packs.GetCount() == 0)
        Problem(list, "has no pack 0");

    // Players exchange a pack's index, and look it up by position: the two must agree.
    for (unsigned int position = 0; position < packs.GetCount(); ++position)
    {
        const SChatPackInfo* pack = packs.GetInfo(position);
        const std::string name = StringHelper::Format("pack %u (%s)", position, pack->m_sName.c_str());
        if (pack->m_iIndex != static_cast<int>(position))
            Problem(list, name + StringHelper::Format(" has the index %d", pack->m_iIndex));
        if (pack->m_vMessages.empty())
            Problem(list, name + " has no messages");

        unsigned int shown[3][2] = {};
        for (size_t i = 0; i < pack->m_vMessages.size(); ++i)
        {
            const SChatMessageInfo& message = pack->m_vMessages[i];
            const std::string what = name + StringHelper::Format(" message %u", message.m_uiMessageIndex);
            if (message.m_uiMessageIndex != i)
                Problem(list, what + " is not at its position");
            if (message.m_sData.empty())
                Problem(list, what + " has no \"MessageData\"");
            if ((message.m_uiLocations & 7u) == 0)
                Problem(list, what + " is offered nowhere");
            if (message.m_uiType == SChatMessageInfo::kTypeFace)
            {
                for (const std::string& layout : {message.m_sData + ".json", message.m_sData + "_animation.json"})
                {
                    if (!m_pFileIO->FileExists(faceFolder + layout, m_pFileIO->m_assetPolicy))
                        Problem(list,
                                what + " names the face layout " + faceFolder + layout + ", which does not exist");
                }
            }
            for (unsigned int place = 0; place < 3; ++place)
            {
                if ((message.m_uiLocations & (1u << place)) != 0)
                    ++shown[place][message.m_uiType == SChatMessageInfo::kTypeFace ? 1 : 0];
            }
        }
        for (unsigned int place = 0; place < 3; ++place)
        {
            if (shown[place][0] > kShownPerKind || shown[place][1] > kShownPerKind)
                Problem(list, name + " offers more than " + std::to_string(kShownPerKind) + " texts or faces in " +
                                  kPlaces[place]);
        }
    }

    // The store sells a pack as "ChatPack_" and the pack's name.
    for (int product = 0; product < eKesh5InAppProduct_Count; ++product)
    {
        const std::string internal = eKesh5InAppProductsStrings[product];
        if (internal.rfind("ChatPack_", 0) != 0)
            continue;
        const std::string packName = internal.substr(internal.find('_') + 1);
        if (packName.empty() || !packs.HasInfo(packName))
            Problem(list, "has no pack named \"" + packName + "\", which the product " + internal + " sells");
    }
}

// --- Definitions ---

namespace
{
const char* const kQuibFolder = "Assets/JSON/QuibDefinitions/";
const char* const kTowerFolder = "Assets/JSON/TowerDefinitions/";
const char* const kWeaponFolder = "Assets/JSON/WeaponDefinitions/";

// The nodes under the node (itself excluded), or only those that hold a task.
size_t CountTasks(const WeaponTaskHierarchy::SNode& node, bool withTask)
{
    size_t count = 0;
    for (const auto& child : node.children)
        count += (withTask && !child->task ? 0 : 1) + CountTasks(*child, withTask);
    return count;
}

// A base weapon does its tower's job: it damages quibs (one at a time or spread over those around
// a point), launches the aircraft that does (the aircraft's own definition is checked in turn),
// or earns money for its side.
bool DoesItsTowersJob(const WeaponTaskHierarchy::SNode& node)
{
    for (const auto& child : node.children)
    {
        const uint32_t type = child->task ? child->task->m_TaskType : CWeaponFactory::eTaskType_Count;
        if (type == CWeaponFactory::eTaskType_Damage || type == CWeaponFactory::eTaskType_DamageSpread ||
            type == CWeaponFactory::eTaskType_LaunchAircraft || type == CWeaponFactory::eTaskType_MoneyChange ||
            DoesItsTowersJob(*child))
            return true;
    }
    return false;
}

// The names a folder's cache list gives, or none.
std::vector<std::string> CacheListOf(CJSONWrapper& json, const std::string& folder)
{
    std::vector<std::string> names;
    const JSONObject list = json.ReadObject(folder + "CacheList.json", false);
    const auto files = list.find("Files");
    if (files == list.end() || !files->second.is_array())
        return names;
    for (const nlohmann::json& name : files->second)
    {
        if (name.is_string())
            names.push_back(name.get<std::string>());
    }
    return names;
}
} // namespace

void CContentCheck::CheckDefinitions()
{
    CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
    CTextureLoader loader(nullptr);
    CTextureManager textures(&loader, m_pFileIO.get());
    Logged("Assets/Textures/SpriteInfo.xml",
           [&] { textures.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false); });

    // The game's definition factories over one pointer bag, as content loading sets them up.
    SDefinitionFactories factories(m_pFileIO.get(), &textures);
    CWeaponFactory& weapons = factories.weapons;
    CUpgradeFactory& upgrades = factories.upgrades;
    CQuibFactory& quibs = factories.quibs;
    CTowerFactory& towers = factories.towers;
    CJSONWrapper json(m_pFileIO.get());
    const auto exists = [&](const std::string& file) { return m_pFileIO->FileExists(file, m_pFileIO->m_assetPolicy); };

    // Weapons: each reads, is found under the name of its tower and its "Type", and keeps every
    // task it defines.
    for (const std::string& name : CacheListOf(json, kWeaponFolder))
    {
        Logged(kWeaponFolder + name,
               [&]
               {
                   SWeaponInfo* info = weapons.GetInfo(name);
                   if (info == nullptr)
                   {
                       Problem(kWeaponFolder + name, "gives no weapon");
                       return;
                   }
                   const unsigned long long tower =
                       towers.StringToFlag(CTowerFactory::eCategory_TowerType, name.substr(0, name.find('/')));
                   if (weapons.GetWeaponFileName(tower, info->prototype->m_Type) != name)
                       Problem(kWeaponFolder + name, "is not named after its tower and its \"Type\"");
                   if (CountTasks(*info->taskTree, false) != CountTasks(*info->taskTree, true))
                       Problem(kWeaponFolder + name, "has a task definition that does not read");
               });
    }

    // Quibs: every type that rounds send (all but the test quib) is shipped and reads to its end.
    const std::vector<std::string> quibFiles = CacheListOf(json, kQuibFolder);
    for (unsigned int bit = 1; bit < 15; ++bit)
    {
        const std::string name = quibs.FlagToString(CQuibFactory::eCategory_QuibType, 1u << bit) + ".quib";
        if (std::find(quibFiles.begin(), quibFiles.end(), name) == quibFiles.end())
            Problem(std::string(kQuibFolder) + "CacheList.json", "does not list " + name);
    }
    for (const std::string& name : quibFiles)
    {
        const std::string file = kQuibFolder + name;
        SQuibInfo* info = nullptr;
        Logged(file, [&] { info = quibs.GetInfo(name); });
        if (info == nullptr || info->prototype->m_pCompound == nullptr)
            Problem(file, "does not read to its end (a key is missing or mistyped, or its sprite does not load)");
        if (info == nullptr)
            continue;
        if (quibs.FlagToString(CQuibFactory::eCategory_QuibType, info->type) + ".quib" != name)
            Problem(file, "is not named after its \"Type\"");
        for (const std::string& child : info->childQuibNames)
        {
            if (!exists(kQuibFolder + child))
                Problem(file, "names the child " + child + ", which does not exist");
        }
    }

    // Towers: each reads to its end, its weapons, upgrades, icons and graphics resolve, and it
    // builds at every combination of levels.
    for (const std::string& name : CacheListOf(json, kTowerFolder))
    {
        const std::string file = kTowerFolder + name;
        Logged(file,
               [&]
               {
                   STowerInfo* info = towers.GetInfo(name);
                   if (info == nullptr || info->absent)
                   {
                       Problem(file, "gives no tower");
                       return;
                   }
                   const std::string type =
                       towers.FlagToString(CTowerFactory::eCategory_TowerType, info->prototype->m_TowerType);
                   if (type + ".tower" != name)
                       Problem(file, "is not named after its \"TypeName\"");
                   for (const std::string& weapon : info->defaultWeapons)
                   {
                       if (!weapon.empty() && weapons.GetInfo(type + "/" + weapon) == nullptr)
                           Problem(file, "names the weapon " + weapon + ", which does not exist");
                   }
                   // The base attack: the first weapon's firing does the tower's job.
                   SWeaponInfo* base = info->defaultWeapons.empty() || info->defaultWeapons[0].empty()
                                           ? nullptr
                                           : weapons.GetInfo(type + "/" + info->defaultWeapons[0]);
                   if (base != nullptr && !DoesItsTowersJob(*base->taskTree))
                       Problem(file, "has a base weapon that damages no quib, launches no aircraft and earns nothing");
                   for (unsigned int path = 0; path < 2; ++path)
                   {
                       for (size_t tier = 0; tier < info->upgradeNames[path].size(); ++tier)
                       {
                           const std::string& upgrade = info->upgradeNames[path][tier];
                           if (upgrades.GetUpgrade(type + ".upgrades", upgrade) == nullptr)
                               Problem(file, "names the upgrade " + upgrade + ", which " + type + ".upgrades lacks");
                           if (tier < info->upgradeIcons[path].size() && info->upgradeIcons[path][tier] == nullptr)
                               Problem(file, "names an upgrade icon of " + upgrade + " that the sheet lacks");
                       }
                   }
                   const bool single = !info->defaultSpriteNames[0].empty();
                   for (unsigned int i = 0; i < kTowerSpriteLevels && !single; ++i)
                   {
                       for (unsigned int j = 0; j < kTowerSpriteLevels; ++j)
                       {
                           const bool allowed = (i < 3 || j < 3) && (!info->prototype->m_bIsAgent || i + j == 0);
                           if (allowed &&
                               (info->upgradeSprites[0][i][j] == nullptr || info->upgradeSprites[1][i][j] == nullptr))
                               Problem(file, "has no graphic for levels " + std::to_string(i) + std::to_string(j));
                       }
                   }
                   for (uint32_t i = 0; i < kTowerSpriteLevels; ++i)
                   {
                       for (uint32_t j = 0; j < kTowerSpriteLevels; ++j)
                       {
                           if (i >= 3 && j >= 3)
                               continue;
                           // An aircraft has no upgrades of its own: it follows its tower's levels;
                           // an agent has none at all.
                           if ((info->prototype->m_bIsAircraft || info->prototype->m_bIsAgent) && i + j > 0)
                               continue;
                           std::unique_ptr<CBaseTower> tower(towers.Instantiate(info));
                           for (uint32_t tier = 0; tier < i + j; ++tier)
                           {
                               const SUpgradeLocation location{tier < i ? 0u : 1u, tier < i ? tier : tier - i};
                               if (!towers.ApplyUpgrade(info, tower.get(), location, location.path, false))
                                   Problem(file, "cannot apply " + towers.GetUpgradeName(tower.get(), location));
                               tower->IncrementUpgradeLevel(location.path);
                           }
                           // The task patches of these levels build into the weapons' trees.
                           for (const auto& slot : tower->m_WeaponSlots)
                           {
                               if (slot && slot->GetWeapon() != nullptr)
                                   weapons.CacheWeapon(slot->GetWeapon());
                           }
                           towers.UpdateSpriteGraphic(tower.get(), info);
                           if (tower->GetSprite() == nullptr || tower->GetSprite()->GetDefinition() == nullptr)
                               Problem(file,
                                       "builds without a graphic at levels " + std::to_string(i) + std::to_string(j));
                           // A deleted aircraft leaves its tower's list.
                           while (!tower->m_Aircraft.empty())
                               delete tower->m_Aircraft.back();
                       }
                   }
               });
    }

    CheckSkins(factories.bag, textures);
    CheckGameModes(factories.bag);
    CheckMaps(factories.bag);
    CheckPowers(factories.bag, textures);
    CheckTowerPanelIcons(factories.bag, textures);
    CheckStoreCatalogue(factories.bag);
    CheckShopArt(factories.bag, textures);
    CheckBattleCards(factories.bag, textures);
}

void CContentCheck::CheckShopArt(CGameSystemPointers& bag, CTextureManager& textures)
{
    CTowerFactory& towers = *bag.m_pTowerFactory;
    const std::string settingsFile = "Assets/JSON/ServerSettings/DefaultSettings.json";
    const std::string towerList = std::string(kTowerFolder) + "CacheList.json";
    const char* const avatars = "basic_avatars";
    const char* const upgradeSheet = "towers_almanac_upgrades";

    // The shop's order, read as the shop reads it; and every defined tower put through the same
    // filter, so a shop tower added later needs its avatar even before the settings list it.
    nlohmann::json settings;
    std::string text;
    if (ReadText(settingsFile, text))
        settings = nlohmann::json::parse(text, nullptr, false);
    std::vector<unsigned long long> listed;
    Logged(settingsFile, [&] { listed = CTowersShopScreen::ReadTowerShopOrder(settings, towers); });
    if (listed.empty())
        Problem(settingsFile, "puts no tower in the tower shop");
    nlohmann::json everyTower = nlohmann::json::array();
    CJSONWrapper json(m_pFileIO.get());
    for (const std::string& name : CacheListOf(json, kTowerFolder))
        everyTower.push_back(name.substr(0, name.rfind('.')));
    const nlohmann::json allInShop = {{"settings", {{"shop_settings", {{"towerShopOrder", everyTower}}}}}};
    const std::vector<unsigned long long> defined = CTowersShopScreen::ReadTowerShopOrder(allInShop, towers);

    const auto checkTower = [&](const std::string& file, unsigned long long type, const char* why)
    {
        const std::string name = towers.FlagToString(CTowerFactory::eCategory_TowerType, type);
        if (!textures.GetSpriteInfoExists(avatars, name + "_avatar"))
            Problem(file, why + name + ", whose avatar " + name + "_avatar " + avatars + " lacks");
        const STowerInfo* info = towers.GetTowerInfo(type);
        for (unsigned int path = 0; info != nullptr && path < 2; ++path)
        {
            for (const SSpriteInfo* icon : info->upgradeIcons[path])
            {
                if (icon != nullptr && !textures.GetSpriteInfoExists(upgradeSheet, icon->name))
                    Problem(file, why + name + ", whose upgrade icon " + icon->name + " " + upgradeSheet + " lacks");
            }
        }
    };
    for (const unsigned long long type : listed)
        checkTower(settingsFile, type, "lists in the tower shop ");
    for (const unsigned long long type : defined)
        checkTower(towerList, type, "lists the shop tower ");

    // Each decal on its three example quibs, through the preview the shops build.
    const std::string decalFile = "Assets/JSON/decals.json";
    if (ReadText(decalFile, text))
    {
        const nlohmann::json decals = nlohmann::json::parse(text, nullptr, false);
        const nlohmann::json* list = ListIn(decals, "Decals");
        if (list == nullptr || list->empty())
            Problem(decalFile, "lists no decal");
        for (const nlohmann::json& decal : list != nullptr ? *list : nlohmann::json::array())
        {
            const std::string name = decal.is_object() && decal.contains("Name") && decal.at("Name").is_string()
                                         ? decal.at("Name").get<std::string>()
                                         : std::string();
            CBasePositionableObject* preview = nullptr;
            Logged(decalFile, [&] { preview = Decal::CreateDisplay(name, nullptr, &textures); });
            if (preview == nullptr)
            {
                Problem(decalFile, "has the decal \"" + name + "\", which shows on no example quib");
                continue;
            }
            for (const CBasePositionableObject& example : preview->GetChildren())
            {
                auto* sprite = dynamic_cast<CSprite*>(const_cast<CBasePositionableObject*>(&example));
                if (sprite == nullptr || sprite->GetSpriteInfoStruct() == nullptr)
                    Problem(decalFile, "has the decal \"" + name + "\", shown on an example quib with no picture");
            }
            preview->DeleteChildren();
            delete preview;
        }
    }

    // The tower cards' layouts: the avatar's glow, the purchase flare and the card's turns.
    const std::string cardLayouts = "Assets/JSON/UILayout/Towers and Quibs/";
    for (const char* layout :
         {"towers_bg_glow_complete.json", "purchase_item_flare.json", "blue_card_back_to_front.json",
          "blue_card_front_to_back.json", "blue_card_back_to_front_greyed.json"})
    {
        SCompoundSprite* loaded = nullptr;
        Logged(cardLayouts + layout, [&] { loaded = textures.LoadCompound(cardLayouts, layout, true); });
        if (loaded == nullptr || loaded->actors.empty())
            Problem(cardLayouts + layout, "draws nothing");
    }
}

void CContentCheck::CheckStoreCatalogue(CGameSystemPointers& bag)
{
    const std::string file = CPremiumItemsManager::kFileName;
    CStoreInterface store;
    CStoreInterface* const previousStore = bag.m_pStoreInterface;
    bag.m_pStoreInterface = &store;
    CPremiumItemsManager catalogue;
    catalogue.m_pPointers = &bag;
    std::vector<std::string> lines;
    {
        CCaptureLog log;
        catalogue.Load();
        lines = log.lines;
    }
    bag.m_pStoreInterface = previousStore;
    for (const std::string& line : lines)
        Problem(file, "logged \"" + line + "\"");

    for (const SProductInfo& record : store.GetProducts())
    {
        if (record.m_iPriceInCents <= 0)
            Problem(file, "sells " + record.m_sProductId + " for nothing");
    }
    for (const char* defaults : {"FullTowerUnlockCostDefault", "PartTowerUnlockCostDefault"})
    {
        if (!catalogue.HasItemCostDataByProductId(defaults))
            Problem(file, std::string("has no item ") + defaults);
    }

    // Names the items give each other and other files.
    std::set<std::string> skins[2];
    const char* folders[2] = {"Assets/JSON/TowerSkinDefinitions/", "Assets/JSON/ProjectileSkinDefinitions/"};
    for (int i = 0; i < 2; ++i)
    {
        CProjectileSkinDataList list;
        list.BuildFromFolderData(folders[i], &bag);
        for (unsigned int j = 0; j < list.GetCount(); ++j)
            skins[i].insert(list.GetInfo(j)->id);
    }
    for (const SItemCostData& item : catalogue.m_Items)
    {
        const std::string what = "the item " + item.m_ProductID;
        if (item.m_UnlockType == "TowerSkin" || item.m_UnlockType == "ProjectileSkin")
        {
            if (!skins[item.m_UnlockType == "TowerSkin" ? 0 : 1].count(item.m_ProfilePurchaseID))
                Problem(file, what + " unlocks the skin " + item.m_ProfilePurchaseID + ", which does not exist");
        }
        if (item.m_UnlockType == "Decal")
        {
            const SDecalProduct* decal = FindDecalProduct(item.m_StoreProductID);
            if (decal == nullptr || item.m_ProfilePurchaseID != decal->decal)
                Problem(file, what + " unlocks the decal " + item.m_ProfilePurchaseID +
                                  ", which its product does not unlock");
        }
        for (const std::string* named : {&item.m_SaleForOriginalItem, &item.m_OverridenByItem})
        {
            if (!named->empty() && !catalogue.HasItemCostDataByProductId(*named))
                Problem(file, what + " names the item " + *named + ", which does not exist");
        }
    }
}

void CContentCheck::CheckPowers(CGameSystemPointers& bag, CTextureManager& textures)
{
    const std::string folder = "Assets/JSON/PowerDefinitions/";
    CPowerFactory powers;
    powers.SetGameSystemPointers(&bag);
    Logged(folder + "CacheList.json", [&] { powers.RebuildCache(); });
    CJSONWrapper json(m_pFileIO.get());
    const std::vector<std::string> files = CacheListOf(json, folder);
    if (files.empty())
        Problem(folder + "CacheList.json", "lists no power");
    CTowerFactory& towers = *bag.m_pTowerFactory;
    for (const std::string& name : files)
    {
        const std::string file = folder + name;
        Logged(
            file,
            [&]
            {
                SPowerInfo* info = powers.GetInfo(name);
                if (info == nullptr)
                {
                    Problem(file, "gives no power");
                    return;
                }
                if (powers.FlagToString(CPowerFactory::eCategory_PowerType, info->TypeName) + ".power" != name)
                    Problem(file, "is not named after its \"TypeName\"");
                if (info->Category == ePowerCategory_Unknown)
                    Problem(file, "has no \"Category\"");
                if (info->TargetingSide == ePowerTargetingSide_Invalid || info->TargetingMode == 0)
                    Problem(file, "does not read to its end (a key is missing or mistyped)");
                // A button answers only while uses are left, and a missing "Count" reads as -1.
                if (info->Count <= 0)
                    Problem(file, "can never be used: its \"Count\" is " + std::to_string(info->Count));
                if (!textures.GetSpriteInfoExists("shared_sheet", info->Icon))
                    Problem(file, "names the icon " + info->Icon + ", which shared_sheet lacks");
                // A locked power shows greyed.
                if (!textures.GetSpriteInfoExists("shared_sheet", info->Icon + "_greyed"))
                    Problem(file, "has no greyed icon " + info->Icon + "_greyed in shared_sheet");
                if (!info->HudIcon.empty() && !textures.GetSpriteInfoExists("powers_icons", info->HudIcon))
                    Problem(file, "names the icon " + info->HudIcon + ", which powers_icons lacks");
                // The powers screen flanks its category's title with the category's picture, a
                // "%s" in its name standing for the side.
                const std::string image = powers.FlagToString(CPowerFactory::eCategory_CategoryImage, info->Category);
                for (const char* side : {"left", "right"})
                {
                    std::string picture = image;
                    if (const size_t at = picture.find("%s"); at != std::string::npos)
                        picture.replace(at, 2, side);
                    if (!picture.empty() && !textures.GetSpriteInfoExists("shared_sheet", picture))
                        Problem(file, "is of a category whose picture " + picture + " shared_sheet lacks");
                }
                const std::string towerType = towers.FlagToString(CTowerFactory::eCategory_TowerType, info->TowerType);
                if (!info->Weapon.empty() && bag.m_pWeaponFactory->GetInfo(towerType + "/" + info->Weapon) == nullptr)
                    Problem(file, "names the weapon " + towerType + "/" + info->Weapon + ", which does not exist");
                // Only a bare power tower is made without a tower definition.
                const bool bare = info->TowerType == (uint64_t{1} << 32) ||
                                  (info->PlacementMode == ePowerPlacementMode_TargetTower &&
                                   info->TowerType != (uint64_t{1} << 35) && info->TowerType != (uint64_t{1} << 36));
                if (!bare && towers.GetTowerInfo(info->TowerType) == nullptr)
                    Problem(file, "is carried by the tower " + towerType + ", which has no definition");
                for (const ePowerType required : info->RequiresUnlocked)
                {
                    const std::string requiredName = powers.FlagToString(CPowerFactory::eCategory_PowerType, required);
                    if (std::find(files.begin(), files.end(), requiredName + ".power") == files.end())
                        Problem(file, "requires " + requiredName + ", which is not shipped");
                }
            });
    }
}

void CContentCheck::CheckBattleCards(CGameSystemPointers& bag, CTextureManager& textures)
{
    const std::string folder = "Assets/JSON/BattleCardDefinitions/";
    CPowerFactory powers;
    powers.SetGameSystemPointers(&bag);
    CPowerFactory* const previousPowers = bag.m_pPowerFactory;
    bag.m_pPowerFactory = &powers;
    CBattleCardDataList cards(&bag);
    Logged(folder + "CacheList.json",
           [&]
           {
               powers.RebuildCache();
               cards.RebuildCacheIncludingFolderData(JSONArray(), folder, &bag, true);
           });
    CJSONWrapper json(m_pFileIO.get());
    const std::vector<std::string> files = CacheListOf(json, folder);
    if (files.size() < 15)
        Problem(folder + "CacheList.json", "lists fewer cards than a deck holds");
    for (const std::string& name : files)
    {
        const std::string file = folder + name;
        const std::string number = name.substr(0, name.find('.'));
        const SBattleCardInfo* card = cards.GetInfo(number, false);
        if (card == nullptr)
        {
            Problem(file, "gives no card named " + number);
            continue;
        }
        if (std::to_string(CBattleCardDataList::CardNumberOf(number)) != number)
            Problem(file, "is not named by a decimal card number");
        const bool tower = card->GetTowerSection() != nullptr;
        const bool quib = card->GetQuibSection() != nullptr;
        const bool power = card->GetPowerSection() != nullptr;
        const std::string& sprite = card->m_sCardSprite;
        if ((sprite == "split" && !(tower && quib)) || (sprite == "tower" && !tower) || (sprite == "quib" && !quib) ||
            (sprite == "power" && !power) || (!tower && !quib && !power))
            Problem(file, "has sections that do not match its \"CardSprite\" " + sprite);
        for (const auto& section : card->m_Sections)
        {
            if (section != nullptr && section->m_sText.empty())
                Problem(file, "has a section without a title");
        }
        if (tower && card->GetTowerSection()->m_uType == 0)
            Problem(file, "places a tower type the tower factory does not know");
        if (quib && !card->m_Send.has_value())
            Problem(file, "sends no wave");
        CheckBattleCardFaces(bag, textures, *card, file);
    }
    const std::vector<std::string> deck = cards.GetDefaultDeck();
    if (deck.size() != CBattleCardDataList::c_uDeckSize)
        Problem(folder, "gives a default deck of " + std::to_string(deck.size()) + " cards");
    for (const char* tutorial : {"0", "1", "9"})
    {
        if (std::find(deck.begin(), deck.end(), tutorial) == deck.end())
            Problem(folder, std::string("leaves the tutorial's card ") + tutorial + " out of the default deck");
    }
    bag.m_pPowerFactory = previousPowers;
}

void CContentCheck::CheckBattleCardFaces(CGameSystemPointers& bag, CTextureManager& textures,
                                         const SBattleCardInfo& card, const std::string& file)
{
    CTextureManager* const previousTextures = bag.m_pTextureManager;
    CFontManager* const previousFonts = bag.m_pFontManager;
    bag.m_pTextureManager = &textures;
    // The fonts of the faces' texts, as the screens that show cards ask for them.
    CFontManager fonts(&textures, m_pFileIO.get());
    for (const char* font : {"vudadure_20", "vudadure_20_black_stroke", "vudadure_24"})
        fonts.AddFont(SLocalisedFontInfo(font, font, 1.0f, false, false, false, CRGBA(0, 0, 0, 255), 0.1f));
    bag.m_pFontManager = &fonts;
    // The faces a card shows: its own display, and the single-section faces the placement screen
    // flips to, in the collection and in a match, full and mini.
    std::vector<eBattleCardDisplayType> types = {CBattleCardDisplayItem::NaturalDisplayType(card)};
    if (card.GetTowerSection() != nullptr && types.front() != eBCDT_Tower)
        types.push_back(eBCDT_Tower);
    if (card.GetQuibSection() != nullptr && types.front() != eBCDT_Quib)
        types.push_back(eBCDT_Quib);
    for (const eBattleCardDisplayType type : types)
    {
        for (const eBattleCardDisplaySize size : {eBCDS_Full, eBCDS_Mini})
        {
            for (const bool inGame : {false, true})
            {
                const std::string face = file + " (display " + std::to_string(type) + ", size " + std::to_string(size) +
                                         (inGame ? ", in a match)" : ")");
                std::unique_ptr<CBattleCardDisplayItem> item;
                Logged(face, [&]
                       { item = std::make_unique<CBattleCardDisplayItem>(&bag, &card, type, size, inGame, false); });
                // Every piece of art the face asked for was found (a group's pieces too, as the
                // feature icons are).
                std::function<void(CBasePositionableObject&, int)> check =
                    [&](CBasePositionableObject& piece, int layer)
                {
                    if (auto* layout = dynamic_cast<CCompoundSprite*>(&piece))
                    {
                        if (layout->GetDefinition() == nullptr || layout->GetParts().empty())
                            Problem(face, "draws a layout that is missing or empty in layer " + std::to_string(layer));
                    }
                    else if (auto* sprite = dynamic_cast<CSprite*>(&piece))
                    {
                        if (sprite->GetSpriteInfoStruct() == nullptr)
                            Problem(face, "draws a sprite that is missing in layer " + std::to_string(layer));
                    }
                    else
                    {
                        for (const CBasePositionableObject& child : piece.GetChildren())
                            check(const_cast<CBasePositionableObject&>(child), layer);
                    }
                };
                for (int layer = 0; layer < eBCDL_Count; ++layer)
                {
                    for (CBasePositionableObject* piece : item->GetLayer(static_cast<eBattleCardDrawLayer>(layer)))
                        check(*piece, layer);
                }
                if (item->GetLayer(eBCDL_Frame).empty())
                    Problem(face, "has no frame");
            }
        }
    }
    bag.m_pTextureManager = previousTextures;
    bag.m_pFontManager = previousFonts;
}

void CContentCheck::CheckTowerPanelIcons(CGameSystemPointers& bag, CTextureManager& textures)
{
    CTowerFactory& towers = *bag.m_pTowerFactory;
    CWeaponFactory& weapons = *bag.m_pWeaponFactory;
    auto towerKnown = [&](const std::string& name)
    { return towers.StringToFlag(CTowerFactory::eCategory_TowerType, name) != 0; };

    const std::string towerFile = CTowerSelectionScreen_Tablet::kTowerIconFile;
    std::string text;
    if (ReadText(towerFile, text))
        Logged(towerFile,
               [&]
               {
                   const auto icons = CTowerSelectionScreen_Tablet::ParseTowerIcons(text, towerFile);
                   if (icons.empty())
                       Problem(towerFile, "lists no tower");
                   for (const auto& [tower, icon] : icons)
                   {
                       if (!towerKnown(tower))
                           Problem(towerFile, "names the tower " + tower + ", which is no tower type");
                       for (const std::string& cell : {icon, icon + "_greyed"})
                       {
                           if (!textures.GetSpriteInfoExists("in_game_hud", cell))
                               Problem(towerFile, "names the icon " + cell + ", which in_game_hud lacks");
                       }
                   }
               });

    // The towers a new profile owns are what the lobby's countdown deals into the loadout: each
    // must be built from a definition and shown with an icon in the match's tower panel.
    const CPlayerProfileV1 fresh;
    for (const unsigned long long type : fresh.UnlockedTowers)
    {
        const std::string name = towers.FlagToString(CTowerFactory::eCategory_TowerType, type);
        const std::string file = "Assets/JSON/TowerDefinitions/" + name + ".tower";
        if (name.empty() || towers.GetTowerInfo(type) == nullptr)
            Problem(file, "is missing: a new profile owns the tower " + name + ", and the lobby may deal it");
    }
    if (ReadText(towerFile, text))
    {
        const auto icons = CTowerSelectionScreen_Tablet::ParseTowerIcons(text, towerFile);
        for (const unsigned long long type : fresh.UnlockedTowers)
        {
            const std::string name = towers.FlagToString(CTowerFactory::eCategory_TowerType, type);
            if (icons.find(name) == icons.end())
                Problem(towerFile, "has no icon for " + name + ", a tower a new profile owns");
        }
    }

    const std::string abilityFile = CTowerSelectionScreen_Tablet::kAbilityIconFile;
    if (ReadText(abilityFile, text))
        Logged(
            abilityFile,
            [&]
            {
                for (const auto& [tower, entries] : CTowerSelectionScreen_Tablet::ParseAbilityIcons(text, abilityFile))
                {
                    if (!towerKnown(tower))
                        Problem(abilityFile, "lists abilities of " + tower + ", which is no tower type");
                    for (const auto& entry : entries)
                    {
                        const bool known =
                            entry.isTower ? towerKnown(entry.type)
                                          : weapons.StringToFlag(CWeaponFactory::eCategory_WeaponType, entry.type) != 0;
                        if (!known)
                            Problem(abilityFile, "names " + entry.type + ", which is unknown");
                        if (!textures.GetSpriteInfoExists("in_game_hud", entry.icon))
                            Problem(abilityFile, "names the icon " + entry.icon + ", which in_game_hud lacks");
                    }
                }
            });
}

void CContentCheck::CheckSkins(CGameSystemPointers& bag, CTextureManager& textures)
{
    // Every sprite a skin names is on its sheet or is a layout of its folder, and the projectile
    // skins apply to the weapons and come off again.
    const auto resolves = [&](const SProjectileSpriteInfo& sprite)
    {
        const std::string name = sprite.prefix + sprite.name;
        return textures.GetSpriteInfoExists(sprite.location, name) ||
               textures.LoadCompound(sprite.location, name, false) != nullptr;
    };
    const std::pair<const char*, bool> folders[] = {{"Assets/JSON/ProjectileSkinDefinitions/", true},
                                                    {"Assets/JSON/TowerSkinDefinitions/", false}};
    for (const auto& [folder, projectiles] : folders)
    {
        CProjectileSkinDataList skins;
        Logged(std::string(folder) + "CacheList.json", [&] { skins.BuildFromFolderData(folder, &bag); });
        for (unsigned int i = 0; i < skins.GetCount(); ++i)
        {
            SProjectileSkinInfo* skin = skins.GetInfo(i);
            const std::string file = folder + skin->id + ".json";
            for (const auto& [name, sprite] : projectiles ? skin->projectileMap : skin->towerMap)
            {
                if (!resolves(sprite))
                    Problem(file, "replaces " + name + " with " + sprite.prefix + sprite.name + ", which " +
                                      sprite.location + " lacks");
            }
            if (projectiles && bag.m_pWeaponFactory != nullptr)
            {
                Logged(file,
                       [&]
                       {
                           bag.m_pWeaponFactory->ApplySkin(skin);
                           bag.m_pWeaponFactory->ClearSkins();
                       });
            }
        }
    }
}

namespace
{
// A side's half of the 512-point design screen as the match lays it out: half of min(W, 480) wide,
// meeting the other half in the middle, as tall as the map.
RectStruct SideHalf(CMap::eSide side)
{
    constexpr float kDesignWidth = 512.0f;
    const float half = std::min(kDesignWidth, 480.0f) / 2.0f;
    const float middle = std::floor(kDesignWidth / 2.0f);
    RectStruct bounds;
    bounds.minX = side == CMap::Side_Left ? middle - half : middle;
    bounds.maxX = bounds.minX + half;
    bounds.maxY = g_fMapHeight;
    return bounds;
}
} // namespace

void CContentCheck::CheckMaps(CGameSystemPointers& bag)
{
    const std::string folder = "Assets/JSON/LevelDefinitions/";
    std::set<std::string> maps;
    std::error_code error;
    for (fs::directory_iterator it(fs::path(m_root) / folder, error), end; !error && it != end; it.increment(error))
    {
        if (it->is_directory())
            maps.insert(it->path().filename().string());
    }
    std::set<std::string> wanted = {"park"};
    CTrackList tracks;
    tracks.ParseTracklistFile(m_pFileIO.get());
    for (const STrack& track : tracks.GetTracks())
        wanted.insert(track.name);
    for (const std::string& name : wanted)
    {
        if (maps.count(name) == 0)
            Problem(folder + name, "is missing: a play mode or the track list names the map");
    }

    for (const std::string& name : maps)
    {
        for (const CMap::eSide side : {CMap::Side_Left, CMap::Side_Right})
        {
            const std::string file = CMap::GetLevelFilePath(name, side, ".map");
            // A side's own managers, lent to the bag while its map loads.
            CEventManager events;
            CRoundManager rounds;
            CPathManager paths;
            CTowerManager towers;
            bag.m_pEventManager = &events;
            bag.m_pRoundManager = &rounds;
            bag.m_pPathManager = &paths;
            bag.m_pTowerManager = &towers;
            paths.SetGameSystemPointers(&bag);
            towers.SetGameSystemPointers(&bag);
            {
                CMap map(&bag);
                const RectStruct bounds = SideHalf(side);
                bool loaded = false;
                Logged(file, [&] { loaded = map.Load(name, CMap::LoadFlag_NewGame, bounds, side, true); });
                if (!loaded)
                    Problem(file, "does not load with its props, mask and paths");
                else
                    CheckMapFitsItsHalf(file, map, bounds, paths.GetGraph());
                if (loaded && name == "park" && side == CMap::Side_Left)
                    CheckTutorialSpots(file, map);
                // The weather a half asks for falls as particles drawn from the map's own sheet.
                CTextureManager* textures = bag.m_pTextureManager;
                const struct
                {
                    unsigned int effect;
                    const char* cell;
                } weathers[] = {{CMap::Effect_Snowfall, "snowflake"}, {CMap::Effect_Rainfall, "vortex_rain"}};
                for (const auto& weather : weathers)
                {
                    if (loaded && (map.GetEffects() & weather.effect) != 0 &&
                        (textures == nullptr || !textures->GetSpriteInfoExists(name, weather.cell)))
                        Problem(file, std::string("asks for weather drawn with ") + weather.cell +
                                          ", which the map's sheet lacks");
                }
                CheckMapDrawing(CMap::GetLevelFilePath(name, side, ".props"), name, map, bag.m_pTextureManager);
                if (paths.GetSpawnNodes().empty())
                    Problem(file, "has no spawn node");
                for (const auto& [path, node] : paths.GetPaths())
                {
                    if (path == nullptr)
                        Problem(file, "spawn node " + std::to_string(node) + " reaches no exit");
                }
                if (map.GetQuibSendPathNode() >= 0 && map.GetQuibSendPath() == nullptr)
                    Problem(file, "its send path node reaches no exit");
            }
            bag.m_pEventManager = nullptr;
            bag.m_pRoundManager = nullptr;
            bag.m_pPathManager = nullptr;
            bag.m_pTowerManager = nullptr;
        }
    }
}

void CContentCheck::CheckTutorialSpots(const std::string& file, const CMap& map)
{
    // The tutorial's towers are land towers, placed at fixed offsets from the centre of the local
    // half; a spot the player cannot build on stops the tutorial at that step. The footprints
    // are the towers' placement radii.
    struct SSpot
    {
        const char* tower;
        CVec2 offset;
        float radius;
    };
    const SSpot spots[] = {{"RodoDiridi", CTutorialOverlayScreen::kRodoDiridiSpot, 8.0f},
                           {"RodoDiridi (second)", CTutorialOverlayScreen::kRodoDiridiSpot2, 8.0f},
                           {"BombTower", CTutorialOverlayScreen::kBombTowerSpot, 11.0f}};
    const RectStruct& bounds = map.GetBounds();
    const CVec2 centre(std::round((bounds.minX + bounds.maxX) / 2.0f), std::round((bounds.minY + bounds.maxY) / 2.0f));
    for (const SSpot& spot : spots)
    {
        const CVec2 at(centre.x + spot.offset.x, centre.y + spot.offset.y);
        if (!map.CanPlaceTower(at, spot.radius, true, false, false, nullptr))
            Problem(file, std::string("the tutorial's spot for the ") + spot.tower + " holds no land tower");
    }
}

void CContentCheck::CheckMapFitsItsHalf(const std::string& file, const CMap& map, const RectStruct& bounds,
                                        const CSparseGraph& graph)
{
    const CMapMask* mask = map.GetMask();
    if (mask == nullptr)
        return;
    const CVec2 origin = mask->GetOrigin();
    const float width = static_cast<float>(mask->GetWidth());
    const float height = static_cast<float>(mask->GetHeight());
    if (origin.x < bounds.minX || origin.x + width > bounds.maxX || origin.y < bounds.minY ||
        origin.y + height > bounds.maxY)
        Problem(file, "its " + std::to_string(mask->GetWidth()) + " x " + std::to_string(mask->GetHeight()) +
                          " placement mask does not fit its side's " +
                          std::to_string(static_cast<int>(bounds.maxX - bounds.minX)) + " x " +
                          std::to_string(static_cast<int>(bounds.maxY - bounds.minY)) + " half of the screen");
    // Quibs walk the routes, so a route point off the mask walks them outside the side's half.
    for (uint32_t index = 0; index < graph.GetNodeCount(); ++index)
    {
        const SGraphNode* node = graph.GetNode(static_cast<int32_t>(index));
        for (const CVec2& point : node->Points)
        {
            const CVec2 at = point - origin;
            if (at.x < 0.0f || at.x > width || at.y < 0.0f || at.y > height)
            {
                Problem(file, "its route node " + std::to_string(index) + " leaves the placement mask at (" +
                                  std::to_string(static_cast<int>(std::lround(at.x))) + ", " +
                                  std::to_string(static_cast<int>(std::lround(at.y))) + ")");
                break;
            }
        }
    }
}

void CContentCheck::CheckMapDrawing(const std::string& file, const std::string& name, const CMap& map,
                                    CTextureManager* textures)
{
    const CPropManager* props = map.GetProps();
    const CCompoundSprite* sprite = props != nullptr ? props->GetSprite() : nullptr;
    if (sprite == nullptr || sprite->GetParts().empty())
    {
        Problem(file, "has nothing to draw: its props are empty");
        return;
    }

    // The background: a part of the background pass showing a cell of the map's own sheet, which
    // the match loads under the map's name.
    const CTexture* sheet = textures != nullptr ? textures->GetTextureHandlePtr(name) : nullptr;
    const CSprite* background = nullptr;
    for (CSprite* part : sprite->GetParts())
    {
        if ((props->GetPartLayerBits(part) & CPropManager::Layer_Background) == 0 ||
            part->GetSpriteKind() == CSprite::kCompoundSprite)
            continue;
        const SSpriteInfo* frame = part->GetSpriteInfoStruct();
        if (frame != nullptr && sheet != nullptr && frame->pTexture == sheet)
        {
            background = part;
            break;
        }
    }
    if (background == nullptr)
    {
        Problem(file,
                "has nothing to draw: no part of its props in the background pass shows a cell of the sheet " + name);
        return;
    }

    // It covers the placement mask it shows, so no cell of the playing field is left bare.
    const CMapMask* mask = map.GetMask();
    const CVec2 size(background->GetWH().x * std::abs(background->GetScale().x),
                     background->GetWH().y * std::abs(background->GetScale().y));
    if (mask != nullptr &&
        (size.x < static_cast<float>(mask->GetWidth()) || size.y < static_cast<float>(mask->GetHeight())))
        Problem(file, "its background of " + std::to_string(static_cast<int>(size.x)) + " x " +
                          std::to_string(static_cast<int>(size.y)) + " points does not cover its " +
                          std::to_string(mask->GetWidth()) + " x " + std::to_string(mask->GetHeight()) +
                          " placement mask");
}

// --- Server settings ---

bool CContentCheck::RuleSetLoadsTheTutorial(const std::string& ruleSet)
{
    // A match layers one mode file per rule of its room's rule set; the tutorial's overlay loads
    // only when one of them sets "LoadTutorialScreens".
    std::string text;
    if (!ReadText(std::string(CRuleSetDataList::kFolder) + ruleSet + ".ruleset", text))
        return false;
    const nlohmann::json rules = nlohmann::json::parse(text, nullptr, false);
    if (!rules.is_object() || !rules.contains("rules") || !rules["rules"].is_array())
        return false;
    for (const nlohmann::json& rule : rules["rules"])
    {
        std::string mode;
        if (!rule.is_string() ||
            !ReadText("Assets/JSON/GameModeDefinitions/Modes/" + rule.get<std::string>() + ".mode", mode))
            continue;
        const nlohmann::json document = nlohmann::json::parse(mode, nullptr, false);
        if (document.is_object() && document.contains("Rules") && document["Rules"].is_object() &&
            document["Rules"].value("LoadTutorialScreens", false) == true)
            return true;
    }
    return false;
}

// The weekly challenges the double serves beside the settings: each reads as the game reads a
// downloaded challenge, under an id the game takes, and its recording brings both players to the
// start of their match, as the challenge popup reads it.
void CContentCheck::CheckChallenges()
{
    const std::vector<std::string> files = FilesBelow("Assets/JSON/ServerSettings/Challenges", ".challenge");
    if (files.empty())
        Problem("Assets/JSON/ServerSettings/Challenges", "holds no challenge, so no week has one");
    for (const std::string& file : files)
    {
        if (!Replays::CReplayManager::IsSafeChallengeId(fs::path(file).stem().string()))
            Problem(file, "is named with characters a challenge id cannot hold");
        std::string text;
        if (!ReadText(file, text))
            continue;
        auto replay = std::make_shared<Replays::CReplay>();
        std::string failure;
        if (!Replays::CReplayManager::ReadChallengeFile(text, *replay, failure))
        {
            Problem(file, failure);
            continue;
        }
        if (replay->mapName.empty())
            Problem(file, "names no map");
        const Replays::tSharedSpectateClients clients = Replays::CSpectateClient::MakeReplayPair();
        if (!Replays::CSpectateClient::DigestReplay(clients, replay) || !(*clients)[0].GetIsReadyForGame() ||
            !(*clients)[1].GetIsReadyForGame())
            Problem(file, "does not bring both recorded players to the start of their match");
    }
}

// The recorded opponent of a new player's first arena match: it reads as the lobby reads it, both
// players reach the start of their match, and the recorded player has actions to play on a map the
// pack ships.
void CContentCheck::CheckNewPlayerRecording()
{
    const std::string file = Replays::CNewPlayerRecording::kPath;
    Replays::CNewPlayerRecording::SLoaded recording;
    Logged(file, [&] { recording = Replays::CNewPlayerRecording::Load(m_pFileIO.get(), file); });
    if (!recording.complete)
    {
        Problem(file, "does not read into both recorded players");
        return;
    }
    if ((*recording.clients)[1].GetPendingCount() == 0)
        Problem(file, "holds no action of the recorded player");
    const std::string& map = recording.replay->matchMetadata.map;
    const std::string half = "Assets/JSON/LevelDefinitions/" + map + "/" + map + "_right.map";
    if (map.empty() || !m_pFileIO->FileExists(half, m_pFileIO->m_assetPolicy))
        Problem(file, "is recorded on the map \"" + map + "\", which the pack does not ship");
}

void CContentCheck::CheckServerSettings()
{
    const std::string file = "Assets/JSON/ServerSettings/DefaultSettings.json";
    std::string text;
    if (!ReadText(file, text))
        return;
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object())
    {
        Problem(file, "is not a JSON object");
        return;
    }
    const auto object = [&](const nlohmann::json& parent, const std::string& key) -> const nlohmann::json*
    {
        const auto found = parent.find(key);
        if (found == parent.end() || !found->is_object())
        {
            Problem(file, "has no object \"" + key + "\"");
            return nullptr;
        }
        return &*found;
    };

    // Every block.
    const nlohmann::json* settings = object(document, "settings");
    object(document, "analytics_settings");
    object(document, "versions");
    if (!settings)
        return;
    for (const char* block : {"SKU_polling", "always_online", "profile", "shop_settings", "leaderboard_settings",
                              "leaderboard_banding", "guildSettings", "ladderSettings", "roomSettings", "network",
                              "matchmaking", "private_matches", "DailySpinner", "replay_settings", "game_settings",
                              "powers_settings", "bank_settings", "gifting_settings", "tournament_settings"})
        object(*settings, block);

    // The transport this platform uses, and a rewrite of relay addresses that changes nothing.
    if (const nlohmann::json* network = object(*settings, "network"))
    {
        if (network->value("use_legacy_networking", true) || !network->value("use_ravoduz_protocol", false))
            Problem(file, "\"network\" must use the connection manager and the RAVoduz protocol");
        if (network->value("ipv4_rewrite_pattern", std::string()) != "{}.{}.{}.{}")
            Problem(file, "\"network\".\"ipv4_rewrite_pattern\" must give the address back unchanged");
    }
    // Matchmaking that can search: buckets cut by the game's own reader, a search that ends, and
    // attempts for creating a match.
    if (const nlohmann::json* matchmaking = object(*settings, "matchmaking"))
    {
        CCaptureLog refused;
        const MatchmakingBuckets::CExpansionSettings buckets(*matchmaking);
        if (refused.HasLineContaining("bucket_expansion refused") || buckets.m_BattleScoreBounds.empty() ||
            buckets.m_WinLossDivisions == 0 || !(buckets.m_MaxWaitTime > 0.0f))
            Problem(file, "\"matchmaking\".\"bucket_expansion\" needs bounds, a win/loss division and a "
                          "max_wait_time above 0");
        const nlohmann::json create = matchmaking->value("create_match", nlohmann::json::object());
        if (!create.is_object() || !create.contains("attempts_before_error") ||
            !create["attempts_before_error"].is_number_unsigned() || create["attempts_before_error"] == 0)
            Problem(file, "\"matchmaking\".\"create_match\" needs \"attempts_before_error\"");
    }
    // The relay records the matches the browser shows: a host without "generate_replays" hides
    // every match it plays.
    if (const nlohmann::json* matchmaking = object(*settings, "matchmaking"))
    {
        if (!matchmaking->value("generate_replays", false))
            Problem(file, "\"matchmaking\".\"generate_replays\" must be true, or no match can be watched");
    }
    // The replay browser searches the versions its settings name; this build's own must be one,
    // and no notice of replays given up greets a player whose records were never reset.
    if (const nlohmann::json* replays = object(*settings, "replay_settings"))
    {
        const nlohmann::json versions = replays->value("compatible_matchmaking_versions", nlohmann::json::array());
        const std::string own = LegacyNet::GetMatchmakingVersionString();
        if (!versions.is_array() || std::find(versions.begin(), versions.end(), nlohmann::json(own)) == versions.end())
            Problem(file,
                    "\"replay_settings\".\"compatible_matchmaking_versions\" must hold this build's \"" + own + "\"");
        if (replays->value("lmo_reset_description", std::string("default")) != "")
            Problem(file, "\"replay_settings\".\"lmo_reset_description\" must be empty: no replays were reset");
    }
    // Nothing is sent anywhere unless the build names a collector.
    const auto analytics = document.find("analytics_settings");
    if (analytics != document.end() && analytics->is_object() && analytics->contains("url"))
        Problem(file, "\"analytics_settings\" must not name a collector address");
    // The award bands of every banded leaderboard, a block of their own.
    if (const nlohmann::json* banding = object(*settings, "leaderboard_banding"))
    {
        for (const char* list : {"friends", "local", "global", "ladder_rating", "guild_overall", "guild_standard",
                                 "guild_card", "guild_club"})
        {
            const auto found = banding->find(list);
            if (found == banding->end() || !found->is_array() || found->empty())
                Problem(file, std::string("has no award bands for \"") + list + "\"");
        }
    }

    // The rooms, read by the game's room list: the main menu starts the tutorial in the room
    // "Tutorial", under a rule set the pack ships.
    CRoomDataList rooms;
    if (const auto found = settings->find("Rooms"); found != settings->end() && found->is_array())
        Logged(file, [&] { rooms.RebuildCache(found->get<JSONArray>(), false); });
    if (const RoomInfo* tutorial = rooms.GetRoomByName("Tutorial"); tutorial == nullptr)
        Problem(file, "has no room \"Tutorial\" for the main menu's tutorial start");
    else if (tutorial->ruleSet.empty() ||
             !m_pFileIO->FileExists(std::string(CRuleSetDataList::kFolder) + tutorial->ruleSet + ".ruleset",
                                    m_pFileIO->m_assetPolicy))
        Problem(file, "the room \"Tutorial\" names the rule set \"" + tutorial->ruleSet + "\", which the pack lacks");
    else if (!RuleSetLoadsTheTutorial(tutorial->ruleSet))
        Problem(file, "the room \"Tutorial\" plays the rule set \"" + tutorial->ruleSet +
                          "\", none of whose rules loads the tutorial's screens");

    // A tournament's match sets its room up by copying its mode's room over "Current_Tournament".
    for (const char* name : {"Assault_Tournament", "Defense_Tournament", "CardBattle_Tournament", "Current_Tournament"})
    {
        if (rooms.GetRoomByName(name) == nullptr)
            Problem(file, std::string("has no room \"") + name + "\" for tournament matches");
    }

    // The blocks whose readers exist read without complaint.
    Logged(file,
           [&]
           {
               NProfile::SSettings::ReadFromSKU((*settings)["profile"], nullptr);
               Game::Settings::ReadFromSKU((*settings)["game_settings"].get<JSONObject>(), nullptr);
           });
    NProfile::SSettings::ResetToDefaults();
    Game::Settings::ResetForTests();

    // The live events one machine plays with: a ladder season whose bands load and a season of
    // opens that is valid, each read by the game's own event list.
    const auto events = document.find("events");
    if (events == document.end() || !events->is_array())
    {
        Problem(file, "has no \"events\" array");
        return;
    }
    CVornixSpecialEvents list;
    Logged(file, [&] { list.LoadSpecialEventList(*events); });
    const CSpecialEvents::EventList ladders = list.FindSpecialEvents(CVornixSpecialEvents::LADDER_SEASON);
    if (ladders.empty())
        Problem(file, "has no \"keshb_ladderSeason\" event");
    for (const CSpecialEvents::SpecialEvent* event : ladders)
    {
        const auto* ladder = dynamic_cast<const CVornixSpecialEvents::LadderSeasonEvent*>(event);
        CWeeklyAwardsDataList bands;
        if (!ladder || ladder->SeasonId.empty() || event->end <= event->start ||
            !bands.LoadFromAwardString(ladder->Banding) || bands.GetCount() == 0)
            Problem(file, "the ladder season \"" + event->id + "\" needs an id, a window and award bands");
    }
    const CSpecialEvents::EventList seasons = list.FindSpecialEvents(CVornixSpecialEvents::KESHB_BR_SEASON);
    if (seasons.empty())
        Problem(file, "has no \"keshb_brseason\" event");
    for (const CSpecialEvents::SpecialEvent* event : seasons)
    {
        Logged(file,
               [&]
               {
                   const TournamentSeason::CSeasonData season = TournamentSeason::CTournamentSeasonData::ReadSeason(
                       event->id, event->start, event->end, nlohmann::json(event->metadata));
                   if (!season.IsValid())
                       Problem(file, "the open season \"" + event->id + "\" is not valid");
               });
    }
}

void CContentCheck::CheckGameModes(CGameSystemPointers& bag)
{
    const std::string modeFolder = "Assets/JSON/GameModeDefinitions/";
    CRuleSetDataList ruleSets;
    bag.m_pRuleSetDataList = &ruleSets;

    // Rule sets from their folder, with "Default" among them.
    Logged(std::string(CRuleSetDataList::kFolder) + "CacheList.json",
           [&] { ruleSets.ApplyServerSettings(JSONObject(), &bag); });
    if (ruleSets.GetInfo(std::string("Default"), false) == nullptr)
        Problem(std::string(CRuleSetDataList::kFolder) + "CacheList.json", "gives no \"Default\" rule set");

    // Every mode layered on the default mode, as a side sets up; the rounds each plays, from its
    // first round to the last designed one, found in its round files in their order.
    struct SModeRounds
    {
        std::string mode;
        int32_t startRound = 1;
        std::vector<std::string> files;
    };
    std::vector<SModeRounds> modeRounds;
    std::set<std::string> commandFiles;
    for (const std::string& file : FilesBelow(modeFolder, ".mode"))
    {
        const std::string path = file.substr(modeFolder.size());
        CGameRuleFactory rules;
        CGameSetupFactory setups;
        rules.SetGameSystemPointers(&bag);
        setups.SetGameSystemPointers(&bag);
        Logged(file,
               [&]
               {
                   rules.m_pBaseInfo = rules.GetInfo("Default/Default.mode");
                   setups.m_pBaseInfo = setups.GetInfo("Default/Default.mode");
                   if (const SGameRulesInfo* info = rules.GetInfo(path);
                       info != nullptr && !info->UseGameController.empty())
                       commandFiles.insert(info->UseGameController);
                   if (const SGameSetup* setup = setups.GetInfo(path))
                       modeRounds.push_back({file, setup->StartRound, setup->RoundFiles});
               });
    }
    // A command file that plays a side: every command a time and an event this game plays, every
    // wave it sends of a send set this game knows.
    CQuibSetFactory sets;
    sets.SetGameSystemPointers(&bag);
    for (const std::string& file : commandFiles)
        Logged(file, [&] { CheckCommandFile(file, sets); });

    CGameRules defaultRules;
    bag.m_pGameRules = &defaultRules;
    CRoundFactory rounds;
    rounds.SetGameSystemPointers(&bag);
    std::map<std::string, std::vector<SRoundInfo>*> roundLists;
    for (const SModeRounds& mode : modeRounds)
    {
        for (const std::string& name : mode.files)
        {
            if (roundLists.count(name) == 0)
                Logged(modeFolder + name, [&] { roundLists[name] = rounds.GetInfo(name); });
        }
    }
    // A round a file defines has quibs.
    const auto buildsQuibs = [&rounds](std::vector<SRoundInfo>* list, uint32_t round)
    {
        rounds.m_CurrentRound = round;
        std::unique_ptr<CRound> built(rounds.Instantiate(list));
        return built != nullptr && !built->GetWaves().empty() && built->GetRBE() != 0;
    };
    for (const auto& [name, list] : roundLists)
    {
        for (uint32_t round = 0; list != nullptr && round < list->size(); ++round)
        {
            if ((*list)[round].IsDefined && !buildsQuibs(list, round))
                Problem(modeFolder + name, "has no quibs in its round " + std::to_string(round));
        }
    }
    for (const SModeRounds& mode : modeRounds)
    {
        for (uint32_t round = static_cast<uint32_t>(std::max(mode.startRound, 1)); round <= 42; ++round)
        {
            const bool found = std::any_of(mode.files.begin(), mode.files.end(),
                                           [&](const std::string& name)
                                           {
                                               std::vector<SRoundInfo>* list = roundLists[name];
                                               return list != nullptr && round < list->size() &&
                                                      (*list)[round].IsDefined && buildsQuibs(list, round);
                                           });
            if (!found)
                Problem(mode.mode, "has no round " + std::to_string(round) + " with quibs in its round files");
        }
    }

    // Send sets: one readable file per type.
    for (unsigned int bit = 1; bit < 26; ++bit)
    {
        const std::string file = "Assets/JSON/QuibSetDefinitions/" + sets.FlagToString(0, 1u << bit) + ".quibset";
        Logged(file,
               [&]
               {
                   const SQuibSetInfo* set = sets.GetQuibSetInfo(1u << bit);
                   if (set == nullptr || set->Type != (1u << bit) || set->QuibType == 0 || set->Quantity == 0 ||
                       set->UnlockRound == 0)
                       Problem(file, "does not read to its end");
               });
    }

    // Labs, hints and the track list.
    CLabFactory labs;
    labs.SetGameSystemPointers(&bag);
    CJSONWrapper json(m_pFileIO.get());
    for (const std::string& name : CacheListOf(json, "Assets/JSON/LabDefinitions/"))
        Logged("Assets/JSON/LabDefinitions/" + name, [&] { labs.GetInfo(name); });
    Logged("Assets/JSON/hints.json",
           [&]
           {
               CHintsManager* hints = CHintsManager::Instance();
               hints->SetGamePointers(&bag);
               try
               {
                   hints->BuildCache();
               }
               catch (const JSON_PropertyException& error)
               {
                   Problem("Assets/JSON/hints.json", error.what());
               }
               // The tips a match start offers by its rules' "TipsScreen" ("Defense", "Practice").
               for (const unsigned int id : {28u, 29u})
               {
                   if (hints->GetTipForID(id).empty() || hints->GetTipTitleForID(id).empty())
                       Problem("Assets/JSON/hints.json", "has no text or title for tip " + std::to_string(id));
               }
               // A tip names a tower as the tower panel does, never by its type.
               if (CTowerFactory* towers = bag.m_pTowerFactory)
               {
                   for (const std::string& file : CacheListOf(json, kTowerFolder))
                   {
                       const std::string type = file.substr(0, file.find('.'));
                       const uint64_t flag = towers->StringToFlag(CTowerFactory::eCategory_TowerType, type);
                       const std::string shown = towers->FlagToString(CTowerFactory::eCategory_DisplayName, flag);
                       for (unsigned int id = 0; flag != 0 && shown != type && id < hints->GetTipCount(); ++id)
                       {
                           for (const std::string& text : {hints->GetTipForID(id), hints->GetTipTitleForID(id)})
                           {
                               if (text.find(type) != std::string::npos)
                                   Problem("Assets/JSON/hints.json",
                                           "tip " + std::to_string(id) + " calls the " + shown + " \"" + type + "\"");
                           }
                       }
                   }
               }
               CHintsManager::DestroyInstance();
           });
    Logged("Assets/JSON/tracklist.json",
           [&]
           {
               CTrackList tracks;
               tracks.ParseTracklistFile(m_pFileIO.get());
               if (tracks.GetTracks().empty())
                   Problem("Assets/JSON/tracklist.json", "lists no track");
           });
    bag.m_pGameRules = nullptr;
    bag.m_pRuleSetDataList = nullptr;
}

void CContentCheck::CheckCommandFile(const std::string& file, CQuibSetFactory& sets)
{
    CJSONWrapper json(m_pFileIO.get());
    const JSONObject commands = json.ReadObject(file, false);
    const auto list = commands.find("Commands");
    if (list == commands.end() || !list->second.is_array() || list->second.empty())
    {
        Problem(file, "has no \"Commands\" to play");
        return;
    }
    size_t index = 0;
    for (const nlohmann::json& command : list->second)
    {
        ++index;
        const std::string where = "command " + std::to_string(index);
        if (!command.is_object() || !command.contains("Time") || !command["Time"].is_number() ||
            !command.contains("Data") || !command["Data"].is_object())
        {
            Problem(file, where + " lacks a numeric \"Time\" or a \"Data\" object");
            continue;
        }
        JSONObject data;
        for (const auto& [key, value] : command["Data"].items())
            data[key] = value;
        JSON_PropertyReader reader;
        reader.m_pObject = &data;
        const std::unique_ptr<SNetworkEventData> payload(NetworkMessageTranslator(reader));
        if (payload == nullptr)
            Problem(file, where + " is no event this game plays");
        // A wave of a set the receiving side cannot look up is dropped there.
        const auto* wave = dynamic_cast<const SOpponentSentQuibWave*>(payload.get());
        const bool named = wave != nullptr && !sets.FlagToString(0, wave->setType).empty();
        const SQuibSetInfo* set = named ? sets.GetQuibSetInfo(wave->setType) : nullptr;
        if (wave != nullptr && (set == nullptr || set->Type != wave->setType))
            Problem(file, where + " sends a wave of unknown send set " + std::to_string(wave->setType));
    }
}

// --- Archive and digest ---

void CContentCheck::CheckArchive()
{
    const std::string path = (fs::path(m_root) / kArchive).string();
    C_ZipArchive archive;
    bool opened = false;
    Logged(kArchive, [&] { opened = archive.Init(path, 0, eFileOpenMode_Read); });
    if (!opened)
    {
        Problem(kArchive, "does not open");
        return;
    }

    std::vector<std::string> members;
    if (unzFile zip = unzOpen64(path.c_str()))
    {
        for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip))
        {
            char name[1024] = {};
            if (unzGetCurrentFileInfo64(zip, nullptr, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) == UNZ_OK)
                members.emplace_back(name);
        }
        unzClose(zip);
    }
    if (members.empty())
        Problem(kArchive, "holds no member");

    for (const std::string& member : members)
    {
        if (!member.empty() && member.back() == '/')
            continue;
        std::string error;
        std::unique_ptr<CUnzippedFile> unzipped;
        Logged(kArchive,
               [&] { unzipped.reset(archive.UnzipSubFile(member, error, m_settings.archivePassword.c_str())); });
        if (!unzipped)
        {
            Problem(kArchive, "member " + member + " does not read: " + error);
            continue;
        }
        std::ifstream loose(fs::path(m_root) / member, std::ios::binary);
        if (!loose)
            continue;
        const std::string copy((std::istreambuf_iterator<char>(loose)), std::istreambuf_iterator<char>());
        const std::string packed(reinterpret_cast<const char*>(unzipped->GetData()), unzipped->GetFileLength());
        if (copy != packed)
            Problem(member, "differs from its copy in " + std::string(kArchive));
    }
}

std::string CContentCheck::ComputedDataHash()
{
    return CDataHash::Calculate(m_pFileIO.get(), {m_settings.saltA, m_settings.saltB, m_settings.saltC});
}

std::string CContentCheck::ExpectedDataHash()
{
    return CDataHash::GetExpected(m_pFileIO.get());
}

uint64_t CContentCheck::PartialDataHash()
{
    return CDataHash::Partial(ComputedDataHash(), ExpectedDataHash());
}

void CContentCheck::CheckDigest()
{
    const std::string computed = ComputedDataHash();
    const std::string expected = ExpectedDataHash();
    if (expected.empty())
        Problem(kDigest, "holds no digest");
    else if (computed != expected)
        Problem(kDigest, "holds the digest " + expected + ", the archive's is " + computed);
}
