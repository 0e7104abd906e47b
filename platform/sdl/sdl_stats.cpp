/*
 * Collects frame timings and reads the process's memory, threads, CPU time and age, mostly from
 * Linux's /proc, then formats them as one-line JSON. FrameStats gathers samples until it is
 * cleared, and statsLine turns it into a line with a memory figure the caller passes in. The two
 * detailed memory readings share one walk over /proc/self/smaps and differ in how they sort its
 * mappings. Where a memory or age reading has no source it gives -1, while CPU time falls back to
 * the clock.
 */
#include "platform/sdl/sdl_stats.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <SDL.h>

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
#include <malloc.h>
// mallinfo2 came with glibc 2.33; its size_t counters do not wrap at 2 GB as the int ones of
// mallinfo do.
#define PW_HAVE_MALLINFO2 1
#endif

#ifdef __linux__
#include <dirent.h>
#include <time.h>
#include <unistd.h>
#endif

namespace sdlrt {

// Times are kept one by one because the median needs them all; for calls and quads the running
// maximum is enough.
void FrameStats::add(double cpuMs, int drawCalls, int quads) {
    cpu_.push_back(cpuMs);
    worstCalls_ = std::max(worstCalls_, drawCalls);
    worstQuads_ = std::max(worstQuads_, quads);
}

double FrameStats::medianMs() const {
    if (cpu_.empty()) return 0;
    // nth_element reorders its input, so it works on a copy. With an even count this is the upper
    // middle value: 1, 2, 3, 4 gives 3.
    std::vector<double> v = cpu_;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

double FrameStats::worstMs() const { return cpu_.empty() ? 0 : *std::max_element(cpu_.begin(), cpu_.end()); }

void FrameStats::clear() {
    cpu_.clear();
    worstCalls_ = worstQuads_ = 0;
}

double residentMb() {
#ifdef __linux__
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    // The second number counts resident pages: 25600 pages of 4096 bytes make 100 MB.
    if (f >> pages >> resident) return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
#endif
    return -1;
}

namespace {
// Mappings of the driver's libraries: the rasteriser and its compiler.
bool isDriverLibrary(const std::string& path) {
    return path.find("/dri/") != std::string::npos || path.find("libLLVM") != std::string::npos;
}

// One mapping of /proc/self/smaps, in resident kB: in all, and its pages
// still as they were read from the file (code, read-only data: the system
// can drop them and read them again, and shares them with every process
// that maps the same file).
struct Mapping {
    long rss = 0, clean = 0;
};

// Every mapping of /proc/self/smaps, handed to `each` with the mapping's
// path ("" for an anonymous one, "[heap]", "[stack]", ...).
template <class Each>
bool eachMapping(Each each) {
#ifdef __linux__
    std::ifstream f("/proc/self/smaps");
    if (!f) return false;
    std::string line, path;
    Mapping m;
    bool open = false;
    while (std::getline(f, line)) {
        // A header starts with an address range, and its first colon (in the device number) comes
        // after the first space. A field such as "Anonymous:" also starts with a hex digit, but
        // has its colon before any space.
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') != std::string::npos && line.find(':') > line.find(' ')) {
            // The figures follow their header, so a mapping is complete only when the next header
            // arrives; the last one is handed over after the loop.
            if (open) each(path, m);
            // address perms offset device inode [path]
            std::istringstream fields(line);
            std::string skip;
            for (int i = 0; i < 5; ++i) fields >> skip;
            // An anonymous mapping has no path to read, and getline then leaves the string
            // untouched: without the clear it would keep the previous mapping's path.
            path.clear();
            std::getline(fields >> std::ws, path);
            m = {};
            open = true;
        } else if (line.rfind("Rss:", 0) == 0) {
            m.rss = std::atol(line.c_str() + 4);
        } else if (line.rfind("Shared_Clean:", 0) == 0) {
            m.clean += std::atol(line.c_str() + 13);
        } else if (line.rfind("Private_Clean:", 0) == 0) {
            m.clean += std::atol(line.c_str() + 14);
        }
    }
    if (open) each(path, m);
    return true;
#else
    (void)each;
    return false;
#endif
}
}  // namespace

double glDriverLibrariesMb() {
    long kb = 0;
    if (!eachMapping([&](const std::string& path, const Mapping& m) { kb += isDriverLibrary(path) ? m.rss : 0; }))
        return -1;
    return double(kb) / 1024.0;
}

MemoryBreakdown memoryBreakdown() {
    MemoryBreakdown m;
    long driver = 0, driverCode = 0, libraries = 0, heap = 0, anonymous = 0, all = 0, clean = 0;
    bool read = eachMapping([&](const std::string& path, const Mapping& map) {
        const long rss = map.rss;
        all += rss;
        clean += map.clean;
        // Driver paths start with a slash too, so this test must come first. Mappings like
        // "[stack]" fit no group and count only in the total, so the groups can add up to less
        // than it.
        if (isDriverLibrary(path)) {
            driver += rss;
            driverCode += map.clean;
        } else if (!path.empty() && path[0] == '/')
            libraries += rss;
        else if (path == "[heap]")
            heap += rss;
        else if (path.empty())
            anonymous += rss;
    });
    // If smaps could not be opened the fields stay -1, so that a failed reading is not taken for
    // zero.
    if (read) {
        m.residentMb = double(all) / 1024.0;
        m.driverMb = double(driver) / 1024.0;
        m.driverCodeMb = double(driverCode) / 1024.0;
        m.writtenMb = double(all - clean) / 1024.0;
        m.librariesMb = double(libraries) / 1024.0;
        m.heapMb = double(heap) / 1024.0;
        m.anonymousMb = double(anonymous) / 1024.0;
    }
#ifdef PW_HAVE_MALLINFO2
    struct mallinfo2 mi = mallinfo2();
    // Blocks malloc maps directly are counted apart, in hblkhd, so both are added.
    m.mallocInUseMb = double(mi.uordblks + mi.hblkhd) / (1024.0 * 1024.0);
    m.mallocFreeMb = double(mi.fordblks) / (1024.0 * 1024.0);
#endif
#ifdef __linux__
    if (DIR* tasks = opendir("/proc/self/task")) {
        // The field starts at -1, so it is zeroed before counting. Each thread has a numbered
        // entry; the dot test skips "." and "..".
        m.threads = 0;
        while (dirent* e = readdir(tasks)) m.threads += e->d_name[0] != '.';
        closedir(tasks);
    }
#endif
    return m;
}

std::string MemoryBreakdown::json() const {
    char buf[384];
    std::snprintf(buf, sizeof buf,
                  "{\"rss_mb\":%.1f,\"written_mb\":%.1f,\"driver_mb\":%.1f,\"driver_code_mb\":%.1f,"
                  "\"libraries_mb\":%.1f,\"heap_mb\":%.1f,\"anonymous_mb\":%.1f,\"malloc_in_use_mb\":%.1f,"
                  "\"malloc_free_mb\":%.1f,\"threads\":%d}",
                  residentMb, writtenMb, driverMb, driverCodeMb, librariesMb, heapMb, anonymousMb, mallocInUseMb,
                  mallocFreeMb, threads);
    return buf;
}

// A single value means little: a cost is the difference of two readings taken on the same thread.
double threadCpuMs() {
#ifdef __linux__
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
#endif
    return double(SDL_GetPerformanceCounter()) * 1000.0 / double(SDL_GetPerformanceFrequency());
}

double msSinceProcessStart() {
#ifdef __linux__
    std::ifstream stat("/proc/self/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 22 (start time, in clock ticks after boot) counts from after the
    // closing bracket of the program name.
    auto close = all.rfind(')');
    // The last bracket is sought because the program name may contain brackets itself.
    if (close == std::string::npos) return -1;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    // Skipping the bracket and the space starts at field 3; each turn overwrites the string, which
    // ends up holding field 22.
    for (int i = 3; i <= 22 && rest >> field; ++i) {}
    double started = std::atof(field.c_str()) / double(sysconf(_SC_CLK_TCK));
    std::ifstream up("/proc/uptime");
    double uptime = 0;
    if (!(up >> uptime)) return -1;
    // With 100 ticks a second, a start at tick 5000 is 50 s after boot; an uptime of 52.5 s then
    // gives 2500 ms.
    return (uptime - started) * 1000.0;
#else
    return -1;
#endif
}

std::string statsLine(double t, const std::string& scene, const FrameStats& s, double rssMb) {
    std::string name;
    // Quotes, backslashes and control characters would break the JSON string, so they are dropped.
    // The unsigned cast keeps UTF-8 bytes, which a signed char would make negative.
    for (char c : scene)
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) name += c;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "{\"t\":%.3f,\"scene\":\"%s\",\"frames\":%d,\"cpu_ms_median\":%.3f,\"cpu_ms_worst\":%.3f,"
                  "\"draw_calls_worst\":%d,\"quads_worst\":%d,\"rss_mb\":%.1f}",
                  t, name.c_str(), s.frames(), s.medianMs(), s.worstMs(), s.worstDrawCalls(), s.worstQuads(), rssMb);
    return buf;
}

}  // namespace sdlrt
