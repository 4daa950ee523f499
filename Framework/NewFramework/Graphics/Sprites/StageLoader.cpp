#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"

#include <memory>

#include <json/json.h>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"

bool CStageLoader::Load(CTextureManager* /*textures*/, CBaseFileIO* fileIO, const std::string& folder,
                        const std::string& file, SCompoundSprite& /*compound*/, bool /*keep*/)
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

    // The parts, timelines and options of the layout are read into the definition by the scene
    // objects' layout reader.
    return true;
}
