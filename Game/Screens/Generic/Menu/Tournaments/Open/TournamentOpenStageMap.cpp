// The live page's stage map: qualifier groups in the outer columns, semi-finals in the inner ones
// and the final in the middle, with the player's places, lit and greyed tournaments, and groups
// that open in place into their qualifiers.
#include <cmath>
#include <cstdlib>
#include <string>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/TimeHelper.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_LiveArea.h"

namespace
{
constexpr TRANSITION_TYPE kMapLinear = static_cast<TRANSITION_TYPE>(0);
constexpr float kEmptySaturation = 0.25f;

// A button's holder that sets the saturation shader's value before its children draw.
class CSaturationNode : public CBasePositionableObject
{
public:
    explicit CSaturationNode(std::shared_ptr<float> saturation) : m_pSaturation(std::move(saturation)) {}

    void Draw(bool drawChildren) override
    {
        const float saturation = m_pSaturation ? *m_pSaturation : 1.0f;
        CRenderSystem::SetShaderFloats(SATURATION_SHADER_ID, "saturation", &saturation, 1);
        CBasePositionableObject::Draw(drawChildren);
    }

private:
    std::shared_ptr<float> m_pSaturation;
};

CTextObject* MapText(const std::shared_ptr<CFont>& font, const std::string& text, CVec2 at,
                     CBasePositionableObject* parent)
{
    auto* label = parent->AddChild(std::make_unique<CTextObject>(at, font, text));
    label->SetScale(0.7f, 0.7f);
    label->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    label->RefreshVertices();
    return label;
}

CColouredQuad* MapLine(CVec2 at, CVec2 size, SPRITE_ALIGNMENT alignX, CBasePositionableObject* parent)
{
    auto* line = parent->AddChild(std::make_unique<CColouredQuad>(at, size));
    line->SetAlignmentXY(alignX, SPRITE_ALIGNMENT_CENTRE);
    line->SetColour(CRGBA(255, 255, 255, 255), 4);
    return line;
}

// Full colour for a tournament with players, greyed and dimmed for one without.
template <class T> void Populate(T& entry, bool populated)
{
    if (entry.saturation)
        *entry.saturation = populated ? 1.0f : kEmptySaturation;
    if (entry.label != nullptr)
    {
        const float v = populated ? 1.0f : 0.75f;
        entry.label->SetColourMultiply(CVec4(v, v, v, 1.0f));
    }
}

void Light(CCompoundSprite* light, bool on)
{
    if (light != nullptr)
        light->m_bVisible = on;
}

void TakeColour(CTextObject* label, const CRGBA& colour, bool ownAlpha)
{
    if (label == nullptr)
        return;
    const unsigned char alpha = ownAlpha ? label->GetColourTop().A() : colour.A();
    label->SetColour(CRGBA(colour.R(), colour.G(), colour.B(), alpha), 0);
}
} // namespace

CCompoundSprite* CTournamentOpenSubScreen_LiveArea::MakeLight(CSpriteButton* button)
{
    if (m_pTextureManager == nullptr || !m_pManager || button == nullptr)
        return nullptr;
    const CVec2 half(button->GetW() * 0.5f * button->GetScale().x, button->GetH() * 0.5f * button->GetScale().y);
    auto* light = button->AddChild(std::make_unique<CCompoundSprite>(
        CVec2(6.0f - half.x, 6.0f - half.y),
        m_pTextureManager->LoadCompound(m_pManager->GetThemeAssetsPath() + "UI/", "button_light.json", true),
        m_pEventManager));
    light->m_bVisible = false;
    light->PlayLoopingRecursive(0.0f);
    return light;
}

CSpriteButton* CTournamentOpenSubScreen_LiveArea::MakeMapButton(const std::string& name, const char* frame, CVec2 at,
                                                                CBasePositionableObject* parent,
                                                                std::shared_ptr<float>& saturation, bool listen)
{
    saturation = std::make_shared<float>(1.0f);
    auto* holder = parent->AddChild(std::make_unique<CSaturationNode>(saturation));
    const std::string sheet = m_pManager ? m_pManager->GetThemeTexture() : std::string();
    SSpriteInfo* cell = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, frame) : nullptr;
    auto* button = holder->AddChild(std::make_unique<CSpriteButton>(m_pInput, name, at, cell, true));
    button->SetShader(SATURATION_SHADER_ID);
    if (listen)
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    return button;
}

