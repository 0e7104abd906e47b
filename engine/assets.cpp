/*
 * Turns bare asset names into open SDL streams by way of a list read from the root folder, and
 * keeps a record of names reported missing. The list is read on first need or by a direct setRoot,
 * which also drops the lookups made under the old root. A bare name becomes a path below the root,
 * while a name with a slash is opened as it stands. Questions about parts go to the delivery
 * object, and without one a part counts as already here.
 */
#include "engine/assets.h"

#include <SDL.h>

#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "engine/director.h"
#include "engine/log.h"

#ifndef PEBBLEWICK_ASSET_DIR
#ifdef __ANDROID__
// The app package's own asset folder: SDL reads a relative path from there.
#define PEBBLEWICK_ASSET_DIR ""
#else
#define PEBBLEWICK_ASSET_DIR "assets"
#endif
#endif

namespace eng::assets {

namespace {
struct State {
    std::string root;
    Opener opener;
    // Means that a read was tried, not that it succeeded, so a failed list is not read again at
    // each lookup.
    bool read = false;
    unsigned generation = 0;
    std::vector<std::string> listed;
    std::unordered_map<std::string, std::string> byName;  // bare name -> path below the root
    std::unordered_map<std::string, bool> found;          // bare names looked for with exists()
    bool noList = false;  // the list could not be read or names nothing: said once, not name by name
    std::vector<std::string> missing;
    std::unordered_set<std::string> missingSet;
    std::function<void(const std::string&, const std::string&)> hook;
    std::unique_ptr<Delivery> delivery;
};
State& st() {
    static State s;
    return s;
}

SDL_RWops* openPath(const std::string& path) {
    State& s = st();
    return s.opener ? s.opener(path) : SDL_RWFromFile(path.c_str(), "rb");
}

// An empty root adds no slash, so the path stays relative: "a/b.png" stays as it is, and with root
// "assets" it becomes "assets/a/b.png".
std::string below(const std::string& root, const std::string& path) { return root.empty() ? path : root + "/" + path; }

// Takes over the stream and closes it. An empty file gives an empty string, which differs from the
// nullopt of a stream that did not open.
std::optional<std::string> readAll(SDL_RWops* rw) {
    if (!rw) return std::nullopt;
    std::string data;
    char buf[16384];
    for (size_t n; (n = SDL_RWread(rw, buf, 1, sizeof buf)) > 0;) data.append(buf, n);
    SDL_RWclose(rw);
    return data;
}

// A line of the list as a file's path below the root: UTF-8 text with no
// control characters, no longer than a path can be, and neither starting
// nor ending on a folder.
bool isPathBelowRoot(const std::string& line) {
    // front() and back() need a non-empty line; setRoot skips empty ones before calling.
    if (line.size() > 255 || line.front() == '/' || line.back() == '/') return false;
    for (size_t i = 0; i < line.size();) {
        auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c == 0x7f) return false;
        // The lead byte tells how many bytes follow: 0xC3 gives 1, 0xE2 gives 2. A stray
        // continuation byte such as 0xA9 fits no pattern and gets 9, which marks it as bad.
        size_t more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
        // Refuses a character cut off by the end of the line, so the loop below cannot read past
        // it: 0xC3 as the last of 5 bytes has i + more = 5, which is not below 5.
        if (more == 9 || i + more >= line.size() + (more ? 0 : 1)) return false;
        for (size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) return false;
        i += 1 + more;
    }
    return true;
}

void ensureRead() {
    if (!st().read) setRoot(defaultRoot());
}
}  // namespace

std::string defaultRoot() {
    if (const char* env = std::getenv("PEBBLEWICK_ASSETS"); env && *env) return env;
    return PEBBLEWICK_ASSET_DIR;
}

