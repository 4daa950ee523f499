#pragma once

#include <string>
#include <vector>

#include "Framework/NewFramework/Serialization/ArchiveRef.h"

class CBaseFileIO;
class CFilePolicy;
class IFile;
class JSONArchive;

// A store purchase that was paid for but whose content has not been granted yet. The queue of
// them is kept in "purchase.queue" in the scrambled local-data form, in order of purchase.
struct QueuedProductInfo
{
    std::string m_sProductId; // "p": the store product id bought
    std::string m_sBuyer;     // "n": the online id of the user signed in then; empty for nobody
    // "g": this purchase's own id, which the profile records with the grant, so that a restart
    // between the profile's save and the queue's rewrite does not grant it again. Files written
    // before it have none: such a record can only be granted at least once.
    std::string m_sGrantId;
    // Not stored: granted in memory, and kept in the queue until a profile save holds the grant.
    bool m_bGranted = false;

    bool operator==(const QueuedProductInfo&) const = default;

    template <typename A> void Serialize(A& archive, float /*version*/) const
    {
        archive << iArchiveRef("p", m_sProductId) << iArchiveRef("n", m_sBuyer);
        if (!m_sGrantId.empty())
            archive << iArchiveRef("g", m_sGrantId);
    }
    template <typename A> void Deserialize(const A& archive, float /*version*/)
    {
        archive >> oArchiveRef("p", m_sProductId) >> oArchiveRef("n", m_sBuyer) >> oArchiveRef("g", m_sGrantId);
    }
};

inline constexpr char c_QueuedPurchasesFile[] = "purchase.queue";

// The queue as a scrambled document (archive version 1.0: {"version":1.0,"":[{"p":…,"n":…,"g":…}]});
// false when it cannot be written, leaving `out` as it was.
bool encrypt_and_serialize(const std::vector<QueuedProductInfo>& queue, std::string& out);
// Writes the scrambled document to an open file; false for a null file or a failed write.
bool encrypt_and_serialize(const std::vector<QueuedProductInfo>& queue, IFile* file);
// Reads a queue from scrambled or plain text. On success the queue holds exactly what was read
// (the old content is replaced, never appended to); on a checksum mismatch ("Invalid File") or a
// text that does not read, false and the queue is left as it was.
bool decrypt_and_deserialize(std::vector<QueuedProductInfo>& queue, const std::string& text, bool withVersion);
// The same from an open file; false for a null file.
bool decrypt_and_deserialize(std::vector<QueuedProductInfo>& queue, IFile* file, bool withVersion);
// The same from the named file under the policy; false when it does not open or there is no
// file access (logged).
bool decrypt_and_deserialize(std::vector<QueuedProductInfo>& queue, CBaseFileIO* fileIO, const std::string& name,
                             const CFilePolicy& policy, bool withVersion);
