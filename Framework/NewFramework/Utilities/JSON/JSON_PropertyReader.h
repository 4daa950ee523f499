#pragma once

#include <concepts>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_IncompatibleTypeException.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"

class IFlagStringConvertor;

// What a single read can produce.
template <typename T>
concept JSONReadable = std::same_as<T, int> || std::same_as<T, unsigned int> || std::same_as<T, long long> ||
    std::same_as<T, unsigned long long> || std::same_as<T, double> || std::same_as<T, float> || std::same_as<T, bool> ||
    std::same_as<T, std::string> || std::same_as<T, JSONObject> || std::same_as<T, JSONArray>;

// What a list read can produce per element.
template <typename E>
concept JSONListElement = std::same_as<E, int> || std::same_as<E, double> || std::same_as<E, std::string> ||
    std::same_as<E, bool> || std::same_as<E, JSONObject>;

// Reads typed values out of definition JSON. Beside the base object (or array) the caller may load
// a parallel adjustment object (or array); every read combines the base value with the
// adjustment's value by a fixed rule per type, so upgrade and override files state only the
// differences. Missing and mistyped properties throw JSON_PropertyException; the ReadIfExists forms
// answer false instead.
//
// Types are strict: an integer target refuses a real, a real target takes an integer. The reader
// owns nothing: callers point the four containers at JSON they keep alive, read, then Unload.
class JSON_PropertyReader
{
public:
    // --- Set-up ---
    JSON_PropertyReader() = default;
    // Clears the four containers; the optional flag and the scales stay.
    void Unload();
    // Throw unless an object (respectively a usable array index) is loaded.
    void ObjectErrorCheck(const std::string& name) const;
    void ArrayErrorCheck(int index) const;

    // --- Reads by name ---
    // Integers: base + adjustment (wrapping). Reals: base·base scale + adjustment·adjustment scale.
    // Booleans: base OR adjustment. Texts and arrays: base followed by the adjustment. Objects:
    // base with the adjustment merged in. With no base the caller's current value is the base.
    template <JSONReadable T> void Read(T& out, const std::string& name);
    template <JSONReadable T> void ReadFromObject(T& out, const std::string& name);
    // False, with `out` untouched, when neither object holds the name or the read fails.
    template <JSONReadable T> bool ReadIfExists(T& out, const std::string& name);
    // An unsigned count or time that refuses a negative base value, which Read would wrap into a
    // huge one.
    void ReadNonNegative(unsigned int& out, const std::string& name);
    void ReadNonNegative(unsigned long long& out, const std::string& name);
    // The property as an array (base elements, then the adjustment's), each converted to E.
    template <JSONListElement E> void Read(std::vector<E>& out, const std::string& name);
    template <JSONListElement E> bool ReadIfExists(std::vector<E>& out, const std::string& name);

    // --- Reads by index ---
    template <JSONReadable T> void Read(T& out, int index);
    template <JSONReadable T> void ReadFromArray(T& out, int index);
    template <JSONReadable T> bool ReadIfExists(T& out, int index);
    template <JSONListElement E> void Read(std::vector<E>& out, int index);

    // --- Merging ---
    // Every member of the adjustment, in key order: copied in when the target lacks it, else
    // combined by the kind of the target's value (objects merge, arrays and texts append, booleans
    // are replaced, integers add as 32-bit signed numbers, reals add, null stays).
    static void Adjust(JSONObject& target, const JSONObject& adjustment);
    static void Adjust(JSONArray& target, const JSONArray& adjustment);
    static void Adjust(JSONValue& target, const JSONValue& adjustment);

    // --- Flag sets ---
    // A flag name or a list of them, each looked up in `category` and ORed into `out`. With no
    // adjustment object loaded `out` starts from 0; with one, the flags add to its value.
    void Read(unsigned long long& out, const std::string& name, IFlagStringConvertor& convertor, unsigned int category);
    bool ReadIfExists(unsigned long long& out, const std::string& name, IFlagStringConvertor& convertor,
                      unsigned int category);
    bool ReadIfExists(unsigned int& out, const std::string& name, IFlagStringConvertor& convertor,
                      unsigned int category);

    const JSONObject* m_pObject = nullptr;
    const JSONObject* m_pAdjustmentObject = nullptr;
    const JSONArray* m_pArray = nullptr;
    const JSONArray* m_pAdjustmentArray = nullptr;
    // When true a property that neither object holds leaves the destination as it is.
    bool m_bOptional = false;
    float m_adjustmentScale = 1.0f;
    float m_baseScale = 1.0f;
};
