#pragma once
// Comparisons of what a death test's child wrote to its standard error. On
// Windows the test reads that stream in text mode, where each CR LF of a
// report comes back as LF: the expected report is compared with the CRs
// taken out of both sides, on every system.

#include <gmock/gmock.h>

#include <string>

namespace calor2d::teste {

inline std::string sem_cr(std::string t) {
  std::erase(t, '\r');
  return t;
}

inline testing::Matcher<const std::string&> igual_sem_cr(const std::string& esperado) {
  return testing::ResultOf(sem_cr, testing::Eq(sem_cr(esperado)));
}

inline testing::Matcher<const std::string&> comeca_sem_cr(const std::string& inicio) {
  return testing::ResultOf(sem_cr, testing::StartsWith(sem_cr(inicio)));
}

}  // namespace calor2d::teste
