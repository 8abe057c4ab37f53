// Races that ThreadSanitizer reports inside the C++ library and that are
// benign: std::ctype<char>::narrow fills a per-locale cache from several
// threads with the same bytes (regular expressions compile through it).
// Built into the program so that every run of a ThreadSanitizer build knows
// them, also outside the test scripts.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() {
    return "race:std::ctype<char>::narrow\n";
}
#endif
