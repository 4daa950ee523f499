#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessagePubSub.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleCall.h"

class CGameSystemPointers;
struct BRError;
struct SGameTime;
struct SGiftData;

// Delivers the gifts the services post to the player's "inbox" channel: reads the channel at most
// once a poll period while the session is open, turns each reward of each gift message into a
// gift record stamped with its digest, and appends it to the profile's gift list. Only messages
// from the services' own account count. Main thread only.
class CGiftingManager
{
public:
    // What the manager needs of the online services and the profile. The defaults reach the real
    // ones through the pointer bag; tests replace them.
    struct SLink
    {
        std::function<bool()> isSessionOpen;
        std::function<bool()> isReachable;
        std::function<int64_t()> timeMS;
        std::function<void(BRMessagePubsubUserRead&, BRModuleCallback<BRResponsePubsubUserRead>)> read;
        // The profile's read stamps by channel and its gift list; null when there is no profile.
        std::function<std::map<std::string, uint64_t>*()> stamps;
        std::function<std::vector<SGiftData>*()> gifts;
        std::function<void()> saveProfile;
    };

    // A read that has not answered after this long is given up; its late reply is dropped.
    static constexpr int64_t kReadDeadlineSeconds = 120;
    static constexpr const char* kChannel = "inbox";

    CGiftingManager();
    virtual ~CGiftingManager();
    CGiftingManager(const CGiftingManager&) = delete;
    CGiftingManager& operator=(const CGiftingManager&) = delete;

    // --- Per frame ---
    // Starts a channel read when one is due.
    void Process(const SGameTime& time);

    // --- Commands ---
    // Gives the profile its first inbox read stamp, the service's time now, so that only gifts
    // sent after the first login arrive; a profile that has one keeps it.
    void SetStartingTimestamp();
    // The completion of a channel read.
    void ReadFinishedGiftChannel(const BRError* error, BRResponsePubsubUserRead reply);
    // Turns one gift message into gift records, one per reward entry.
    void HandleGift(const BRResponsePubSubUserReadMessageType2& gift, uint64_t createdAt);

    // --- Queries ---
    // The gift's digest: MD5 of its canonical JSON text without the identifier, between the two
    // digest words.
    static std::string GetGiftHash(const SGiftData& gift);
    bool IsReadInFlight() const { return m_bBusy; }

    // Replaces the services and profile the manager uses.
    void SetLink(SLink link) { m_link = std::move(link); }

    CGameSystemPointers* m_pGamePointers = nullptr;
    int64_t m_iLastPollTime = 0; // wall-clock seconds
    bool m_bBusy = false;
    int64_t m_iPollInterval = 300; // seconds

private:
    SLink DefaultLink();

    SLink m_link;
    int64_t m_iReadStartTime = 0; // wall-clock seconds
    uint64_t m_iReadSerial = 0;   // the read whose reply is awaited
    // Expires with the manager, so a reply after it is gone is dropped.
    std::shared_ptr<int> m_pToken = std::make_shared<int>(0);
};
