// Asset files by bare file name. The shipped list of every asset,
// MANIFEST at the top of the asset root, says where each name lives below
// the root ("images/Main_BG.png"); nothing walks a folder. Every picture,
// sound, font and data file is opened by open(), which hands the path to
// one opener: SDL_RWFromFile by default, which reads a folder on a desktop
// and the app package on Android (there the root is the package's own asset
// folder, the empty string). A name that cannot be found is logged once and
// recorded, so tests can fail on any name a scene asks for and does not get.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_RWops;

namespace eng {

namespace assets {

// Opens a file for reading by its full path; nullptr when it cannot.
using Opener = std::function<SDL_RWops*(const std::string& path)>;

// Reads `root`/MANIFEST through `opener` (SDL_RWFromFile when empty) and
// opens every asset through it from now on. Returns false with a log line
// when the list cannot be read; then every name is missing.
bool setRoot(const std::string& root, Opener opener = {});
const std::string& root();
// Counts the asset folders set so far: whatever was read from the assets
// before it changed is read again.
unsigned generation();
// The default root: $PEBBLEWICK_ASSETS, else the folder the build was made
// from (the empty string on Android: the app package's assets).
std::string defaultRoot();

// The file of a bare name (or a path holding a '/', opened as it stands),
// opened for reading, or nullptr. The caller closes it (or hands it to a
// reader that does). A miss is not reported here: the caller says what it
// was looking for.
SDL_RWops* open(const std::string& name);
bool exists(const std::string& name);
// Whole file contents, or nullopt when it is missing or unreadable.
std::optional<std::string> readFile(const std::string& name);
// The entries of the list, as written there (paths below the root).
const std::vector<std::string>& listed();

void reportMissing(const std::string& name, const std::string& why);
// Records the name as missing without a log line: for a caller whose own
// error line already names the file.
void recordMissing(const std::string& name, const std::string& why);
// Names asked for and not found, in the order first asked.
const std::vector<std::string>& missing();
void clearMissing();
void setMissingHook(std::function<void(const std::string& name, const std::string& why)> hook);

// --- files that come in parts ---------------------------------------------
//
// Where the files arrive over a network in parts (the browser version's
// packs), the game asks for a part by name before what needs it starts, and
// the platform writes each part's files below the root as it arrives; open()
// reads them as it reads any file. With no delivery set (a desktop, the
// headless runtime, Android) every part is always here.
enum class PartState { Here, Coming, Unavailable };

class Delivery {
public:
    virtual ~Delivery() = default;
    virtual PartState state(const std::string& part) = 0;
    // Fetches the part now, ahead of anything fetched in the background; a
    // part that was unavailable is tried again.
    virtual void ask(const std::string& part) = 0;
    // The share of its bytes that has arrived, 0 to 1.
    virtual float progress(const std::string& part) = 0;
    // These are likely next: fetched first in the background.
    virtual void prefer(const std::vector<std::string>& parts) = 0;
    // A file of the list that is in a part still to come.
    virtual bool coming(const std::string& name) = 0;
    // Shows the player, once, that a part cannot be had now.
    virtual void sayUnavailable(const std::string& part) = 0;
    // While held (the player is in the middle of something that wants every
    // frame), only the parts asked for come; the rest wait until it is over.
    virtual void holdBackground(bool) {}
};

void setDelivery(std::unique_ptr<Delivery> delivery);
PartState partState(const std::string& part);
void askForPart(const std::string& part);
float partProgress(const std::string& part);
void preferParts(const std::vector<std::string>& parts);
bool isComing(const std::string& name);
void sayUnavailable(const std::string& part);
void holdBackground(bool held);

}  // namespace assets

}  // namespace eng
