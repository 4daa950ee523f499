// The one compiled copy of the JSON instantiations every other source declares (nlohmann/json.hpp
// in this folder).
#include <nlohmann/json.hpp>

#define KESH5_DEFINE_SHARED_JSON_INSTANCE(...) template __VA_ARGS__;
KESH5_SHARED_JSON_INSTANCES(KESH5_DEFINE_SHARED_JSON_INSTANCE)
