#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>

// A fixed-capacity queue of N elements with a look-ahead cursor (the read offset). Every public
// operation holds the ring's own mutex, so one thread may put while another reads.
template <typename T, size_t N> class CRingBuffer
{
public:
    enum eStatus : int
    {
        STATUS_NONE = 0,
        STATUS_EMPTY = 1,
        STATUS_FULL = 2,
        STATUS_DONE = 3
    };

    enum eConsumeOp : int
    {
        CONSUME_REMOVE = 0,
        CONSUME_LEAVE = 1
    };

    struct SResult
    {
        int iStatus = STATUS_NONE;
        size_t uLengthBefore = 0;
        size_t uLengthAfter = 0;
        size_t uReadOffsetBefore = 0;
        size_t uReadOffsetAfter = 0;
    };

    // The slots live on the heap so that rings of large elements can sit inside their owners.
    CRingBuffer() : m_slots(std::make_unique<std::array<T, N + 1>>()) {}
    CRingBuffer(const CRingBuffer&) = delete;
    CRingBuffer& operator=(const CRingBuffer&) = delete;

    static constexpr size_t Capacity() { return N; }

    SResult Put(const T& item)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SResult result = Begin();
        if (Next(m_write) == m_read)
            result.iStatus = STATUS_FULL;
        else
        {
            (*m_slots)[m_write] = item;
            m_write = Next(m_write);
            result.iStatus = STATUS_DONE;
        }
        End(result);
        return result;
    }

    SResult PutMulti(const T* items, size_t count)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SResult result = Begin();
        result.iStatus = STATUS_DONE;
        for (size_t i = 0; i < count; ++i)
        {
            if (Next(m_write) == m_read)
            {
                result.iStatus = STATUS_FULL;
                break;
            }
            (*m_slots)[m_write] = items[i];
            m_write = Next(m_write);
        }
        End(result);
        return result;
    }

    SResult Read(T& out)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return Consume(out, m_readOffset, CONSUME_LEAVE);
    }

    SResult Take(T& out)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SResult result = Consume(out, m_read, CONSUME_REMOVE);
        FollowRead();
        return result;
    }

    size_t Discard(size_t count)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t removed = 0;
        T scratch{};
        while (removed < count)
        {
            if (Consume(scratch, m_read, CONSUME_REMOVE).iStatus == STATUS_EMPTY)
                break;
            FollowRead();
            ++removed;
        }
        return removed;
    }

    size_t GetLength()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return Length();
    }

    size_t GetReadOffset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return ReadOffset();
    }

    void SetReadOffset(size_t offset)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t length = Length();
        if (offset > length)
            offset = length;
        m_readOffset = (m_read + offset) % (N + 1);
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_write = 0;
        m_read = 0;
        m_readOffset = 0;
    }

private:
    static size_t Next(size_t index) { return index == N ? 0 : index + 1; }
    size_t Length() const { return (m_write + (N + 1) - m_read) % (N + 1); }
    size_t ReadOffset() const { return (m_readOffset + (N + 1) - m_read) % (N + 1); }

    SResult Begin() const
    {
        SResult result;
        result.uLengthBefore = Length();
        result.uReadOffsetBefore = ReadOffset();
        return result;
    }
    void End(SResult& result) const
    {
        result.uLengthAfter = Length();
        result.uReadOffsetAfter = ReadOffset();
    }

    // Removing the oldest element never moves the look-ahead cursor backwards.
    void FollowRead()
    {
        if (Next(m_readOffset) == m_read)
            m_readOffset = m_read;
    }

    SResult Consume(T& out, size_t& cursor, eConsumeOp op)
    {
        SResult result = Begin();
        if (cursor == m_write)
        {
            result.iStatus = STATUS_EMPTY;
            End(result);
            return result;
        }
        out = (*m_slots)[cursor];
        if (op == CONSUME_REMOVE)
            (*m_slots)[cursor] = T{};
        cursor = Next(cursor);
        result.iStatus = STATUS_DONE;
        End(result);
        return result;
    }

    size_t m_write = 0;
    size_t m_read = 0;
    size_t m_readOffset = 0;
    std::unique_ptr<std::array<T, N + 1>> m_slots;
    std::mutex m_mutex;
};

// The receive byte stream of a connection.
using tPacketReceiveBuffer = CRingBuffer<unsigned char, 65535>;
