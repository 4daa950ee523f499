#pragma once

namespace LegacyNet
{
class CGameNetTickMessage;
}
struct SDisconnectHostResume;
struct SHostStartingARound;
struct SOpponentActivatedQuibBoost;
struct SOpponentActivatedTowerBoost;
struct SOpponentActivatedTowerMegaBoost;
struct SOpponentDeclaredEmptyRegions;
struct SOpponentDeclaredLoadout;
struct SOpponentLoaded;
struct SOpponentRoundComplete;
struct SOpponentRemovedQuibWave;
struct SOpponentRoundLimitHit;
struct SOpponentSentCardQuibWave;
struct SOpponentSentQuibWave;
struct SOpponentSurrendered;

// What the controllers of a remote side report of the opponent's actions, each with the index of
// the side whose events they are. The in-game screen is its one implementer.
class INetworkEventDelegate
{
public:
    virtual ~INetworkEventDelegate() = default;

    virtual void HandleActivatedTowerBoost(int side, const SOpponentActivatedTowerBoost& payload) = 0;
    virtual void HandleActivatedTowerMegaBoost(int side, const SOpponentActivatedTowerMegaBoost& payload) = 0;
    virtual void HandleActivatedQuibBoost(int side, const SOpponentActivatedQuibBoost& payload) = 0;
    virtual void HandleDied(int side) = 0;
    virtual void HandleDisconnected(int side) = 0;
    virtual void HandleDisconnectGone(int side) = 0;
    virtual void HandleSurrendered(int side, const SOpponentSurrendered& payload) = 0;
    virtual void HandleHostStartingARound(int side, const SHostStartingARound& payload) = 0;
    virtual void HandleRoundComplete(int side, const SOpponentRoundComplete& payload) = 0;
    virtual void HandleGameNetTick(int side, const LegacyNet::CGameNetTickMessage& tick) = 0;
    virtual void HandleDisconnectHostResume(int side, const SDisconnectHostResume& payload) = 0;
    virtual void HandleLoaded(int side, const SOpponentLoaded& payload) = 0;
    virtual void HandleSentQuibWave(int side, const SOpponentSentQuibWave& payload) = 0;
    // A battle card's wave, and a queued wave taken back; a screen without card play or a send
    // queue display may leave them alone.
    virtual void HandleSentCardQuibWave(int /*side*/, const SOpponentSentCardQuibWave& /*payload*/) {}
    virtual void HandleRemovedQuibWave(int /*side*/, const SOpponentRemovedQuibWave& /*payload*/) {}
    virtual void HandleDeclaredEmptyRegions(int side, const SOpponentDeclaredEmptyRegions& payload) = 0;
    virtual void HandleDeclaredLoadout(int side, const SOpponentDeclaredLoadout& payload) = 0;
    virtual void HandleRoundLimitHit(int side, const SOpponentRoundLimitHit& payload) = 0;
};
