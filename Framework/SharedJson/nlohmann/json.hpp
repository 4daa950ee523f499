#pragma once

// The JSON library's header as every source of ours reads it. This folder comes first on the
// include path of whatever links kesh5_json, so <nlohmann/json.hpp> finds this file, which reads
// the library's own header and then declares the instantiations one source of kesh5_json compiles
// for all (SharedJsonInstances.cpp). Without them each batch compiled its own copy of the JSON
// value's members, its parser and its writer, a tenth of a sanitized test batch's time, for the
// linker to throw away all copies but one.
#include_next <nlohmann/json.hpp>

#include <string>

// The instantiations, each as `INSTANTIATE(class ...)`: the value types, their iterator of
// constant values and reference wrapper, the writers, and the parser of text held in a string or
// behind a character pointer with its readers. (The mutable iterator's converting members do not
// compile for every use, so it stays instantiated where used.)
#define KESH5_SHARED_JSON_INSTANCES(INSTANTIATE)                                                                       \
    INSTANTIATE(class nlohmann::basic_json<>)                                                                          \
    INSTANTIATE(class nlohmann::basic_json<nlohmann::ordered_map>)                                                     \
    INSTANTIATE(class nlohmann::detail::iter_impl<const nlohmann::json>)                                               \
    INSTANTIATE(class nlohmann::detail::json_ref<nlohmann::json>)                                                      \
    INSTANTIATE(class nlohmann::detail::serializer<nlohmann::json>)                                                    \
    INSTANTIATE(class nlohmann::detail::serializer<nlohmann::ordered_json>)                                            \
    INSTANTIATE(class nlohmann::detail::json_sax_dom_parser<nlohmann::json>)                                           \
    INSTANTIATE(class nlohmann::detail::json_sax_dom_callback_parser<nlohmann::json>)                                  \
    INSTANTIATE(class nlohmann::detail::lexer<nlohmann::json,                                                          \
                                              nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>)  \
    INSTANTIATE(class nlohmann::detail::parser<nlohmann::json,                                                         \
                                               nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>) \
    INSTANTIATE(class nlohmann::detail::lexer<nlohmann::json, nlohmann::detail::iterator_input_adapter<const char*>>)  \
    INSTANTIATE(class nlohmann::detail::parser<nlohmann::json, nlohmann::detail::iterator_input_adapter<const char*>>)

#define KESH5_DECLARE_SHARED_JSON_INSTANCE(...) extern template __VA_ARGS__;
KESH5_SHARED_JSON_INSTANCES(KESH5_DECLARE_SHARED_JSON_INSTANCE)
#undef KESH5_DECLARE_SHARED_JSON_INSTANCE
