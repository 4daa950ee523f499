#include "Game/Objects/UserInterface/PowerTreeDisplay.h"

#include <algorithm>
#include <cinttypes>
#include <limits>
#include <memory>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/PowerClickedEvent.h"
#include "Game/Events/PowerDeselectedEvent.h"
#include "Game/Events/PowerSelectedEvent.h"

namespace
{
const char* const kTreeSheet = "shared_sheet";
const char* const kLobbySheet = "lobby_screen";
} // namespace

CPowerTreeDisplay::CPowerTreeDisplay(const std::string& name, bool toggle, CInput* input, CTextureManager* textures,
                                     CPowerFactory* powers, CEventManager* events)
    : m_sName(name), m_bToggle(toggle), m_pInput(input), m_pTextureManager(textures), m_pPowerFactory(powers),
      m_pEventManager(events)
{
    Refresh();
}

CPowerTreeDisplay::~CPowerTreeDisplay()
{
    // The buttons leave this delegate as they are deleted.
    DeleteChildren();
}

void CPowerTreeDisplay::_DeleteChildrenInternal()
{
    m_Buttons.clear();
    m_pContainer = nullptr;
}

void CPowerTreeDisplay::SetData(const SPowerTreeData& data)
{
    m_Data = data;
}

void CPowerTreeDisplay::SetWH(CVec2 size)
{
    CBasePositionableObject::SetWH(size);
    Refresh();
}

void CPowerTreeDisplay::SetW(float w)
{
    CBasePositionableObject::SetW(w);
    Refresh();
}

void CPowerTreeDisplay::SetH(float h)
{
    CBasePositionableObject::SetH(h);
    Refresh();
}

const char* CPowerTreeDisplay::StateSprite(bool disabled, bool unlocked, bool affordable, bool available)
{
    if (disabled)
        return "round_button_grey";
    if (unlocked)
        return "round_button";
    if (affordable && available)
        return "round_button_green";
    if (available)
        return "round_button_red";
    return "round_button_grey";
}

bool CPowerTreeDisplay::Contains(const std::vector<uint64_t>& list, uint64_t power)
{
    return std::find(list.begin(), list.end(), power) != list.end();
}

void CPowerTreeDisplay::Refresh()
{
    // Empty the container and fit it to the widget.
    if (!m_pContainer)
        m_pContainer = new CBasePositionableObject();
    m_pContainer->DeleteChildren();
    m_Buttons.clear();
    float w = GetW();
    const float h = GetH();
    m_pContainer->SetWH(CVec2(w, h));
    m_pContainer->SetParent(this);
    m_fButtonSize = 0.0f;
    m_fLayoutWidth = w;

    // Nothing more unless shown.
    if (!m_Data.shown)
        return;

    // Columns: the root and the longest path; a column is never wider than a path is tall.
    const size_t pathCount = m_Data.paths.size();
    size_t longest = 0;
    for (const auto& path : m_Data.paths)
        longest = std::max(longest, path.size());
    const float p = static_cast<float>(pathCount);
    const float c = static_cast<float>(longest + 1);
    if (pathCount > 0 && w / c > h / p)
        w = c * h / p;
    m_fLayoutWidth = w;

    // The button size: margins and one column gap per column taken off.
    const float s = (w - (2.0f * m_fMargin + m_fColumnGap * c)) / c;
    m_fButtonSize = s;

    // The root's centre.
    const float x0 = -w / 2.0f + m_fMargin + s / 2.0f;

    // The stub from the root to the trunk, and the trunk.
    const float x1 = x0 + s / 2.0f + m_fColumnGap;
    MakeLine(CVec2(x0, 0.0f), CVec2(s / 2.0f + m_fColumnGap, 2.0f), SPRITE_ALIGNMENT_LEFT);
    if (pathCount > 1)
        MakeLine(CVec2(x1, 0.0f), CVec2(2.0f, (s + m_fPathGap) * (p - 1.0f)), SPRITE_ALIGNMENT_CENTRE);

    // The root.
    MakePowerButton(m_Data.root, CVec2(x0, 0.0f));

    // The paths, top to bottom, each with a line from the trunk to its last button.
    float y = -(p - 1.0f) * (s + m_fPathGap) / 2.0f;
    for (const auto& path : m_Data.paths)
    {
        const float n = static_cast<float>(path.size());
        if (!path.empty())
            MakeLine(CVec2(x1 - 1.0f, y), CVec2((s + m_fColumnGap) * n - s / 2.0f + 1.0f, 2.0f), SPRITE_ALIGNMENT_LEFT);
        for (size_t j = 0; j < path.size(); ++j)
        {
            const float x = x0 + m_fMargin + s + m_fColumnGap + static_cast<float>(j) * (s + m_fColumnGap);
            MakePowerButton(path[j], CVec2(x, y));

            // The arrow halfway from the previous button (or the trunk), scaled like the buttons.
            const SSpriteInfo* arrowFrame =
                m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(kTreeSheet, "small_yellow_arrow") : nullptr;
            auto* arrow = new CSprite(CVec2(x - (s + m_fColumnGap) / 2.0f, y), arrowFrame, false);
            arrow->SetParent(m_pContainer);
            if (const SPowerButton* entry = m_Buttons.count(path[j]) ? &m_Buttons.at(path[j]) : nullptr)
                arrow->SetScale(entry->button->GetScale());
        }
        y += s + m_fPathGap;
    }
}

