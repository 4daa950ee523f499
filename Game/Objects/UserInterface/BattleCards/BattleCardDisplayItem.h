#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Math/Types/Vec4.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

class CColouredQuad;
class CCompoundSprite;
class CParticleEmitterObject;
class CSprite;
class CGameSystemPointers;
class CTextObject;
struct SBattleCardInfo;
struct SBattleCardSection;

enum eBattleCardDisplayType : int
{
    eBCDT_Split = 0, // a tower panel and a quib panel
    eBCDT_Tower = 1,
    eBCDT_Quib = 2,
    eBCDT_Power = 3,
};

enum eBattleCardDisplaySize : int
{
    eBCDS_Full = 0,
    eBCDS_Mini = 1, // frame, backgrounds and avatars only
};

enum eBattleCardDisplayPanel : int
{
    eBCDP_Tower = 0,
    eBCDP_Quib = 1,
    eBCDP_Power = 2,
    eBCDP_Count = 3,
};

// The lock types of the profile's cards, by the names the card screens use.
constexpr eBattleCardLockType eBCLT_Unlocked = eBattleCardLock_Unlocked;
constexpr eBattleCardLockType eBCLT_Unlockable = eBattleCardLock_Affordable;
constexpr eBattleCardLockType eBCLT_Locked = eBattleCardLock_Locked;

// Drawn in increasing order; each layer in insertion order.
enum eBattleCardDrawLayer : int
{
    eBCDL_Back = 0,
    eBCDL_PowerBackground = 1,
    eBCDL_TowerAvatar = 2,
    eBCDL_QuibAvatar = 3,
    eBCDL_PowerAvatar = 4,
    eBCDL_Shade = 5,
    eBCDL_Frame = 6,
    eBCDL_Icons = 7,
    eBCDL_Padlock = 8,
    eBCDL_Badges = 9,
    eBCDL_Text = 10,
    eBCDL_Highlight = 11,
    eBCDL_Top = 12,
    eBCDL_Count = 13,
};

extern const CRGBA CARDVORNIX_default_colour;
extern const CRGBA CARDVORNIX_locked_colour;
extern const CRGBA CARDVORNIX_affordable_colour;
extern const CVec4 default_dim_colour_mul;
// The shader ids of "colourize_single" (locked cards) and "colourize_single_temp" (the deck
// editor's affordable cards).
extern const uint64_t COLOURIZE_SHADER_ID;
extern const uint64_t COLOURIZE_SHADER_2_ID;

// The scene node that shows one battle card wherever a card is shown. Its face is built from the
// card's sections into thirteen draw layers; overlays (glow, tick, "new", stroke, round lock,
// can't-afford shades, dimming) are switched without a rebuild. The frame, backgrounds and
// avatars come from the card layouts and sheets named after the card; a locked card draws them in
// one colour with the colourize shader. Main thread.
class CBattleCardDisplayItem : public CBasePositionableObject
{
public:
    // A bare node (the HUD's card effects move one before a face is given).
    CBattleCardDisplayItem();
    CBattleCardDisplayItem(CGameSystemPointers* pointers, const SBattleCardInfo* card, eBattleCardDisplayType type,
                           eBattleCardDisplaySize size, bool inGame, bool showLockedFace);
    ~CBattleCardDisplayItem() override;
    CBattleCardDisplayItem(const CBattleCardDisplayItem&) = delete;
    CBattleCardDisplayItem& operator=(const CBattleCardDisplayItem&) = delete;

    // The display type that shows every section a card has: tower only 1, quib only 2, power
    // only 3, any other mix 0.
    static eBattleCardDisplayType NaturalDisplayType(const SBattleCardInfo& card);
    // The card's size in points.
    static CVec2 CardSize(eBattleCardDisplaySize size);
    // Registers "colourize_single" and "colourize_single_temp" with their "gradientColour" set to
    // the locked and the affordable colour; a locked face asks for them. Adding them again keeps
    // the compiled programs.
    static void RegisterColourizeShaders();

    void UpdateCardDisplay(eBattleCardDisplayType type, eBattleCardDisplaySize size, bool force);
    void UpdateCardType(eBattleCardDisplayType type) { UpdateCardDisplay(type, m_displaySize, false); }
    void UpdateCardSize(eBattleCardDisplaySize size) { UpdateCardDisplay(m_displayType, size, false); }
    void ChangeDisplay(const SBattleCardInfo& card, eBattleCardDisplayType type, eBattleCardDisplaySize size);
    // Rebuilds when the product of the side's tower cost multipliers changed.
    void UpdateCardTowerCost();
    void Lock(eBattleCardLockType lockType);
    void SetPriorityCard(bool priority);

    void SetGlow(bool show);
    void SetCheck(bool show);
    void SetNew(bool show);
    bool IsNew() const;
    void SetHighlight(bool show);
    void ShowRoundLock(bool show);
    // Panels 0 to 2; any other index is asserted and changes nothing.
    void ShowCantAfford(bool show, std::ptrdiff_t panel);
    void Dim(bool dimmed);
    void Dim(bool dimmed, const CVec4& colour);

