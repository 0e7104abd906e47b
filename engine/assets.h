// Asset files by bare file name. The asset folder is scanned once; pictures,
// sounds, fonts and data files are found by name whatever subfolder they are
// in. A name that cannot be found is logged once and recorded, so tests can
// fail on any name a scene asks for and does not get.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

namespace assets {

// Scans `root` (recursively). Returns false with a log line when it is missing.
bool setRoot(const std::string& root);
const std::string& root();
// The default root: $PEBBLEWICK_ASSETS, else the folder the build was made from.
std::string defaultRoot();
// Full path of a bare file name, or nullopt (the miss is reported).
std::optional<std::string> find(const std::string& name);
// The same without reporting a miss.
std::optional<std::string> lookup(const std::string& name);
bool exists(const std::string& name);
// Whole file contents, or nullopt when it is missing or unreadable.
std::optional<std::string> readFile(const std::string& name);
void reportMissing(const std::string& name, const std::string& why);
// Names asked for and not found, in the order first asked.
const std::vector<std::string>& missing();
void clearMissing();
void setMissingHook(std::function<void(const std::string& name, const std::string& why)> hook);

}  // namespace assets

}  // namespace eng