void CTournamentOpenSubScreen_LiveArea::InitVisualisation()
{
    // 1. Once.
    if (m_bVisualisationBuilt || !m_pManager || m_pPanel == nullptr)
    {
        CTournamentOpenSubScreen_Base::InitVisualisation();
        return;
    }
    CTournamentOpenSubScreen_Base::InitVisualisation();
    auto font = [this](const char* name)
    { return m_pFontManager != nullptr ? m_pFontManager->GetFont(name) : std::shared_ptr<CFont>(); };
    const std::shared_ptr<CFont> labelFont = font("vudadure_30_yellow_grey_stroke");
    const std::shared_ptr<CFont> buttonFont = font("vudadure_24");
    const std::shared_ptr<CFont> timeFont = font("vudadure_22_black_stroke");
    const float H = static_cast<float>(CGlobalVariables::Instance()->screenHeight);
    // 2. The map with its two layers.
    auto* map = m_pPanel->AddChild(std::make_unique<CBasePositionableObject>());
    map->SetXY(0.0f, 15.0f);
    m_pLineLayer = map->AddChild(std::make_unique<CBasePositionableObject>());
    m_pButtonLayer = map->AddChild(std::make_unique<CBasePositionableObject>());
    // 3. The counts, from the schedule; the shapes the map cannot draw draw nothing.
    const auto reported = static_cast<int>(m_pManager->GetOpenState().stages.size());
    if (reported != 3)
        BR_ASSERT(false, StringHelper::Format("We don't have 3 stages?! (has %d stages)", reported).c_str());
    m_Counts = TournamentOpen::StageMapCounts(m_pManager->GetActiveOpen().stages);
    const uint32_t groups = m_Counts.half * 2;
    const uint32_t perGroup = m_Counts.qualifiersPerGroup;
    const uint32_t half = m_Counts.half;
    DropQualifierLists();
    m_QualifierLists.resize(groups);
    m_Qualifiers.assign(groups, std::vector<Tournament::COpenButton_Qualifier>(perGroup));
    m_Groups.assign(groups, Tournament::COpenButton_Group());
    m_SemiFinals.assign(groups, Tournament::COpenButton_Tournament());
    // 4. The final.
    m_Final.button =
        MakeMapButton("final", "button_rectangular", CVec2(0.0f, 0.0f), m_pButtonLayer, m_Final.saturation, true);
    m_Final.label = MapText(buttonFont, "FINAL", CVec2(0.0f, 0.0f), m_Final.button);
    m_Final.light = MakeLight(m_Final.button);
    MapText(labelFont, "FINAL", CVec2(0.0f, -31.0f), m_pLineLayer);
    m_pFinalTime = MapText(timeFont, "<time>", CVec2(0.0f, -18.0f), m_pLineLayer);
    MapLine(CVec2(0.0f, 0.0f), CVec2(90.0f, 3.0f), SPRITE_ALIGNMENT_CENTRE, m_pLineLayer);
    // 5. The semi-finals, a column each side.
    for (uint32_t i = 0; i < groups; ++i)
    {
        const CVec2 at = TournamentOpen::SemiFinalPosition(i, half);
        Tournament::COpenButton_Tournament& semi = m_SemiFinals[i];
        semi.button = MakeMapButton(StringHelper::Format("semi_%d", static_cast<int>(i)), "button_rectangular", at,
                                    m_pButtonLayer, semi.saturation, true);
        semi.label = MapText(buttonFont, StringHelper::Format("SEMI FINAL %d", static_cast<int>(i + 1)),
                             CVec2(0.0f, 0.0f), semi.button);
        CColouredQuad* connector = MapLine(at, CVec2(45.0f, 3.0f), SPRITE_ALIGNMENT_LEFT, m_pLineLayer);
        connector->SetScale(i < half ? 1.0f : -1.0f, 1.0f);
        semi.light = MakeLight(semi.button);
    }
    for (int side = 0; side < 2 && half > 0; ++side)
    {
        const float sign = side == 0 ? -1.0f : 1.0f;
        MapLine(CVec2(45.0f * sign, 0.0f), CVec2(3.0f, static_cast<float>(half - 1) * TournamentOpen::kMapRow + 3.0f),
                SPRITE_ALIGNMENT_CENTRE, m_pLineLayer);
        const CVec2 first = TournamentOpen::SemiFinalPosition(side == 0 ? 0 : half, half);
        MapText(labelFont, "SEMI FINALS", first + CVec2(0.0f, -31.0f), m_pLineLayer);
        m_SemiTimes[static_cast<size_t>(side)] = MapText(timeFont, "<time>", first + CVec2(0.0f, -18.0f), m_pLineLayer);
    }
    // 6. The groups in the outer columns.
    SSpriteInfo* arrowCell = m_pTextureManager != nullptr
                                 ? m_pTextureManager->GetSpriteInfoPtr(m_pManager->GetThemeTexture(), "arrow_white")
                                 : nullptr;
    for (uint32_t g = 0; g < groups; ++g)
    {
        const CVec2 at = TournamentOpen::GroupPosition(g, half);
        Tournament::COpenButton_Group& group = m_Groups[g];
        group.button = MakeMapButton(StringHelper::Format("group_%d", static_cast<int>(g)), "button_rounded", at,
                                     m_pButtonLayer, group.saturation, true);
        group.label = MapText(buttonFont, StringHelper::Format("GROUP %d", static_cast<int>(g + 1)), CVec2(0.0f, 0.0f),
                              group.button);
        group.arrow = new CSprite(CVec2(0.0f, 7.0f), arrowCell, false);
        group.arrow->SetAngle(180.0f);
        group.button->AddChild(group.arrow);
        const float hb = group.button->GetW() * 0.5f * group.button->GetScale().x;
        const bool left = g < half;
        group.connector = MapLine(CVec2(left ? at.x + hb : at.x - hb, at.y), CVec2(90.0f - hb, 3.0f),
                                  SPRITE_ALIGNMENT_LEFT, m_pLineLayer);
        group.connector->SetScale(left ? 1.0f : -1.0f, 1.0f);
        group.light = MakeLight(group.button);
    }
    for (int side = 0; side < 2 && half > 0; ++side)
    {
        const CVec2 first = TournamentOpen::GroupPosition(side == 0 ? 0 : half, half);
        m_QualifierLabels[static_cast<size_t>(side)] =
            MapText(labelFont, "QUALIFIERS", first + CVec2(0.0f, -31.0f), m_pLineLayer);
        m_QualifierTimes[static_cast<size_t>(side)] =
            MapText(timeFont, "<time>", first + CVec2(0.0f, -18.0f), m_pLineLayer);
    }
    // 7. The clip regions the qualifier lists open in.
    for (int side = 0; side < 2; ++side)
    {
        auto* clip = m_pLineLayer->AddChild(std::make_unique<CScissorObject>(CVec2(-50.0f, 0.0f), CVec2(100.0f, H)));
        clip->m_bRelative = true;
        clip->SetX(side == 0 ? -180.0f : 180.0f);
        clip->m_bVisible = false;
        m_ClipRegions[static_cast<size_t>(side)] = clip;
    }
    // 8. The qualifier lists, detached until their group opens.
    for (uint32_t g = 0; g < groups; ++g)
    {
        m_QualifierLists[g] = std::make_unique<CBasePositionableObject>();
        m_QualifierLists[g]->m_bVisible = false;
        const int side = g >= half ? 1 : 0;
        for (uint32_t k = 0; k < perGroup; ++k)
        {
            Tournament::COpenButton_Qualifier& qualifier = m_Qualifiers[g][k];
            qualifier.button = MakeMapButton(
                StringHelper::Format("qualifier_%02d_%02d_%02d", side, static_cast<int>(g), static_cast<int>(k)),
                "button_qualifier", TournamentOpen::QualifierPosition(k), m_QualifierLists[g].get(),
                qualifier.saturation, false);
            qualifier.button->SetDisabled(true);
            qualifier.label = MapText(buttonFont, StringHelper::Format("Q%d", static_cast<int>(k + 1)),
                                      CVec2(0.0f, 0.0f), qualifier.button);
            qualifier.light = MakeLight(qualifier.button);
        }
    }
    // 9. The path lines from an open group to its semi-final.
    for (int side = 0; side < 2; ++side)
    {
        const float d = side == 0 ? 1.0f : -1.0f;
        auto& lines = m_PathLines[static_cast<size_t>(side)];
        lines[0] = MapLine(CVec2(-180.0f * d, 0.0f), CVec2(45.0f * d, 3.0f), SPRITE_ALIGNMENT_LEFT, m_pLineLayer);
        lines[1] = MapLine(CVec2(-90.0f * d, 0.0f), CVec2(45.0f * d, 3.0f), SPRITE_ALIGNMENT_RIGHT, m_pLineLayer);
        lines[2] = MapLine(CVec2(-135.0f * d, 0.0f), CVec2(3.0f, 0.0f), SPRITE_ALIGNMENT_CENTRE, m_pLineLayer);
        for (CColouredQuad* line : lines)
            line->m_bVisible = false;
    }
}

