// The leak checker's built-in suppressions for every test program, so that a test run under the
// sanitizers needs no options: the leaks of system libraries, not of ours (fontconfig keeps
// parts of its setup until the process ends).  scripts/lsan.supp lists the same for the
// fuzz targets.  Without the sanitizers nothing calls this.

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
