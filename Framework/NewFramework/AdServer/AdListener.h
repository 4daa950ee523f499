#pragma once

#include <cstdint>
#include <string>

class C_AdManager;

// How an ad was watched; the providers give the values.
enum eAdWatchType : int32_t
{
};

// A receiver of advertising notices. It joins the ad manager it is given (or is given later) and
// leaves it when destroyed. Every notice does nothing unless overridden.
class IAdListener
{
public:
    explicit IAdListener(C_AdManager* manager);
    virtual ~IAdListener();
    IAdListener(const IAdListener&) = delete;
    IAdListener& operator=(const IAdListener&) = delete;

    virtual void AdStarted() {}
    virtual void AdEnded(bool /*completed*/, eAdWatchType /*type*/) {}
    virtual void AdsAvailable() {}
    virtual void AdsUnavailable() {}
    virtual void AdsFailedToShow() {}
    virtual void AdsRewardComplete(const std::string& /*zone*/, unsigned /*amount*/) {}

    // Joins the manager; null is ignored.
    void SetAdManager(C_AdManager* manager);

protected:
    C_AdManager* m_pAdManager = nullptr; // not owned
};