    void AddChild(CBasePositionableObject* node, eBattleCardDrawLayer layer);
    void DrawLayer(eBattleCardDrawLayer layer);
    void Draw(bool drawChildren) override;
    // Runs the sparkles of a promoted card: they fade in over the first half of their life and
    // out over the second.
    void Process(const SGameTime& time) override;
    void DeleteChildren() override;

    // --- What the face shows ---
    const SBattleCardInfo* GetCard() const { return m_card; }
    eBattleCardDisplayType GetDisplayType() const { return m_displayType; }
    eBattleCardDisplaySize GetDisplaySize() const { return m_displaySize; }
    bool IsDimmed() const { return m_dimmed; }
    const CVec4& GetDimColour() const { return m_dimColour; }
    float GetTowerCostMultiplier() const { return m_towerCostMultiplier; }
    const std::vector<CBasePositionableObject*>& GetLayer(eBattleCardDrawLayer layer) const { return m_layers[layer]; }
    // The cost text of a panel, or null.
    CTextObject* GetCostText(eBattleCardDisplayPanel panel) const { return m_costTexts[panel]; }
    CTextObject* GetIncomeText() const { return m_incomeText; }
    const std::string& GetEcoIconName() const { return m_ecoIconName; }
    CTextObject* GetRoundLockText() const { return m_roundLockText; }
    CTextObject* GetTiersText() const { return m_tiersText; }
    bool IsCantAffordShown(eBattleCardDisplayPanel panel) const;
    bool IsRoundLockShown() const;
    CBasePositionableObject* GetRoundLock() const { return m_roundLock; }
    // The colour and shader of this build's frame, backgrounds and avatars.
    const CRGBA& GetCardColour() const { return m_cardColour; }
    uint64_t GetCardShader() const { return m_cardShader; }
    CBasePositionableObject* GetLightBeam() const { return m_lightBeam; }
    CParticleEmitterObject* GetSparkles() const { return m_sparkles; }

private:
    void Build();
    void ClearFace();
    CBasePositionableObject* CreateSection(const SBattleCardSection* section, eBattleCardDisplayPanel panel);
    void BuildQuibExtras(CBasePositionableObject* panel);
    void BuildTowerExtras(CBasePositionableObject* panel);
    // The promoted card's sparkles, rising over the card.
    void BuildSparkles();
    CColouredQuad* Quad(CBasePositionableObject* parent, CVec2 position, CVec2 size, CRGBA colour,
                        eBattleCardDrawLayer layer, bool visible);
    CTextObject* Text(CBasePositionableObject* parent, CVec2 position, const char* font, const std::string& text,
                      CRGBA colour, float scale, eBattleCardDrawLayer layer);
    // A layout of the folder, or a cell of the sheet, as a new piece of the face in the layer
    // (a layout loaded for no layer is drawn by its parent). Without a texture manager, or with
    // the layout or cell missing, the piece is an empty node.
    CCompoundSprite* Layout(CBasePositionableObject* parent, const char* folder, const std::string& file,
                            eBattleCardDrawLayer layer);
    CSprite* Sprite(CBasePositionableObject* parent, const char* sheet, const std::string& name,
                    eBattleCardDrawLayer layer);
    void ApplyDim();

    CGameSystemPointers* m_pointers = nullptr;
    const SBattleCardInfo* m_card = nullptr;
    eBattleCardDisplayType m_displayType = eBCDT_Split;
    eBattleCardDisplaySize m_displaySize = eBCDS_Full;
    CBasePositionableObject m_root; // the parent of every piece of the face; drawn through the layers
    std::array<std::vector<CBasePositionableObject*>, eBCDL_Count> m_layers;
    CBasePositionableObject* m_glow = nullptr;
    CBasePositionableObject* m_tick = nullptr;
    CBasePositionableObject* m_newMarker = nullptr;
    CBasePositionableObject* m_stroke = nullptr;
    CBasePositionableObject* m_roundLock = nullptr;
    CBasePositionableObject* m_lockedFace = nullptr;
    CBasePositionableObject* m_lightBeam = nullptr;
    // Owned; not in the node tree (its particles live under m_root), drawn through its layer.
    CParticleEmitterObject* m_sparkles = nullptr;
    std::array<CBasePositionableObject*, eBCDP_Count> m_cantAfford{};
    std::array<CTextObject*, eBCDP_Count> m_costTexts{};
    CTextObject* m_incomeText = nullptr;
    CTextObject* m_roundLockText = nullptr;
    CTextObject* m_tiersText = nullptr;
    std::string m_ecoIconName;
    std::vector<std::pair<CColouredQuad*, CRGBA>> m_quads; // the face's quads with their own colours
    float m_towerCostMultiplier = 1.0f;
    CRGBA m_cardColour{255, 255, 255, 255};
    uint64_t m_cardShader = 0;
    CVec4 m_dimColour{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_dimmed = false;
    bool m_showLockedFace = false;
    eBattleCardLockType m_lockType = eBCLT_Unlocked;
    bool m_inGame = false;
    bool m_priorityCard = false;
};
