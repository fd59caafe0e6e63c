#include "servicos/plataforma.hpp"

#include <fenv.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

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

}  // namespace

void preparar_ponto_flutuante() {
  if (relatorios_math == nullptr) {
    relatorios_math = new RelatoriosMath{
        texto_do_relatorio(falha_matematica(numero::invalida)),
        texto_do_relatorio(falha_matematica(numero::divisao_por_zero)),
        texto_do_relatorio(falha_matematica(numero::estouro)),
        texto_do_relatorio(falha_matematica(numero::invalida)),
    };
  }
  struct sigaction acao;
  std::memset(&acao, 0, sizeof acao);
  acao.sa_sigaction = ao_sinal_fpe;
  acao.sa_flags = SA_SIGINFO;
  sigemptyset(&acao.sa_mask);
  sigaction(SIGFPE, &acao, nullptr);
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

double real_mais_proximo(const char* texto) {
  // The conversion may raise overflow or underflow inside the C library:
  // hold every trap, convert, drop the flags it raised, restore the traps.
  fenv_t ambiente;
  feholdexcept(&ambiente);
  const double valor = std::strtod(texto, nullptr);
  feclearexcept(FE_ALL_EXCEPT);
  fesetenv(&ambiente);
  return valor;
}

int executar_comando(std::string_view texto) {
  const char* comspec = std::getenv("COMSPEC");
  const std::string interpretador = (comspec != nullptr && comspec[0] != '\0') ? comspec : "cmd.exe";
  std::string barra_c = "/c";
  std::string comando(texto);
  char* argv[] = {const_cast<char*>(interpretador.c_str()), barra_c.data(), comando.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, interpretador.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int estado = 0;
  while (waitpid(pid, &estado, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(estado)) return WEXITSTATUS(estado);
  return -1;
}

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

bool substituir_arquivo(const std::string& origem, const std::string& destino) {
  return std::rename(origem.c_str(), destino.c_str()) == 0;
}

}  // namespace calor2d
