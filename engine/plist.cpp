/*
 * Reads property-list XML into a tree of Value objects and answers typed lookups on that tree.
 * load fetches the text, parseText checks the document's outer shape, and Parser walks the
 * elements recursively, building children before the container that holds them. Each finished
 * value is stamped with the file name and its path, and the checked accessors use that stamp to
 * say where a lookup went wrong. Malformed input and failed checked lookups surface as Error
 * exceptions.
 */
#include "engine/plist.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

#include "engine/assets.h"

namespace eng::plist {

Value Value::makeString(std::string s) {
    Value v;
    v.type_ = Type::String;
    v.str_ = std::move(s);
    return v;
}
Value Value::makeInteger(long long i) {
    Value v;
    v.type_ = Type::Integer;
    v.int_ = i;
    return v;
}
Value Value::makeReal(double d) {
    Value v;
    v.type_ = Type::Real;
    v.real_ = d;
    return v;
}
Value Value::makeBool(bool b) {
    Value v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}
// The map sits behind a shared pointer, so copying a dictionary Value shares its contents instead
// of duplicating the tree. Arrays work the same way.
Value Value::makeDict(Dict d) {
    Value v;
    v.type_ = Type::Dict;
    v.dict_ = std::make_shared<Dict>(std::move(d));
    return v;
}
Value Value::makeArray(Array a) {
    Value v;
    v.type_ = Type::Array;
    v.array_ = std::make_shared<Array>(std::move(a));
    return v;
}

// A value that came straight from a make function has no origin and reports as "(data): (root)".
std::string Value::where() const {
    std::string f = file_.empty() ? "(data)" : file_;
    return path_.empty() ? f + ": (root)" : f + ": " + path_;
}

void Value::fail(const std::string& what) const { throw Error(where() + ": " + what); }

namespace {
const char* typeName(Value::Type t) {
    switch (t) {
        case Value::Type::None: return "nothing";
        case Value::Type::Dict: return "a dictionary";
        case Value::Type::Array: return "an array";
        case Value::Type::String: return "a string";
        case Value::Type::Integer: return "an integer";
        case Value::Type::Real: return "a real number";
        case Value::Type::Bool: return "a boolean";
    }
    return "?";
}
}  // namespace

const Dict& Value::dict() const {
    if (type_ != Type::Dict) fail(std::string("expected a dictionary, found ") + typeName(type_));
    return *dict_;
}
const Array& Value::array() const {
    if (type_ != Type::Array) fail(std::string("expected an array, found ") + typeName(type_));
    return *array_;
}
const std::string& Value::string() const {
    if (type_ != Type::String) fail(std::string("expected a string, found ") + typeName(type_));
    return str_;
}
// Reals are refused rather than rounded: a real 2.0 fails here, although real() takes either kind.
long long Value::integer() const {
    if (type_ == Type::Integer) return int_;
    fail(std::string("expected an integer, found ") + typeName(type_));
}
double Value::real() const {
    if (type_ == Type::Real) return real_;
    if (type_ == Type::Integer) return double(int_);
    fail(std::string("expected a number, found ") + typeName(type_));
}
bool Value::boolean() const {
    if (type_ != Type::Bool) fail(std::string("expected true or false, found ") + typeName(type_));
    return bool_;
}

// Gives null both for an absent key and for a value that is not a dictionary, so optional entries
// can be probed without a throw. The pointer refers into the shared map and must not outlive it.
const Value* Value::find(const std::string& key) const {
    if (type_ != Type::Dict) return nullptr;
    auto it = dict_->find(key);
    return it == dict_->end() ? nullptr : &it->second;
}

// A missing key is reported under the path it would have had. That is why the message is built
// here and not by fail(), which would name the parent.
const Value& Value::at(const std::string& key) const {
    const Dict& d = dict();
    auto it = d.find(key);
    if (it == d.end()) {
        std::string p = path_.empty() ? key : path_ + "/" + key;
        throw Error((file_.empty() ? std::string("(data)") : file_) + ": " + p + ": no such key");
    }
    return it->second;
}

const Value& Value::at(size_t index) const {
    const Array& a = array();
    if (index >= a.size())
        fail("needs an element " + std::to_string(index) + " but holds only " + std::to_string(a.size()));
    return a[index];
}

// Scalars count as 0, so a zero does not prove that this is an empty container.
size_t Value::size() const {
    if (type_ == Type::Dict) return dict_->size();
    if (type_ == Type::Array) return array_->size();
    return 0;
}

// The first element that is not a string throws, and the error names that element, such as
// "Names[2]", because the check runs on the element itself.
std::vector<std::string> Value::strings() const {
    std::vector<std::string> out;
    for (const Value& v : array()) out.push_back(v.string());
    return out;
}

void Value::setOrigin(const std::string& file, const std::string& path) {
    file_ = file;
    path_ = path;
}

class Parser {
public:
    explicit Parser(std::string name) : name_(std::move(name)) {}