void CTournamentOpenSubScreen_LiveArea::RefreshStageMap()
{
    if (!m_pManager || !m_bVisualisationBuilt || m_pLineLayer == nullptr)
        return;
    const Tournament::SOpenData state = m_pManager->GetOpenState();
    auto reportedStage = [&state](size_t i) -> const Tournament::SOpenStage*
    { return i < state.stages.size() ? &state.stages[i] : nullptr; };
    // 1. and 2. The stage times, then live or complete for the started ones.
    const std::vector<uint64_t> times = m_pManager->GetStageStartTimes();
    if (times.size() != 3)
        BR_ASSERT(false, StringHelper::Format("Unexpected number of stage times! (%d vs expected 3)",
                                              static_cast<int>(times.size()))
                             .c_str());
    else
    {
        const auto now = static_cast<uint64_t>(BRManager::GetTimeMS());
        for (size_t i = 0; i < 3; ++i)
        {
            const std::string text = TournamentOpen::StageStateText(times[i], now, reportedStage(i));
            auto put = [&text](CTextObject* target)
            {
                if (target == nullptr)
                    return;
                target->SetText(text);
                target->RefreshVertices();
            };
            if (i == 0)
            {
                put(m_QualifierTimes[0]);
                put(m_QualifierTimes[1]);
            }
            else if (i == 1)
            {
                put(m_SemiTimes[0]);
                put(m_SemiTimes[1]);
            }
            else
                put(m_pFinalTime);
        }
    }
    // 3. The player's places in the theme's colour.
    const CRGBA colour = m_pManager->GetActiveSeason().bracketsLocalWinnerLineColour;
    const uint32_t perGroup = m_Counts.qualifiersPerGroup;
    for (Tournament::COpenButton_Group& group : m_Groups)
        group.selectedQualifier = -1;
    for (const auto& [stage, index] : m_PlayerStageIndex)
    {
        if (index < 0)
            continue;
        const auto at = static_cast<uint32_t>(index);
        if (stage == 0 && perGroup != 0 && at / perGroup < m_Groups.size())
        {
            Tournament::COpenButton_Group& group = m_Groups[at / perGroup];
            TakeColour(group.label, colour, true);
            if (group.arrow != nullptr)
                group.arrow->SetColour(CRGBA(colour.R(), colour.G(), colour.B(), 255), SPRITE_CORNER_ALL);
            group.selectedQualifier = static_cast<int32_t>(at % perGroup);
        }
        else if (stage == 1 && at < m_SemiFinals.size())
            TakeColour(m_SemiFinals[at].label, colour, true);
        else if (stage == 2)
            TakeColour(m_Final.label, colour, true);
    }
    for (size_t g = 0; g < m_Groups.size(); ++g)
    {
        const int32_t selected = m_Groups[g].selectedQualifier;
        if (selected >= 0 && static_cast<size_t>(selected) < m_Qualifiers[g].size())
            TakeColour(m_Qualifiers[g][static_cast<size_t>(selected)].label, colour, false);
    }
    // 4. Qualifiers by group: lit while played, greyed until the group has players.
    const Tournament::SOpenStage* qualifiers = reportedStage(0);
    for (size_t g = 0; g < m_Groups.size(); ++g)
    {
        bool populated = false;
        bool live = false;
        for (size_t k = 0; k < m_Qualifiers[g].size(); ++k)
        {
            const size_t t = g * perGroup + k;
            Tournament::COpenButton_Qualifier& qualifier = m_Qualifiers[g][k];
            if (qualifiers != nullptr && t < qualifiers->tournaments.size())
            {
                const Tournament::SOpenTournamentDetails& details = qualifiers->tournaments[t];
                const bool active = details.state == Tournament::ETournamentState::Active;
                Light(qualifier.light, active);
                live = live || active;
                populated = populated || details.playerCount != 0;
            }
            Populate(qualifier, populated);
            if (qualifier.button != nullptr)
                qualifier.button->SetDisabled(!populated);
        }
        Tournament::COpenButton_Group& group = m_Groups[g];
        Light(group.light, live);
        if (group.saturation)
            *group.saturation = populated ? 1.0f : kEmptySaturation;
        const float v = populated ? 1.0f : 0.75f;
        if (group.label != nullptr)
            group.label->SetColourMultiply(CVec4(v, v, v, 1.0f));
        if (group.arrow != nullptr)
        {
            group.arrow->m_vColourMultiplier = CVec4(v, v, v, 1.0f);
            group.arrow->UpdateColourMultiplayTable();
        }
    }
    // 5. and 6. Semi-finals and the final.
    auto tournament = [](Tournament::COpenButton_Tournament& entry, const Tournament::SOpenTournamentDetails& details)
    {
        Light(entry.light, details.state == Tournament::ETournamentState::Active);
        const bool populated = details.playerCount != 0;
        Populate(entry, populated);
        if (entry.button != nullptr)
            entry.button->SetDisabled(!populated);
    };
    if (const Tournament::SOpenStage* semis = reportedStage(1))
    {
        for (size_t i = 0; i < semis->tournaments.size() && i < m_SemiFinals.size(); ++i)
            tournament(m_SemiFinals[i], semis->tournaments[i]);
    }
    if (const Tournament::SOpenStage* final = reportedStage(2); final != nullptr && !final->tournaments.empty())
        tournament(m_Final, final->tournaments.front());
}

