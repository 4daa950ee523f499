#pragma once

class CPlayerProfileV1;

// The local notices the game leaves behind while it is in the background: the energy notice
// (only while energy is below its cap, for the moment it is full again) and the two reminders
// to come back. They only fire in the background: the application cancels them on its return.
class CBackgroundNotifications
{
public:
    // Posts the notices for the profile, timed from now.
    static void Post(const CPlayerProfileV1& profile);
};
