#pragma once

// fontconfig keeps the configuration it parses for the whole process, which the leak checker reports
// at exit. Include this in exactly one file of a test program whose screens measure text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
