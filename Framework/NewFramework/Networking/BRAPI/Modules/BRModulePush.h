#pragma once

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessagePush.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleCall.h"

// The push service module: the device's push token registered for the signed-in user, and push
// messages sent to users. Bodies are written by the second JSON family. Each operation calls
// back on the main thread, in a later frame. Main thread only.
class BRModulePush : public BRModule
{
public:
    template <class Response> using Callback = BRModuleCallback<Response>;

    int Register(BRMessagePushRegister& message, Callback<BRResponsePushRegister> callback);
    int Send(BRMessagePushSend& message, Callback<BRResponsePushSend> callback);
};
