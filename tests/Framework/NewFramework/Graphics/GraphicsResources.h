#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"
#include "tests/Support/ImageFiles.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

// A resource folder of the test's own (KESH5_RESOURCES points at it) with a file access over it,
// and writers for the sprite-sheet and font descriptions the scene tests load. Images are real,
// tiny PNGs, though nothing here decodes them. The render singletons and the device class are
// reset when it is made and when it goes.
class CGraphicsResources
{
public:
    CGraphicsResources() : m_env("KESH5_RESOURCES", m_folder.Path().c_str())
    {
        ResetGlobals();
        std::filesystem::create_directories(m_folder.Path() / "Assets");
        m_pFileIO = std::make_unique<OSXFileIO>();
    }
    ~CGraphicsResources()
    {
        ResetGlobals();
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }
    CGraphicsResources(const CGraphicsResources&) = delete;
    CGraphicsResources& operator=(const CGraphicsResources&) = delete;

    OSXFileIO* FileIO() const { return m_pFileIO.get(); }

    void WriteFile(const std::string& relative, const std::string& bytes) const { m_folder.WriteFile(relative, bytes); }
    void RemoveFile(const std::string& relative) const { std::filesystem::remove(m_folder.Path() / relative); }

    // An opaque white RGBA image.
    void WritePng(const std::string& relative, int width, int height) const
    {
        SPngImage image;
        image.width = width;
        image.height = height;
        image.rows.assign(image.RowBytes() * static_cast<size_t>(height), 0xFF);
        WriteFile(relative, EncodePng(image));
    }

    // A sheet description of cells (XML "Cell" elements) on a texture of the given size, with its
    // image, in a size folder under "Assets/Textures/".
    void WriteSheet(const std::string& size, const std::string& name, int texW, int texH,
                    const std::string& cells) const
    {
        WriteFile("Assets/Textures/" + size + "/" + name + ".xml",
                  "<SpriteInformation><FrameInformation name=\"" + name + "\" type=\"png\" texw=\"" +
                      std::to_string(texW) + "\" texh=\"" + std::to_string(texH) + "\">" + cells +
                      "</FrameInformation></SpriteInformation>");
        WritePng("Assets/Textures/" + size + "/" + name + ".png", texW, texH);
    }

    // The list of sheets the texture manager reads.
    std::string WriteSheetList(const std::vector<std::string>& sheets) const
    {
        std::string text = "<SpriteInformation>";
        for (const std::string& sheet : sheets)
            text += "<SpriteInfoXml name=\"" + sheet + "\"/>";
        const std::string path = "Assets/Textures/SpriteInfo.xml";
        WriteFile(path, text + "</SpriteInformation>");
        return path;
    }

    // A one-page bitmap font description with the glyphs given as XML "char" elements, and its
    // page image "<file>_0.png", in a size folder under "Assets/Fonts/".
    void WriteFont(const std::string& size, const std::string& file, const std::string& chars,
                   float lineHeight = 36.0f) const
    {
        const std::string page = file + "_0.png";
        WriteFile("Assets/Fonts/" + size + "/" + file + ".fnt",
                  "<?xml version=\"1.0\"?>\n<font><info face=\"" + file + "\" size=\"32\"/><common lineHeight=\"" +
                      std::to_string(lineHeight) +
                      "\" base=\"29\" scaleW=\"64\" scaleH=\"64\" pages=\"1\"/><pages><page id=\"0\" file=\"" + page +
                      "\"/></pages><chars>" + chars + "</chars></font>\n");
        WritePng("Assets/Fonts/" + size + "/" + page, 64, 64);
    }

    // A glyph element of a code point, at x on the page.
    static std::string Char(unsigned int codePoint, int x, int advance)
    {
        return "<char id=\"" + std::to_string(codePoint) + "\" x=\"" + std::to_string(x) +
               "\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"0\" yoffset=\"0\" xadvance=\"" +
               std::to_string(advance) + "\"/>";
    }

    // The texture operations recorded since the last call, as "load name" / "unload name", taken
    // off the queue the way the render thread takes them.
    static std::vector<std::string> TakeTextureOperations()
    {
        std::vector<std::string> taken;
        CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
        queue->SwapBuffers();
        std::vector<STextureOperation>& operations = queue->GetDrawTextureOperations();
        for (const STextureOperation& operation : operations)
        {
            const std::string kind = operation.type == TEXTURE_OP_LOAD     ? "load "
                                     : operation.type == TEXTURE_OP_UNLOAD ? "unload "
                                                                           : "other ";
            taken.push_back(kind + operation.Name());
        }
        operations.clear();
        return taken;
    }

    static void ResetGlobals()
    {
        ResetRenderSingletons();
        LegacyFeatures::ResetForTests();
        CRenderSystem::m_bFlags = false;
    }

private:
    CTempDir m_folder;
    CScopedEnv m_env;
    std::unique_ptr<OSXFileIO> m_pFileIO;
};

// A loader that only marks what it is asked to queue as queued, decoding nothing; tests send the
// loader's events themselves with BroadcastEvent.
class CQueueingTextureLoader : public CTextureLoader
{
public:
    CQueueingTextureLoader() : CTextureLoader(nullptr) {}
    CTexture* AddTextureToLoad(CTexture* texture) override
    {
        texture->m_eLoadState = LOAD_STATE_QUEUED;
        return texture;
    }
    CTexture* BlockingAddTexture(CTexture* texture) override
    {
        texture->m_eLoadState = LOAD_STATE_QUEUED;
        return texture;
    }
};
