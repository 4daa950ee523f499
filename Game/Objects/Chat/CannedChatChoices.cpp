#include "Game/Objects/Chat/CannedChatChoices.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/CannedChatMessageEvent.h"
#include "Game/Factories/CannedChatDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Chat/CannedChatArt.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/PoppingObject.h"

namespace
{
constexpr const char* kChatSheet = "chat_sheet";
constexpr const char* kPhraseFont = "vudadure_36";
constexpr const char* kChatPackFont = "vudadure_30_grey_stroke";
constexpr float kChatPopTime = 0.2f;
constexpr float kChatAutoCloseTime = 5.0f;
constexpr float kChatIconAwayTime = 2.0f;
constexpr size_t kChatSlotsPerKind = 5;
constexpr uint32_t kChatMaxEmoteUse = 4294967294u;
constexpr unsigned kChatDestinations = 2;

// The fan's fixed slots around the icon, for phrases and for faces.
struct SChatTextSlot
{
    CVec2 position;
    const char* bubble;
    bool mirrored;
};
struct SChatFaceSlot
{
    CVec2 position;
    CVec2 faceOffset;
    float angle;
};
constexpr SChatTextSlot kChatTextSlots[kChatSlotsPerKind] = {
    {{60.0f, -44.0f}, "chat_bubble_01", false}, {{70.0f, -22.0f}, "chat_bubble_02", false},
    {{75.0f, 0.0f}, "chat_bubble_03", false},   {{70.0f, 17.0f}, "chat_bubble_02", true},
    {{60.0f, 39.0f}, "chat_bubble_01", true},
};
constexpr SChatFaceSlot kChatFaceSlots[kChatSlotsPerKind] = {
    {{-30.0f, -55.0f}, {-2.0f, 3.0f}, 115.0f}, {{-53.0f, -32.0f}, {0.0f, 0.0f}, 85.0f},
    {{-65.0f, 0.0f}, {0.0f, 0.0f}, 55.0f},     {{-53.0f, 32.0f}, {0.0f, 0.0f}, 22.5f},
    {{-30.0f, 55.0f}, {0.0f, 0.0f}, -15.0f},
};

CPoppingObject* MakeChatPopper(CGameSystemPointers* pointers, ePoppingState state, CBasePositionableObject* parent)
{
    auto* popper = new CPoppingObject(pointers, state, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, kChatPopTime);
    popper->SetParent(parent);
    return popper;
}

const SSpriteInfo* ChatFrame(CGameSystemPointers* pointers, const char* cell)
{
    CTextureManager* textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    return textures != nullptr ? textures->GetSpriteInfoPtr(kChatSheet, cell) : nullptr;
}

std::shared_ptr<CFont> ChatFont(CGameSystemPointers* pointers, const char* name)
{
    return pointers != nullptr && pointers->m_pFontManager != nullptr ? pointers->m_pFontManager->GetFont(name)
                                                                      : nullptr;
}
} // namespace

CCannedChatChoices::CCannedChatChoices(CGameSystemPointers* pointers, ECannedChatLocation::Enum location, bool dim,
                                       bool enabled)
    : m_pGamePointers(pointers), m_bEnabled(enabled), m_eLocation(location)
{
    CInput* input = pointers != nullptr ? pointers->m_pInput : nullptr;

    // 1. The backdrop that dims the screen while the fan is open.
    if (dim)
    {
        const CGlobalVariables* globals = CGlobalVariables::Instance();
        const CVec2 size(2.0f * static_cast<float>(globals->screenWidth),
                         2.0f * static_cast<float>(globals->screenHeight));
        m_pBackdrop = new CColouredQuad(CVec2(), size);
        m_pBackdrop->SetColour(0, 0, 0, 0, COLOURED_CORNER_ALL);
        m_pBackdrop->SetParent(this);
    }

    // 2. The chat icon.
    m_pIconPopper = MakeChatPopper(pointers, enabled ? POPPED_IN : POPPED_OUT, this);
    auto* icon = new CSpriteButton(input, "CannedChat_Selection", CVec2(), ChatFrame(pointers, "chat_icon"), true);
    icon->SetParent(m_pIconPopper);
    icon->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    AddButton(icon);
    m_pIconButton = icon;

    // 3. The fan, hidden.
    m_pChoicesPopper = MakeChatPopper(pointers, POPPED_OUT, this);

    // 4. The pack switcher, for a player with more than one pack.
    const CPlayerProfileV1* profile = pointers != nullptr ? pointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr && profile->ChatPacks.size() > 1)
    {
        m_pSwitcherPopper = MakeChatPopper(pointers, POPPED_OUT, this);
        m_pSwitcherPopper->SetY(100.0f);
        if (CCompoundSprite* panel = CCannedChatArt::MakeLayout(pointers, "chat_switching", 0.0f, 0.0f))
            panel->SetParent(m_pSwitcherPopper);
        if (const std::shared_ptr<CFont> font = ChatFont(pointers, kChatPackFont))
        {
            m_pPackLabel = new CTextObject(CVec2(0.0f, -5.0f), font, StringHelper::Format("Pack %i", 1));
            m_pPackLabel->SetScale(0.9f, 0.9f);
            m_pPackLabel->SetParent(m_pSwitcherPopper);
        }
        for (const auto& [name, x] : {std::pair<const char*, float>{"Set_Prev", -30.0f}, {"Set_Next", 30.0f}})
        {
            auto* arrow =
                new CSpriteButton(input, name, CVec2(x, 0.0f), ChatFrame(pointers, "chat_switch_arrow"), true);
            if (x > 0.0f)
                arrow->SetScale(-1.0f, 1.0f);
            arrow->SetParent(m_pSwitcherPopper);
            arrow->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
            AddButton(arrow);
            m_SwitchButtons.push_back(arrow);
        }
    }

    // 5. The pack's messages.
    PopulateChoices();
}

