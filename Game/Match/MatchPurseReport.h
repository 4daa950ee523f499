#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ILobbyPurse;

// This client's word on a paid match's purse, given once when the match ends. A report the bank
// did not answer is sent again on a timer of frame time, a bounded number of times: the bank takes
// the same word twice as once, so a retry never pays twice. When the purse is settled, what the
// bank paid this player replaces the pot the client credited itself at the match's end.
class CMatchPurseReport
{
public:
    // Seconds of frame time between attempts, and the most attempts made.
    static constexpr float kRetrySeconds = 5.0f;
    static constexpr int kMaxAttempts = 12;

    // `correct(amount)` is called once, when the purse settles with a payment other than the
    // credit: positive adds medallions, negative takes them back.
    using Correction = std::function<void(int64_t amount)>;

    CMatchPurseReport(ILobbyPurse& purse, std::string matchID, int32_t game, Correction correct);

    // Sends the outcome ("won" or "lost"); `localCredit` is the pot the client already added.
    // Only the first call counts.
    void Report(const std::string& outcome, int64_t localCredit);
    // Counts down to the next attempt while the last one failed.
    void Process(float delta);

    // Whether the bank took the word (settled or waiting for the other player's).
    bool IsAnswered() const { return m_eState == EState::Answered; }
    // Whether the report was given up after kMaxAttempts failures.
    bool HasGivenUp() const { return m_eState == EState::GivenUp; }
    int GetAttempts() const { return m_Attempts; }

private:
    enum class EState
    {
        Idle,
        Sending,
        Waiting, // for the next attempt
        Answered,
        GivenUp,
    };
    void Send();
    void Answer(bool answered, bool settled, int64_t paid);

    ILobbyPurse& m_Purse;
    std::string m_MatchID;
    int32_t m_Game = 0;
    Correction m_Correct;
    std::string m_Outcome;
    int64_t m_LocalCredit = 0;
    EState m_eState = EState::Idle;
    int m_Attempts = 0;
    float m_RetryIn = 0.0f;
    // Expires with the report, so a bank reply after it is gone is dropped.
    std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
};
