// PocketSphinx 0.8+5prealpha's grammar search leaks a small list each time the best path of
// an utterance is read (inside ps_seg_iter); nothing can free it from outside. This suite's
// LeakSanitizer runs are told of that one leak, and of nothing else. The library is built
// without frame pointers, so allocation stacks are taken the slow way, or ps_seg_iter would
// not show in them.
#if defined(__SANITIZE_ADDRESS__)
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the sanitizer's hooks
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:ps_seg_iter\n";
}
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
#endif
