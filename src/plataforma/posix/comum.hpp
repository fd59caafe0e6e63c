#pragma once
// What the POSIX files of the platform module share.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace calor2d::posix {

// Takes O_DIRECT off `fd`; false when it was not on.
inline bool sem_escrita_direta(int fd) {
#ifdef O_DIRECT
  const int modo = ::fcntl(fd, F_GETFL);
  return modo >= 0 && (modo & O_DIRECT) != 0 && ::fcntl(fd, F_SETFL, modo & ~O_DIRECT) == 0;
#else
  (void)fd;
  return false;
#endif
}

// Writes every byte to `fd`, again after an interrupted or partial write,
// and through the cache when the file system will not take a piece straight
// to the disk (O_DIRECT: a size or a place off its blocks); 0, or the
// system's error code. Safe in a signal handler.
inline int escrever_tudo(int fd, std::string_view t) {
  const char* p = t.data();
  std::size_t falta = t.size();
  while (falta > 0) {
    const ssize_t n = ::write(fd, p, falta);
    if (n < 0 && (errno == EINTR || (errno == EINVAL && sem_escrita_direta(fd)))) continue;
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
