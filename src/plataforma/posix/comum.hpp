#pragma once
// What the POSIX files of the platform module share.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace calor2d::posix {

// Writes every byte to `fd`, again after an interrupted or partial write;
// 0, or the system's error code. Safe in a signal handler.
inline int escrever_tudo(int fd, std::string_view t) {
  const char* p = t.data();
  std::size_t falta = t.size();
  while (falta > 0) {
    const ssize_t n = ::write(fd, p, falta);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    p += n;
    falta -= static_cast<std::size_t>(n);
  }
  return 0;
}

// A signal action with these flags, nothing masked while it runs, and its
// handler still to be set.
inline struct sigaction acao_com(int flags) {
  struct sigaction acao;
  std::memset(&acao, 0, sizeof acao);
  acao.sa_flags = flags;
  sigemptyset(&acao.sa_mask);
  return acao;
}

}  // namespace calor2d::posix
