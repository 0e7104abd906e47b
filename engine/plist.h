// Property lists (XML): dictionaries, arrays, strings, integers, reals,
// booleans, dates and data, nested up to kMaxDepth levels. Every value remembers the
// file and the path it was read from, so a lookup that fails can say exactly
// where: "Database_1.plist: Level_1/Item_9: no such key".
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng::plist {

// A data file that is missing, malformed, or lacks what the caller needs.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How deep dictionaries and arrays may nest; a deeper file is refused with
// its name and depth.
constexpr int kMaxDepth = 100;

class Value;
using Dict = std::map<std::string, Value>;
using Array = std::vector<Value>;

class Value {
public:
    enum class Type { None, Dict, Array, String, Integer, Real, Bool };

    Value() = default;
    static Value makeString(std::string s);
    static Value makeInteger(long long i);
    static Value makeReal(double d);
    static Value makeBool(bool b);
    static Value makeDict(Dict d = {});
    static Value makeArray(Array a = {});

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isString() const { return type_ == Type::String; }

    // Checked access: each throws Error naming the file and path.
    const Dict& dict() const;
    const Array& array() const;
    const std::string& string() const;
    long long integer() const;
    double real() const;  // integers convert
    bool boolean() const;

    // Dictionary lookup by exact key; throws when this is not a dictionary or
    // the key is absent.
    const Value& at(const std::string& key) const;
    const Value* find(const std::string& key) const;
    bool has(const std::string& key) const { return find(key) != nullptr; }
    // Array element; throws when out of range.
    const Value& at(size_t index) const;
    size_t size() const;
    // Strings of an array of strings.
    std::vector<std::string> strings() const;

    // Where this value came from, e.g. "Database_1.plist: Level_1/Item_3".
    std::string where() const;
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    [[noreturn]] void fail(const std::string& what) const;

private:
    friend class Parser;
    friend Value parseText(const std::string&, const std::string&);
    void setOrigin(const std::string& file, const std::string& path);
    Type type_ = Type::None;
    std::string str_;
    long long int_ = 0;
    double real_ = 0;
    bool bool_ = false;
    std::shared_ptr<Dict> dict_;
    std::shared_ptr<Array> array_;
    std::string file_;
    std::string path_;
};

// Parses property-list XML text; `name` is used in error messages.
Value parseText(const std::string& xml, const std::string& name);
// Reads an asset by bare file name (or a path) and parses it. Throws Error
// naming the file when it is missing, unreadable, malformed or truncated.
Value load(const std::string& file);

}  // namespace eng::plist
