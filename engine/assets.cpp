#include "engine/assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/director.h"
#include "engine/log.h"

#ifndef PEBBLEWICK_ASSET_DIR
#define PEBBLEWICK_ASSET_DIR "assets"
#endif

namespace eng::assets {

namespace fs = std::filesystem;

namespace {
struct State {
    std::string root;
    bool scanned = false;
    std::unordered_map<std::string, std::string> byName;
    std::vector<std::string> missing;
    std::unordered_set<std::string> missingSet;
    std::function<void(const std::string&, const std::string&)> hook;
};
State& st() {
    static State s;
    return s;
}

void scan() {
    State& s = st();
    s.scanned = true;
    s.byName.clear();
    std::error_code ec;
    if (s.root.empty() || !fs::is_directory(s.root, ec)) return;
    for (auto it = fs::recursive_directory_iterator(s.root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        // The first one found wins; names are unique across the folders.
        s.byName.emplace(name, it->path().string());
    }
}
}  // namespace

std::string defaultRoot() {
    if (const char* env = std::getenv("PEBBLEWICK_ASSETS"); env && *env) return env;
    return PEBBLEWICK_ASSET_DIR;
}

bool setRoot(const std::string& root) {
    st().root = root;
    eng::Director::get().textures().forgetFailures();
    scan();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        logError("assets", "asset folder not found: " + root);
        return false;
    }
    return true;
}

const std::string& root() { return st().root; }

std::optional<std::string> lookup(const std::string& name) {
    State& s = st();
    if (!s.scanned) setRoot(defaultRoot());
    if (name.find('/') != std::string::npos) {
        std::error_code ec;
        if (fs::is_regular_file(name, ec)) return name;
    }
    auto it = s.byName.find(name);
    if (it == s.byName.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> find(const std::string& name) {
    auto p = lookup(name);
    if (!p) reportMissing(name, "file not found");
    return p;
}

bool exists(const std::string& name) { return lookup(name).has_value(); }

std::optional<std::string> readFile(const std::string& name) {
    auto p = lookup(name);
    if (!p) return std::nullopt;
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void reportMissing(const std::string& name, const std::string& why) {
    State& s = st();
    if (!s.missingSet.insert(name).second) return;
    s.missing.push_back(name);
    logError("assets", name + ": " + why);
    if (s.hook) s.hook(name, why);
}

const std::vector<std::string>& missing() { return st().missing; }

void clearMissing() {
    st().missing.clear();
    st().missingSet.clear();
}

void setMissingHook(std::function<void(const std::string&, const std::string&)> hook) { st().hook = std::move(hook); }

}  // namespace eng::assets
