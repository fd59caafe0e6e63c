// An argument of a Windows command line as the started program's C runtime
// splits it off again: the one rule the program and the tests' launcher
// both form their command lines by.

#include <gtest/gtest.h>

#include <string>

#include "plataforma/processos.hpp"

namespace calor2d {
namespace {

TEST(Processos, ArgumentoCitado) {
  const struct {
    const char* argumento;
    const char* citado;
  } casos[] = {
      {"gnuplot", "gnuplot"},
      {"C:\\pasta\\roteiro.gp", "C:\\pasta\\roteiro.gp"},  // backslashes alone stay as they are
      {"", "\"\""},                                          // an empty argument is still one
      {"meu roteiro.gp", "\"meu roteiro.gp\""},
      {"a\tb", "\"a\tb\""},
      {"a\"b", "\"a\\\"b\""},
      // Backslashes before a quote, or before the closing one, are doubled:
      // otherwise they would escape it.
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"C:\\pasta com brancos\\", "\"C:\\pasta com brancos\\\\\""},
      // A quote cannot end the argument early and start another.
      {"x\" & del \"", "\"x\\\" & del \\\"\""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.argumento);
    EXPECT_EQ(argumento_citado(std::string(c.argumento)), c.citado);
    const std::string a = c.argumento, b = c.citado;
    EXPECT_EQ(argumento_citado(std::wstring(a.begin(), a.end())), std::wstring(b.begin(), b.end()));
  }
}

}  // namespace
}  // namespace calor2d
