#include "Game/Screens/Generic/Menu/LocalGameStart.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
const char* const kModeFileNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
// The starter loadout both sides of a tutorial game play with.
const char* const kTutorialTowers[] = {"RodoDiridi", "TackTower", "BombTower"};
const char* const kTutorialPowers[] = {"TrackPower_RedHotSpikes", "TowerPower_Boost", "QuibPower_Boost"};
const char* const kTutorialOpponentName = "Brannock";
const char* const kWinLossFont = "vudadure_30_yellow_grey_stroke";
} // namespace

SGameScreenPacket* make_local_game_packet(CGameSystemPointers& pointers, const RoomInfo& room)
{
    // 1. The room's mode and place.
    auto* packet = new SGameScreenPacket();
    const int32_t mode = room.gameMode >= 0 && room.gameMode < GM_None ? room.gameMode : GM_Assault;
    packet->gameMode = static_cast<eGameModes>(mode);
    packet->gameDifficulty = GD_Medium;
    packet->roomIndex = room.index;
    packet->roomName = room.name;

    // 2. The mode files every match layers.
    packet->gameModeNames.push_back("Default/Default.mode");
    packet->gameModeNames.push_back("Difficulty/Medium.mode");
    packet->gameModeNames.push_back(std::string("Modes/") + kModeFileNames[mode] + ".mode");

    // 3. One file per rule of the room's rule set.
    CRuleSetDataList* ruleSets = pointers.m_pRuleSetDataList;
    const SRuleSetInfo* rules = ruleSets ? ruleSets->GetInfo(room.ruleSet, false) : nullptr;
    if (!rules)
    {
        LOG_ERROR("Rule set could not be found ... just using default!");
        rules = ruleSets ? ruleSets->GetDefaultRules() : nullptr;
    }
    if (rules)
    {
        for (const std::string& rule : rules->RuleNames)
        {
            if (!rule.empty())
                packet->gameModeNames.push_back(StringHelper::Format("Modes/%s.mode", rule.c_str()));
        }
    }
    // Then the modes live events added to the room.
    for (const std::string& rule : room.eventRules)
    {
        if (!rule.empty())
            packet->gameModeNames.push_back(StringHelper::Format("Modes/%s.mode", rule.c_str()));
    }

    // 4. The room's own extra rules, which the match builds its rules from when there are any.
    packet->additionalRules = room.additionalRules;

    // 5. The park, offline and private.
    packet->mapName = "park";
    packet->playerIndex = 0;
    packet->networked = false;
    packet->synchronisedRounds = true;
    packet->privateMatch = true;
    packet->spyUsed = false;
    packet->lotteryTower = 0;

    // 6. and 7. Both sides with the starter loadout; the opponent is the tutorial's character.
    for (SPlayerPacket& player : packet->players)
    {
        player.towers.assign(std::begin(kTutorialTowers), std::end(kTutorialTowers));
        player.powers.assign(std::begin(kTutorialPowers), std::end(kTutorialPowers));
    }
    SPlayerPacket& opponent = packet->players[1];
    opponent.stats.Name = kTutorialOpponentName;
    opponent.stats.Wins = 86;
    opponent.stats.Losses = 0;
    opponent.stats.Battlescore = 860;
    opponent.decal = "brannock";
    return packet;
}

void start_local_game(CGameSystemPointers& pointers, const RoomInfo& room)
{
    CBaseScreen* root = pointers.m_pScreenManager;
    if (!root)
    {
        LOG_ERROR("The local game of room %s cannot start without the screens", room.name.c_str());
        return;
    }
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;

    // 8. The game screen behind the loading screen, which takes the record's screen and packet.
    STransitionScreenData data;
    CQuibsBaseScreen* game = GetScreenForParadigm("GameScreen", paradigm, &pointers);
    data.m_pNextScreen = game;
    data.m_pLoader = dynamic_cast<ITransitionLoader*>(game);
    data.m_pNextScreenData = make_local_game_packet(pointers, room);

    // 9. The loading screen over everything.
    CQuibsBaseScreen* transition = GetScreenForParadigm("TransitionScreen", paradigm, &pointers);
    if (!transition)
        return;
    LOG_WARNING("Starting the local match in room %s", room.name.c_str());
    root->LoadWithData(transition, data, -20.0f, {});
}

CBasePositionableObject* CreateWinLossDisplay(uint64_t wins, uint64_t losses, const std::string& icon,
                                              CGameSystemPointers* pointers)
{
    // 1. The node.
    auto* node = new CBasePositionableObject();

    // 2. The icon.
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    auto* sprite = new CSprite(CVec2(), textures ? textures->GetSpriteInfoPtr("lobby_screen", icon) : nullptr, false);
    sprite->SetScale(0.35f, 0.35f);
    sprite->SetParent(node);
    const float iconWidth = sprite->GetSize().x * sprite->GetScale().x;

    // 3. The wins at its left in green, the losses at its right in red.
    std::shared_ptr<CFont> font =
        pointers && pointers->m_pFontManager ? pointers->m_pFontManager->GetFont(kWinLossFont) : nullptr;
    auto addCount = [&](uint64_t value, float x, SPRITE_ALIGNMENT align, const CRGBA& colour)
    {
        auto* text = new CTextObject(font, StringHelper::Format("%llu", static_cast<unsigned long long>(value)));
        text->SetAlignmentXY(align, SPRITE_ALIGNMENT_CENTRE);
        text->SetXY(x, -4.0f);
        text->SetScale(0.7f, 0.7f);
        text->SetColour(colour, 0);
        text->SetParent(node);
    };
    addCount(wins, -2.0f - iconWidth, SPRITE_ALIGNMENT_RIGHT, g_UIGreenText);
    addCount(losses, iconWidth + 1.0f, SPRITE_ALIGNMENT_LEFT, g_UIRedText);
    return node;
}
