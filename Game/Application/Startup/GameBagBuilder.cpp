#include "Game/Application/Startup/GameBagBuilder.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/AdServer/AdManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/BRMassUserLookup.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Game/Data/BankData.h"
#include "Game/Data/TrackList.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/CannedChatDataList.h"
#include "Game/Factories/LabFactory.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/UpgradeFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/GameContext.h"
#include "Game/GameHooks.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Managers/HintsManager.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileTowerNames.h"
#include "Game/Objects/Replays/ReplayManager.h"
#include "Game/Objects/Tournaments/TournamentSearch.h"
#include "Game/Objects/Tournaments/TournamentService.h"

namespace
{
constexpr char kProjectileSkinFolder[] = "Assets/JSON/ProjectileSkinDefinitions/";
constexpr char kTowerSkinFolder[] = "Assets/JSON/TowerSkinDefinitions/";
constexpr char kProfileSkinFolder[] = "Assets/JSON/ProfileSkinDefinitions/";
constexpr char kChatPackFolder[] = "Assets/JSON/ChatPacks/";

// Every power definition the content lists, read once at start: menus, the lobby and both sides
// of a match look them up by type. A pack without the list leaves them to be read on demand.
void LoadPowerDefinitions(CGameSystemPointers& bag)
{
    CPowerFactory* powers = bag.m_pPowerFactory;
    if (powers == nullptr || bag.m_pFileIO == nullptr)
        return;
    const std::string list = powers->m_Path + "CacheList.json";
    if (!bag.m_pFileIO->FileExists(list, bag.m_pFileIO->m_assetPolicy))
    {
        LOG_WARNING("%s is missing: power definitions are read when first asked for", list.c_str());
        return;
    }
    try
    {
        powers->RebuildCache();
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s: %s", list.c_str(), error.what());
    }
}
} // namespace

CGameBagBuilder::CGameBagBuilder(const CGameContext& context, const SLoadedObjects& objects)
    : m_context(context), m_objects(objects)
{
}

CGameBagBuilder::~CGameBagBuilder() = default;

void CGameBagBuilder::MakeObjects()
{
    CGameSystemPointers::SGameObjects& objects = m_Objects;
    objects.pPlayerProfile = std::make_unique<CPlayerProfileV1>();
    m_objects.adManager = std::make_unique<C_AdManager>(&m_context.App(), m_context.Engine().m_pEventManager);
    objects.pAdManager = m_objects.adManager.get();
    objects.pQuibManager = std::make_unique<CQuibManager>();
    objects.pWeaponTaskManager = std::make_unique<CWeaponTaskManager>();
    objects.pTowerManager = std::make_unique<CTowerManager>();
    objects.pRoundManager = std::make_unique<CRoundManager>();
    objects.pPathManager = std::make_unique<CPathManager>();
    objects.pAircraftManager = std::make_unique<CAircraftManager>();
    objects.pManualWeaponManager = std::make_unique<CManualWeaponManager>();
    objects.pTowerFactory = std::make_unique<CTowerFactory>(nullptr);
    objects.pWeaponFactory = std::make_unique<CWeaponFactory>(nullptr);
    objects.pQuibFactory = std::make_unique<CQuibFactory>(nullptr);
    objects.pQuibSetFactory = std::make_unique<CQuibSetFactory>();
    objects.pPowerFactory = std::make_unique<CPowerFactory>(nullptr);
    objects.pRoundFactory = std::make_unique<CRoundFactory>();
    objects.pUpgradeFactory = std::make_unique<CUpgradeFactory>();
    objects.pLabFactory = std::make_unique<CLabFactory>();
    objects.pRoomDataList = std::make_unique<CRoomDataList>();
    objects.pRuleSetDataList = std::make_unique<CRuleSetDataList>();
    m_objects.massUserLookup = std::make_unique<BRMassUserLookup>();
    objects.pMassUserLookup = m_objects.massUserLookup.get();
    m_objects.giftingManager = std::make_unique<CGiftingManager>();
    objects.pGiftingManager = m_objects.giftingManager.get();
    objects.pPremiumItemsManager = std::make_unique<CPremiumItemsManager>();
    objects.pConnectionInfoTracker = std::make_unique<CConnectionInfoTracker>();
    objects.pDisconnectHelper = std::make_unique<CDisconnectHelper>();
    objects.pChatSystemManager = std::make_unique<CChatSystemManager>(m_context.Engine().m_pEventManager);
    objects.pReplayManager = std::make_unique<Replays::CReplayManager>(m_context.Engine().m_pFileIO);
    objects.pTournamentSearch = std::make_unique<CTournamentSearch>();
}