void CPowerTreeDisplay::MakeLine(CVec2 position, CVec2 size, SPRITE_ALIGNMENT alignX)
{
    // The tree's lines share one colour.
    auto* line = new CColouredQuad(position, size);
    line->SetColour(CRGBA(255, 190, 0, 255), 4);
    line->SetAlignmentXY(alignX, SPRITE_ALIGNMENT_CENTRE);
    line->SetParent(m_pContainer);
}

void CPowerTreeDisplay::MakePowerButton(ePowerType power, CVec2 position)
{
    // The power's flags.
    const SPowerInfo* info = m_pPowerFactory ? m_pPowerFactory->GetPowerInfo(power) : nullptr;
    const bool selected = m_Data.hasSelection && m_Data.selected == power;
    const bool disabled = Contains(m_Data.disabled, power);
    const bool unlocked = Contains(m_Data.unlocked, power);
    const bool affordable = Contains(m_Data.affordable, power);
    const bool available = Contains(m_Data.available, power);
    auto frame = [this](const char* sheet, const std::string& cell) -> const SSpriteInfo*
    { return m_pTextureManager && !cell.empty() ? m_pTextureManager->GetSpriteInfoPtr(sheet, cell) : nullptr; };

    // The button in its state's colour, scaled so its sprite is s by s.
    const std::string name = StringHelper::Format("%s_power_%llu", m_sName.c_str(), (unsigned long long)power);
    auto* button = new CSpriteButton(m_pInput, name, position,
                                     frame(kTreeSheet, StateSprite(disabled, unlocked, affordable, available)), true);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetParent(m_pContainer);
    const float spriteW = button->GetW();
    const float spriteH = button->GetH();
    if (spriteW > 0.0f && spriteH > 0.0f)
        button->SetScale(m_fButtonSize / spriteW, m_fButtonSize / spriteH);

    // The sprites on the button, later ones on top.
    SPowerButton entry;
    entry.button = button;
    entry.selected = selected;
    entry.flash = new CSprite(CVec2(-1.0f, -1.0f), frame(kLobbySheet, "yellow_button_flash"), false);
    entry.flash->SetParent(button);
    entry.flash->m_bVisible = selected;

    // A locked or disabled power shows its greyed icon where the sheet has one.
    std::string iconName = info ? info->Icon : std::string();
    if ((disabled || !unlocked) && !iconName.empty() && m_pTextureManager &&
        m_pTextureManager->GetSpriteInfoExists(kTreeSheet, iconName + "_greyed"))
        iconName += "_greyed";
    entry.icon = new CSprite(CVec2(0.0f, 0.0f), frame(kTreeSheet, iconName), false);
    entry.icon->SetParent(button);
    if (disabled)
    {
        auto* banned = new CSprite(CVec2(-1.0f, -1.0f), frame(kTreeSheet, "no_powers"), false);
        banned->SetParent(button);
    }
    entry.shine = new CSprite(CVec2(-1.0f, -1.0f), frame(kLobbySheet, "button_tab_shine"), false);
    entry.shine->SetParent(button);

    // Into the map by power type.
    m_Buttons[power] = entry;
}

