// An interrupt (Ctrl-C) ends the run at once: no new listing, no temporary
// file, an earlier listing untouched; the run has its own handlers for it,
// but for a signal it was started with ignored, which stays ignored.
// On Windows the run ends with STATUS_CONTROL_C_EXIT, as the console's own
// handling of Ctrl-C ends a program.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "execucao_teste.hpp"
#include "plataforma/arquivos.hpp"

namespace calor2d::teste {
namespace {

const std::string anterior = "listagem anterior\r\n";

#ifndef _WIN32
// A signal mask of process `pid` from /proc/<pid>/status: SigCgt, the
// signals it has a handler of its own for, or SigIgn, those it ignores. Bit
// s-1 stands for signal s.
std::uint64_t sinais(pid_t pid, const std::string& campo) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  for (std::string linha; std::getline(f, linha);)
    if (linha.rfind(campo + ":", 0) == 0) return std::stoull(linha.substr(campo.size() + 1), nullptr, 16);
  return 0;
}
std::uint64_t sinais_capturados(pid_t pid) { return sinais(pid, "SigCgt"); }

bool tem(std::uint64_t mascara, int sinal) { return (mascara >> (sinal - 1) & 1) != 0; }
#endif

TEST(Interrupcao, DuranteOSolverTerminaSemTocarNaListagem) {
#ifdef __SANITIZE_THREAD__
  // ThreadSanitizer holds an asynchronous signal until the thread next calls
  // into the C library, and the sweep loop never does.
  GTEST_SKIP() << "signals wait for a library call under ThreadSanitizer";
#endif
  const PastaDeTeste p("interrupcao-solver");
  for (const auto& [nome, texto] : caso_valido("2147483647")) escrever(p / nome, texto);
  escrever(p / "saida.txt", anterior);
  Processo execucao(comando_calor2d(p));
  ASSERT_TRUE(execucao.iniciado());
  // Reading a 2 x 2 mesh takes milliseconds: after this the run is in the
  // solver, where 2147483647 calls would keep it for hours.
  ASSERT_FALSE(execucao.esperar(std::chrono::milliseconds(500)).has_value()) << ler(p / "erro.out");
#ifndef _WIN32
  // The default action of SIGINT ends the run too, and leaves an earlier
  // listing as it was: only the handlers show that the run set them up.
  const std::uint64_t capturados = sinais_capturados(execucao.pid());
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) EXPECT_TRUE(tem(capturados, s)) << "signal " << s;
#endif
  if (!execucao.interromper())
    GTEST_SKIP() << "this test has no console to send Ctrl-C through (wine gives none without a terminal)";
  const auto fim = execucao.esperar(std::chrono::seconds(5));
  ASSERT_TRUE(fim.has_value()) << "the run went on after the interrupt";
  EXPECT_TRUE(fim->interrompido) << testing::PrintToString(*fim);
  EXPECT_EQ(ler(p / "saida.txt"), anterior);
  EXPECT_TRUE(temporarios(p).empty());
  EXPECT_EQ(ler(p / "erro.out"), "");
}

