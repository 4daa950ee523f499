#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Utilities/Crypt/HashHelper.h"
#include "Framework/NewFramework/Utilities/JSON/JSONCanonicalWriter.h"
#include "Framework/NewFramework/Utilities/JSON/JSONOrderedValue.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"

namespace
{
const char kSpecialEventsFileName[] = "events.data";

bool SpecialEventActiveAt(const CSpecialEvents::SpecialEvent& event, uint64_t t)
{
    return event.start <= t && t <= event.end;
}
} // namespace

CSpecialEvents* CSpecialEvents::s_pInstance = nullptr;

CSpecialEvents::SpecialEvent::~SpecialEvent() = default;

CSpecialEvents::CSpecialEvents()
{
    s_pInstance = this;
}

CSpecialEvents::~CSpecialEvents()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CSpecialEvents* CSpecialEvents::Get()
{
    return s_pInstance;
}

std::unique_ptr<CSpecialEvents::SpecialEvent> CSpecialEvents::CreateEventForType(const std::string& /*type*/,
                                                                                 const JSONObject& object)
{
    auto event = std::make_unique<SpecialEvent>();
    ReadEventFields(*event, object);
    return event;
}

void CSpecialEvents::ReadEventFields(SpecialEvent& event, const JSONObject& object)
{
    JSON_PropertyReader reader;
    reader.m_pObject = &object;
    reader.Read(event.type, "type");
    // A negative time would wrap into a far-off one.
    unsigned long long time = 0;
    reader.ReadNonNegative(time, "start");
    event.start = time;
    time = 0;
    reader.ReadNonNegative(time, "end");
    event.end = time;
    reader.Read(event.id, "id");
    reader.Read(event.rewards, "rewards");
    reader.Read(event.metadata, "metadata");
    // The rest may be left out, but not given the wrong type.
    reader.m_bOptional = true;
    reader.Read(event.frequency, "frequency");
    reader.Read(event.rewardType, "rewardType");
    reader.Read(event.description, "description");
    reader.Read(event.icon, "icon");
    reader.Read(event.priority, "priority");
    reader.m_pObject = &event.metadata;
    reader.Read(event.targeturl, "targeturl");
}

std::string CSpecialEvents::Digest(const JSONValue& value)
{
    return HashHelper::MD5String(CJSONCanonicalWriter::Write(value), 16);
}

std::set<std::string> CSpecialEvents::LoadSpecialEventList(const JSONValue& value)
{
    // The digest of the whole value.
    std::string listDigest = Digest(value);

    // The same array as before changes nothing, and every event stays where it is.
    if (!m_sListDigest.empty() && listDigest == m_sListDigest)
        return {};

    // Anything but an array would throw the events away without a list to replace them.
    if (!value.is_array())
    {
        LOG_ERROR("Special events: the list is not an array");
        return {};
    }

    // Drop the old events.
    m_vEvents.clear();

    // Each entry's digest counts for its type, even when the entry itself cannot be built.
    std::map<std::string, std::string> typeDigests;
    for (const JSONValue& entry : value)
    {
        try
        {
            if (!entry.is_object())
                throw JSON_IncompatibleTypeException("", "an event must be an object");
            const JSONObject& object = entry.get_ref<const JSONObject&>();
            JSON_PropertyReader reader;
            reader.m_pObject = &object;
            std::string type;
            reader.Read(type, "type");
            typeDigests[type] += Digest(entry);
            if (std::unique_ptr<SpecialEvent> event = CreateEventForType(type, object))
                m_vEvents.push_back(std::move(event));
        }
        catch (const JSON_PropertyException& exception)
        {
            LOG_ERROR("Special events: %s", exception.what());
        }
    }

    // By start time; equal starts keep their array order.
    std::stable_sort(m_vEvents.begin(), m_vEvents.end(),
                     [](const std::unique_ptr<SpecialEvent>& a, const std::unique_ptr<SpecialEvent>& b)
                     { return a->start < b->start; });

    // The new digest.
    m_sListDigest = std::move(listDigest);

    // Changed types: a missing digest on either side is the empty one.
    std::set<std::string> changed;
    for (const auto& [type, digest] : typeDigests)
    {
        const auto before = m_typeDigests.find(type);
        if ((before == m_typeDigests.end() ? std::string() : before->second) != digest)
            changed.insert(type);
    }
    for (const auto& [type, digest] : m_typeDigests)
    {
        if (typeDigests.count(type) == 0 && !digest.empty())
            changed.insert(type);
    }

    // Types that went keep an empty digest.
    for (const auto& [type, digest] : m_typeDigests)
        typeDigests.try_emplace(type);
    m_typeDigests = std::move(typeDigests);

    return changed;
}

