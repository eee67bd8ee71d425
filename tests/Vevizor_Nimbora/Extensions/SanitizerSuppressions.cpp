// fontconfig keeps the configuration it parses for the whole process (only an explicit teardown
// frees it), which the leak checker reports at exit. Any test program that measures text needs this.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
