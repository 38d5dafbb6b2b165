// Linked into every program of the KELVORA_TSAN build: ThreadSanitizer reads its default options
// from here, so the project's suppressions apply however a test is started.
extern "C" const char* __tsan_default_options() {
    return "suppressions=" KELVORA_TSAN_SUPPRESSIONS;
}