// Returns false if the list cannot be read or yields no names, but the new root and opener stay in
// place. Names already noted as missing are kept until clearMissing.
bool setRoot(const std::string& root, Opener opener) {
    State& s = st();
    s.root = root;
    s.opener = std::move(opener);
    s.read = true;
    ++s.generation;
    s.listed.clear();
    s.byName.clear();
    s.found.clear();
    s.noList = false;
    eng::Director::get().textures().forgetFailures();
    std::string manifest = below(root, "MANIFEST");
    auto text = readAll(openPath(manifest));
    if (!text) {
        logError("assets", "asset list not found: " + manifest + "; every picture, sound and data file is missing");
        s.noList = true;
        return false;
    }
    size_t start = 0, garbage = 0;
    while (start < text->size()) {
        size_t end = text->find('\n', start);
        // A last line without a newline still counts; start then goes one past the size and ends
        // the loop.
        if (end == std::string::npos) end = text->size();
        std::string line = text->substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!isPathBelowRoot(line)) {
            ++garbage;
            continue;
        }
        // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole line is the name.
        std::string name = line.substr(line.rfind('/') + 1);
        // The key is the bare name, so "a/x.png" and "b/x.png" clash though their paths differ.
        if (!s.byName.emplace(name, line).second) {
            logError("assets", manifest + ": " + name + " is listed twice; the first one counts");
            continue;
        }
        s.listed.push_back(line);
    }
    if (s.listed.empty()) {
        logError("assets", "asset list " + manifest + " names no assets (" +
                               (garbage ? std::to_string(garbage) + " lines that are not file names" : "it is empty") +
                               "); every picture, sound and data file is missing");
        s.noList = true;
        return false;
    }
    if (garbage)
        logError("assets", manifest + ": " + std::to_string(garbage) + " lines are not file names; they are left out");
    return true;
}

const std::string& root() { return st().root; }

// Goes up with each setRoot, failed ones included, so a changed value tells a caller that what it
// looked up earlier may be stale.
unsigned generation() {
    ensureRead();
    return st().generation;
}

const std::vector<std::string>& listed() {
    ensureRead();
    return st().listed;
}

SDL_RWops* open(const std::string& name) {
    ensureRead();
    State& s = st();
    if (name.find('/') != std::string::npos) return openPath(name);
    auto it = s.byName.find(name);
    if (it == s.byName.end()) return nullptr;
    return openPath(below(s.root, it->second));
}

bool exists(const std::string& name) {
    ensureRead();
    // An asset of the list is looked for once (a label asks for its font
    // every time one is made); a path is looked at every time.
    bool bare = name.find('/') == std::string::npos;
    if (bare)
        if (auto it = st().found.find(name); it != st().found.end()) return it->second;
    SDL_RWops* rw = open(name);
    if (rw) SDL_RWclose(rw);
    // Failures are remembered too, until the next setRoot clears them.
    if (bare) st().found[name] = rw != nullptr;
    return rw != nullptr;
}

std::optional<std::string> readFile(const std::string& name) { return readAll(open(name)); }

namespace {
void noteMissing(const std::string& name, const std::string& why, bool logIt) {
    State& s = st();
    // Each name is handled once until clearMissing, so a name first recorded quietly is not logged
    // by a later reportMissing.
    if (!s.missingSet.insert(name).second) return;
    s.missing.push_back(name);
    // With no list of assets each name is missing, and the one line saying so
    // is enough.
    if (logIt && !s.noList) logError("assets", name + ": " + why);
    // The hook hears of quiet names as well, after the name is in the list.
    if (s.hook) s.hook(name, why);
}
}  // namespace

void reportMissing(const std::string& name, const std::string& why) { noteMissing(name, why, true); }
void recordMissing(const std::string& name, const std::string& why) { noteMissing(name, why, false); }

const std::vector<std::string>& missing() { return st().missing; }

void clearMissing() {
    st().missing.clear();
    st().missingSet.clear();
}

void setMissingHook(std::function<void(const std::string&, const std::string&)> hook) { st().hook = std::move(hook); }

void setDelivery(std::unique_ptr<Delivery> delivery) { st().delivery = std::move(delivery); }

PartState partState(const std::string& part) { return st().delivery ? st().delivery->state(part) : PartState::Here; }

void askForPart(const std::string& part) {
    if (st().delivery) st().delivery->ask(part);
}

float partProgress(const std::string& part) { return st().delivery ? st().delivery->progress(part) : 1.f; }

void preferParts(const std::vector<std::string>& parts) {
    if (st().delivery) st().delivery->prefer(parts);
}

bool isComing(const std::string& name) { return st().delivery && st().delivery->coming(name); }

void sayUnavailable(const std::string& part) {
    if (st().delivery) st().delivery->sayUnavailable(part);
}

void holdBackground(bool held) {
    if (st().delivery) st().delivery->holdBackground(held);
}

}  // namespace eng::assets
