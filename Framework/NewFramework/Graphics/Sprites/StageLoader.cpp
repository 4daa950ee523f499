#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"

#include <algorithm>
#include <map>
#include <memory>

#include <json/json.h>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/StageObject.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Math/Maths.h"

namespace
{
constexpr uint32_t kDefaultColour = 0xFFFFFFFFu;
// Nested layouts load through the texture manager before it caches them, so a layout that names
// itself (directly or in a ring) would recurse without end.
constexpr int kMaxNesting = 16;
thread_local int g_nesting = 0;

// Typed reads: a key that is absent or of another kind gives the default.
float ReadFloat(const Json::Value& object, const char* key, float fallback)
{
    const Json::Value& value = object[key];
    return value.isNumeric() ? value.asFloat() : fallback;
}

int32_t ReadInt(const Json::Value& object, const char* key, int32_t fallback)
{
    const Json::Value& value = object[key];
    return value.isInt() ? value.asInt() : fallback;
}

uint32_t ReadUInt(const Json::Value& object, const char* key, uint32_t fallback)
{
    const Json::Value& value = object[key];
    return value.isUInt() ? value.asUInt() : fallback;
}

bool ReadBool(const Json::Value& object, const char* key, bool fallback)
{
    const Json::Value& value = object[key];
    return value.isBool() ? value.asBool() : fallback;
}

std::string ReadString(const Json::Value& object, const char* key)
{
    const Json::Value& value = object[key];
    return value.isString() ? value.asString() : std::string();
}

// An array of two numbers; false (and zeros) when the key is absent or malformed.
bool ReadPair(const Json::Value& object, const char* key, CVec2& out)
{
    out = CVec2();
    const Json::Value& value = object[key];
    if (!value.isArray() || value.size() != 2 || !value[0].isNumeric() || !value[1].isNumeric())
        return false;
    out = CVec2(value[0].asFloat(), value[1].asFloat());
    return true;
}

SPRITE_ALIGNMENT ToAlignment(float value)
{
    const int alignment = MATHS::TruncateToInt(value);
    return alignment >= SPRITE_ALIGNMENT_CENTRE && alignment <= SPRITE_ALIGNMENT_CUSTOM
               ? static_cast<SPRITE_ALIGNMENT>(alignment)
               : SPRITE_ALIGNMENT_CENTRE;
}

// The colour word with its top byte replaced by the alpha; version 0 is always white.
CRGBA ReadColour(const Json::Value& object, uint32_t version, float alphaFallback)
{
    const uint32_t word = version == 1 ? ReadUInt(object, "Colour", kDefaultColour) : kDefaultColour;
    const float alpha = ReadFloat(object, "Alpha", alphaFallback);
    const auto alphaByte = static_cast<uint32_t>(static_cast<unsigned char>(MATHS::TruncateToInt(alpha * 255.0f)));
    return CRGBA((word & 0x00FFFFFFu) | alphaByte << 24);
}

CVec2 ApplyFlip(CVec2 scale, int32_t flip)
{
    if (flip & 1)
        scale.x = -scale.x;
    if (flip & 2)
        scale.y = -scale.y;
    return scale;
}

std::string AfterLastSlash(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

uint8_t ChangeFlags(const SObjectSnapshot& a, const SObjectSnapshot& b)
{
    uint8_t flags = 0;
    if (a.position.x != b.position.x || a.position.y != b.position.y)
        flags |= KEYFRAME_CHANGE_POSITION;
    if (a.scale.x != b.scale.x || a.scale.y != b.scale.y)
        flags |= KEYFRAME_CHANGE_SCALE;
    if (a.angle != b.angle)
        flags |= KEYFRAME_CHANGE_ANGLE;
    if (a.alignmentX != b.alignmentX || a.alignmentY != b.alignmentY)
        flags |= KEYFRAME_CHANGE_ALIGNMENT;
    if (!(a.colour == b.colour))
        flags |= KEYFRAME_CHANGE_COLOUR;
    if (a.shown != b.shown)
        flags |= KEYFRAME_CHANGE_SHOWN;
    return flags;
}
} // namespace

SCompoundSprite::SCompoundSprite() = default;

SCompoundSprite::~SCompoundSprite()
{
    for (CStageObject* actor : actors)
        delete actor;
    delete pAnimation;
}

bool CStageLoader::Load(CTextureManager* textures, CBaseFileIO* fileIO, const std::string& folder,
                        const std::string& file, SCompoundSprite& compound, bool /*keep*/)
{
    const std::string path = folder + file;
    std::unique_ptr<IFile> input(fileIO ? fileIO->OpenFile(path, fileIO->m_assetPolicy, eFileOpenMode_Read) : nullptr);
    if (!input)
    {
        LOG_ERROR("CStageLoader: Couldn't load file (%s)", path.c_str());
        return false;
    }
    std::string text;
    if (!input->ReadString(text))
    {
        LOG_ERROR("CStageLoader:: Couldn't read string from file (%s)", path.c_str());
        return false;
    }

    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
        return false;
    if (!root.isObject())
        return true;

    const Json::Value& options = root["stageOptions"];
    const uint32_t version = options.isObject() ? ReadUInt(options, "Version", 0) : 0;
    if (version == 1)
        LoadVersion1(textures, root, folder, compound);
    else
        LoadVersion0(textures, root, folder, compound);
    return true;
}

void CStageLoader::LoadVersion0(CTextureManager* textures, const Json::Value& root, const std::string& folder,
                                SCompoundSprite& compound)
{
    LoadVersion(textures, root, folder, compound, 0);
}

void CStageLoader::LoadVersion1(CTextureManager* textures, const Json::Value& root, const std::string& folder,
                                SCompoundSprite& compound)
{
    LoadVersion(textures, root, folder, compound, 1);
}

void CStageLoader::LoadVersion(CTextureManager* textures, const Json::Value& root, const std::string& folder,
                               SCompoundSprite& compound, uint32_t version)
{
    // Read the stage options and start a fresh animation prototype.
    StartPrototype(root, compound);
    // Map each frame name to its texture name; the first listing wins.
    const std::map<std::string, std::string> frameTextures = ReadFrameTextures(root);
    // Read the actors, one part per listed actor.
    ReadActors(textures, root, folder, frameTextures, compound, version);
    // Read each actor's timeline of keyframes.
    const size_t timelineCount = ReadTimelines(root, compound, version);
    // Check that version 1 gives one timeline per actor.
    if (version == 1 && compound.actors.size() != timelineCount)
        LOG_ERROR("Actor/timeline list size mismatch: %d vs %d in JSON: '%s'.",
                  static_cast<int>(compound.actors.size()), static_cast<int>(timelineCount), compound.name.c_str());
    // Read the events.
    ReadEvents(root, compound);
    // Read the custom variables.
    ReadCustomVariables(root, compound);
    // Read the root alignment.
    ReadRootAlignment(root, compound);
}

void CStageLoader::StartPrototype(const Json::Value& root, SCompoundSprite& compound)
{
    const Json::Value& options = root["stageOptions"];
    delete compound.pAnimation;
    compound.pAnimation = new CAnimationSystem(static_cast<CCompoundSprite*>(nullptr));
    float length = options.isObject() ? ReadFloat(options, "StageLength", 20.0f) : 20.0f;
    // A still layout has a stage of length 0 and shows its first pose; a negative or unreadable
    // one is a mistake in the file.
    if (!(length >= 0.0f))
    {
        LOG_WARNING("CStageLoader: stage length %f in '%s' is negative", static_cast<double>(length),
                    compound.name.c_str());
        length = 0.0f;
    }
    compound.pAnimation->SetLength(length);
}

std::map<std::string, std::string> CStageLoader::ReadFrameTextures(const Json::Value& root)
{
    std::map<std::string, std::string> frameTextures;
    const Json::Value& spriteInfo = root["SpriteInfo"];
    if (spriteInfo.isArray())
    {
        for (const Json::Value& entry : spriteInfo)
        {
            if (entry.isObject())
                frameTextures.emplace(ReadString(entry, "SpriteInfo"), ReadString(entry, "Texture"));
        }
    }
    return frameTextures;
}

void CStageLoader::ReadActors(CTextureManager* textures, const Json::Value& root, const std::string& folder,
                              const std::map<std::string, std::string>& frameTextures, SCompoundSprite& compound,
                              uint32_t version)
{
    // One actor whatever goes wrong, so part i is always actor i.
    const Json::Value& actors = root["actors"];
    const Json::Value noActors(Json::arrayValue);
    for (const Json::Value& entry : actors.isArray() ? actors : noActors)
    {
        const Json::Value actorValue = entry.isObject() ? entry : Json::Value(Json::objectValue);
        const int32_t type = ReadInt(actorValue, "type", CStageObject::kSpriteActor);
        const std::string sprite = ReadString(actorValue, "sprite");
        std::unique_ptr<CStageObject> actor;
        if (type == CStageObject::kCompoundActor)
        {
            auto nested = std::make_unique<CCompoundObject>();
            if (!sprite.empty() && textures && g_nesting < kMaxNesting)
            {
                const size_t slash = sprite.rfind('/');
                const std::string nestedFolder = slash == std::string::npos ? folder : sprite.substr(0, slash + 1);
                ++g_nesting;
                nested->definition = textures->LoadCompound(nestedFolder, AfterLastSlash(sprite), true);
                --g_nesting;
            }
            if (nested->definition)
                compound.pTexture = nested->definition->pTexture;
            actor = std::move(nested);
        }
        else
        {
            auto plain = std::make_unique<CSpriteObject>();
            const std::string frame = AfterLastSlash(sprite);
            const auto texture = frameTextures.find(frame);
            if (type == CStageObject::kSpriteActor && texture != frameTextures.end() && textures)
                plain->frame = textures->GetSpriteInfoPtr(texture->second, frame);
            if (plain->frame)
                compound.pTexture = plain->frame->pTexture;
            actor = std::move(plain);
        }
        if (!actor->IsDataValid())
            LOG_ERROR("CStageLoader: actor %d (type %d, '%s') in '%s' could not be resolved; a blank part "
                      "stands in for it",
                      static_cast<int>(compound.actors.size()), static_cast<int>(type), sprite.c_str(),
                      compound.name.c_str());

        actor->uid = static_cast<uint32_t>(ReadInt(actorValue, "uid", 0));
        CVec2 alignment;
        const bool complete = ReadPair(actorValue, "Position", actor->position) &&
                              ReadPair(actorValue, "Scale", actor->scale) &&
                              ReadPair(actorValue, "Alignment", alignment);
        if (!complete)
            LOG_ERROR("CStageLoader: actor %d in '%s' lacks Position, Scale or Alignment",
                      static_cast<int>(compound.actors.size()), compound.name.c_str());
        actor->alignmentX = ToAlignment(alignment.x);
        actor->alignmentY = ToAlignment(alignment.y);
        actor->angle = ReadFloat(actorValue, "Angle", 0.0f);
        actor->colour = ReadColour(actorValue, version, 0.0f);
        actor->scale = ApplyFlip(actor->scale, ReadInt(actorValue, "Flip", 0));
        actor->shown = ReadBool(actorValue, "Shown", true);
        if (actor->alignmentX == SPRITE_ALIGNMENT_CUSTOM || actor->alignmentY == SPRITE_ALIGNMENT_CUSTOM)
        {
            if (!ReadPair(actorValue, "Point", actor->point))
                LOG_ERROR("CStageLoader: actor %d in '%s' lacks its Point", static_cast<int>(compound.actors.size()),
                          compound.name.c_str());
        }
        compound.actors.push_back(actor.release());
    }
}

size_t CStageLoader::ReadTimelines(const Json::Value& root, SCompoundSprite& compound, uint32_t version)
{
    const Json::Value& timelines = root["timelines"];
    size_t timelineCount = 0;
    if (timelines.isArray())
    {
        for (const Json::Value& entry : timelines)
        {
            if (!entry.isObject())
                continue;
            ++timelineCount;
            uint32_t index = ReadUInt(entry, "spriteuid", 0);
            for (size_t i = 0; i < compound.actors.size(); ++i)
            {
                if (compound.actors[i]->uid == index)
                {
                    index = static_cast<uint32_t>(i);
                    break;
                }
            }

            std::vector<SKeyframe*> keys;
            const Json::Value& stage = entry["stage"];
            if (stage.isArray())
            {
                for (const Json::Value& keyValue : stage)
                {
                    if (!keyValue.isObject())
                        continue;
                    auto key = std::make_unique<SKeyframe>();
                    key->time = ReadFloat(keyValue, "Time", 0.0f);
                    key->pose.angle = ReadFloat(keyValue, "Angle", 0.0f);
                    ReadPair(keyValue, "Position", key->pose.position);
                    ReadPair(keyValue, "Scale", key->pose.scale);
                    CVec2 alignment;
                    ReadPair(keyValue, "Alignment", alignment);
                    key->pose.alignmentX = ToAlignment(alignment.x);
                    key->pose.alignmentY = ToAlignment(alignment.y);
                    key->pose.colour = ReadColour(keyValue, version, 1.0f);
                    key->pose.scale = ApplyFlip(key->pose.scale, ReadInt(keyValue, "Flip", 0));
                    key->pose.shown = ReadBool(keyValue, "Shown", true);
                    keys.push_back(key.get());
                    compound.keyframeStore.push_back(std::move(key));
                }
            }
            std::stable_sort(keys.begin(), keys.end(),
                             [](const SKeyframe* a, const SKeyframe* b) { return a->time < b->time; });
            // Of equal times the first listed stays; the others remain in the store unused.
            keys.erase(std::unique(keys.begin(), keys.end(),
                                   [](const SKeyframe* a, const SKeyframe* b) { return a->time == b->time; }),
                       keys.end());
            uint8_t flags = 0;
            for (size_t i = 0; i < keys.size(); ++i)
            {
                keys[i]->id = static_cast<uint32_t>(i);
                if (i > 0)
                    flags |= ChangeFlags(keys[i - 1]->pose, keys[i]->pose);
            }
            for (SKeyframe* key : keys)
                key->changeFlags = flags;

            auto timeline = std::make_unique<std::vector<SKeyframe*>>(std::move(keys));
            compound.pAnimation->Add(index, timeline.get());
            compound.timelineStore.push_back(std::move(timeline));
        }
    }
    return timelineCount;
}

void CStageLoader::ReadEvents(const Json::Value& root, SCompoundSprite& compound)
{
    const Json::Value& events = root["events"];
    if (events.isArray())
    {
        for (const Json::Value& entry : events)
        {
            if (!entry.isObject())
                continue;
            auto event = std::make_unique<SAnimEvent>();
            event->key = ReadString(entry, "Key");
            event->string = ReadString(entry, "String");
            compound.pAnimation->AddEvent(ReadFloat(entry, "Time", 0.0f), event.get());
            compound.eventStore.push_back(std::move(event));
        }
    }
}

void CStageLoader::ReadCustomVariables(const Json::Value& root, SCompoundSprite& compound)
{
    const Json::Value& variables = root["customvariables"];
    if (variables.isArray())
    {
        for (const Json::Value& entry : variables)
        {
            if (!entry.isObject())
                continue;
            auto variable = std::make_unique<SCustomVariable>();
            variable->name = ReadString(entry, "VariableName");
            if (variable->name.empty())
                variable->name = ReadString(entry, "Name");
            variable->valueType = ReadInt(entry, "ValueType", 0);
            if (variable->valueType == 0)
                variable->valueType = ReadInt(entry, "Type", 0);
            const Json::Value& value = entry["Value"];
            switch (variable->valueType)
            {
            case 1:
                variable->fValue = ReadFloat(entry, "Value", 0.0f);
                break;
            case 2:
                variable->uValue = ReadUInt(entry, "Value", 0);
                break;
            case 3:
                variable->iValue = ReadInt(entry, "Value", 0);
                break;
            case 4:
                ReadPair(entry, "Value", variable->point);
                break;
            case 5:
                for (const Json::Value& item : value.isArray() ? value : Json::Value(Json::arrayValue))
                    variable->uList.push_back(item.isUInt() ? item.asUInt() : 0u);
                break;
            case 6:
                for (const Json::Value& item : value.isArray() ? value : Json::Value(Json::arrayValue))
                    variable->fList.push_back(item.isNumeric() ? item.asFloat() : 0.0f);
                break;
            default:
                break;
            }
            compound.pAnimation->AddVariable(variable.get());
            compound.variableStore.push_back(std::move(variable));
        }
    }
}

void CStageLoader::ReadRootAlignment(const Json::Value& root, SCompoundSprite& compound)
{
    CVec2 alignment;
    if (!ReadPair(root, "Alignment", alignment))
        return;
    compound.alignmentX = ToAlignment(alignment.x);
    compound.alignmentY = ToAlignment(alignment.y);
    if (compound.alignmentX == SPRITE_ALIGNMENT_CUSTOM || compound.alignmentY == SPRITE_ALIGNMENT_CUSTOM)
        ReadPair(root, "Point", compound.customOffset);
}