void CTournamentOpenSubScreen_LiveArea::ToggleGroup(uint32_t group)
{
    if (group >= m_Groups.size())
        return;
    const size_t side = group >= m_Counts.half ? 1 : 0;
    if (m_pSequencer->GetGroupIsActive(m_ExpandGroupId[side]) ||
        m_pSequencer->GetGroupIsActive(m_CollapseGroupId[side]))
        return;
    if (m_ExpandGroupId[side] == -1)
    {
        m_SelectedGroup[side] = static_cast<int32_t>(group);
        if (m_ClipRegions[side] != nullptr && m_QualifierLists[group] != nullptr)
        {
            m_AttachedList[side] = m_QualifierLists[group].release();
            m_ClipRegions[side]->AddChild(m_AttachedList[side]);
        }
        for (Tournament::COpenButton_Qualifier& qualifier : m_Qualifiers[group])
        {
            if (qualifier.button != nullptr)
                qualifier.button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        }
        if (SetupQualifierTransitions(group))
            m_pSequencer->Start(m_ExpandGroupId[side], 1.0f, false);
        return;
    }
    m_pSequencer->Start(m_CollapseGroupId[side], 1.0f, false);
}

bool CTournamentOpenSubScreen_LiveArea::SetupQualifierTransitions(uint32_t groupIndex)
{
    if (groupIndex >= m_Groups.size())
        return false;
    const size_t side = groupIndex >= m_Counts.half ? 1 : 0;
    if (m_ExpandGroupId[side] != -1 || m_CollapseGroupId[side] != -1)
    {
        LOG_ERROR("Can't create new transition group ids, already got some!");
        return false;
    }
    int& counter = m_pSequencer->m_iGroupCounter;
    const int expand = counter >= 0 ? ++counter : 10000;
    const int collapse = counter >= 0 ? ++counter : 10000;
    m_ExpandGroupId[side] = expand;
    m_CollapseGroupId[side] = collapse;
    CTransitionHelper& tweens = *m_pSequencer;
    // The chosen group rises to one row above its column and turns its arrow.
    Tournament::COpenButton_Group& chosen = m_Groups[groupIndex];
    const CVec2 p = TournamentOpen::GroupPosition(groupIndex, m_Counts.half);
    const CVec2 top(p.x, TournamentOpen::ExpandedGroupY(m_Counts.half));
    tweens.AddPositionChange(expand, chosen.button, 0.25f, 0.125f, p, top, kMapLinear, false);
    tweens.AddPositionChange(collapse, chosen.button, 0.25f, 0.0f, top, p, kMapLinear, false);
    tweens.AddPositionableSetInvisible(expand, chosen.connector, 0.125f);
    tweens.AddPositionableSetVisible(collapse, chosen.connector, 0.25f);
    tweens.AddPositionableAngle(expand, chosen.arrow, 0.25f, 0.125f, 180.0f, 0.0f, kMapLinear);
    tweens.AddPositionableAngle(collapse, chosen.arrow, 0.25f, 0.0f, 0.0f, 180.0f, kMapLinear);
    // The side's other groups fade, the nearest first, and come back in the other order.
    const uint32_t first = side == 0 ? 0 : m_Counts.half;
    for (uint32_t j = first; j < first + m_Counts.half && j < m_Groups.size(); ++j)
    {
        if (j == groupIndex)
            continue;
        Tournament::COpenButton_Group& other = m_Groups[j];
        const auto d = static_cast<float>(j > groupIndex ? j - groupIndex : groupIndex - j);
        const float outDelay = 0.035714287f * d;
        const float inDelay = 0.30357143f - 0.05357143f * d;
        tweens.AddButtonDisable(expand, other.button, outDelay);
        for (CSprite* sprite : {static_cast<CSprite*>(other.button), static_cast<CSprite*>(other.arrow),
                                static_cast<CSprite*>(other.light)})
        {
            if (sprite == nullptr)
                continue;
            tweens.AddSpriteAlphaOut(expand, sprite, 0.057142857f, outDelay, false, kMapLinear, false);
            tweens.AddSpriteAlphaIn(collapse, sprite, 0.05357143f, inDelay, false, kMapLinear, false);
        }
        tweens.AddTextAlphaOut(expand, other.label, 0.057142857f, outDelay, kMapLinear, false);
        tweens.AddTextAlphaIn(collapse, other.label, 0.05357143f, inDelay, kMapLinear, false);
        tweens.AddQuadAlpha(expand, other.connector, 0.057142857f, outDelay, 1.0f, 0.0f, kMapLinear);
        tweens.AddQuadAlpha(collapse, other.connector, 0.05357143f, inDelay, 0.0f, 1.0f, kMapLinear);
        tweens.AddButtonEnable(collapse, other.button, inDelay + 0.05357143f);
    }
    // The clipped list slides down out of the group.
    CBasePositionableObject* list = m_AttachedList[side];
    for (CBasePositionableObject* node : {static_cast<CBasePositionableObject*>(m_ClipRegions[side]), list})
    {
        if (node == nullptr)
            continue;
        tweens.AddPositionableSetVisible(expand, node, 0.125f);
        tweens.AddPositionableSetInvisible(collapse, node, 0.25f);
    }
    if (list != nullptr)
    {
        tweens.AddPositionChange(expand, list, 0.25f, 0.125f, CVec2(0.0f, -208.0f), CVec2(0.0f, 0.0f), kMapLinear,
                                 false);
        tweens.AddPositionChange(collapse, list, 0.25f, 0.0f, CVec2(0.0f, 0.0f), CVec2(0.0f, -208.0f), kMapLinear,
                                 false);
    }
    for (CColouredQuad* line : m_PathLines[side])
    {
        tweens.AddPositionableSetVisible(expand, line, 0.0f);
        tweens.AddPositionableSetInvisible(collapse, line, 0.5f);
    }
    for (CTextObject* text : {m_QualifierLabels[side], m_QualifierTimes[side]})
    {
        tweens.AddTextAlphaOut(expand, text, 0.25f, 0.0f, kMapLinear, false);
        tweens.AddTextAlphaIn(collapse, text, 0.25f, 0.25f, kMapLinear, false);
    }
    return true;
}

