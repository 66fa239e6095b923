/* Preloaded into the game by bench/startup.sh: prints the wall-clock time of
   the game's second buffer swap, its first drawn frame (the first swap only
   shows the cleared window), so the script can time start-up from exec. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

void SDL_GL_SwapWindow(void* window) {
    static void (*swap)(void*);
    static int swaps;
    if (swap == NULL) swap = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    swap(window);
    if (++swaps != 2) return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    fprintf(stderr, "first frame at %lld ns\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
}
