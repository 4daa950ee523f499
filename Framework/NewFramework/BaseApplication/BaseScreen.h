#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/ScreenDataReceiver.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Utilities/Bitmask.h"

class CColouredButton;
class CFont;
class CSprite;
class CSpriteButton;
class CTextObject;
class IScreenData;
struct SGameTime;

// A screen's life-cycle state; the numbers are stored.
enum eScreenState : int32_t
{
    SCREEN_NEW = 0,
    SCREEN_INITIALISING = 1,
    SCREEN_RUNNING = 2,
    SCREEN_UNLOAD_REQUESTED = 3,
    SCREEN_HIDDEN = 4,
    SCREEN_WAITING_FOR_ASSETS = 5,
    SCREEN_UNINITIALISED = 6
};

// A screen's own blocking and suppressing properties.
enum eScreenProperties : uint32_t
{
    SCREEN_BLOCKS_PROCESS = 2, // nothing after it in the processing order is processed
    SCREEN_BLOCKS_DRAW = 4,    // siblings behind it are not drawn
    SCREEN_BLOCKS_INPUT = 8,   // nothing after it in the input order gets input or the back key
    SCREEN_EXCLUSIVE = 16,     // once ready, every other top-level screen is unloaded
    SCREEN_NO_INPUT = 32,      // its own Input and back key are skipped, not its children's
    SCREEN_NO_PROCESS = 64,    // its own state step is skipped, not its children's
    SCREEN_NO_DRAW = 128       // its own Draw is skipped, not its children's
};

// The flags of Load.
enum eScreenFlags : unsigned int
{
    SCREEN_FLAG_REPLACE_CHILDREN = 1,
    SCREEN_FLAG_NOT_IN_CURRENT_PASS = 2,
    SCREEN_FLAG_NO_AUTO_SHOW = 4,
    SCREEN_FLAG_EXCLUSIVE = 16
};

// A node of the screen tree: every menu, popup and HUD layer is one. A screen owns its children,
// holds its own copy of the engine's pointer record and an asset bag for what it draws with. The
// screen manager walks the tree once a frame in four passes (input, processing, drawing, clean-up);
// children are visited in depth order, a negative depth lying in front of the parent. Screens
// are removed and deleted only by the clean-up pass, so loading and unloading from any callback
// is safe.
class CBaseScreen : public IBasePointers
{
public:
    explicit CBaseScreen(const std::string& name);
    // Deletes the children still held (without Uninit) and lets the asset bag go.
    virtual ~CBaseScreen();
    CBaseScreen(const CBaseScreen&) = delete;
    CBaseScreen& operator=(const CBaseScreen&) = delete;

    // Life cycle.
    virtual void _PreloadAssets() {}
    // Makes the asset bag on first use, preloads and starts initialising.
    virtual void Init(IScreenData* data);
    virtual void Uninit();
    virtual void Show();
    virtual void Hide();

    // Notices from the application, passed down the tree.
    virtual void ApplicationWillResignActive();
    virtual void ApplicationWillTerminate();
    virtual void ApplicationDidBecomeActive();
    virtual void BackButtonPressed();
    // Passed to the running children only.
    virtual void ScreenResized();
    virtual void ChildScreenClosed(std::string /*name*/, bool /*flag*/) {}
    virtual void BatteryLevelDidChange() {}
    virtual void BatteryStateDidChange() {}

    // Per-frame steps, by state.
    virtual void ProcessInit(const SGameTime& time);
    virtual void ProcessUninit(const SGameTime& time);
    virtual void Process(const SGameTime& /*time*/) {}
    virtual void Input(const SGameTime& /*time*/) {}
    virtual void Draw() {}
    virtual void DrawOverlay() {}
    // Whether the asset bag holds nothing still loading; false before the bag exists.
    virtual bool AllAssetsLoaded();

    // Tree links.
    virtual void SetupPointers(CBaseScreen* child);
    // Takes every occurrence of the child out of the child list without deleting it.
    virtual void RemoveScreen(CBaseScreen* child);
    // One line per screen, indented by tabs, with the blocking letters I, P and D.
    virtual void PrintTree(unsigned depth, std::stringstream& out);

    // Adds the screen as a child at the depth, initialising it when new; this screen owns it.
    void Load(CBaseScreen* screen, IScreenData* data, float depth, const Bitmask<unsigned int, eScreenFlags>& flags);
    // Adds the screen as Load does, for an opener that knows the data's kind: a screen that takes
    // that kind (CScreenDataReceiver<TData>) gets the record typed, checked here once. A screen
    // that takes another kind is logged and gets the record untyped, as Load gives it. The opener
    // keeps the record; the screen copies what it keeps during Init.
    template <typename TData>
    void LoadWithData(CBaseScreen* screen, TData& data, float depth, const Bitmask<unsigned int, eScreenFlags>& flags)
    {
        static_assert(!std::is_same_v<std::remove_const_t<TData>, IScreenData>,
                      "LoadWithData is for an opener that knows the data's kind; Load takes it untyped");
        static_assert(!std::is_const_v<TData>, "the screen may keep parts of the record it is handed");
        auto* receiver = dynamic_cast<CScreenDataReceiver<TData>*>(screen);
        if (screen != nullptr && receiver == nullptr)
            LogScreenDataRefusal("Screen " + screen->GetName() + " does not take data of kind " +
                                 ScreenDataKindName(typeid(TData)) + "; it gets the record untyped");
        if (receiver != nullptr)
            receiver->m_pHanded = &data;
        Load(screen, &data, depth, flags);
        if (receiver != nullptr)
            receiver->m_pHanded = nullptr;
    }
    // Asks the screen and its whole subtree to close; they are removed later.
    void Unload(CBaseScreen* screen);
    void UnloadAllExcept(CBaseScreen* keep);
    void UnloadAllExcept(std::vector<CBaseScreen*> keep);
    void UnloadAllExcept(const std::vector<std::string>& names);

