// fontconfig 2.14 loses a few bytes while parsing its configuration files on first use; that is
// outside this program and would otherwise fail every sanitized run that draws text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
