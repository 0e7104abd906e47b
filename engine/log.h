// Log lines with a tag. The runtime decides where they go (standard error,
// the Android log, or the headless record).
#pragma once

#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Debug, Info, Error };
using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& text)>;

void setLogSink(LogSink sink);
void log(LogLevel level, const std::string& tag, const std::string& text);
inline void logDebug(const std::string& tag, const std::string& text) { log(LogLevel::Debug, tag, text); }
inline void logInfo(const std::string& tag, const std::string& text) { log(LogLevel::Info, tag, text); }
inline void logError(const std::string& tag, const std::string& text) { log(LogLevel::Error, tag, text); }
// The same problem met again and again (a broken data file read on every
// tap) is logged the first time only; forgetLoggedOnce starts afresh (a new
// runtime).
void logErrorOnce(const std::string& tag, const std::string& text);
void forgetLoggedOnce();
// Lines logged so far in the process (whether something already said why).
unsigned long linesLogged();
// printf-style formatting into a std::string.
std::string strFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace eng