    // Lookups by name: the first match of a depth-first, pre-order walk, or null.
    CBaseScreen* GetScreen(const std::string& name);
    // As GetScreen, never answering this screen itself.
    CBaseScreen* GetScreenRecursive(const std::string& name);
    template <typename T> T* GetScreenRecursive(const std::string& name)
    {
        return dynamic_cast<T*>(GetScreenRecursive(name));
    }
    bool IsChildPresent(const std::string& name);
    // How many descendants carry the name.
    int GetChildCount(const std::string& name) const;
    // Appends every descendant, each child before its own subtree.
    void GetScreenListRecursive(std::list<CBaseScreen*>& out);
    // Whether this screen, or (with the recursive check on) any of its active children at any
    // depth, has the property.
    bool IsScreenPropertyRecursive(eScreenProperties property);

    // The passes.
    void SyncScreens();
    void _InputVector(const SGameTime& time);
    void _ProcessVector(const SGameTime& time);
    void _Process(const SGameTime& time);
    void _DrawVector();
    void _Cleanup();
    // Uninitialises and deletes the children, then this screen.
    void _Unload();
    void _Input(const SGameTime& time);
    void _Draw();

    // Calls the member on every direct child in child-list order.
    void CallBaseMethod(void (CBaseScreen::*method)());
    // Carries the back key to the nearest screens, stopping at one that blocks input.
    void CallBackButtonPressed(void (CBaseScreen::*method)());

    // The asset bag's references; before Init the start is logged and ignored.
    void StartUsingAsset(const CAssetBag::eAssetType& type, const std::string& name);
    void StopUsingAsset(const CAssetBag::eAssetType& type, const std::string& name);

    // Object factories: each builds the object, stores it through out, aligns it and attaches it
    // to the parent when one is given. The caller owns what is built.
    // A plain sprite of the sheet's frame (the texture manager's fallback frame on a miss).
    void SetupSprite(CSprite** out, CBasePositionableObject* parent, CVec2 pos, const std::string& sheet,
                     const std::string& sprite, SPRITE_ALIGNMENT ax, SPRITE_ALIGNMENT ay);
    // A compound sprite, playing looped, when sprite names a ".json" layout; otherwise SetupSprite.
    void CreateSpriteOrCompound(CSprite** out, CBasePositionableObject* parent, CVec2 pos, const std::string& sheet,
                                const std::string& sprite, SPRITE_ALIGNMENT ax, SPRITE_ALIGNMENT ay);
    void SetupButton(const std::string& name, CSpriteButton** out, CBasePositionableObject* parent, CVec2 pos,
                     const std::string& sheet, const std::string& sprite, SPRITE_ALIGNMENT ax, SPRITE_ALIGNMENT ay,
                     bool scaleOnPress);
    // The quad takes the colour on all four corners.
    void SetupColouredButton(const std::string& name, CColouredButton** out, CBasePositionableObject* parent,
                             const CVec2& pos, const CVec2& size, const CRGBA& colour, SPRITE_ALIGNMENT ax,
                             SPRITE_ALIGNMENT ay, bool scaleOnPress);
    // Attached to the parent in every case, and coloured from the first glyph on.
    void SetupTextObject(CTextObject** out, CBasePositionableObject* parent, std::shared_ptr<CFont> font, CVec2 pos,
                         SPRITE_ALIGNMENT ax, SPRITE_ALIGNMENT ay, const std::string& text, const CRGBA& colour);

    const std::string& GetName() const { return m_sName; }
    CBaseScreen* GetParent() const { return m_pParent; }
    eScreenState GetState() const { return m_eState; }
    float GetDepth() const { return m_fDepth; }
    void SetDepth(float depth) { m_fDepth = depth; }
    bool HasScreenProperty(eScreenProperties property) const { return (m_uProperties & property) != 0; }
    void SetScreenProperty(eScreenProperties property, bool on);
    const std::shared_ptr<CAssetBag>& GetAssetBag() const { return m_pAssetBag; }
    const std::vector<CBaseScreen*>& GetChildren() const { return m_children; }

protected:
    // The back-key walk in the order of the input pass, with the newer back-key switch on.
    void _BackButtonVector(void (CBaseScreen::*method)());
    bool IsScreenManager() const;

    std::vector<CBaseScreen*> m_children;       // owned; load order, stably sorted by depth, farthest first
    std::vector<CBaseScreen*> m_activeChildren; // not owned; pass order, nearest first
    uint32_t m_uProperties = 0;
    std::string m_sName;
    CBaseScreen* m_pParent = nullptr; // not owned
    eScreenState m_eState = SCREEN_NEW;
    float m_fDepth = 0.0f;
    bool m_bShowWhenReady = false;
    std::shared_ptr<CAssetBag> m_pAssetBag;
};

// True when a lies farther back than b.
bool CompareScreenZValue(const CBaseScreen* a, const CBaseScreen* b);
