#pragma once
// The sanitizer settings every fuzz target is built with (one translation unit per target).
//
// The list page's target climbed from 40 MB to 1.35 GB resident over 0.94M runs while its live
// heap stayed at about 24 MB (libFuzzer's own tables) and nothing leaked. Two things of
// AddressSanitizer's grew, not the parser:
// - the stack of every allocation, kept once per distinct stack for the reports: Qt's libraries
//   are built without frame pointers, so the fast unwinder walks on through them into junk and
//   nearly every allocation of a Qt string brings a new "stack" that is kept for good (at a fixed
//   input length, 0.8 MB more per thousand runs). Two frames (the allocating function and its
//   caller) stay exact; to see a finding's whole stacks, run its saved input again with
//   ASAN_OPTIONS=fast_unwind_on_malloc=0:malloc_context_size=30;
// - the quarantine of freed memory, 256 MB by default, which the parsers' many small strings fill
//   with their red zones and headers several times over; 32 MB still holds the frees of thousands
//   of runs.
// With both, the list page's target stays flat at about 116 MB.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32:malloc_context_size=2"; }