void CPowerTreeDisplay::SelectPower(ePowerType power, bool send)
{
    const auto found = m_Buttons.find(power);
    if (found != m_Buttons.end())
    {
        found->second.selected = true;
        found->second.flash->m_bVisible = true;
    }
    if (send)
        CEventManager::SendEvent(m_pEventManager, std::make_unique<PowerSelectedEvent>(power));
}

void CPowerTreeDisplay::DeselectPower(ePowerType power, bool send)
{
    const auto found = m_Buttons.find(power);
    if (found != m_Buttons.end())
    {
        found->second.selected = false;
        found->second.flash->m_bVisible = false;
    }
    if (send)
        CEventManager::SendEvent(m_pEventManager, std::make_unique<PowerDeselectedEvent>(power));
}

void CPowerTreeDisplay::Draw(bool drawChildren)
{
    CBasePositionableObject::Draw(false);
    if (drawChildren && m_pContainer)
        m_pContainer->Draw(true);
}

void CPowerTreeDisplay::Process(const SGameTime& time)
{
    if (m_pContainer)
        m_pContainer->Process_r(time);
    InputAll(time);

    // Handlers of the events may press more buttons or refresh the tree; take the list first.
    std::vector<std::string> names;
    names.swap(m_PendingNames);
    for (const std::string& name : names)
        HandleClick(name);
}

void CPowerTreeDisplay::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button)
        m_PendingNames.push_back(button->GetName());
}

bool CPowerTreeDisplay::ParsePowerFromName(const std::string& name, ePowerType& power) const
{
    // Only this tree's names; the number follows the prefix.
    const std::string prefix = m_sName + "_power_";
    if (name.find(prefix) == std::string::npos)
        return false;
    const std::string number = name.size() > prefix.size() ? name.substr(prefix.size()) : std::string();
    const bool digits = !number.empty() && number.size() <= 10 &&
                        std::all_of(number.begin(), number.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    const uint64_t value = digits ? std::stoull(number) : 0;
    if (!digits || value > std::numeric_limits<uint32_t>::max())
    {
        LOG_ERROR("Power tree %s: no power number in the button name '%s'", m_sName.c_str(), name.c_str());
        return false;
    }
    power = value;
    return true;
}

void CPowerTreeDisplay::HandleClick(const std::string& name)
{
    // The power of the name.
    ePowerType power = 0;
    if (!ParsePowerFromName(name, power))
        return;

    // Every click is reported.
    CEventManager::SendEvent(m_pEventManager, std::make_unique<PowerClickedEvent>(power));

    // Only an unlocked, usable power of this tree may take the selection.
    const bool mayselect = m_Buttons.count(power) != 0 && m_bSelectable && Contains(m_Data.unlocked, power) &&
                           !Contains(m_Data.disabled, power);

    // Clear the other selections (and this one, when toggling), noting whether it was selected.
    std::vector<ePowerType> selected;
    for (const auto& [type, entry] : m_Buttons)
    {
        if (entry.selected)
            selected.push_back(type);
    }
    const bool wasSelected = std::find(selected.begin(), selected.end(), power) != selected.end();
    for (ePowerType type : selected)
    {
        if (m_bToggle && type == power)
            DeselectPower(type, true);
        else if (mayselect && type != power)
            DeselectPower(type, true);
    }

    // Select the clicked power.
    if (mayselect && !wasSelected)
        SelectPower(power, true);
}