void CTournamentOpenSubScreen_LiveArea::HandleEvent(CTransitionHelperEvent_TransitionEnded* event)
{
    if (event == nullptr || event->m_pTransitionHelper != m_pSequencer.get())
        return;
    // The sequencer is still walking its groups: the side is put back after its step.
    for (size_t side = 0; side < 2; ++side)
    {
        if (m_CollapseGroupId[side] != -1 && event->m_iGroup == m_CollapseGroupId[side])
            m_CollapseEnded[side] = true;
    }
}

void CTournamentOpenSubScreen_LiveArea::FinishCollapses()
{
    for (size_t side = 0; side < 2; ++side)
    {
        if (!m_CollapseEnded[side])
            continue;
        m_CollapseEnded[side] = false;
        const int32_t group = m_SelectedGroup[side];
        if (group >= 0 && static_cast<size_t>(group) < m_QualifierLists.size() && m_ClipRegions[side] != nullptr)
        {
            // The list comes back to the page, without a parent.
            if (CBasePositionableObject* list = m_AttachedList[side])
            {
                m_ClipRegions[side]->RemoveChild(list);
                m_QualifierLists[static_cast<size_t>(group)].reset(list);
                m_AttachedList[side] = nullptr;
            }
            for (Tournament::COpenButton_Qualifier& qualifier : m_Qualifiers[static_cast<size_t>(group)])
            {
                if (qualifier.button != nullptr)
                    qualifier.button->ClearListeners();
            }
        }
        m_pSequencer->ClearGroup(m_ExpandGroupId[side]);
        m_pSequencer->ClearGroup(m_CollapseGroupId[side]);
        m_ExpandGroupId[side] = -1;
        m_CollapseGroupId[side] = -1;
        m_SelectedGroup[side] = -1;
    }
}

