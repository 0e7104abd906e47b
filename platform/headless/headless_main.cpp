// scripts/headless: plays the game in the headless runtime from a script and
// prints what happened, one JSON object a line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/SceneRegistry.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "platform/headless/inspect.h"
#include "platform/headless/runtime.h"
#include "platform/headless/script.h"

namespace {
int usage(const char* why) {
    std::fprintf(stderr,
                 "headless: %s\nusage: headless [--seed N] [--scene NAME] [--set NAME=VALUE]... "
                 "[--script FILE] [--dump-scene]\n",
                 why);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    uint64_t seed = 1;
    std::string sceneName, scriptFile;
    std::vector<std::pair<std::string, std::string>> sets;
    bool dump = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                usage((a + " needs " + what).c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seed") {
            char* end = nullptr;
            const char* v = value("a number");
            errno = 0;
            seed = std::strtoull(v, &end, 10);
            if (!*v || *v == '-' || !end || *end || errno == ERANGE)
                return usage("--seed needs a whole number from 0 to 18446744073709551615");
        } else if (a == "--scene") {
            sceneName = value("a scene name");
        } else if (a == "--set") {
            std::string kv = value("NAME=VALUE");
            auto eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) return usage("--set needs NAME=VALUE");
            sets.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else if (a == "--script") {
            scriptFile = value("a file");
        } else if (a == "--dump-scene") {
            dump = true;
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }

    std::string text;
    if (scriptFile.empty() || scriptFile == "-") {
        std::ostringstream ss;
        ss << std::cin.rdbuf();
        text = ss.str();
    } else {
        std::ifstream in(scriptFile);
        if (!in) {
            std::fprintf(stderr, "headless: cannot read script %s\n", scriptFile.c_str());
            return 2;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    auto parsed = headless::parseScript(text);
    if (auto* e = std::get_if<headless::ScriptError>(&parsed)) {
        std::fprintf(stderr, "headless: %s line %d: %s\n", scriptFile.empty() ? "script" : scriptFile.c_str(), e->line,
                     e->message.c_str());
        return 2;
    }
    const auto& steps = std::get<std::vector<headless::ScriptStep>>(parsed);

    headless::Runtime rt(seed);
    rt.setRecordHook([](const headless::Record& r) { std::printf("%s\n", headless::toJson(r).c_str()); });
    game::resetSharedState();
    game::selectAsTheMenuWould(sceneName);
    for (auto& [k, v] : sets)
        if (!game::setSharedState(k, v)) {
            std::fprintf(stderr, "headless: --set %s=%s: unknown name or not a number\n", k.c_str(), v.c_str());
            return 2;
        }
    if (sceneName.empty()) {
        rt.launch(game::nativeInit);
    } else {
        if (!game::isSceneRegistered(sceneName)) {
            std::string known;
            for (auto& n : game::sceneNames()) known += " " + n;
            std::fprintf(stderr, "headless: unknown scene \"%s\" (known:%s)\n", sceneName.c_str(), known.c_str());
            return 2;
        }
        // The application object exists as on the device, so background and
        // foreground pause and resume the game as they do after a launch.
        game::nativeInit();
        std::string why;
        eng::Scene* s = game::createSceneByName(sceneName, &why);
        if (!s) {
            std::fflush(stdout);
            std::fprintf(stderr, "headless: %s\n", why.c_str());
            return 2;
        }
        rt.runScene(s);
    }
    for (const auto& s : steps) headless::runStep(rt, s);
    if (dump)
        for (const std::string& line : headless::dumpScene(rt.scene())) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return 0;
}
