#include "Game/Objects/UserInterface/QuibSpawnQueue.h"

#include <algorithm>
#include <memory>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/QuibQueueButton.h"
#include "Game/Objects/Waves/QuibWave.h"

namespace
{
// The quibs a card's send section sends.
uint32_t CardQuibCount(const SBattleCardInfo& card)
{
    return card.m_Send ? card.m_Send->quantity : 0u;
}

std::string CardSpriteName(const SBattleCardInfo& card)
{
    // The queue's mini card is the card's own frame; a card without a sprite keeps its id.
    return card.m_sCardSprite.empty() ? card.m_sName : card.m_sCardSprite;
}
} // namespace

QuibSpawnQueue::CardSpawnItem::CardSpawnItem(uint32_t waveId, const CQuibWave* wave, CTextObject& countText)
    : m_uWaveId(waveId), m_pWave(wave), m_CountText(countText)
{
}

QuibSpawnQueue::CardSpawnItem::~CardSpawnItem() = default;

void QuibSpawnQueue::CardSpawnItem::Process(const SGameTime& /*time*/)
{
    if (!m_pWave)
        return;
    const std::string text = StringHelper::Format("%u", m_pWave->GetRemaining());
    if (text != m_CountText.GetText())
        m_CountText.SetText(text);
}

void QuibSpawnQueue::CardSpawnItem::Update(const CQuibWave& wave)
{
    m_pWave = &wave;
    m_uWaveId = wave.GetId();
}

QuibSpawnQueue::QuibSpawnQueue(CGameSystemPointers& pointers, CGame& game) : m_pPointers(&pointers)
{
    if (CTextureManager* textures = pointers.m_pTextureManager)
    {
        m_pBoxFrame = textures->GetSpriteInfoPtr("in_game_hud", "tower_thumbs_box");
        m_pRedBoxFrame = textures->GetSpriteInfoPtr("in_game_hud", "tower_thumbs_box_red");
    }
    CGameSystemPointers* gamePointers = game.GetGameSystemPointers();
    Subscribe(gamePointers ? gamePointers->m_pEventManager : nullptr);
}

QuibSpawnQueue::~QuibSpawnQueue()
{
    m_CardItems.clear();
    DeleteChildren();
}

void QuibSpawnQueue::HandleEvent(CQuibWaveQueueChanged* event, bool& /*handled*/)
{
    std::vector<const CQuibWave*> waves;
    if (event->m_pQueue)
    {
        for (const std::unique_ptr<CQuibWave>& wave : *event->m_pQueue)
        {
            if (wave)
                waves.push_back(wave.get());
        }
    }
    const CGameRules* rules = m_pPointers->m_pGameRules;
    if (rules && rules->GetInfo().UseCards)
        AddQuibCards(waves);
    else
        AddQuibWaveButtons(waves);
}

