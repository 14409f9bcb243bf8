// A broken property: print what broke and abort, which a fuzzer records as a finding with
// the input that led there and which ends a soak run with a failure.
#pragma once

namespace fuzzing {

[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace fuzzing
