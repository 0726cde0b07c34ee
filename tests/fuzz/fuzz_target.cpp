// The libFuzzer entry of one target; CALCWIRE_FUZZ_CASE names its case.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzz_cases.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string problem = fuzz::CALCWIRE_FUZZ_CASE(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "calcwire fuzz: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