CCannedChatChoices::~CCannedChatChoices()
{
    // The buttons are nodes below the poppers; the delegate only forgets them.
    for (CBaseButton* button : std::vector<CBaseButton*>(GetButtons()))
        RemoveButton(button);
    DeleteChildren();
}

int64_t CCannedChatChoices::GetPackIndex() const
{
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr || m_iPackPosition < 0 || static_cast<size_t>(m_iPackPosition) >= profile->ChatPacks.size())
        return -1;
    return profile->ChatPacks[static_cast<size_t>(m_iPackPosition)];
}

void CCannedChatChoices::ClearMessageButtons()
{
    for (CBaseButton* button : m_MessageButtons)
    {
        RemoveButton(button);
        if (auto* node = dynamic_cast<CBasePositionableObject*>(button))
        {
            m_pChoicesPopper->RemoveChild(node);
            // A node does not free its children: a face's picture and a bubble's phrase go too.
            node->DeleteChildren();
            delete node;
        }
    }
    m_MessageButtons.clear();
}

void CCannedChatChoices::PopulateChoices()
{
    // 1. The pack on show.
    CCannedChatDataList* packs = m_pGamePointers != nullptr ? m_pGamePointers->m_pCannedChatDataList : nullptr;
    const int64_t packIndex = GetPackIndex();
    const SChatPackInfo* pack =
        packs != nullptr && packIndex >= 0 ? packs->GetInfo(static_cast<unsigned>(packIndex)) : nullptr;
    // 2. The old buttons go either way.
    ClearMessageButtons();
    if (pack == nullptr)
    {
        BR_ASSERT(false, "Can't find chat pack");
        return;
    }

    // 3.-5. The first five phrases and five faces offered here, each in the next slot of its kind.
    CInput* input = m_pGamePointers->m_pInput;
    const std::shared_ptr<CFont> font = ChatFont(m_pGamePointers, kPhraseFont);
    size_t texts = 0;
    size_t faces = 0;
    for (const SChatMessageInfo& message : pack->m_vMessages)
    {
        if ((message.m_uiLocations & m_eLocation) == 0)
            continue;
        const bool face = message.m_uiType == SChatMessageInfo::kTypeFace;
        size_t& counter = face ? faces : texts;
        if (counter >= kChatSlotsPerKind)
            continue;
        const std::string name = StringHelper::Format("Message_%u", message.m_uiMessageIndex);
        CBaseButton* button = nullptr;
        CSprite* node = nullptr;
        if (face)
        {
            const SChatFaceSlot& slot = kChatFaceSlots[counter];
            auto* circle =
                new CSpriteButton(input, name, slot.position, ChatFrame(m_pGamePointers, "chat_bubble_circle"), true);
            circle->SetScale(0.5f, 0.5f);
            circle->SetAngle(slot.angle);
            // The face is turned back so that it stays upright in its turned circle.
            if (CCompoundSprite* picture =
                    CCannedChatArt::MakeLayout(m_pGamePointers, message.m_sData, slot.faceOffset.x, slot.faceOffset.y))
            {
                picture->SetAngle(-slot.angle);
                picture->SetParent(circle);
            }
            button = circle;
            node = circle;
        }
        else
        {
            const SChatTextSlot& slot = kChatTextSlots[counter];
            auto* bubble = new CCompoundSpriteButton(input, name, slot.position,
                                                     CCannedChatArt::Layout(m_pGamePointers, slot.bubble), true);
            // A mirrored slot turns the bubble upside down; its phrase is turned back to read upright.
            bubble->SetScale(0.7f, slot.mirrored ? -0.7f : 0.7f);
            if (font != nullptr)
            {
                auto* phrase = new CTextObject(CVec2(-2.0f, -2.0f), font, message.m_sData);
                phrase->SetColour(CRGBA(0, 0, 0, 255), 0);
                phrase->SetScale(0.9f / 0.7f, slot.mirrored ? -0.9f / 0.7f : 0.9f / 0.7f);
                // One line: the fan's bubbles stand too close for two.
                phrase->ScaleToFit(CCannedChatArt::kPhraseRoom, 0.0f);
                phrase->SetParent(bubble);
            }
            button = bubble;
            node = bubble;
        }
        ++counter;
        node->SetParent(m_pChoicesPopper);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        AddButton(button);
        m_MessageButtons.push_back(button);
    }
}

