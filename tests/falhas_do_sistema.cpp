// Preloaded into the built program by the tests (LD_PRELOAD), to make one
// system call of the listing's write fail as a full disk, a failing device
// or a lost network file system would.
//
//   CALOR2D_FALHAR     the call that fails: write, fsync, close or rename;
//   CALOR2D_FALHAR_EM  part of the name of the file it must concern
//                      (default ".calor2d-", the listing's temporary file;
//                      for rename, the file being renamed).
//
// The call then fails with EIO (close still closes the file, as it does
// when a flush at closing fails); every other call goes to the C library.

#include <dlfcn.h>
#include <errno.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace {

bool esta_chamada(const char* nome) {
  const char* falhar = std::getenv("CALOR2D_FALHAR");
  return falhar != nullptr && std::strcmp(falhar, nome) == 0;
}

bool nome_visado(const char* caminho) {
  const char* em = std::getenv("CALOR2D_FALHAR_EM");
  return std::strstr(caminho, em != nullptr && *em != '\0' ? em : ".calor2d-") != nullptr;
}

// Whether the call `chamada` on the open file `fd` must fail.
bool falhar(const char* chamada, int fd) {
  if (!esta_chamada(chamada)) return false;
  char link[64], caminho[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, caminho, sizeof caminho - 1);
  if (n <= 0) return false;
  caminho[n] = '\0';
  return nome_visado(caminho);
}

template <typename F>
F original(const char* nome) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nome));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* dados, size_t n) {
  static const auto real = original<ssize_t (*)(int, const void*, size_t)>("write");
  if (falhar("write", fd)) {
    errno = EIO;
    return -1;
  }
  return real(fd, dados, n);
}

int fsync(int fd) {
  static const auto real = original<int (*)(int)>("fsync");
  if (falhar("fsync", fd)) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}

int close(int fd) {
  static const auto real = original<int (*)(int)>("close");
  const bool falha = falhar("close", fd);
  const int r = real(fd);
  if (!falha) return r;
  errno = EIO;
  return -1;
}

int rename(const char* de, const char* para) {
  static const auto real = original<int (*)(const char*, const char*)>("rename");
  if (esta_chamada("rename") && nome_visado(de)) {
    errno = EIO;
    return -1;
  }
  return real(de, para);
}

}  // extern "C"
