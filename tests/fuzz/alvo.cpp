// A libFuzzer entry point over one function of the harness, chosen by the
// build (CALOR2D_ALVO): any input that runs wrong aborts, so the fuzzer
// keeps it.

#include <cstdio>
#include <cstdlib>

#include "arnes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  const std::string erro = calor2d::arnes::CALOR2D_ALVO({dados, tamanho});
  if (!erro.empty()) {
    std::fprintf(stderr, "%s\n", erro.c_str());
    std::abort();
  }
  return 0;
}
