#include "servicos/plataforma.hpp"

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

void escrever_tudo(const std::string& t) {
  const char* p = t.data();
  std::size_t falta = t.size();
  while (falta > 0) {
    const ssize_t n = ::write(STDERR_FILENO, p, falta);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    p += n;
    falta -= static_cast<std::size_t>(n);
  }
}

void ao_sinal_fpe(int, siginfo_t* info, void*) {
  const std::string* t = &relatorios_math->outra;
  switch (info->si_code) {
    case FPE_FLTINV: t = &relatorios_math->invalida; break;
    case FPE_FLTDIV: t = &relatorios_math->divisao; break;
    case FPE_FLTOVF: t = &relatorios_math->estouro; break;
    default: break;
  }
  escrever_tudo(*t);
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

std::FILE* abrir_arquivo(const std::string& nome, const char* modo) { return std::fopen(nome.c_str(), modo); }

bool arquivo_existe(const std::string& nome) {
  struct stat st;
  return ::stat(nome.c_str(), &st) == 0;
}

bool substituir_arquivo(const std::string& origem, const std::string& destino) {
  return std::rename(origem.c_str(), destino.c_str()) == 0;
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

}  // namespace

ResultadoGravacao gravar_arquivo_inteiro(const std::string& nome, std::string_view bytes) {
  std::string alvo = nome;
  if (!seguir_links(alvo)) return falhou(Gravacao::sem_abertura, ELOOP);

  // 1. An existing file must be one this run may write: it is opened for
  //    writing without being cut (and without waiting on a pipe), and only a
  //    regular file is replaced. Its permission bits go to the new file.
  bool existe = false;
  mode_t modo = 0;
  int fd = ::open(alvo.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) return {Gravacao::sem_abertura, "not a regular file"};
    existe = true;
    modo = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return falhou(Gravacao::sem_abertura, errno);
  }

  // 2. A new file of its own in the same folder, so that the rename below
  //    stays within one file system.
  const auto barra = alvo.rfind('/');
  const std::string pasta = barra == std::string::npos ? std::string() : alvo.substr(0, barra + 1);
  //    An interrupt from its creation on removes it (interrupts are held
  //    until its name is known to the handler).
  std::string temporario;
  const sigset_t mascara = segurar_interrupcoes();
  for (int tentativa = 0;; ++tentativa) {
    temporario = pasta + ".calor2d-" + std::to_string(::getpid()) + "-" + std::to_string(tentativa) + ".tmp";
    if (temporario.size() >= sizeof temporario_em_curso) {
      liberar(mascara);
      return falhou(Gravacao::sem_abertura, ENAMETOOLONG);
    }
    fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) break;
    if (errno != EEXIST || tentativa == 99) {
      const int erro = errno;
      liberar(mascara);
      return falhou(Gravacao::sem_abertura, erro);
    }
  }
  std::memcpy(temporario_em_curso, temporario.c_str(), temporario.size() + 1);
  ha_temporario = 1;
  liberar(mascara);

  const auto desistir = [&](int erro) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporario.c_str());
    ha_temporario = 0;
    return falhou(Gravacao::sem_escrita, erro);
  };

  // 3. Every byte, flushed to disk, the file closed; only then the rename.
  if (existe && ::fchmod(fd, modo) != 0) return desistir(errno);
  const char* p = bytes.data();
  std::size_t falta = bytes.size();
  while (falta > 0) {
    const ssize_t n = ::write(fd, p, falta);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return desistir(n < 0 ? errno : EIO);
    p += n;
    falta -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return desistir(errno);
  const int fechado = ::close(fd);
  fd = -1;
  if (fechado != 0) return desistir(errno);
  if (!substituir_arquivo(temporario, alvo)) return desistir(errno);
  ha_temporario = 0;
  return {};
}

}  // namespace calor2d
