// What a frame costs and what the process holds, for `--stats` and the
// benchmarks: frame CPU time (the engine's frame: timers, actions, building
// the quads and handing them to the GPU), draw calls and quads, gathered
// over a second of play; resident memory, and how much of it the system's
// software GL driver takes for its own code.
#pragma once

#include <string>
#include <vector>

namespace sdlrt {

class FrameStats {
public:
    void add(double cpuMs, int drawCalls, int quads);
    bool empty() const { return cpu_.empty(); }
    int frames() const { return int(cpu_.size()); }
    double medianMs() const;
    double worstMs() const;
    int worstDrawCalls() const { return worstCalls_; }
    int worstQuads() const { return worstQuads_; }
    void clear();

private:
    std::vector<double> cpu_;
    int worstCalls_ = 0, worstQuads_ = 0;
};

// Resident memory of this process in MB (-1 where it cannot be read).
double residentMb();
// The part of it that is the GL driver's own code and data mapped from its
// libraries (the software rasteriser and the compiler it brings), in MB.
double glDriverLibrariesMb();
// Where the resident memory is, in MB, from the process's mappings: the GL
// driver's libraries (as glDriverLibrariesMb), every other library and the
// program itself, the malloc heap, and anonymous mappings (big allocations,
// other threads' malloc arenas, thread stacks, the driver's compiled
// shaders); with what malloc says it hands out now and holds unused, and
// the number of threads. Also the pages written by the process (its heap,
// stacks, its libraries' relocated data: what the system cannot drop), and
// of the driver's libraries the pages as read from their files (their
// code: dropped and read again at will, shared with every process that
// runs the driver). Fields are -1 where the system cannot say.
struct MemoryBreakdown {
    double residentMb = -1, writtenMb = -1, driverMb = -1, driverCodeMb = -1, librariesMb = -1, heapMb = -1,
           anonymousMb = -1;
    double mallocInUseMb = -1, mallocFreeMb = -1;
    int threads = -1;
    // {"rss_mb":..,"driver_mb":..,...} for the benchmarks' JSON lines.
    std::string json() const;
};
MemoryBreakdown memoryBreakdown();
// Milliseconds since this process was started (-1 where it cannot be read).
double msSinceProcessStart();
// CPU time of the calling thread in milliseconds (where the system cannot
// say, the time on the clock): what a frame costs whatever else the
// machine is busy with.
double threadCpuMs();

// One line of --stats: {"t":..,"scene":..,"frames":..,"cpu_ms_median":..,...}.
std::string statsLine(double t, const std::string& scene, const FrameStats& s, double rssMb);

}  // namespace sdlrt
