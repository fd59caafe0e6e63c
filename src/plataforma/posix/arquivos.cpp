// Files on Linux and other POSIX systems: names given to the system byte
// for byte, the writer's primitives, and the signals that must not leave
// its temporary file behind.

#include "plataforma/arquivos.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "plataforma/posix/comum.hpp"
#include "plataforma/sistema.hpp"

namespace calor2d {

namespace {

// The temporary file of a listing being written, which an interrupt must
// not leave behind: its name, set while the file exists (signals held
// while it is created and named), and the file is removed by the handler.
char temporario_em_curso[4096];
volatile sig_atomic_t ha_temporario = 0;

constexpr int sinais_de_interrupcao[] = {SIGINT, SIGTERM, SIGHUP};

void ao_sinal_de_interrupcao(int sinal) {
  if (ha_temporario) ::unlink(temporario_em_curso);
  // The handler was reset on entry (SA_RESETHAND): the signal, raised again,
  // ends the process as it would have without the handler once this returns.
  ::raise(sinal);
}

// Holds the interrupt signals until `liberar` puts back the mask it was
// given; an interrupt that comes meanwhile is acted on then.
sigset_t segurar_interrupcoes() {
  sigset_t conjunto, anterior;
  sigemptyset(&conjunto);
  for (int s : sinais_de_interrupcao) sigaddset(&conjunto, s);
  sigprocmask(SIG_BLOCK, &conjunto, &anterior);
  return anterior;
}

void liberar(const sigset_t& anterior) { sigprocmask(SIG_SETMASK, &anterior, nullptr); }

// Follows `caminho` through symbolic links (a relative target is taken from
// the link's folder) to a name that is not a link; that name need not exist.
// False after 40 links, the system's own limit.
bool seguir_links(std::string& caminho) {
  for (int saltos = 0; saltos < 40; ++saltos) {
    struct stat st;
    if (::lstat(caminho.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> alvo(256);
    ssize_t n = 0;
    while ((n = ::readlink(caminho.c_str(), alvo.data(), alvo.size())) == static_cast<ssize_t>(alvo.size()))
      alvo.resize(alvo.size() * 2);
    if (n <= 0) return true;  // the link vanished meanwhile: the name as it stands
    std::string destino(alvo.data(), static_cast<std::size_t>(n));
    const auto barra = caminho.rfind('/');
    if (destino[0] != '/' && barra != std::string::npos) destino = caminho.substr(0, barra + 1) + destino;
    caminho = std::move(destino);
  }
  return false;
}

// A write to a pipe whose reader has gone raises SIGPIPE, whose default
// action would end the run without a report: the signal is held for the
// write and, when the write failed with EPIPE, taken back.
int escrever_sem_sigpipe(int fd, std::string_view t) {
  sigset_t pipe, anterior;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &anterior);
  const int erro = posix::escrever_tudo(fd, t);
  if (erro == EPIPE && !sigismember(&anterior, SIGPIPE)) {
    const timespec agora{0, 0};
    while (sigtimedwait(&pipe, nullptr, &agora) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &anterior, nullptr);
  return erro;
}

}  // namespace

void preparar_interrupcao() {
  for (int s : sinais_de_interrupcao) {
    struct sigaction atual;
    // A signal the program was started with ignored (nohup) stays ignored.
    if (sigaction(s, nullptr, &atual) == 0 && atual.sa_handler == SIG_IGN) continue;
    struct sigaction acao = posix::acao_com(SA_RESETHAND);
    acao.sa_handler = ao_sinal_de_interrupcao;
    sigaction(s, &acao, nullptr);
  }
}

std::FILE* abrir_arquivo(const std::string& nome, const char* modo, bool& dispositivo) {
  dispositivo = false;
  return std::fopen(nome.c_str(), modo);
}

bool arquivo_existe(const std::string& nome) {
  struct stat st;
  return ::stat(nome.c_str(), &st) == 0;
}

bool arquivo_de_disco(const std::string& nome) {
  struct stat st;
  return ::stat(nome.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace sistema {

const char* const separadores = "/";

// Links are followed. An existing regular file must be one this run may
// write: it is opened for writing without being cut. A device or a pipe is
// opened for writing in place (a pipe's open waits for its reader).
Alvo examinar(const std::string& nome) {
  Alvo a;
  a.nome = nome;
  if (!seguir_links(a.nome)) {
    a.erro = ELOOP;
    return a;
  }
  struct stat st;
  a.existe = ::stat(a.nome.c_str(), &st) == 0;
  if (!a.existe) {
    if (errno != ENOENT) a.erro = errno;
    return a;
  }
  const bool regular = S_ISREG(st.st_mode);
  const int fd = ::open(a.nome.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (regular ? O_NONBLOCK : 0));
  if (fd < 0) {
    a.erro = errno;
  } else if (regular) {
    ::close(fd);
    a.permissoes = st.st_mode & 07777;
  } else {
    a.no_lugar = fd;
  }
  return a;
}

// The lock is taken just after the creation; a run that removed the file
// between the two (finding its lock free) would leave this one locking a
// file with no name, which is given up as a name taken.
std::intptr_t criar_temporario(const std::string& nome, std::intptr_t& trava, int& erro) {
  trava = nenhum;
  if (nome.size() >= sizeof temporario_em_curso) {
    erro = ENAMETOOLONG;
    return nenhum;
  }
  // Interrupts are held until the new file's name is known to the handler.
  const sigset_t mascara = segurar_interrupcoes();
  const int fd = ::open(nome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  erro = errno;
  if (fd >= 0) {
    std::memcpy(temporario_em_curso, nome.c_str(), nome.size() + 1);
    ha_temporario = 1;
  }
  liberar(mascara);
  if (fd < 0) return nenhum;
  // A file system without locks (flock failing otherwise than for a lock
  // held) leaves the file unlocked, and no run removes it.
  const bool travado = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
  struct stat aberto, nomeado;
  const bool nosso = ::fstat(fd, &aberto) == 0 && ::lstat(nome.c_str(), &nomeado) == 0 &&
                     aberto.st_dev == nomeado.st_dev && aberto.st_ino == nomeado.st_ino;
  if (!travado || !nosso) {
    // Removed meanwhile, or locked by the run that is removing it.
    ha_temporario = 0;
    ::close(fd);
    erro = EEXIST;
    return nenhum;
  }
  trava = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (trava < 0) {
    erro = errno;
    trava = nenhum;
    remover_temporario(nome);
    ::close(fd);
    return nenhum;
  }
  return fd;
}

void soltar(std::intptr_t trava) { ::close(static_cast<int>(trava)); }

// Opened without following a link and without waiting (a pipe of that
// name), locked without waiting, and removed only when the name still
// leads to the regular file locked.
bool remover_abandonado(const std::string& nome) {
  const int fd = ::open(nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  struct stat aberto, nomeado;
  const bool removido = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &aberto) == 0 &&
                        S_ISREG(aberto.st_mode) && ::lstat(nome.c_str(), &nomeado) == 0 &&
                        aberto.st_dev == nomeado.st_dev && aberto.st_ino == nomeado.st_ino &&
                        ::unlink(nome.c_str()) == 0;
  ::close(fd);
  return removido;
}

std::intptr_t abrir_no_lugar(const std::string& nome, int& erro) {
  const int fd = ::open(nome.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_TRUNC);
  erro = errno;
  return fd >= 0 ? fd : nenhum;
}

int copiar_permissoes(std::intptr_t arquivo, const Alvo& alvo) {
  return ::fchmod(static_cast<int>(arquivo), alvo.permissoes) == 0 ? 0 : errno;
}

int escrever(std::intptr_t arquivo, std::string_view bytes, bool regular) {
  const int fd = static_cast<int>(arquivo);
  return regular ? posix::escrever_tudo(fd, bytes) : escrever_sem_sigpipe(fd, bytes);
}

bool escrever_direto(std::intptr_t arquivo) {
#ifdef O_DIRECT
  const int fd = static_cast<int>(arquivo);
  const int modo = ::fcntl(fd, F_GETFL);
  return modo >= 0 && ::fcntl(fd, F_SETFL, modo | O_DIRECT) == 0;
#else
  (void)arquivo;
  return false;
#endif
}

int descarregar(std::intptr_t arquivo) { return ::fsync(static_cast<int>(arquivo)) == 0 ? 0 : errno; }

int fechar(std::intptr_t arquivo) { return ::close(static_cast<int>(arquivo)) == 0 ? 0 : errno; }

int renomear_temporario(const std::string& temporario, const std::string& alvo) {
  if (std::rename(temporario.c_str(), alvo.c_str()) != 0) return errno;
  ha_temporario = 0;
  return 0;
}

void remover_temporario(const std::string& temporario) {
  ::unlink(temporario.c_str());
  ha_temporario = 0;
}

// The system refused to create a file in the folder itself (permission, a
// read-only file system), as opposed to a lack of room or of names.
bool pasta_fechada(int erro) { return erro == EACCES || erro == EPERM || erro == EROFS; }

bool ja_existe(int erro) { return erro == EEXIST; }

}  // namespace sistema

}  // namespace calor2d
