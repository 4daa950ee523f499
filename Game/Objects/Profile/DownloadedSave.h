#pragma once

#include <string>

class CGameSystemPointers;
class ProfileDownloadCompleted;

// The fetch of the signed-in account's cloud save, wherever it is waited for (the start-up chain
// or a sign-in from the menu): a failed download is asked for again, the wait ends at a deadline
// with a word to the player, and a received copy of the account is put in place of the profile
// file and made the live record. Main thread only.
//
// A wait that ends without the cloud copy never loses the run nor replaces the cloud copy: the
// record is saved on this computer from then on, uploads are held, and a mark in the account's
// folder makes the next sign-in fetch the cloud copy again before anything goes up.
class CDownloadedSave
{
public:
    enum eOutcome
    {
        eOutcome_Taken,    // the cloud copy is the profile now
        eOutcome_NoCopy,   // the account has no cloud save: the record is its own
        eOutcome_Retrying, // the download failed and is asked for again
        eOutcome_GaveUp,   // no copy came in time: the record is kept here, uploads held
        eOutcome_Offered,  // the copy came for a record kept here: the player chooses
        eOutcome_Ignored,  // nobody waited for it
    };

    // Downloads asked for at most, and the seconds of frame time the wait may take.
    static constexpr int kAttempts = 3;
    static constexpr double kDeadlineSeconds = 30.0;
    // The mark, in the account's folder, of a cloud save never fetched on this computer.
    static constexpr const char* kNotFetchedMark = "CloudSaveNotFetched";
    // What the player reads when the wait ends without the cloud copy.
    static constexpr const char* kUnavailableTitle = "CLOUD SAVE UNAVAILABLE";
    static constexpr const char* kUnavailableMessage =
        "Your saved progress could not be downloaded. What you earn now is kept on this computer, and "
        "your cloud save is left untouched: it is fetched again the next time you sign in.";

    // Starts the wait for the account's cloud save: the record is a stand-in until it settles.
    static void Begin(CGameSystemPointers* pointers);
    // Fetches the cloud save again for a record kept here since an earlier wait gave up: the
    // record stays live, its uploads held, until the player has chosen.
    static void Refetch(CGameSystemPointers* pointers);
    // Whether the account's folder holds the mark of a cloud save never fetched here.
    static bool IsMarkedNotFetched(CGameSystemPointers* pointers);

    // Takes the outcome of a download: retried while attempts and time are left, else the wait
    // ends. A received copy of the account becomes the profile, or is offered to the player
    // when the record was kept here.
    static eOutcome Settle(CGameSystemPointers* pointers, const ProfileDownloadCompleted& event);
    // Ends a wait that has outlived its deadline; true when it did.
    static bool CheckDeadline(CGameSystemPointers* pointers);
    // The player's choice about an offered copy: take it (true) or keep this computer's record,
    // which then goes up over it.
    static void ResolveOffered(CGameSystemPointers* pointers, const std::string& copyPath, bool takeCloudCopy);

private:
    static void Download(CGameSystemPointers* pointers);
    // The wait ends without the cloud copy: the record is saved here and the player told.
    static void GiveUp(CGameSystemPointers* pointers);
    static void Unmark(CGameSystemPointers* pointers);
};
