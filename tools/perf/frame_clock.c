/* Preloaded into the game by tools/perf/window.sh: wraps SDL_GL_SwapWindow to time every
 * drawn frame (swap to swap) and sample resident memory, and prints a summary at exit:
 * the first frame (process start to its swap), the slowest frame after it and where it
 * was, and resident memory at every 500th frame. Measures only; changes nothing. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static void (*real_swap)(void*);
static double start_s, last_s, worst_s;
static long frames, worst_at, over_100ms;
static double first_s, rss_min = 1e30, rss_max, rss_after_first;

static double now_s(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double rss_mib(void) {
    long pages_total = 0, pages_resident = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (fscanf(f, "%ld %ld", &pages_total, &pages_resident) != 2) pages_resident = 0;
    fclose(f);
    return (double)pages_resident * (double)sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

__attribute__((constructor)) static void begin(void) { start_s = now_s(); }

void SDL_GL_SwapWindow(void* window) {
    if (!real_swap) *(void**)&real_swap = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real_swap(window);
    const double t = now_s();
    if (frames == 0) {
        first_s = t - start_s;
    } else {
        const double d = t - last_s;
        if (d > worst_s) {
            worst_s = d;
            worst_at = frames + 1;
        }
        if (d > 0.1) ++over_100ms;
    }
    last_s = t;
    ++frames;
    if (frames == 1 || frames % 500 == 0) {
        const double rss = rss_mib();
        if (frames == 1) rss_after_first = rss;
        if (rss < rss_min) rss_min = rss;
        if (rss > rss_max) rss_max = rss;
        fprintf(stderr, "frame_clock: frame %ld resident %.1f MiB\n", frames, rss);
    }
}

__attribute__((destructor)) static void end(void) {
    if (frames == 0) return;
    fprintf(stderr,
            "frame_clock: summary frames=%ld first_frame_ms=%.1f slowest_after_first_ms=%.1f at_frame=%ld "
            "frames_over_100ms=%ld resident_first_mib=%.1f resident_max_mib=%.1f\n",
            frames, first_s * 1e3, worst_s * 1e3, worst_at, over_100ms, rss_after_first, rss_max);
}
