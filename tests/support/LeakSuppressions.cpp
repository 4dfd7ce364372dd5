// fontconfig 2.14 loses a few bytes while parsing its configuration files on first use; that is
// outside this program and would otherwise fail every sanitized run that draws text.
// PoDoFo 0.9.8 does not free a stream filter whose decoding raises an error (damaged PDF streams).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:PoDoFo::PdfFilterFactory::Create\n";
}
