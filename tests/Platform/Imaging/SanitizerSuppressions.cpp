// The HEVC encoder that writes the HEIF fixtures keeps a few blocks until process exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }
