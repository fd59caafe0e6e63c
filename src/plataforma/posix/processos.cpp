// Starting programs on Linux and other POSIX systems: posix_spawn, with the
// arguments given as they are, so that no shell ever sees them.

#include "plataforma/processos.hpp"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace calor2d {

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
  return executar_programa({interpretador, "/c", std::string(texto)}, {});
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
  const bool iniciado = (pasta.empty() || posix_spawn_file_actions_addchdir_np(&acoes, pasta.c_str()) == 0) &&
                        posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&acoes);
  return iniciado ? esperar(pid) : -1;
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
