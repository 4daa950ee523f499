#pragma once

class CGameSystemPointers;
class ProfileDownloadCompleted;

// Puts a downloaded cloud save of the signed-in account in place of the profile file and makes it
// the live record, wherever the download was waited for (the start-up chain or a sign-in from the
// menu). Main thread only.
class CDownloadedSave
{
public:
    enum eOutcome
    {
        eOutcome_Taken,  // the cloud copy is the profile now
        eOutcome_NoCopy, // the account has no cloud save: the fresh record is its own
        eOutcome_Failed, // the download or the copy failed: the record stays a stand-in, never saved
    };

    // Ends the wait for the cloud save, except after a failure, when the cloud copy may still
    // exist and a stand-in saved now would replace it.
    static eOutcome Settle(CGameSystemPointers* pointers, const ProfileDownloadCompleted& event);
};
