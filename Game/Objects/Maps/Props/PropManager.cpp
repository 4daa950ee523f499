#include "Game/Objects/Maps/Props/PropManager.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Game/Application/GameSystemPointers.h"

namespace
{
// A custom variable's floats, whether written as a float list or a single float.
const SCustomVariable* PropVariable(const CCompoundSprite* sprite, const char* name)
{
    if (sprite == nullptr || sprite->GetAnimationSystem() == nullptr)
        return nullptr;
    return sprite->GetAnimationSystem()->GetCustomVariable(name);
}

constexpr int32_t kPropUnsignedList = 5;
constexpr int32_t kPropFloatList = 6;
} // namespace

CPropManager::CPropManager() = default;

CPropManager::~CPropManager() = default;

bool CPropManager::Load(const std::string& folder, const std::string& fileName, const CVec2& position)
{
    // The layout.
    if (!LoadMap(folder, fileName, position))
        return false;

    // Its settings.
    ExtractPropInfo();
    ExtractAnimationSteps("AnimationRoundSteps", m_RoundSteps);
    ExtractAnimationSteps("AnimationStartRoundSteps", m_RoundStartSteps);
    ExtractScissorAnimation();

    // The round events drive the main animation.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
    {
        CObserver<CRoundEndedEvent>::Subscribe(m_pSystemPointers->m_pEventManager);
        CObserver<CRoundStartedEvent>::Subscribe(m_pSystemPointers->m_pEventManager);
        CObserver<CRoundSetEvent>::Subscribe(m_pSystemPointers->m_pEventManager);
    }
    return true;
}

bool CPropManager::LoadMap(const std::string& folder, const std::string& fileName, const CVec2& position)
{
    // The texture manager comes through the pointers.
    if (m_pSystemPointers == nullptr)
    {
        LOG_ERROR("No game system pointers");
        return false;
    }
    if (m_pSystemPointers->m_pTextureManager == nullptr)
        return false;

    // The definition. A layout that did not load gives none (the loader logged it), so a
    // missing props file fails the map instead of leaving it bare.
    SCompoundSprite* definition = m_pSystemPointers->m_pTextureManager->LoadCompound(folder, fileName, false);
    if (definition == nullptr)
        return false;

    // The sprite, with no event manager of its own.
    m_pSprite = std::make_unique<CCompoundSprite>(position, definition, nullptr);
    m_PartLayerBits.clear();

    // Every direct part is drawn in the first underlay pass unless the layout says otherwise;
    // nested layouts loop on their own. The main animation waits for the round events.
    for (CSprite* part : m_pSprite->GetParts())
    {
        m_PartLayerBits[part] = Layer_Underlay;
        RunCompoundLoopingAnimation_r(dynamic_cast<CCompoundSprite*>(part));
    }
    return true;
}

void CPropManager::RunCompoundLoopingAnimation_r(CCompoundSprite* part)
{
    if (part == nullptr)
        return;
    if (CAnimationSystem* animation = part->GetAnimationSystem())
    {
        // Not 0: a time of 0 would not show the first keyframe's pose.
        animation->SetTime(0.0001f, false);
        animation->PlayLooping(false);
    }
    for (CSprite* child : part->GetParts())
        RunCompoundLoopingAnimation_r(dynamic_cast<CCompoundSprite*>(child));
}

void CPropManager::ExtractPropInfo()
{
    // "Layers": pairs (part id, layer bits).
    if (const SCustomVariable* layers = PropVariable(m_pSprite.get(), "Layers"))
    {
        if (layers->valueType != kPropUnsignedList)
        {
            LOG_ERROR("Prop's layer variable is not uint array");
        }
        else
        {
            for (size_t i = 0; i + 1 < layers->uList.size(); i += 2)
            {
                if (CSprite* part = m_pSprite->GetSpriteByID(layers->uList[i]))
                    m_PartLayerBits[part] = layers->uList[i + 1];
            }
        }
    }

    // "Scale": exactly two floats.
    if (const SCustomVariable* scale = PropVariable(m_pSprite.get(), "Scale"))
    {
        if (scale->valueType != kPropFloatList)
            LOG_ERROR("Prop's Scale variable is not f32 array");
        else if (scale->fList.size() != 2)
            LOG_ERROR("Prop's Scale variable is not an f32 array of length 2");
        else
            m_pSprite->SetScale(scale->fList[0], scale->fList[1]);
    }
}

void CPropManager::ExtractAnimationSteps(const std::string& name, tRoundAnimationTimeVec& steps)
{
    const SCustomVariable* variable = PropVariable(m_pSprite.get(), name.c_str());
    if (variable == nullptr)
        return;
    if (variable->valueType != kPropFloatList)
    {
        LOG_ERROR("Prop's animation round time steps variable is not f32 array");
        return;
    }
    for (size_t i = 0; i + 1 < variable->fList.size(); i += 2)
        steps.emplace_back(variable->fList[i], variable->fList[i + 1]);
}