// A run started with an interrupt signal ignored (nohup ignores SIGHUP; a
// shell ignores SIGINT in a job it starts in the background) keeps it
// ignored: that signal leaves the run going, while the others still end it
// through the handler, with the earlier listing untouched.
TEST(Interrupcao, SinalIgnoradoNaPartidaContinuaIgnorado) {
#if defined(_WIN32)
  GTEST_SKIP() << "ignored signals are POSIX's";
#elif defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "signals wait for a library call under ThreadSanitizer";
#else
  struct Caso {
    const char* nomes;  // as the shell's trap names them
    std::vector<int> ignorados;
  };
  const Caso casos[] = {{"HUP", {SIGHUP}}, {"INT", {SIGINT}}, {"HUP INT", {SIGHUP, SIGINT}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nomes);
    const PastaDeTeste p("interrupcao-ignorado");
    for (const auto& [nome, texto] : caso_valido("2147483647")) escrever(p / nome, texto);
    escrever(p / "saida.txt", anterior);
    // The shell sets the signals to be ignored and becomes the program,
    // which finds them ignored on entry, as under nohup.
    Comando comando = comando_calor2d(p);
    comando.argumentos = {"sh", "-c", std::string("trap '' ") + c.nomes + " && exec \"$0\"", CALOR2D_PROGRAMA};
    Processo execucao(comando);
    ASSERT_TRUE(execucao.iniciado());
    const auto ignorado = [&](int s) {
      return std::find(c.ignorados.begin(), c.ignorados.end(), s) != c.ignorados.end();
    };
    // The run has set up its handlers once it catches SIGTERM, which no case
    // ignores; then it is in the solver for hours.
    for (int k = 0; k < 500 && !tem(sinais_capturados(execucao.pid()), SIGTERM); ++k)
      ASSERT_FALSE(execucao.esperar(std::chrono::milliseconds(20)).has_value()) << ler(p / "erro.out");
    ASSERT_FALSE(execucao.esperar(std::chrono::milliseconds(200)).has_value()) << ler(p / "erro.out");
    const std::uint64_t capturados = sinais_capturados(execucao.pid()), ignorados = sinais(execucao.pid(), "SigIgn");
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
      EXPECT_EQ(tem(ignorados, s), ignorado(s)) << "signal " << s;
      EXPECT_EQ(tem(capturados, s), !ignorado(s)) << "signal " << s;
    }
    for (const int s : c.ignorados) ASSERT_EQ(::kill(execucao.pid(), s), 0);
    EXPECT_FALSE(execucao.esperar(std::chrono::milliseconds(500)).has_value()) << "the run ended on an ignored signal";
    ASSERT_EQ(::kill(execucao.pid(), SIGTERM), 0);
    const auto fim = execucao.esperar(std::chrono::seconds(5));
    ASSERT_TRUE(fim.has_value()) << "the run went on after SIGTERM";
    EXPECT_EQ(ler(p / "saida.txt"), anterior);
    EXPECT_TRUE(temporarios(p).empty());
    EXPECT_EQ(ler(p / "erro.out"), "");
  }
#endif
}

#ifndef _WIN32
// A listing written over an earlier one in `pasta` by a child process, the
// write stopped half-way by the file size limit, whose signal `ao_limite`
// handles; how the child ended (waitpid's status).
int gravacao_interrompida(const fs::path& pasta, void (*ao_limite)(int)) {
  escrever(pasta / "saida.txt", anterior);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(pasta.c_str()) != 0) ::_exit(2);
    preparar_interrupcao();
    ::signal(SIGXFSZ, ao_limite);
    const rlimit limite{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limite);
    gravar_arquivo_inteiro("saida.txt", std::string(100000, 'x'));
    ::_exit(3);  // not reached: the signal ends the process
  }
  int estado = -1;
  if (pid > 0) ::waitpid(pid, &estado, 0);
  return estado;
}
#endif

// While the listing is being written: the write is stopped by the file
// size limit, whose signal raises the interrupt right inside the writing.
// Killed outright instead, the process cannot remove its temporary file:
// it is there, and `temporarios` finds it, so that an empty list after the
// interrupt means the file was removed, not that it was missed.
TEST(Interrupcao, DuranteAGravacaoRemoveOTemporario) {
#ifdef _WIN32
  GTEST_SKIP() << "the interrupt is raised inside the write by a file size limit, which only POSIX has";
#else
  const PastaDeTeste p("interrupcao-gravacao");
  const int estado = gravacao_interrompida(p, [](int) { ::raise(SIGINT); });
  EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGINT) << estado;
  EXPECT_EQ(ler(p / "saida.txt"), anterior);
  EXPECT_TRUE(temporarios(p).empty());

  const PastaDeTeste morto("interrupcao-morto");
  const int estado_morto = gravacao_interrompida(morto, [](int) { ::raise(SIGKILL); });
  EXPECT_TRUE(WIFSIGNALED(estado_morto) && WTERMSIG(estado_morto) == SIGKILL) << estado_morto;
  EXPECT_EQ(ler(morto / "saida.txt"), anterior);
  EXPECT_EQ(temporarios(morto).size(), 1u);
#endif
}

}  // namespace
}  // namespace calor2d::teste
