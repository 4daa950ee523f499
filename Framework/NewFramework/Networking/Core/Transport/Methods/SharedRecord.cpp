#include "Framework/NewFramework/Networking/Core/Transport/Methods/SharedRecord.h"

#include <chrono>

#include <boost/asio/post.hpp>

namespace Transport
{
SSharedRecord* GetSharedData(const SharedData& data)
{
    return data.m_pRecord;
}

void Post(const SharedData& data, std::function<void()> function)
{
    if (data.m_pRecord)
        boost::asio::post(data.m_pRecord->io, std::move(function));
}

void StopLoop(const SharedData& data)
{
    if (data.m_pRecord)
        data.m_pRecord->io.stop();
}

SSharedRecord* SSharedRecord::Join(SharedData& data)
{
    if (!data.m_pRecord)
        data.m_pRecord = new SSharedRecord();
    ++data.m_pRecord->refCount;
    return data.m_pRecord;
}

void SSharedRecord::Leave(SharedData& data)
{
    if (!data.m_pRecord || --data.m_pRecord->refCount > 0)
        return;
    // Destroying the loop destroys the handlers still queued, and with them their records.
    delete data.m_pRecord;
    data.m_pRecord = nullptr;
}

namespace
{
void SharedRecordArmTimer(const std::shared_ptr<STimerRecord>& record)
{
    record->timer.expires_after(std::chrono::milliseconds(record->periodMilliseconds));
    record->timer.async_wait(
        [record](const boost::system::error_code&)
        {
            if (!record->IsLive() || !record->running)
                return;
            record->function();
            // The function may have stopped its own timer.
            if (record->running)
                SharedRecordArmTimer(record);
        });
}
} // namespace

Timer SSharedRecord::StartRepeatTimer(double seconds, const std::function<void()>& function)
{
    auto record = std::make_shared<STimerRecord>(io);
    record->handle = NextTimerHandle();
    record->function = function;
    record->periodMilliseconds = static_cast<int64_t>(seconds * 1000.0);
    SharedRecordArmTimer(record);
    Timer timer;
    timer.id = record->handle;
    timer.record = record;
    return timer;
}

void SSharedRecord::StopRepeatTimer(Timer& timer)
{
    if (!timer.record)
        return;
    std::shared_ptr<STimerRecord> record = timer.record;
    timer.record.reset();
    record->running = false;
    record->timer.cancel();
}

bool SSharedRecord::IsRepeatTimerRunning(const Timer& timer)
{
    return timer.record && timer.record->running;
}

void SSharedRecord::RunLoop()
{
    if (io.stopped())
        io.restart();
    io.run();
}
} // namespace Transport