void CGameBagBuilder::MakeBag()
{
    m_objects.bag = std::make_unique<CGameSystemPointers>(m_context.Engine(), std::move(m_Objects));
    CGameSystemPointers* bag = m_objects.bag.get();
    // The application's bag deletes the event manager, after everything it holds is gone.
    bag->Own(bag->m_OwnedEventManager, m_context.Hooks().TakeEventManager());
}

void CGameBagBuilder::AddLaterLists()
{
    CGameSystemPointers* bag = m_objects.bag.get();
    bag->Own(bag->m_OwnedBankData, std::make_unique<CBankData>(false));
    bag->Own(bag->m_OwnedBankDataAlt, std::make_unique<CBankData>(true));
    for (auto& list : bag->m_OwnedWeeklyAwards)
        bag->Own(list, std::make_unique<CWeeklyAwardsDataList>());
    bag->Own(bag->m_OwnedTournamentService, std::make_unique<Tournament::CService>(bag));
    bag->Own(bag->m_OwnedBattleCardDataList, std::make_unique<CBattleCardDataList>(bag));
}

void CGameBagBuilder::LoadSkins()
{
    CGameSystemPointers* bag = m_objects.bag.get();
    bag->Own(bag->m_OwnedProjectileSkins, std::make_unique<CProjectileSkinDataList>());
    bag->m_pProjectileSkins->BuildFromFolderData(kProjectileSkinFolder, bag);
    bag->Own(bag->m_OwnedTowerSkins, std::make_unique<CProjectileSkinDataList>());
    bag->m_pTowerSkins->BuildFromFolderData(kTowerSkinFolder, bag);
    bag->Own(bag->m_OwnedProfileSkins, std::make_unique<CProfileSkinDataList>());
    bag->m_pProfileSkins->BuildFromFolderData(kProfileSkinFolder, bag);
}

void CGameBagBuilder::LoadTrackListAndHints()
{
    CGameSystemPointers* bag = m_objects.bag.get();
    bag->Own(bag->m_OwnedTrackList, std::make_unique<CTrackList>());
    bag->m_pTrackList->ParseTracklistFile(m_context.Engine().m_pFileIO);
    CHintsManager::Instance()->SetGamePointers(bag);
    try
    {
        CHintsManager::Instance()->BuildCache();
    }
    catch (const std::runtime_error& error)
    {
        // A broken hints file leaves the tips read so far; the game goes on without the rest.
        LOG_ERROR("Assets/JSON/hints.json: %s", error.what());
    }
}

void CGameBagBuilder::LoadCannedChat()
{
    CGameSystemPointers* bag = m_objects.bag.get();
    auto cannedChat = std::make_unique<CCannedChatDataList>();
    cannedChat->BuildFromFolderData(kChatPackFolder, bag);
    bag->Own(bag->m_OwnedCannedChatDataList, std::move(cannedChat));
}

void CGameBagBuilder::AddEventsPanelManager()
{
    CGameSystemPointers* bag = m_objects.bag.get();
    auto panels = std::make_unique<BREventsPanelManager>(*bag);
    panels->AddSupportedTextureSize(TEXTURE_SIZE_ULTRA, TEXTURE_SIZE_HIGH);
    panels->AddSupportedTextureSize(TEXTURE_SIZE_TABLET, TEXTURE_SIZE_HIGH);
    panels->AddSupportedTextureSize(TEXTURE_SIZE_HIGH, TEXTURE_SIZE_HIGH);
    panels->AddSupportedTextureSize(TEXTURE_SIZE_LOW, TEXTURE_SIZE_LOW);
    bag->Own(bag->m_OwnedEventsPanelManager, std::move(panels));
}

void CGameBagBuilder::LoadPlayerProfile()
{
    CGameSystemPointers* bag = m_objects.bag.get();
    bag->m_pPlayerProfile->SetSaveFileName("Profile.save");
    m_objects.profileTowerNames = std::make_unique<CProfileTowerNames>(bag->m_pTowerFactory);
    bag->m_pPlayerProfile->SetTowerNames(m_objects.profileTowerNames.get());
    bag->Load();
    LoadPowerDefinitions(*bag);
    // The live profile is read before anything can save over the player's file.
    m_context.Hooks().LoadLiveProfile();
}
