#include "Game/Screens/Generic/Menu/MainMenuGifts.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Objects/Gifts/GiftData.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace
{
// A metadata value of the wanted kind, or the fallback.
int IntOr(const JSONObject& metadata, const char* key, int fallback)
{
    const auto it = metadata.find(key);
    return it != metadata.end() && it->second.is_number_integer() ? it->second.get<int>() : fallback;
}

std::string TextOr(const JSONObject& metadata, const char* key)
{
    const auto it = metadata.find(key);
    return it != metadata.end() && it->second.is_string() ? it->second.get<std::string>() : std::string();
}
} // namespace

void CMainMenuGifts::ProcessInbox(bool popupsOpen)
{
    CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    if (profile->BRGifts.empty())
    {
        // Every gift taken: the emptied inbox reaches the cloud with the next buffered upload.
        if (s_bGiftPopupSent)
        {
            profile->SetUploadMethod(eUpload_Buffered);
            profile->Save(m_pPointers->m_pFileIO, nullptr);
            s_bGiftPopupSent = false;
        }
        return;
    }
    if (popupsOpen || !m_pPointers->m_pEventManager)
        return;
    s_bGiftPopupSent = true;
    CEventManager::SendEvent(m_pPointers->m_pEventManager,
                             std::make_unique<COpenMenuPopupEvent>("GiftScreen", -10, nullptr, true, true));
}

void CMainMenuGifts::ProcessEventGifts(uint64_t nowMs)
{
    if (m_bEventGiftsChecked)
        return;
    const BRSKUSettings* settings = BRSKUSettings::GetInstance();
    if (!settings || !settings->HasCompleted())
        return;
    CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;

    // A new player's starting medallions, from the server settings; tried again by the next menu
    // while the settings give none.
    const bool starting = profile->RequiresStartingMedallions;
    bool granted = false;
    if (starting)
    {
        const nlohmann::json block = settings->GetData("settings", true);
        const auto value = block.is_object() ? block.find("starting_medallions") : block.end();
        // A positive integer, whichever of the JSON integer kinds it was read as.
        const uint64_t medallions = block.is_object() && value != block.end() && value->is_number_integer() &&
                                            (value->is_number_unsigned() || value->get<int64_t>() > 0)
                                        ? value->get<uint64_t>()
                                        : 0u;
        if (medallions > 0)
        {
            profile->AddMedallions(medallions, "medallions from event (starting medallions)", false);
            profile->RequiresStartingMedallions = false;
            granted = true;
        }
    }

    // The live event's gift, once per event: a new player's starting medallions stand in for it.
    CSpecialEvents* events = CSpecialEvents::Get();
    const char* type = CVornixSpecialEvents::GIFT_MEDALLIONS;
    bool saved = false;
    if (events && events->IsSpecialEventActive(type, nowMs))
    {
        const CSpecialEvents::SpecialEvent* event = events->FindActiveSpecialEvent(type, nowMs);
        BR_ASSERT(event != nullptr, "NO EVENT FOUND!");
        if (event && !profile->HasReceivedEventGift(event->id))
        {
            if (!starting)
            {
                SGiftData gift;
                gift.SetNumMedallions(IntOr(event->metadata, "noOfMedallions", 0));
                gift.SetTitle(TextOr(event->metadata, "titleStr"));
                gift.SetMessage(TextOr(event->metadata, "messageStr"));
                gift.SetId(CGiftingManager::GetGiftHash(gift));
                profile->AddBRGift(gift);
            }
            profile->SetReceivedEventGift(event->id, true);
            profile->Save(m_pPointers->m_pFileIO, nullptr);
            saved = true;
        }
    }
    if (granted && !saved)
        profile->Save(m_pPointers->m_pFileIO, nullptr);
    m_bEventGiftsChecked = true;
}