bool CCannedChatChoices::IsOpen() const
{
    return m_pChoicesPopper->GetPoppingState() != POPPED_OUT;
}

bool CCannedChatChoices::Close()
{
    const ePoppingState state = m_pChoicesPopper->GetPoppingState();
    if (state != POPPING_IN && state != POPPED_IN)
        return false;
    m_pChoicesPopper->PopOut();
    if (m_pSwitcherPopper != nullptr)
        m_pSwitcherPopper->PopOut();
    Dim(false);
    m_fAutoCloseTimer = -1.0f;
    return true;
}

void CCannedChatChoices::Dim(bool dim)
{
    // The backdrop darkens to half at once; the fan's own pop is the movement the eye follows.
    if (m_pBackdrop != nullptr)
        m_pBackdrop->SetAlphaf(dim ? 0.5f : 0.0f, COLOURED_CORNER_ALL);
}

void CCannedChatChoices::SetEnabled(bool enabled)
{
    if (enabled == m_bEnabled)
        return;
    m_bEnabled = enabled;
    if (enabled)
    {
        m_pIconPopper->PopIn();
    }
    else
    {
        m_pIconPopper->PopOut();
        Close();
    }
    m_fAutoCloseTimer = -1.0f;
    m_fIconTimer = -1.0f;
}

void CCannedChatChoices::Input(const SGameTime& time)
{
    if (m_bEnabled)
        InputAll(time);
}

void CCannedChatChoices::Process(const SGameTime& time)
{
    CBasePositionableObject::Process(time);
    if (m_fAutoCloseTimer > 0.0f)
    {
        m_fAutoCloseTimer -= time.fDeltaTime;
        if (m_fAutoCloseTimer <= 0.0f)
            Close();
    }
    if (m_fIconTimer > 0.0f)
    {
        m_fIconTimer -= time.fDeltaTime;
        if (m_fIconTimer <= 0.0f)
            m_pIconPopper->PopIn();
    }
}

void CCannedChatChoices::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    CInput* input = m_pGamePointers != nullptr ? m_pGamePointers->m_pInput : nullptr;

    // 1. The icon opens or closes the fan, only while it stands fully shown.
    if (name == "CannedChat_Selection")
    {
        if (m_pIconPopper->GetPoppingState() == POPPED_IN)
        {
            const ePoppingState fan = m_pChoicesPopper->GetPoppingState();
            if (fan == POPPED_IN)
            {
                Close();
            }
            else if (fan == POPPED_OUT)
            {
                m_pChoicesPopper->PopIn();
                if (m_pSwitcherPopper != nullptr)
                    m_pSwitcherPopper->PopIn();
                Dim(true);
                m_fAutoCloseTimer = kChatAutoCloseTime;
            }
        }
    }
    // 2. The rest only while the fan stands fully shown.
    else if (m_pChoicesPopper->GetPoppingState() == POPPED_IN)
    {
        if (name.find("Message_") != std::string::npos)
        {
            // 3. A pick.
            const auto messageIndex =
                static_cast<uint32_t>(std::strtoul(name.c_str() + name.find('_') + 1, nullptr, 10));
            const auto packIndex = static_cast<uint32_t>(std::max<int64_t>(GetPackIndex(), 0));
            CEventManager::SendEvent(m_pGamePointers->m_pEventManager,
                                     std::make_unique<CCannedChatMessageEvent>(packIndex, messageIndex));
            if (CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
                profile != nullptr && profile->CannedChatEmoteUse < kChatMaxEmoteUse)
                ++profile->CannedChatEmoteUse;
            REZodedudadData data("chatMessage");
            data.AddPair("pack_index", static_cast<unsigned long long>(packIndex));
            data.AddPair("message_index", static_cast<unsigned long long>(messageIndex));
            CScreenManager* screens = m_pGamePointers->m_pScreenManager;
            const bool inMatch = screens != nullptr && screens->GetScreenRecursive("GameScreen") != nullptr;
            data.AddPair("during_match", inMatch ? 1 : 0);
            REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, kChatDestinations);
            Close();
            m_pIconPopper->PopOut();
            m_fIconTimer = kChatIconAwayTime;
        }
        else if (name.find("Set_") != std::string::npos)
        {
            // 4. Another pack.
            const CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
            const int count = profile != nullptr ? static_cast<int>(profile->ChatPacks.size()) : 0;
            if (count > 0)
            {
                const int step = name == "Set_Prev" ? -1 : 1;
                m_iPackPosition = ((m_iPackPosition + step) % count + count) % count;
                if (m_pPackLabel != nullptr)
                    m_pPackLabel->SetText(StringHelper::Format("Pack %i", m_iPackPosition + 1));
                PopulateChoices();
                m_pChoicesPopper->SetPoppingState(POPPED_OUT);
                m_pChoicesPopper->PopIn();
                m_fAutoCloseTimer = kChatAutoCloseTime;
            }
        }
    }

    // 5. The press reaches nothing else.
    if (input != nullptr)
        input->ResetInput();
}
