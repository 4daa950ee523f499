#pragma once

// The popups over the shipped layouts, sheets and fonts, without a window: a screen manager with
// one plain game screen to open popups from, a transition table stepped by the test, keys pressed
// through the input store, and the sound effect "TAP" counted by a fake sound player.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Audio/FakeAudio.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

// Every text drawn under the node, however deep (a popping card holds each part in a popper).
inline std::vector<CTextObject*> AllTextsUnder(const CBasePositionableObject& node)
{
    std::vector<CTextObject*> texts;
    for (const CBasePositionableObject& child : node.GetChildren())
    {
        if (auto* text = const_cast<CTextObject*>(dynamic_cast<const CTextObject*>(&child)))
            texts.push_back(text);
        const std::vector<CTextObject*> deeper = AllTextsUnder(child);
        texts.insert(texts.end(), deeper.begin(), deeper.end());
    }
    return texts;
}

// A plain game screen that records what its buttons tell it and can act on the back key.
class CRecordingScreen : public CQuibsBaseScreen
{
public:
    CRecordingScreen(const std::string& name, CGameSystemPointers* pointers) : CQuibsBaseScreen(name, pointers) {}
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override
    {
        pressed.push_back(button ? button->GetName() : "");
        modes.push_back(cb.eMode);
        if (onPress)
            onPress();
    }
    bool HandleBackButton() override
    {
        ++backPresses;
        if (backLog)
            backLog->push_back(GetName());
        return actsOnBack;
    }

    std::vector<std::string> pressed;
    std::vector<uint32_t> modes;
    std::function<void()> onPress;
    int backPresses = 0;
    bool actsOnBack = false;
    std::vector<std::string>* backLog = nullptr; // the order screens were asked in
};

class PopupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGlobalVariables* display = CGlobalVariables::Instance();
        display->deviceScale = DeviceScale_Tablet;
        display->uiParadigm = UIParadigm_Tablet;
        display->screenWidth = 512;
        display->screenHeight = 384;
        display->fullWidth = 512;
        display->fullHeight = 384;
        CApp::m_gameTime = SGameTime();

        // The effect "TAP" from a table of our own, played by the fake player.
        sfxFolder.WriteFile("Assets/JSON/Audio/global.json", R"({"SFX": [["TAP", 0.0, ["tap.wav"]]]})");
        {
            CScopedEnv resources("KESH5_RESOURCES", sfxFolder.Path().c_str());
            sfxFiles = std::make_unique<OSXFileIO>();
        }
        IBasePointers sfxBase;
        sfxBase.m_pFileIO = sfxFiles.get();
        sfxBase.m_pSoundManager = &sounds;
        sfxBag = std::make_unique<CGameSystemPointers>(sfxBase);
        sfxBag->m_pPlayerProfile = &profile;
        C_GameSFXManager::DestroyInstance();
        C_GameSFXManager::Instance()->SetGamePointers(sfxBag.get());
        C_GameSFXManager::Instance()->SetSFXEnabled(true);
        C_GameSFXManager::Instance()->PreLoadAll(SFX_FILE_GLOBAL, true);

        // The shipped pack.
        {
            CScopedEnv resources("KESH5_RESOURCES", KESH5_RESOURCE_DIR);
            files = std::make_unique<OSXFileIO>();
        }
        loader = std::make_unique<CTextureLoader>(nullptr);
        textures = std::make_unique<CTextureManager>(loader.get(), files.get());
        ASSERT_TRUE(textures->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
        fonts = std::make_unique<CFontManager>(textures.get(), files.get());
        for (const char* font : {"vudadure_30_yellow_grey_stroke", "vudadure_24", "vudadure_20_black_stroke",
                                 "vudadure_30_grey_stroke", "vudadure_36"})
            fonts->AddFont(SLocalisedFontInfo(font, font, 1.0f, false, false, false, CRGBA(0, 0, 0, 255), 0.1f));

        IBasePointers base;
        base.m_pFileIO = files.get();
        base.m_pTextureManager = textures.get();
        base.m_pFontManager = fonts.get();
        base.m_pInput = &input;
        base.m_pTransitions = &transitions;
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->Own(bag->m_OwnedEventManager, std::make_unique<CEventManager>()); // the bag owns it
        events = bag->m_pEventManager;
        manager = std::make_unique<CScreenManager>(bag.get());
        menu = new CRecordingScreen("Menu", bag.get());
        manager->Load(menu, nullptr, 0, 0);
    }

    void TearDown() override
    {
        manager.reset();
        bag.reset();
        fonts.reset();
        textures.reset();
        loader.reset();
        C_GameSFXManager::DestroyInstance();
        sfxBag->m_pPlayerProfile = nullptr;
        sfxBag.reset();
        CApp::m_gameTime = SGameTime();
        CRenderManager::DestroySingleton();
        CRenderQueue::DestroySingleton();
        CGlobalVariables::DestroyInstance();
        LegacyFeatures::ResetForTests();
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }

    // Opens the popup of the name from the menu screen, with the data, and shows it.
    template <class T> T* Open(const std::string& name, IScreenData* data, CBaseScreen* parent = nullptr)
    {
        CQuibsBaseScreen* screen = GetScreenForParadigm(name, UIParadigm_Tablet, bag.get());
        T* popup = dynamic_cast<T*>(screen);
        EXPECT_NE(popup, nullptr) << name;
        (parent ? parent : menu)->Load(screen, data, -10, 0);
        screen->Show();
        return popup;
    }

    // One frame of the popup alone: the transitions, its input, then its processing.
    void Frame(CBaseScreen* popup, float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        CApp::m_gameTime.dTotalTime += seconds;
        time.dTotalTime = CApp::m_gameTime.dTotalTime;
        transitions.ProcessTransitions(seconds);
        popup->Input(time);
        popup->Process(time);
        input.EndOfFrame();
        for (eSpecialKeyCodes key : m_pressedKeys)
            input.KeyReleased(key);
        m_pressedKeys.clear();
    }

    // A mouse click on the middle of the button as the player makes it: down in one frame, held in
    // the next, up in a third; no time passes.
    void Tap(CBaseScreen* popup, CBaseButton* button)
    {
        const auto* shown = dynamic_cast<const CBasePositionableObject*>(button);
        ASSERT_NE(shown, nullptr) << button->GetName();
        const CVec2 at = shown->GetXYConcat();
        input.SetFirstTouch(0, at.x, at.y, &m_mouse, POINTER_MOUSE, 0.0f);
        Frame(popup, 0.0f);
        Frame(popup, 0.0f);
        input.SetReleasedTouch(0, at.x, at.y, &m_mouse, POINTER_MOUSE);
        Frame(popup, 0.0f);
    }

    // The key goes down for the next frame and up after it.
    void Press(eSpecialKeyCodes key)
    {
        input.KeyPressed(key);
        m_pressedKeys.push_back(key);
    }

    size_t TapsPlayed() const { return sounds.played.size(); }

    // What the screen asked for has loaded (nothing headless loads sheets or font pages), so the
    // screen tree can close it.
    void FinishAssetLoads(CBaseScreen* screen)
    {
        for (const auto& [type, entries] : screen->GetAssetBag()->GetUsedAssets())
        {
            for (const auto& [name, entry] : entries)
            {
                if (CTexture* texture = textures->GetTextureHandlePtr(entry.texture))
                    screen->GetAssetBag()->TextureEvent(TEXTURE_LOADED, texture);
            }
        }
    }

    CTempDir sfxFolder;
    std::unique_ptr<OSXFileIO> sfxFiles;
    CFakeSoundPlayer sounds;
    CPlayerProfileV1 profile;
    std::unique_ptr<CGameSystemPointers> sfxBag;

    std::unique_ptr<OSXFileIO> files;
    std::unique_ptr<CTextureLoader> loader;
    std::unique_ptr<CTextureManager> textures;
    std::unique_ptr<CFontManager> fonts;
    CInput input;
    CTransitions transitions;
    CEventManager* events = nullptr; // owned by the bag
    std::unique_ptr<CGameSystemPointers> bag;
    std::unique_ptr<CScreenManager> manager;
    CRecordingScreen* menu = nullptr; // owned by the manager

private:
    std::vector<eSpecialKeyCodes> m_pressedKeys;
    int m_mouse = 0; // the handle of the test's mouse
};
