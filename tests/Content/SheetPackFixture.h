#pragma once

// A texture manager over the shipped pack's Tablet sheets, with no GL context, for the content
// tests that look cells and layouts up the way the game's screens do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/ScopedEnv.h"

class CSheetPackFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The desktop reads the Tablet sheets.
        CGlobalVariables* display = CGlobalVariables::Instance();
        display->deviceScale = DeviceScale_Tablet;
        display->uiParadigm = UIParadigm_Tablet;
        {
            CScopedEnv resources("KESH5_RESOURCES", KESH5_RESOURCE_DIR);
            files = std::make_unique<OSXFileIO>();
        }
        loader = std::make_unique<CTextureLoader>(nullptr);
        textures = std::make_unique<CTextureManager>(loader.get(), files.get());
        ASSERT_TRUE(textures->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
    }
    void TearDown() override
    {
        textures.reset();
        loader.reset();
        CRenderManager::DestroySingleton();
        CRenderQueue::DestroySingleton();
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }

    bool SheetKnown(const std::string& sheet)
    {
        CTextureManager::tMapStringSpriteInfo* sprites = nullptr;
        return textures->HasTextureSprites(sheet, sprites) && sprites != nullptr && !sprites->empty();
    }

    std::unique_ptr<OSXFileIO> files;
    std::unique_ptr<CTextureLoader> loader;
    std::unique_ptr<CTextureManager> textures;
};
