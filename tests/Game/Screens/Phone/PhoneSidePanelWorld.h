#pragma once

// A headless match under the phone paradigm over the shipped sheets: the in-game screen opens the
// phone HUD, whose buttons open the side panels. The screen is 480 points wide for the phone
// layouts and 568 for the wide-phone ones. The match stands on a screen root, as under the screen
// manager, so screens that look for "GameScreen" from the root find it.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Phone/GameHudScreen_Phone.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/ScopedEnv.h"

// A cell's size in design points, from the sheet's manifest.
inline CVec2 PhoneHudCellSize(const std::string& cell)
{
    std::ifstream in(std::string(KESH5_SOURCE_DIR) + "/content/sheets/in_game_hud.json");
    const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    if (manifest.is_discarded())
        return CVec2();
    for (const nlohmann::json& entry : manifest["cells"])
    {
        if (entry["name"] == cell)
            return CVec2(entry["w"].get<float>(), entry["h"].get<float>());
    }
    return CVec2();
}

class CPhoneSidePanelWorld
{
public:
    static constexpr int kPhoneWidth = 480;
    static constexpr int kWideWidth = 568;
    static constexpr int kHeight = 320;

    ~CPhoneSidePanelWorld()
    {
        // The world deletes its match itself.
        root.RemoveScreen(world.screen);
        // Later tests expect the desktop's paradigm.
        world.bag.m_pInput = nullptr;
        world.bag.m_pTextureManager = &world.textures;
        CGlobalVariables::Instance()->uiParadigm = UIParadigm_Tablet;
        CGlobalVariables::Instance()->deviceScale = savedScale;
    }

    // The match for the local side, on a screen of the width; opened again, a fresh match.
    CGameHudScreen_Phone* Open(int width, int localSide = 0)
    {
        // The last match goes first.
        root.RemoveScreen(world.screen);
        delete world.screen;
        world.screen = nullptr;
        hud = nullptr;
        CGlobalVariables* globals = CGlobalVariables::Instance();
        globals->uiParadigm = UIParadigm_Phone;
        globals->screenWidth = width;
        globals->screenHeight = kHeight;
        globals->layoutScale = 1.0f;
        // The shipped sheets are described per size class; the desktop's is the tablet's.
        if (!opened)
            savedScale = globals->deviceScale;
        opened = true;
        globals->deviceScale = DeviceScale_Tablet;
        // The sheets are read once: the world's factories keep what they looked up in them.
        if (textures == nullptr)
        {
            {
                CScopedEnv resources("KESH5_RESOURCES", KESH5_RESOURCE_DIR);
                files = std::make_unique<OSXFileIO>();
            }
            textures = std::make_unique<CTextureManager>(&world.textureLoader, files.get());
            EXPECT_TRUE(textures->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
        }
        world.bag.m_pTextureManager = textures.get();
        world.bag.m_pInput = &input;
        world.bag.UpdatePointers();
        // Opened as the world does, with the engine's pointers a screen manager would give it.
        world.screen = dynamic_cast<CGameScreen*>(GetScreenForParadigm("GameScreen", UIParadigm_Phone, &world.bag));
        EXPECT_NE(world.screen, nullptr);
        if (world.screen == nullptr)
            return nullptr;
        world.screen->CopyFrom(world.bag);
        world.screen->Init(new SGameScreenPacket(CGameScreenWorld::OfflinePacket(localSide)));
        root.CopyFrom(world.bag);
        root.Load(world.screen, nullptr, 0.0f, {});
        hud =
            world.screen != nullptr ? world.screen->GetScreenRecursive<CGameHudScreen_Phone>("GameHudScreen") : nullptr;
        EXPECT_NE(hud, nullptr) << "the phone paradigm's match has no phone HUD";
        return hud;
    }

    // The local side's bag, which the HUD's panels are built with.
    CGameSystemPointers* LocalBag() const
    {
        return hud != nullptr ? hud->GetSidePointers(hud->GetLocalSide()) : nullptr;
    }

    // A tap of touch slot 0 from one point to another, ended in this frame.
    void Tap(CVec2 from, CVec2 to)
    {
        input.SetFirstTouch(0, from.x, from.y, &finger, POINTER_NONE, 1.0f);
        input.SetContinuedTouch(0, to.x, to.y, &finger, POINTER_NONE, 1.0f);
        input.SetReleasedTouch(0, to.x, to.y, &finger, POINTER_NONE);
    }
    void EndFrame() { input.EndOfFrame(); }

    std::unique_ptr<OSXFileIO> files;
    std::unique_ptr<CTextureManager> textures;
    CInput input;
    int finger = 0;
    int32_t savedScale = DeviceScale_Tablet;
    bool opened = false;
    CGameScreenWorld world;
    CBaseScreen root{"Root"};
    CGameHudScreen_Phone* hud = nullptr;
};