void CTournamentOpenSubScreen_LiveArea::ClickQualifier(const std::string& name)
{
    // "qualifier_SS_GG_KK"
    if (name.size() < 18 || !m_pManager)
        return;
    const int side = std::atoi(name.substr(10, 2).c_str());
    const int group = std::atoi(name.substr(13, 2).c_str());
    const int position = std::atoi(name.substr(16, 2).c_str());
    if (side < 0 || side > 1 || group < 0 || position < 0)
        return;
    const auto s = static_cast<size_t>(side);
    if (m_SelectedGroup[s] != group || m_pSequencer->GetGroupIsActive(m_ExpandGroupId[s]) ||
        m_pSequencer->GetGroupIsActive(m_CollapseGroupId[s]))
        return;
    const Tournament::SOpenData& state = m_pManager->GetOpenState();
    if (state.stages.size() < 2 || state.stages[1].tournaments.empty())
        return;
    const size_t perGroup = state.stages[0].tournaments.size() / state.stages[1].tournaments.size();
    GoToTournament(0, static_cast<uint32_t>(static_cast<size_t>(position) + perGroup * static_cast<size_t>(group)));
}

void CTournamentOpenSubScreen_LiveArea::StepPathLines()
{
    for (size_t side = 0; side < 2; ++side)
    {
        const int32_t g = m_SelectedGroup[side];
        if (g < 0 || static_cast<size_t>(g) >= m_Groups.size() || static_cast<size_t>(g) >= m_SemiFinals.size())
            continue;
        const CSpriteButton* group = m_Groups[static_cast<size_t>(g)].button;
        const CSpriteButton* semi = m_SemiFinals[static_cast<size_t>(g)].button;
        if (group == nullptr || semi == nullptr)
            continue;
        const float groupY = group->GetY();
        const float semiY = semi->GetY();
        auto& lines = m_PathLines[side];
        lines[0]->SetY(groupY);
        lines[1]->SetY(semiY);
        lines[2]->SetY((groupY + semiY) * 0.5f);
        lines[2]->SetH(std::fabs(groupY - semiY) + 3.0f);
        if (m_ClipRegions[side] != nullptr)
            m_ClipRegions[side]->SetY(groupY);
    }
}
