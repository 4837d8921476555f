// LeakSanitizer's built-in suppressions for the test program: D-Bus keeps a one-time allocation of its
// own when SDL's audio asks it for real-time thread priority, which the sanitizer cannot attribute to
// any caller of ours. Nothing of the project's own code is covered by this list.

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