bool CSpecialEvents::IsSpecialEventActive(const std::string& type, uint64_t t) const
{
    return FindActiveSpecialEvent(type, t) != nullptr;
}

CSpecialEvents::SpecialEvent* CSpecialEvents::FindActiveSpecialEvent(const std::string& type, uint64_t t) const
{
    for (const auto& event : m_vEvents)
    {
        if (event->type == type && SpecialEventActiveAt(*event, t))
            return event.get();
    }
    return nullptr;
}

CSpecialEvents::SpecialEvent* CSpecialEvents::FindActiveEventById(const std::string& id, uint64_t t) const
{
    for (const auto& event : m_vEvents)
    {
        if (event->id == id && SpecialEventActiveAt(*event, t))
            return event.get();
    }
    return nullptr;
}

CSpecialEvents::SpecialEvent* CSpecialEvents::FindEventByIdTimeIndependent(const std::string& id) const
{
    for (const auto& event : m_vEvents)
    {
        if (event->id == id)
            return event.get();
    }
    return nullptr;
}

CSpecialEvents::SpecialEvent* CSpecialEvents::FindSpecialEventTimeIndependent(const std::string& type) const
{
    for (const auto& event : m_vEvents)
    {
        if (event->type == type)
            return event.get();
    }
    return nullptr;
}

CSpecialEvents::SpecialEvent* CSpecialEvents::FindNextFutureSpecialEvent(const std::string& type, uint64_t t) const
{
    for (const auto& event : m_vEvents)
    {
        if (event->type == type && t < event->start)
            return event.get();
    }
    return nullptr;
}

CSpecialEvents::SpecialEvent* CSpecialEvents::FindMostRecentPastSpecialEvent(const std::string& type, uint64_t t) const
{
    // From the latest start: the most recent is the last to start, not the last to end.
    for (auto event = m_vEvents.rbegin(); event != m_vEvents.rend(); ++event)
    {
        if ((*event)->type == type && (*event)->end < t)
            return event->get();
    }
    return nullptr;
}

CSpecialEvents::EventList CSpecialEvents::FindActiveSpecialEvents(const std::string& type, uint64_t t) const
{
    EventList found;
    for (const auto& event : m_vEvents)
    {
        if (event->type == type && SpecialEventActiveAt(*event, t))
            found.push_back(event.get());
    }
    return found;
}

CSpecialEvents::EventList CSpecialEvents::FindActiveAndPastSpecialEvents(const std::string& type, uint64_t t) const
{
    EventList found;
    for (const auto& event : m_vEvents)
    {
        if (event->type == type && event->start < t)
            found.push_back(event.get());
    }
    return found;
}

CSpecialEvents::EventList CSpecialEvents::FindSpecialEvents(const std::string& type) const
{
    EventList found;
    for (const auto& event : m_vEvents)
    {
        if (event->type == type)
            found.push_back(event.get());
    }
    return found;
}

CSpecialEvents::EventList CSpecialEvents::FindActiveSpecialEventsWithBanner(uint64_t t) const
{
    EventList found;
    for (const auto& event : m_vEvents)
    {
        if (event->HasBanner() && SpecialEventActiveAt(*event, t))
            found.push_back(event.get());
    }
    return found;
}

CSpecialEvents::EventList CSpecialEvents::FindActiveAndFutureSpecialEventsWithBanner(uint64_t t) const
{
    EventList found;
    for (const auto& event : m_vEvents)
    {
        if (event->HasBanner() && t <= event->end)
            found.push_back(event.get());
    }
    return found;
}

std::string CSpecialEvents::GetIdForActiveSpecialEvent(const std::string& type, uint64_t t) const
{
    const SpecialEvent* event = FindActiveSpecialEvent(type, t);
    return event ? event->id : std::string();
}

bool CSpecialEvents::DoesLocalFileExist(CBaseFileIO* fileIO) const
{
    return fileIO != nullptr && fileIO->FileExists(kSpecialEventsFileName, fileIO->m_documentPolicy);
}

void CSpecialEvents::SaveLocally(CBaseFileIO* fileIO, const JSONValue& value) const
{
    CJSONWrapper wrapper(fileIO);
    wrapper.Write(value, kSpecialEventsFileName, eEncryptionType_TQDATA, IFile::eWriteSync_Force);
}

void CSpecialEvents::RestoreLocally(CBaseFileIO* fileIO)
{
    if (fileIO == nullptr)
        return;
    CJSONWrapper wrapper(fileIO);
    LoadSpecialEventList(wrapper.ReadValue(kSpecialEventsFileName, fileIO->m_documentPolicy));
}