void QuibSpawnQueue::AddQuibCards(const std::vector<const CQuibWave*>& waves)
{
    // 1. Nothing queued: nothing shown.
    if (waves.empty())
    {
        m_CardItems.clear();
        DeleteChildren();
        return;
    }

    // 2. Items whose wave left the queue go.
    for (auto it = m_CardItems.begin(); it != m_CardItems.end();)
    {
        CardSpawnItem* item = *it;
        const bool queued = std::any_of(waves.begin(), waves.end(),
                                        [item](const CQuibWave* wave) { return wave->GetId() == item->GetWaveId(); });
        if (queued)
        {
            ++it;
            continue;
        }
        item->DeleteChildren();
        delete item;
        it = m_CardItems.erase(it);
    }

    // 3. Known waves update their item, new card waves get one, up to the most cards shown.
    for (const CQuibWave* wave : waves)
    {
        if (m_CardItems.size() >= kMaxCards)
            break;
        auto known = std::find_if(m_CardItems.begin(), m_CardItems.end(),
                                  [wave](const CardSpawnItem* item) { return item->GetWaveId() == wave->GetId(); });
        if (known != m_CardItems.end())
        {
            (*known)->Update(*wave);
            continue;
        }
        const SBattleCardInfo* card = wave->GetCard();
        if (!card)
            continue;

        // 4. The item: a mini card that grows in, with the count in its corner.
        std::shared_ptr<CFont> font =
            m_pPointers->m_pFontManager ? m_pPointers->m_pFontManager->GetFont("vudadure_20_black_stroke") : nullptr;
        auto* countText = new CTextObject(CVec2(0.0f, 0.0f), font, StringHelper::Format("%u", CardQuibCount(*card)));
        auto* item = new CardSpawnItem(wave->GetId(), wave, *countText);
        item->SetParent(this);

        auto* popper =
            new CPoppingObject(m_pPointers->m_pTransitions, POPPED_OUT, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, 0.2f);
        popper->m_fDefaultDelay = 0.1f;
        popper->SetParent(item);
        popper->PopIn(0.1f);

        const bool power = card->m_Sections[eBattleCardType_Power] != nullptr;
        const std::string file = StringHelper::Format(power ? "mini_full_power_card_%s.json" : "mini_full_card_%s.json",
                                                      CardSpriteName(*card).c_str());
        SCompoundSprite* definition =
            m_pPointers->m_pTextureManager
                ? m_pPointers->m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Battle Cards/", file, true)
                : nullptr;
        auto* miniCard = new CCompoundSprite(CVec2(0.0f, 0.0f), definition, nullptr);
        countText->SetXY(miniCard->GetHalfSize().x * miniCard->GetScale().x - 2.0f,
                         miniCard->GetHalfSize().y * miniCard->GetScale().y - 4.0f);
        countText->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
        countText->SetParent(miniCard);
        miniCard->SetParent(popper);
        m_CardItems.push_back(item);
    }

    // 5. Re-attached last to first, so the first card is drawn over the others, top to bottom.
    for (size_t i = m_CardItems.size(); i-- > 0;)
    {
        CardSpawnItem* item = m_CardItems[i];
        item->SetParent(nullptr);
        item->SetParent(this);
        item->SetXY(0.0f, kCardSpacing * static_cast<float>(i));
    }
}

void QuibSpawnQueue::AddQuibWaveButtons(const std::vector<const CQuibWave*>& waves)
{
    // 1. The waves as the buttons need them.
    struct SWaveCopy
    {
        uint32_t id;
        uint32_t count;
    };
    std::vector<SWaveCopy> copies;
    for (const CQuibWave* wave : waves)
        copies.push_back({wave->GetId(), wave->GetRemaining()});

    // 2. A wave keeps the count its first button showed.
    const CGameRules* rules = m_pPointers->m_pGameRules;
    if (!(rules && rules->GetInfo().UseCards))
    {
        for (const CBasePositionableObject& child : GetChildren())
        {
            const auto* button = dynamic_cast<const CQuibQueueButton*>(&child);
            if (!button)
                continue;
            for (SWaveCopy& copy : copies)
            {
                if (copy.id == button->GetWaveId())
                    copy.count = button->GetQuibCount();
            }
        }
    }

    // 3. and 4. Rebuilt, the wave spawning now in the red box.
    m_CardItems.clear();
    DeleteChildren();
    std::shared_ptr<CFont> font =
        m_pPointers->m_pFontManager ? m_pPointers->m_pFontManager->GetFont("vudadure_22_black_stroke") : nullptr;
    for (size_t i = 0; i < copies.size() && i < kMaxButtons; ++i)
    {
        auto* button = new CQuibQueueButton(m_pPointers->m_pInput, "QuibWave", copies[i].id, copies[i].count,
                                            i == 0 ? m_pRedBoxFrame : m_pBoxFrame, m_pPointers->m_pTextureManager,
                                            m_pPointers->m_pQuibFactory, font);
        button->SetXY(0.0f, kButtonSpacing * static_cast<float>(i));
        button->SetParent(this);
    }
}

CVec2 QuibSpawnQueue::GetNewestItemXYConcat() const
{
    if (m_CardItems.empty())
        return GetXYConcat();
    return m_CardItems.back()->GetXYConcat();
}
