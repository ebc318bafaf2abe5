// Fontconfig, under cairo, keeps its configuration and font caches for the
// whole process and never frees them; the leak checker of sanitised builds is
// told so, for every program that draws previews.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