    // Depth counts from 1 at the root, so a container at 100 is read and one at 101 is refused.
    // Scalars are exempt because they do not recurse.
    Value parse(const pugi::xml_node& n, const std::string& path, int depth = 1) {
        std::string tag = n.name();
        // A file nested deeper than any real one is refused before the
        // reader's own stack runs out.
        if (depth > kMaxDepth && (tag == "dict" || tag == "array"))
            throw Error(name_ + ": nested " + std::to_string(depth) + " levels deep, more than the " +
                        std::to_string(kMaxDepth) + " a data file may have");
        Value v;
        if (tag == "dict") {
            Dict d;
            // Keys and values are siblings in the XML, so the loop takes them in pairs. Nodes that
            // are not elements are skipped both before a key and between a key and its value.
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element) continue;
                if (std::strcmp(c.name(), "key") != 0)
                    fail(path, std::string("expected <key>, found <") + c.name() + ">");
                std::string key = c.child_value();
                pugi::xml_node val = c.next_sibling();
                while (val && val.type() != pugi::node_element) val = val.next_sibling();
                if (!val) fail(path, "key \"" + key + "\" has no value");
                // A repeated key overwrites the earlier value.
                d[key] = parse(val, path.empty() ? key : path + "/" + key, depth + 1);
                // Moves onto the value just read, so that the loop's own step goes on to the next
                // key and does not take this value for one.
                c = val;
            }
            v = Value::makeDict(std::move(d));
        } else if (tag == "array") {
            Array a;
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element) continue;
                // The size before the push is the new element's index, so the third element of
                // "Levels" is stamped "Levels[2]".
                a.push_back(parse(c, path + "[" + std::to_string(a.size()) + "]", depth + 1));
            }
            v = Value::makeArray(std::move(a));
        } else if (tag == "string" || tag == "date" || tag == "data") {
            // Dates and data stay as the text in the file; no date parsing or base64 decoding
            // takes place.
            v = Value::makeString(n.child_value());
        } else if (tag == "integer") {
            std::string t = n.child_value();
            char* end = nullptr;
            long long i = std::strtoll(t.c_str(), &end, 10);
            // strtoll stops at the first character it cannot use, so "12a" leaves end at the a and
            // is refused. Empty text needs its own test, since there end already points at the
            // terminator.
            if (t.empty() || (end && *end)) fail(path, "integer \"" + t + "\" is not a whole number");
            v = Value::makeInteger(i);
        } else if (tag == "real") {
            std::string t = n.child_value();
            char* end = nullptr;
            double d = std::strtod(t.c_str(), &end);
            if (t.empty() || (end && *end)) fail(path, "real \"" + t + "\" is not a number");
            v = Value::makeReal(d);
        } else if (tag == "true") {
            v = Value::makeBool(true);
        } else if (tag == "false") {
            v = Value::makeBool(false);
        } else {
            fail(path, "unknown element <" + tag + ">");
        }
        // Stamped last, because assigning the result of a make function replaces the whole value,
        // origin included.
        v.setOrigin(name_, path);
        return v;
    }

    [[noreturn]] void fail(const std::string& path, const std::string& what) {
        throw Error(name_ + ": " + (path.empty() ? "(root)" : path) + ": " + what);
    }

private:
    std::string name_;
};

Value parseText(const std::string& xml, const std::string& name) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
        throw Error(name + ": not a readable property list (" + r.description() + " at byte " +
                    std::to_string(r.offset) + ")");
    }
    pugi::xml_node top = doc.document_element();
    if (std::strcmp(top.name(), "plist") != 0) throw Error(name + ": not a property list (no <plist> element)");
    pugi::xml_node root;
    // The first element inside is the root value and later ones are ignored. With no element at
    // all, root stays null.
    for (pugi::xml_node c = top.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) {
            root = c;
            break;
        }
    if (!root) throw Error(name + ": the property list is empty");
    Parser p(name);
    return p.parse(root, "");
}

Value load(const std::string& file) {
    auto text = assets::readFile(file);
    if (!text) {
        // Recorded before the throw, so the missing file is noted even if the caller catches the
        // Error.
        assets::recordMissing(file, "data file not found");
        throw Error(file + ": file not found");
    }
    // Origins and parse errors carry the bare name: "data/Levels.plist" becomes "Levels.plist".
    std::string name = file;
    auto slash = name.rfind('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    return parseText(*text, name);
}

}  // namespace eng::plist
