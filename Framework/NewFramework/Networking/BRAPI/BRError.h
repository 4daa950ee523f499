#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Utilities/BehaviourTree/Blackboard.h"

// The kinds of online failure.
enum BRErrorType : int32_t
{
    BRERROR_NONE = 0,
    BRERROR_CLIENT = 1,           // failed on the client before or without a reply
    BRERROR_HTTP = 2,             // the transfer failed or the server answered with an error status
    BRERROR_SERVICE = 3,          // the service reported an error; on the module road any status but 200
    BRERROR_PARSE = 4,            // the reply or its data could not be read
    BRERROR_SIGNATURE = 5,        // the reply's signature did not match (session leaves, files)
    BRERROR_CONFLICT = 6,         // a cloud-file conflict was left unresolved
    BRERROR_NOT_SET_UP = 7,       // no adaptor, web view or callback for what was asked
    BRERROR_MODULE_SIGNATURE = 8, // the reply's signature did not match (module road)
    BRERROR_WEBVIEW_CLOSED = 9,   // the user closed the login web view
    BRERROR_FILE = 10             // a local file of a cloud-file transfer failed
};

// Every failure of the online services, as its callers receive it.
struct BRError
{
    // No error: type 0, empty texts, code -1.
    BRError() = default;
    BRError(const BRErrorType& type, const std::string& reason, const std::string& typeText, const std::string& fix,
            int code);

    // True when the type is set or any text is.
    bool IsValid() const;

    BRErrorType m_type = BRERROR_NONE;
    std::string m_sTypeText; // the error type as the service names it; empty for client errors
    std::string m_sReason;
    std::string m_sFix;
    int32_t m_iCode = -1; // the HTTP status for transfer failures of the module road
};

// The last error of a tree's actions.
struct SBRErrorBlackboard : public BehaviourTree::IBlackboard
{
    BRError m_error;
};

// Login providers; -1 invalid, -2 the blackboard's current value.
enum eBRLoginService : int32_t
{
    BRLOGIN_IN_BLACKBOARD = -2,
    BRLOGIN_INVALID = -1,
    BRLOGIN_CACHE = 0,
    BRLOGIN_EMAIL = 1,
    BRLOGIN_GAMECENTER = 2,
    BRLOGIN_FACEBOOK = 3,
    BRLOGIN_GOOGLEPLAY = 4,
    BRLOGIN_GAMECIRCLE = 5,
    BRLOGIN_STEAM = 6,
    BRLOGIN_APPLE = 7
};

// Service actions; -1 invalid, -2 the blackboard's current value.
enum eBRServiceAction : int32_t
{
    BRACTION_IN_BLACKBOARD = -2,
    BRACTION_INVALID = -1,
    BRACTION_LOGIN = 0,
    BRACTION_CREATE = 1,
    BRACTION_ZELK = 2
};

// "login", "create", "zelk"; "In Blackboard" for -2, "INVALID" for anything else.
std::string GetServiceActionStringFromEnum(const eBRServiceAction& action);
// The provider's name; "In Blackboard" for -2, "INVALID" for anything else.
std::string GetLoginServiceStringFromEnum(const eBRLoginService& service);
// The provider whose name equals the text exactly, else -1.
eBRLoginService GetLoginServiceEnumFromString(const std::string& text);
// The first provider (in value order) whose name, or else whose short prefix, occurs in the text.
eBRLoginService FindLoginServiceEnumInString(const std::string& text);
// The provider of a search key ("steam_7656…", "nimbo_42", or a bare "steam"): the part before
// the first "_" must be exactly a provider's name or short prefix, else -1. A name that merely
// contains one ("steamer_1") is no provider.
eBRLoginService GetLoginServiceEnumFromKey(const std::string& key);

// The "type" values of the network-error analytics event "BRNetworkingError".
namespace BRNetworkingErrorType
{
inline constexpr const char* kParse = "HTTP:Parse";
inline constexpr const char* kSecurity = "HTTP:Security";
inline constexpr const char* kZelk = "HTTP:Zelk";
inline constexpr const char* kRequest = "HTTP:Request";
inline constexpr const char* kError = "HTTP:Error";
inline constexpr const char* kFileWrite = "HTTP:FileWrite";
} // namespace BRNetworkingErrorType

// The one service error that the session's request leaf keeps out of analytics.
inline constexpr const char* kBRErrorUserCannotFindZelk = "ERR_USER_CANNOT_FIND_ZELK";
