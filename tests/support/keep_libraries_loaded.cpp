// The sanitized build never unloads a shared library. The GL driver, loaded
// and unloaded with each window, keeps caches that only its own globals point
// to; once it is gone those caches look leaked, and its frames in any report
// show no library name. Kept loaded, its memory stays reachable and every
// report names the library it comes from, so LeakSanitizer's findings stay
// about our own code (third-party ones are listed in lsan.supp beside this
// file). Linked into every program of that build and no other: the dynamic
// linker finds this definition before the C library's.
extern "C" int dlclose(void*) { return 0; }
