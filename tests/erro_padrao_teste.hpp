#pragma once
// Text that went through a standard stream in text mode, compared without
// its CRs. On Windows a death test reads its child's standard error in text
// mode, where each CR LF of a report comes back as LF, and the companion
// tools write their lines to the console with CR LF: the expected text is
// compared with the CRs taken out of both sides, on every system.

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
