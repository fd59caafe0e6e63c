// The platform module on Linux and other POSIX systems: signals for the
// traps and the interrupts, posix_spawn for the command launch, and names of
// files given to the system byte for byte.

#include "servicos/plataforma.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <fenv.h>
#include <signal.h>
#include <sys/mman.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "servicos/falha.hpp"

extern char** environ;

namespace calor2d {

namespace {

// The three reports a trap can end the run with, formed before any trap can
// fire, so that the signal handler only writes bytes.
struct RelatoriosMath {
  std::string invalida, divisao, estouro, outra;
};
RelatoriosMath* relatorios_math = nullptr;

// Writes every byte to `fd`, again after an interrupted or partial write;
// 0, or the system's error code. Safe in a signal handler.
int escrever_tudo(int fd, std::string_view t) {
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

void ao_sinal_fpe(int, siginfo_t* info, void*) {
  const std::string* t = &relatorios_math->outra;
  switch (info->si_code) {
    case FPE_FLTINV: t = &relatorios_math->invalida; break;
    case FPE_FLTDIV: t = &relatorios_math->divisao; break;
    case FPE_FLTOVF: t = &relatorios_math->estouro; break;
    default: break;
  }
  escrever_tudo(STDERR_FILENO, *t);
  ::_exit(1);
}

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

// A signal action with these flags, nothing masked while it runs, and its
// handler still to be set.
struct sigaction acao_com(int flags) {
  struct sigaction acao;
  std::memset(&acao, 0, sizeof acao);
  acao.sa_flags = flags;
  sigemptyset(&acao.sa_mask);
  return acao;
}

}  // namespace

void preparar_interrupcao() {
  for (int s : sinais_de_interrupcao) {
    struct sigaction atual;
    // A signal the program was started with ignored (nohup) stays ignored.
    if (sigaction(s, nullptr, &atual) == 0 && atual.sa_handler == SIG_IGN) continue;
    struct sigaction acao = acao_com(SA_RESETHAND);
    acao.sa_handler = ao_sinal_de_interrupcao;
    sigaction(s, &acao, nullptr);
  }
}

void preparar_ponto_flutuante() {
  if (relatorios_math == nullptr) {
    relatorios_math = new RelatoriosMath{
        texto_do_relatorio(falha_matematica(numero::invalida)),
        texto_do_relatorio(falha_matematica(numero::divisao_por_zero)),
        texto_do_relatorio(falha_matematica(numero::estouro)),
        texto_do_relatorio(falha_matematica(numero::invalida)),
    };
  }
  struct sigaction acao = acao_com(SA_SIGINFO);
  acao.sa_sigaction = ao_sinal_fpe;
  sigaction(SIGFPE, &acao, nullptr);
  armar_armadilhas();
}

void armar_armadilhas() {
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

// Bytes written to a file descriptor are never changed.
void preparar_erro_padrao() {}

AmbienteFP suspender_armadilhas() {
  AmbienteFP salvo;
  feholdexcept(&salvo.ambiente);
  return salvo;
}

void restaurar_armadilhas(const AmbienteFP& salvo) { fesetenv(&salvo.ambiente); }

void limpar_excecoes() { feclearexcept(FE_ALL_EXCEPT); }

bool houve_excecao_grave() { return fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0; }

int nucleos_do_processo() {
  cpu_set_t conjunto;
  CPU_ZERO(&conjunto);
  if (sched_getaffinity(0, sizeof conjunto, &conjunto) != 0) return 1;
  const int n = CPU_COUNT(&conjunto);
  return n > 0 ? n : 1;
}

void paginas_grandes(void* inicio, std::size_t bytes) {
  const auto a = reinterpret_cast<std::uintptr_t>(inicio);
  const std::uintptr_t primeiro = (a + tamanho_pagina_grande - 1) / tamanho_pagina_grande * tamanho_pagina_grande;
  const std::uintptr_t fim = (a + bytes) / tamanho_pagina_grande * tamanho_pagina_grande;
#ifdef MADV_HUGEPAGE
  if (fim > primeiro) ::madvise(reinterpret_cast<void*>(primeiro), fim - primeiro, MADV_HUGEPAGE);
#endif
}

namespace {

// Waits for the child `pid`; its exit status, or -1 when it was killed.
int esperar(pid_t pid) {
  int estado = 0;
  while (waitpid(pid, &estado, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(estado)) return WEXITSTATUS(estado);
  return -1;
}

}  // namespace

int executar_comando(std::string_view texto) {
  const char* comspec = std::getenv("COMSPEC");
  const std::string interpretador = (comspec != nullptr && comspec[0] != '\0') ? comspec : "cmd.exe";
  std::string barra_c = "/c";
  std::string comando(texto);
  char* argv[] = {const_cast<char*>(interpretador.c_str()), barra_c.data(), comando.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, interpretador.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  return esperar(pid);
}

int executar_programa(const std::vector<std::string>& argumentos, const std::string& pasta) {
  if (argumentos.empty()) return -1;
  std::vector<std::string> copias = argumentos;
  std::vector<char*> argv;
  for (std::string& a : copias) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t acoes;
  if (posix_spawn_file_actions_init(&acoes) != 0) return -1;
  pid_t pid = 0;
  const bool iniciado = posix_spawn_file_actions_addchdir_np(&acoes, pasta.c_str()) == 0 &&
                        posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&acoes);
  return iniciado ? esperar(pid) : -1;
}

bool erro_padrao_e_terminal() { return ::isatty(STDERR_FILENO) == 1; }

std::uint64_t memoria_disponivel() {
  std::ifstream f("/proc/meminfo");
  std::string linha;
  while (std::getline(f, linha)) {
    unsigned long long kib = 0;
    if (std::sscanf(linha.c_str(), "MemAvailable: %llu kB", &kib) == 1) return kib * 1024;
  }
  const long paginas = sysconf(_SC_AVPHYS_PAGES);
  const long tamanho = sysconf(_SC_PAGESIZE);
  if (paginas > 0 && tamanho > 0) return static_cast<std::uint64_t>(paginas) * static_cast<std::uint64_t>(tamanho);
  return UINT64_MAX;
}

std::FILE* abrir_arquivo(const std::string& nome, const char* modo, bool& dispositivo) {
  dispositivo = false;
  return std::fopen(nome.c_str(), modo);
}

bool arquivo_existe(const std::string& nome) {
  struct stat st;
  return ::stat(nome.c_str(), &st) == 0;
}

namespace {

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

ResultadoGravacao falhou(Gravacao estado, int erro) { return {estado, std::strerror(erro)}; }

// The system refused to create a file in the folder itself (permission, a
// read-only file system), as opposed to a lack of room or of names.
bool pasta_fechada(int erro) { return erro == EACCES || erro == EPERM || erro == EROFS; }

// A write to a pipe whose reader has gone raises SIGPIPE, whose default
// action would end the run without a report: the signal is held for the
// write and, when the write failed with EPIPE, taken back.
int escrever_sem_sigpipe(int fd, std::string_view t) {
  sigset_t pipe, anterior;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &anterior);
  const int erro = escrever_tudo(fd, t);
  if (erro == EPIPE && !sigismember(&anterior, SIGPIPE)) {
    const timespec agora{0, 0};
    while (sigtimedwait(&pipe, nullptr, &agora) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &anterior, nullptr);
  return erro;
}

}  // namespace

ResultadoGravacao Gravador::abrir(const std::string& nome) {
  abandonar();
  resultado_ = {};
  temporario_.clear();
  regular_ = true;
  alvo_ = nome;
  if (!seguir_links(alvo_)) return resultado_ = falhou(Gravacao::sem_abertura, ELOOP);

  // 1. What the name is now. Only a regular file can be replaced: a device
  //    or a pipe is written in place, and anything else (a folder, a
  //    socket) fails to open for writing. An existing regular file must be
  //    one this run may write: it is opened for writing without being cut,
  //    and its permission bits go to the new file.
  struct stat st;
  const bool existe = ::stat(alvo_.c_str(), &st) == 0;
  if (!existe && errno != ENOENT) return resultado_ = falhou(Gravacao::sem_abertura, errno);
  int fd = -1;
  const auto no_lugar = [&](int modo) {
    resultado_.no_lugar = true;
    fd = ::open(alvo_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | modo);
    if (fd < 0) return resultado_ = falhou(Gravacao::sem_abertura, errno);
    arquivo_ = fd;
    return resultado_;
  };
  if (existe && !S_ISREG(st.st_mode)) {
    regular_ = false;
    return no_lugar(0);
  }
  if (existe) {
    fd = ::open(alvo_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return resultado_ = falhou(Gravacao::sem_abertura, errno);
    ::close(fd);
  }

  // 2. A new file of its own in the same folder, so that the rename stays
  //    within one file system. An interrupt from its creation on removes it
  //    (interrupts are held until its name is known to the handler). A
  //    folder that takes no new file leaves the existing file to be written
  //    in place.
  const auto barra = alvo_.rfind('/');
  const std::string pasta = barra == std::string::npos ? std::string() : alvo_.substr(0, barra + 1);
  const sigset_t mascara = segurar_interrupcoes();
  for (int tentativa = 0;; ++tentativa) {
    temporario_ = pasta + ".calor2d-" + std::to_string(::getpid()) + "-" + std::to_string(tentativa) + ".tmp";
    if (temporario_.size() >= sizeof temporario_em_curso) {
      liberar(mascara);
      temporario_.clear();
      return resultado_ = falhou(Gravacao::sem_abertura, ENAMETOOLONG);
    }
    fd = ::open(temporario_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) break;
    if (errno != EEXIST || tentativa == 99) {
      const int erro = errno;
      liberar(mascara);
      temporario_.clear();
      if (existe && pasta_fechada(erro)) return no_lugar(O_TRUNC);
      return resultado_ = falhou(Gravacao::sem_abertura, erro);
    }
  }
  std::memcpy(temporario_em_curso, temporario_.c_str(), temporario_.size() + 1);
  ha_temporario = 1;
  liberar(mascara);
  arquivo_ = fd;
  if (existe && ::fchmod(fd, st.st_mode & 07777) != 0) desistir(Gravacao::sem_escrita, errno);
  return resultado_;
}

bool Gravador::escrever(std::string_view bytes) {
  if (arquivo_ < 0) return false;
  const int fd = static_cast<int>(arquivo_);
  const int erro = regular_ ? escrever_tudo(fd, bytes) : escrever_sem_sigpipe(fd, bytes);
  if (erro != 0) desistir(Gravacao::sem_escrita, erro);
  return erro == 0;
}

// Every byte flushed to disk (a device or a pipe has no disk to flush to),
// the file closed; only then the rename.
ResultadoGravacao Gravador::concluir() {
  if (arquivo_ < 0) return resultado_;
  const int fd = static_cast<int>(arquivo_);
  if (regular_ && ::fsync(fd) != 0) {
    desistir(Gravacao::sem_escrita, errno);
    return resultado_;
  }
  arquivo_ = -1;
  if (::close(fd) != 0) {
    desistir(Gravacao::sem_fechamento, errno);
    return resultado_;
  }
  if (!temporario_.empty()) {
    if (std::rename(temporario_.c_str(), alvo_.c_str()) != 0) {
      desistir(Gravacao::sem_escrita, errno);
      return resultado_;
    }
    ha_temporario = 0;
    temporario_.clear();
  }
  return resultado_;
}

void Gravador::abandonar() {
  if (arquivo_ >= 0) ::close(static_cast<int>(arquivo_));
  arquivo_ = -1;
  if (!temporario_.empty()) {
    ::unlink(temporario_.c_str());
    ha_temporario = 0;
    temporario_.clear();
  }
}

void Gravador::desistir(Gravacao estado, int erro) {
  const bool no_lugar = resultado_.no_lugar;
  abandonar();
  resultado_ = falhou(estado, erro);
  resultado_.no_lugar = no_lugar;
}

// Global, so that the libraries it brings (MPI's plugins among them) see
// each other's symbols.
void* carregar_biblioteca(const std::string& nome, std::string& erro, bool ja_carregada) {
  void* b = dlopen(nome.c_str(), RTLD_NOW | RTLD_GLOBAL | (ja_carregada ? RTLD_NOLOAD : 0));
  if (b == nullptr) {
    const char* e = dlerror();
    erro = e != nullptr ? e : "cannot load " + nome;
  }
  return b;
}

void* simbolo_da_biblioteca(void* biblioteca, const char* nome) { return dlsym(biblioteca, nome); }

}  // namespace calor2d
