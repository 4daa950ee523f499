#pragma once

// One side of a match over the shipped sheets and fonts, without a window: a bag with the side's
// profile, rules, round manager, event bus, input and a transition table the test steps, and a
// screen manager for screens that need a tree. Expected positions are read from the sheets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/HudEffect.h"
#include "tests/Support/ScopedEnv.h"

// The node's children in order; tests look into trees they own.
inline std::vector<CBasePositionableObject*> HudChildrenOf(const CBasePositionableObject& node)
{
    std::vector<CBasePositionableObject*> children;
    for (const CBasePositionableObject& child : node.GetChildren())
        children.push_back(const_cast<CBasePositionableObject*>(&child));
    return children;
}

// The node's first child as a T, or null.
template <class T> T* FirstChildAs(const CBasePositionableObject& node)
{
    const std::vector<CBasePositionableObject*> children = HudChildrenOf(node);
    return children.empty() ? nullptr : dynamic_cast<T*>(children.front());
}

// Keeps every HUD effect posted on a bus, and deletes their nodes and tweens at the end.
class CPostedHudEffects : public CObserver<NHud::CAddHudEffectEvent>
{
public:
    CPostedHudEffects(CEventManager* events, CTransitions* transitions) : m_pTransitions(transitions)
    {
        Subscribe(events);
    }
    ~CPostedHudEffects() override
    {
        for (const NHud::HudEffect& effect : effects)
        {
            effect.object->DeleteChildren();
            delete effect.object;
            if (effect.tween != -1)
                m_pTransitions->DeleteTransition(effect.tween);
        }
    }
    void HandleEvent(NHud::CAddHudEffectEvent* event) override { effects.push_back(event->m_Effect); }

    std::vector<NHud::HudEffect> effects;

private:
    CTransitions* m_pTransitions;
};

class CHudWidgetWorld
{
public:
    explicit CHudWidgetWorld(eUserInterfaceParadigm paradigm = UIParadigm_Tablet)
    {
        CGlobalVariables* display = CGlobalVariables::Instance();
        display->deviceScale = DeviceScale_Tablet;
        display->uiParadigm = paradigm;
        display->screenWidth = 512;
        display->screenHeight = 384;
        display->fullWidth = 512;
        display->fullHeight = 384;
        CApp::m_gameTime = SGameTime();

        {
            CScopedEnv resources("KESH5_RESOURCES", KESH5_RESOURCE_DIR);
            files = std::make_unique<OSXFileIO>();
        }
        loader = std::make_unique<CTextureLoader>(nullptr);
        textures = std::make_unique<CTextureManager>(loader.get(), files.get());
        EXPECT_TRUE(textures->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
        fonts = std::make_unique<CFontManager>(textures.get(), files.get());
        for (const char* font : {"vudadure_22_black_stroke", "vudadure_30_black_stroke", "vudadure_24", "vudadure_44",
                                 "vudadure_20_black_stroke", "vudadure_30_yellow_grey_stroke"})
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
        bag->m_pGameRules = &rules;
        bag->m_pGameProfile = &profile;
        bag->m_pRoundManager = &rounds;
        profile.m_pGamePointers = bag.get();
        manager = std::make_unique<CScreenManager>(bag.get());
        bag->m_pScreenManager = manager.get();
    }
    ~CHudWidgetWorld()
    {
        manager.reset();
        // The world owns what the bag points at.
        bag->m_pGameRules = nullptr;
        bag->m_pGameProfile = nullptr;
        bag->m_pRoundManager = nullptr;
        bag->m_pScreenManager = nullptr;
        bag.reset();
        fonts.reset();
        textures.reset();
        loader.reset();
        CApp::m_gameTime = SGameTime();
        CRenderManager::DestroySingleton();
        CRenderQueue::DestroySingleton();
        CGlobalVariables::DestroyInstance();
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }

    // A frame of the given length: the tweens first, as the application steps them.
    SGameTime Step(float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        CApp::m_gameTime.dTotalTime += seconds;
        time.dTotalTime = CApp::m_gameTime.dTotalTime;
        transitions.ProcessTransitions(seconds);
        return time;
    }

    // A cell of a shipped sheet; the test fails when the sheet lacks it.
    const SSpriteInfo& Cell(const std::string& sheet, const std::string& frame)
    {
        const SSpriteInfo* info =
            textures->GetSpriteInfoExists(sheet, frame) ? textures->GetSpriteInfoPtr(sheet, frame) : nullptr;
        EXPECT_NE(info, nullptr) << sheet << " lacks " << frame;
        static const SSpriteInfo none;
        return info ? *info : none;
    }

    std::unique_ptr<OSXFileIO> files;
    std::unique_ptr<CTextureLoader> loader;
    std::unique_ptr<CTextureManager> textures;
    std::unique_ptr<CFontManager> fonts;
    CInput input;
    CTransitions transitions;
    CGameRules rules;
    CGameProfile profile;
    CRoundManager rounds;
    std::unique_ptr<CGameSystemPointers> bag;
    CEventManager* events = nullptr; // owned by the bag
    std::unique_ptr<CScreenManager> manager;
};