void CPropManager::ExtractScissorAnimation()
{
    const SCustomVariable* variable = PropVariable(m_pSprite.get(), "ScissorArea");
    if (variable == nullptr)
        return;
    if (variable->valueType != kPropFloatList)
    {
        LOG_ERROR("Prop's scissor animation variable is not f32 array");
        return;
    }
    for (size_t i = 0; i + 2 < variable->fList.size(); i += 3)
        m_ScissorKeys.emplace_back(variable->fList[i], std::make_pair(variable->fList[i + 1], variable->fList[i + 2]));
    std::stable_sort(m_ScissorKeys.begin(), m_ScissorKeys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

unsigned int CPropManager::GetPartLayerBits(const CSprite* part) const
{
    const auto found = m_PartLayerBits.find(part);
    return found != m_PartLayerBits.end() ? found->second : 0;
}

void CPropManager::Draw(unsigned int layers)
{
    // Nothing to draw.
    if (!m_pSprite)
        return;
    const bool scissored = (layers & Layer_ScissoredUnderlay) != 0;
    if (scissored && m_ScissorKeys.empty())
        return;

    // Transforms; 3. the clip.
    m_pSprite->UpdateTransform(false);
    if (CBasePositionableObject* root = m_pSprite->GetRoot())
        root->UpdateTransform(false);
    if (scissored)
        SetScissorArea();

    // The parts of this pass, in part order.
    for (CSprite* part : m_pSprite->GetParts())
    {
        if ((GetPartLayerBits(part) & layers) != 0)
            part->Draw(true);
    }

    // The end of the clip.
    if (scissored)
        CRenderSystem::EndScissor();
}

std::pair<float, float> CPropManager::CalculateScissorArea() const
{
    if (m_ScissorKeys.empty() || !m_pSprite)
        return {0.0f, 0.0f};
    const CAnimationSystem* animation = m_pSprite->GetAnimationSystem();
    const float time = animation != nullptr ? animation->GetTime() : 0.0f;
    const float x = m_pSprite->GetX();
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth.load());

    // The key values are offsets from the sprite's x, the props being centred on the screen.
    const auto key = std::find_if(m_ScissorKeys.begin(), m_ScissorKeys.end(),
                                  [time](const auto& entry) { return entry.first >= time; });
    float left = 0.0f;
    float right = 0.0f;
    if (key == m_ScissorKeys.end())
    {
        left = x + m_ScissorKeys.back().second.first;
        right = x + m_ScissorKeys.back().second.second;
    }
    else if (key == m_ScissorKeys.begin())
    {
        left = x + key->second.first;
        right = x + key->second.second;
    }
    else
    {
        const auto before = key - 1;
        const float span = key->first - before->first;
        const float alpha = span > 0.0f ? (time - before->first) / span : 1.0f;
        left = x + before->second.first + alpha * (key->second.first - before->second.first);
        right = x + before->second.second + alpha * (key->second.second - before->second.second);
    }
    return {std::clamp(left, 0.0f, width), std::clamp(right, 0.0f, width)};
}

void CPropManager::SetScissorArea()
{
    if (m_ScissorKeys.empty())
        return;
    const std::pair<float, float> area = CalculateScissorArea();
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    CRenderSystem::BeginScissor(area.first, 0.0f, area.second, height);
}

void CPropManager::Process(const SGameTime& time)
{
    if (m_pSprite)
        m_pSprite->Process(time);
}

void CPropManager::PlayRoundStep(const tRoundAnimationTimeVec& steps, int round)
{
    if (steps.empty() || !m_pSprite || m_pSprite->GetAnimationSystem() == nullptr)
        return;
    const int count = static_cast<int>(steps.size());
    const auto& step = steps[static_cast<size_t>(((round % count) + count) % count)];
    m_pSprite->GetAnimationSystem()->SetTime(step.first, false);
    m_pSprite->GetAnimationSystem()->PlayTill(step.second);
}

void CPropManager::HandleEvent(CRoundEndedEvent* event, bool& /*handled*/)
{
    PlayRoundStep(m_RoundSteps, event->m_Round);
}

void CPropManager::HandleEvent(CRoundStartedEvent* event, bool& /*handled*/)
{
    PlayRoundStep(m_RoundStartSteps, event->m_Round);
}

// The pose that the end of that round left, without playing.
void CPropManager::HandleEvent(CRoundSetEvent* event, bool& /*handled*/)
{
    if (m_RoundSteps.empty() || !m_pSprite || m_pSprite->GetAnimationSystem() == nullptr)
        return;
    const int count = static_cast<int>(m_RoundSteps.size());
    const auto& step = m_RoundSteps[static_cast<size_t>(((event->m_Round % count) + count) % count)];
    m_pSprite->GetAnimationSystem()->SetTime(step.second, false);
}
