#include "bench/alloc_counter.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

// The replacement operator new and delete below are malloc and free underneath; where the
// compiler inlines them into this file's own containers it would warn about the pairing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<uint64_t> g_allocs{0};

// The tracer: one slot per distinct call stack, in an open-addressed table allocated (with
// calloc, which is not counted) before arming, so recording never calls operator new.
constexpr int kDepth = 16;       // frames kept per allocation, after operator new itself
constexpr size_t kSlots = 1 << 14;
constexpr int kTop = 25;         // call stacks printed
struct Site {
    uint64_t hash = 0;
    uint64_t count = 0;
    uint64_t bytes = 0;
    int depth = 0;
    void* frames[kDepth];
};
Site* g_sites = nullptr;
std::atomic<bool> g_armed{false};
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
uint64_t g_lost = 0;  // allocations whose stack found no free slot
thread_local bool t_inside = false;

bool TraceWanted() {
    const char* v = std::getenv("SK_ALLOC_TRACE");
    return v && std::strcmp(v, "0") != 0 && *v;
}

void Record(std::size_t n) {
    if (t_inside) return;
    t_inside = true;
    void* raw[kDepth + 1];
    const int got = backtrace(raw, kDepth + 1);
    void** frames = raw + 1;  // drop operator new
    const int depth = std::max(got - 1, 0);
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i) h = (h ^ reinterpret_cast<uintptr_t>(frames[i])) * 1099511628211ull;
    h |= 1;  // 0 marks a free slot
    while (g_lock.test_and_set(std::memory_order_acquire)) {
    }
    size_t slot = h & (kSlots - 1);
    for (size_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) & (kSlots - 1)) {
        Site& s = g_sites[slot];
        if (s.hash == 0) {
            s.hash = h;
            s.depth = depth;
            std::memcpy(s.frames, frames, sizeof(void*) * static_cast<size_t>(depth));
        }
        if (s.hash == h) {
            ++s.count;
            s.bytes += n;
            slot = kSlots;
            break;
        }
    }
    if (slot != kSlots) ++g_lost;
    g_lock.clear(std::memory_order_release);
    t_inside = false;
}

// "function at file:line" for each address, through addr2line on the object that holds it;
// inlined callers follow on their own lines.
std::map<void*, std::string> Symbolise(const std::vector<void*>& addrs) {
    struct Object {
        std::string file;
        std::vector<std::pair<void*, uintptr_t>> addrs;  // address, address in the file
    };
    std::map<std::string, Object> objects;
    for (void* a : addrs) {
        Dl_info info{};
        if (!dladdr(a, &info) || !info.dli_fbase) continue;
        std::string file = info.dli_fname && *info.dli_fname ? info.dli_fname : "/proc/self/exe";
        const auto* ehdr = static_cast<const ElfW(Ehdr)*>(info.dli_fbase);
        uintptr_t at = reinterpret_cast<uintptr_t>(a) - 1;  // the call, not the return
        if (ehdr->e_type == ET_DYN) at -= reinterpret_cast<uintptr_t>(info.dli_fbase);
        Object& o = objects[file];
        o.file = file;
        o.addrs.emplace_back(a, at);
    }
    std::map<void*, std::string> names;
    for (auto& [file, o] : objects) {
        std::string cmd = "addr2line -C -f -i -p -e '" + file + "'";
        char buf[32];
        for (auto& [a, at] : o.addrs) {
            std::snprintf(buf, sizeof buf, " 0x%lx", static_cast<unsigned long>(at));
            cmd += buf;
        }
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) continue;
        size_t i = 0;
        std::string* current = nullptr;
        char* raw = nullptr;
        size_t rawSize = 0;
        ssize_t got = 0;
        while ((got = getline(&raw, &rawSize, p)) >= 0) {  // whole lines: names can be very long
            std::string line(raw, static_cast<size_t>(got));
            if (!line.empty() && line.back() == '\n') line.pop_back();
            const bool inlined = line.rfind(" (inlined by)", 0) == 0;
            if (!inlined) {
                if (i >= o.addrs.size()) break;
                current = &names[o.addrs[i++].first];
            }
            if (!current) continue;
            // The standard library's own frames say little about whose allocation it is.
            if (line.find(" at /usr/include/c++/") != std::string::npos) continue;
            // "/work/x/build/game/../../game/a.cpp" → "game/a.cpp"
            if (size_t up = line.rfind("../"); up != std::string::npos)
                if (size_t at = line.rfind(" at /", up); at != std::string::npos) line.erase(at + 4, up + 3 - (at + 4));
            if (!current->empty()) current->append("\n        ");
            current->append(line);
        }
        std::free(raw);
        pclose(p);
    }
    return names;
}
}  // namespace

namespace sk::bench {
uint64_t AllocationCount() { return g_allocs.load(std::memory_order_relaxed); }

void AllocTraceArm() {
    if (!TraceWanted()) return;
    if (!g_sites) g_sites = static_cast<Site*>(std::calloc(kSlots, sizeof(Site)));
    if (!g_sites) return;
    void* warm[4];
    backtrace(warm, 4);  // the first call loads the unwinder; not while armed
    g_armed.store(true, std::memory_order_release);
}

void AllocTraceDisarm(const char* label, uint64_t frames) {
    if (!g_armed.exchange(false)) return;
    std::vector<Site*> sites;
    uint64_t total = 0;
    for (size_t i = 0; i < kSlots; ++i)
        if (g_sites[i].hash) {
            sites.push_back(&g_sites[i]);
            total += g_sites[i].count;
        }
    std::sort(sites.begin(), sites.end(), [](const Site* a, const Site* b) { return a->count > b->count; });
    if (sites.size() > static_cast<size_t>(kTop)) sites.resize(kTop);
    std::vector<void*> addrs;
    for (const Site* s : sites) addrs.insert(addrs.end(), s->frames, s->frames + s->depth);
    std::sort(addrs.begin(), addrs.end());
    addrs.erase(std::unique(addrs.begin(), addrs.end()), addrs.end());
    const std::map<void*, std::string> names = Symbolise(addrs);
    const double perFrame = frames ? 1.0 / static_cast<double>(frames) : 1.0;
    std::fprintf(stderr, "== allocations in %s: %llu over %llu frames (%.2f a frame)%s\n", label,
                 static_cast<unsigned long long>(total), static_cast<unsigned long long>(frames),
                 static_cast<double>(total) * perFrame, g_lost ? ", some stacks lost (table full)" : "");
    for (const Site* s : sites) {
        std::fprintf(stderr, "-- %.2f a frame (%llu, %llu bytes)\n", static_cast<double>(s->count) * perFrame,
                     static_cast<unsigned long long>(s->count), static_cast<unsigned long long>(s->bytes));
        for (int i = 0; i < s->depth; ++i) {
            auto it = names.find(s->frames[i]);
            if (it == names.end() || it->second.empty()) continue;
            // Below the benchmark's own function is the benchmark library.
            if (it->second.find("benchmark::") != std::string::npos) break;
            std::fprintf(stderr, "    #%d %s\n", i, it->second.c_str());
        }
    }
    std::memset(static_cast<void*>(g_sites), 0, kSlots * sizeof(Site));
    g_lost = 0;
}
}  // namespace sk::bench

void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (g_armed.load(std::memory_order_relaxed)) Record(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
