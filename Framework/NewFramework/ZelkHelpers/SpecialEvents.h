#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

class CBaseFileIO;

// The live events (sales, multipliers, limited-time rooms, news banners, seasons) that the server
// settings carry. The list rebuilds itself only when the delivered array changed and tells which
// event types changed. The last list constructed is the one Get answers.
//
// Times are milliseconds of the server's clock. Main thread only; no locks. Event pointers handed
// out stay valid until the next load that rebuilds the list.
class CSpecialEvents
{
public:
    // One event of the array. Derived kinds add fields read from the metadata, no operations.
    class SpecialEvent
    {
    public:
        virtual ~SpecialEvent();

        // An event has a banner when it names an icon.
        bool HasBanner() const { return !icon.empty(); }

        std::string type;
        uint64_t start = 0;
        uint64_t end = 0;
        std::string id;
        JSONArray rewards;
        JSONObject metadata;
        std::string frequency;
        std::string rewardType;
        std::string description;
        std::string icon;
        int32_t priority = 0;
        std::string targeturl; // read from inside the metadata
    };
    using EventList = std::vector<SpecialEvent*>;

    CSpecialEvents();
    virtual ~CSpecialEvents();
    CSpecialEvents(const CSpecialEvents&) = delete;
    CSpecialEvents& operator=(const CSpecialEvents&) = delete;

    // The list, or null when none exists.
    static CSpecialEvents* Get();

    // --- Loading ---
    // The MD5 (hex) of the value's canonical text, by which a delivery and each of its entries is
    // known again whatever the key order or spacing it came in.
    static std::string Digest(const JSONValue& value);
    // Loads the events array; answers the names of the types whose events were added, removed,
    // edited or reordered among themselves since the last load (empty when the array is the same,
    // in which case nothing is rebuilt). Unreadable entries are logged and skipped.
    std::set<std::string> LoadSpecialEventList(const JSONValue& value);
    // Builds one event from its object; the list owns what it answers. May throw the JSON
    // reader's exception, which skips the entry.
    virtual std::unique_ptr<SpecialEvent> CreateEventForType(const std::string& type, const JSONObject& object);

    // --- Queries (t in server milliseconds; windows include both ends) ---
    bool IsSpecialEventActive(const std::string& type, uint64_t t) const;
    // The earliest-starting event of the type whose window holds t.
    SpecialEvent* FindActiveSpecialEvent(const std::string& type, uint64_t t) const;
    SpecialEvent* FindActiveEventById(const std::string& id, uint64_t t) const;
    SpecialEvent* FindEventByIdTimeIndependent(const std::string& id) const;
    SpecialEvent* FindSpecialEventTimeIndependent(const std::string& type) const;
    // The earliest-starting event of the type that starts after t.
    SpecialEvent* FindNextFutureSpecialEvent(const std::string& type, uint64_t t) const;
    // Of the events of the type that ended before t, the one that started latest.
    SpecialEvent* FindMostRecentPastSpecialEvent(const std::string& type, uint64_t t) const;
    // Every event of the type whose window holds t, by start.
    EventList FindActiveSpecialEvents(const std::string& type, uint64_t t) const;
    // Every event of the type that started strictly before t, by start.
    EventList FindActiveAndPastSpecialEvents(const std::string& type, uint64_t t) const;
    EventList FindSpecialEvents(const std::string& type) const;
    EventList FindActiveSpecialEventsWithBanner(uint64_t t) const;
    // Every event with a banner that has not ended at t, started or not.
    EventList FindActiveAndFutureSpecialEventsWithBanner(uint64_t t) const;
    // The id of FindActiveSpecialEvent, or empty.
    std::string GetIdForActiveSpecialEvent(const std::string& type, uint64_t t) const;
    // The events, by start time.
    const std::vector<std::unique_ptr<SpecialEvent>>& GetEvents() const { return m_vEvents; }

    // --- Local copy ("events.data" in the documents, scrambled) ---
    bool DoesLocalFileExist(CBaseFileIO* fileIO) const;
    void SaveLocally(CBaseFileIO* fileIO, const JSONValue& value) const;
    // Loads the saved array as a delivery.
    void RestoreLocally(CBaseFileIO* fileIO);

protected:
    // Reads the fields every event has into `event`; throws the JSON reader's exception.
    static void ReadEventFields(SpecialEvent& event, const JSONObject& object);

private:
    static CSpecialEvents* s_pInstance;

    std::vector<std::unique_ptr<SpecialEvent>> m_vEvents; // by start, ascending
    std::string m_sListDigest;                            // MD5 of the last array; empty before one
    // Per type, the MD5s of its entries in array order; a type that went keeps an empty entry.
    std::map<std::string, std::string> m_typeDigests;
};
