/*
 * Passes each log line to one replaceable sink, standard error by default, and counts the lines as
 * they go. Errors meant to appear once are first checked against a set of tag and text pairs.
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

namespace eng {

namespace {
// A function-local static is built on first use, so logging works even during static
// initialisation.
LogSink& sink() {
    static LogSink s = [](LogLevel, const std::string& tag, const std::string& text) {
        std::fprintf(stderr, "%s: %s\n", tag.c_str(), text.c_str());
    };
    return s;
}
std::set<std::pair<std::string, std::string>>& loggedOnce() {
    static std::set<std::pair<std::string, std::string>> s;
    return s;
}
}  // namespace

void setLogSink(LogSink s) { sink() = std::move(s); }

static unsigned long g_linesLogged = 0;

void log(LogLevel level, const std::string& tag, const std::string& text) {
    // Counted even when an empty sink drops the line.
    ++g_linesLogged;
    if (sink()) sink()(level, tag, text);
}

unsigned long linesLogged() { return g_linesLogged; }

void logErrorOnce(const std::string& tag, const std::string& text) {
    if (loggedOnce().insert({tag, text}).second) logError(tag, text);
}

void forgetLoggedOnce() { loggedOnce().clear(); }

std::string strFormat(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    va_copy(copy, ap);
    // The first pass only measures, on a copy, because vsnprintf consumes its argument list. "%d
    // px" with 12 gives n = 5 and a buffer of 6, the extra byte being for the terminator.
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        std::vector<char> buf(size_t(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, ap);
        out.assign(buf.data(), size_t(n));
    }
    va_end(ap);
    return out;
}

}  // namespace eng
