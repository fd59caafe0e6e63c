#pragma once
// Files, scratch folders and programs of the tests, on POSIX and on
// Windows alike: reading and writing whole files, the one scratch folder of
// each test that writes files, starting programs with an environment, a
// folder and redirections (the built program, CALOR2D_PROGRAMA, with the
// stand-in interpreter in COMSPEC so that no editor is started), the
// temporary files a run may leave, and the small valid case those runs
// start from.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plataforma/processos.hpp"
#ifdef _WIN32
#include "plataforma/windows/comum.hpp"  // largo: the program's texts as the system takes them
#endif

namespace calor2d::teste {

namespace fs = std::filesystem;

inline void escrever(const fs::path& p, const std::string& t) { std::ofstream(p, std::ios::binary) << t; }

inline std::string ler(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The scratch folder of one test: a new folder under the temporary folder
// (TMPDIR where it is set), named calor2d-<nome>-<random hex>, so that two
// test programs, or two checkouts running the suite at once, never share
// one. It goes, with everything in it, when the object goes; a folder a
// test made read-only is made writable first.
class PastaDeTeste {
 public:
  explicit PastaDeTeste(const std::string& nome) {
    // The clock as well as the system's randomness: some systems' random
    // device gives the same numbers in every process.
    const auto agora = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    static std::mt19937_64 gerador(std::random_device{}() ^ agora);
    const fs::path base = fs::temp_directory_path();
    for (;;) {
      std::ostringstream sufixo;
      sufixo << std::hex << gerador();
      caminho_ = base / ("calor2d-" + nome + "-" + sufixo.str());
      if (fs::create_directory(caminho_)) return;  // false: the name is taken, draw another
    }
  }
  ~PastaDeTeste() {
    std::error_code erro;
    for (auto a = fs::recursive_directory_iterator(caminho_, erro); !erro && a != fs::recursive_directory_iterator();
         a.increment(erro))
      if (a->is_directory(erro) && !a->is_symlink(erro))
        fs::permissions(a->path(), fs::perms::owner_all, fs::perm_options::add, erro);
    fs::remove_all(caminho_, erro);
  }
  PastaDeTeste(const PastaDeTeste&) = delete;
  PastaDeTeste& operator=(const PastaDeTeste&) = delete;

  const fs::path& caminho() const { return caminho_; }
  operator const fs::path&() const { return caminho_; }
  fs::path operator/(const fs::path& nome) const { return caminho_ / nome; }
  std::string string() const { return caminho_.string(); }

 private:
  fs::path caminho_;
};

// The four input files of a run on the unit square cut into 2 x 2 volumes,
// listing "saida", problem 2; name -> text.
inline std::vector<std::pair<std::string, std::string>> caso_valido(const std::string& itmax = "3") {
  std::string malha = "2 2\n3 3 1\n0.5 0.5\n";
  for (int b = 0; b <= 2; ++b)
    for (int a = 0; a <= 2; ++a) malha += std::to_string(a * 0.5) + " " + std::to_string(b * 0.5) + "\n";
  std::string tabela;
  for (int j = 2; j <= 3; ++j)
    for (int i = 2; i <= 3; ++i) {
      const int sw = (i - 1) + (j - 2) * 3;
      tabela += std::to_string(i + (j - 1) * 4) + " " + std::to_string(sw) + " " + std::to_string(sw + 1) + " " +
                std::to_string(sw + 4) + " " + std::to_string(sw + 3) + "\n";
    }
  std::string centroides;
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i)
      centroides += std::to_string((i - 1.5) * 0.5) + " " + std::to_string((j - 1.5) * 0.5) + "\n";
  return {{"dados_poisson.txt", "malha\nsaida\n2\n5\n" + itmax + "\n1\n1\n"},
          {"malha.txt", malha},
          {"malha_vert_fict.txt", tabela},
          {"malha_cent_fict.txt", centroides}};
}

// ---------------------------------------------------------------------------
// Starting programs, the same way on POSIX and on Windows.

// Changes to the environment of a started program: a value, or nothing to
// remove the variable.
using Ambiente = std::vector<std::pair<std::string, std::optional<std::string>>>;

// A program to start: its path and arguments, the folder it runs in, the
// changes to its environment, and the files of that folder that take its
// standard output and error (empty: discarded). Its standard input is
// empty. Both streams go to files or nowhere: a run left behind by a failed
// test must not hold the test's own output open. On POSIX standard error may
// go to a pseudo-terminal instead, the one a test reads.
struct Comando {
  std::vector<std::string> argumentos;  // the program's path first
  fs::path pasta;
  Ambiente ambiente;
  std::string saida;
  std::string erro = "erro.out";
  int terminal = -1;  // POSIX: the descriptor of the terminal standard error goes to, instead of `erro`
};

// How a program ended.
struct Fim {
  int codigo = -1;            // exit status; -1 when it did not end by exiting
  bool interrompido = false;  // ended by an interrupt (SIGINT; STATUS_CONTROL_C_EXIT)
  bool operator==(const Fim&) const = default;
};

inline Fim saiu_com(int codigo) { return {codigo, false}; }
inline void PrintTo(const Fim& f, std::ostream* s) {
  *s << (f.interrompido ? "interrupted" : "exit status " + std::to_string(f.codigo));
}

#ifdef _WIN32

namespace detalhe {

// This process's environment with the changes, as CreateProcessW takes it.
inline std::wstring bloco_de_ambiente(const Ambiente& mudancas) {
  std::vector<std::wstring> variaveis;
  wchar_t* atual = GetEnvironmentStringsW();
  for (const wchar_t* v = atual; *v != L'\0'; v += std::wcslen(v) + 1) variaveis.emplace_back(v);
  FreeEnvironmentStringsW(atual);
  for (const auto& [nome, valor] : mudancas) {
    const std::wstring n = largo(nome) + L"=";
    std::erase_if(variaveis, [&](const std::wstring& v) {
      return v.size() >= n.size() && CompareStringOrdinal(v.c_str(), static_cast<int>(n.size()), n.c_str(),
                                                           static_cast<int>(n.size()), TRUE) == CSTR_EQUAL;
    });
    if (valor) variaveis.push_back(n + largo(*valor));
  }
  std::wstring bloco;
  for (const std::wstring& v : variaveis) bloco += v + L'\0';
  return bloco + L'\0';
}

inline HANDLE abrir_para_escrita(const fs::path& arquivo) {
  SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(arquivo.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &herdavel, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace detalhe

// A started program; one still running when the object goes is killed.
class Processo {
 public:
  explicit Processo(const Comando& c) {
    std::wstring linha;
    for (const std::string& a : c.argumentos)
      linha += (linha.empty() ? L"" : L" ") + argumento_citado(largo(a));
    const std::wstring ambiente = detalhe::bloco_de_ambiente(c.ambiente);
    const auto fluxo = [&](const std::string& nome) {
      return detalhe::abrir_para_escrita(nome.empty() ? fs::path("NUL") : c.pasta / nome);
    };
    SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &herdavel, OPEN_EXISTING, 0,
                               nullptr);
    si.hStdOutput = fluxo(c.saida);
    si.hStdError = fluxo(c.erro);
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(largo(c.argumentos.at(0)).c_str(), linha.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, const_cast<wchar_t*>(ambiente.c_str()), c.pasta.wstring().c_str(),
                       &si, &pi)) {
      CloseHandle(pi.hThread);
      processo_ = pi.hProcess;
    }
    for (HANDLE h : {si.hStdInput, si.hStdOutput, si.hStdError})
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  ~Processo() {
    if (processo_ == nullptr) return;
    if (!fim_) {
      TerminateProcess(processo_, 1);
      WaitForSingleObject(processo_, INFINITE);
    }
    CloseHandle(processo_);
  }
  Processo(const Processo&) = delete;
  Processo& operator=(const Processo&) = delete;

  bool iniciado() const { return processo_ != nullptr; }

  // How it ended, or nothing if it is still running after `limite`.
  std::optional<Fim> esperar(std::chrono::milliseconds limite) {
    if (processo_ == nullptr) return Fim{};
    if (!fim_ && WaitForSingleObject(processo_, static_cast<DWORD>(limite.count())) == WAIT_OBJECT_0) {
      DWORD codigo = 0;
      GetExitCodeProcess(processo_, &codigo);
      fim_ = codigo == STATUS_CONTROL_C_EXIT ? Fim{-1, true} : Fim{static_cast<int>(codigo), false};
    }
    return fim_;
  }
  Fim esperar() { return *esperar(std::chrono::milliseconds(INFINITE - 1)); }

  void matar() {
    if (processo_ != nullptr && !fim_) TerminateProcess(processo_, 1);
  }

  // Ctrl-C, as the console delivers it to every program attached to it
  // (this process ignores it). False when this process has no console to
  // send it through, as under wine without a terminal.
  bool interromper() {
    if (GetConsoleWindow() == nullptr) return false;
    SetConsoleCtrlHandler(nullptr, TRUE);
    return GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
  }

 private:
  HANDLE processo_ = nullptr;
  std::optional<Fim> fim_;
};

// Sets (or, with nothing, removes) a variable of this process's environment,
// for the C library and for the system alike.
inline void definir_variavel(const std::string& nome, const std::optional<std::string>& valor) {
  _putenv_s(nome.c_str(), valor ? valor->c_str() : "");
  SetEnvironmentVariableA(nome.c_str(), valor ? valor->c_str() : nullptr);
}

#else

class Processo {
 public:
  explicit Processo(const Comando& c) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    if (::chdir(c.pasta.c_str()) != 0) ::_exit(127);
    const auto fluxo = [](const std::string& nome, int fd) {
      const int f = nome.empty() ? ::open("/dev/null", O_WRONLY) : ::open(nome.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (f < 0 || ::dup2(f, fd) < 0) ::_exit(127);
    };
    const int nulo = ::open("/dev/null", O_RDONLY);
    if (nulo < 0 || ::dup2(nulo, STDIN_FILENO) < 0) ::_exit(127);
    fluxo(c.saida, STDOUT_FILENO);
    if (c.terminal < 0)
      fluxo(c.erro, STDERR_FILENO);
    else if (::dup2(c.terminal, STDERR_FILENO) < 0)
      ::_exit(127);
    for (const auto& [nome, valor] : c.ambiente) valor ? ::setenv(nome.c_str(), valor->c_str(), 1) : ::unsetenv(nome.c_str());
    std::vector<char*> argv;
    for (const std::string& a : c.argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ~Processo() {
    if (pid_ <= 0 || fim_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Processo(const Processo&) = delete;
  Processo& operator=(const Processo&) = delete;

  bool iniciado() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // How it ended, or nothing if it is still running after `limite`.
  std::optional<Fim> esperar(std::chrono::milliseconds limite) {
    if (pid_ <= 0) return Fim{};
    const auto ate = std::chrono::steady_clock::now() + limite;
    while (!fim_) {
      int estado = 0;
      if (::waitpid(pid_, &estado, WNOHANG) == pid_) {
        fim_ = WIFEXITED(estado) ? Fim{WEXITSTATUS(estado), false}
                                 : Fim{-1, WIFSIGNALED(estado) && WTERMSIG(estado) == SIGINT};
      } else if (std::chrono::steady_clock::now() >= ate) {
        break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    return fim_;
  }
  Fim esperar() {
    int estado = 0;
    while (!fim_ && pid_ > 0) {
      if (::waitpid(pid_, &estado, 0) == pid_)
        fim_ = WIFEXITED(estado) ? Fim{WEXITSTATUS(estado), false}
                                 : Fim{-1, WIFSIGNALED(estado) && WTERMSIG(estado) == SIGINT};
      else if (errno != EINTR)
        return Fim{};
    }
    return fim_.value_or(Fim{});
  }

  void matar() {
    if (pid_ > 0 && !fim_) ::kill(pid_, SIGKILL);
  }

  // Ctrl-C: SIGINT to the program. Always possible here.
  bool interromper() { return pid_ > 0 && ::kill(pid_, SIGINT) == 0; }

 private:
  pid_t pid_ = -1;
  std::optional<Fim> fim_;
};

// Sets (or, with nothing, removes) a variable of this process's environment.
inline void definir_variavel(const std::string& nome, const std::optional<std::string>& valor) {
  valor ? ::setenv(nome.c_str(), valor->c_str(), 1) : ::unsetenv(nome.c_str());
}

#endif

// Starts the program and waits for it to end.
inline Fim executar(const Comando& c) { return Processo(c).esperar(); }

// The program `programa` with the words of `argumentos`, in `pasta`, its
// standard output in saida.out and its standard error in erro.out. Words
// are separated by blanks; between apostrophes blanks are part of a word,
// and '' is an empty word.
inline Comando comando_com_palavras(const std::string& programa, const std::string& argumentos,
                                    const fs::path& pasta) {
  Comando c;
  c.argumentos = {programa};
  std::string palavra;
  bool ha_palavra = false, entre_apostrofos = false;
  for (const char ch : argumentos + ' ') {
    if (ch == '\'') {
      entre_apostrofos = !entre_apostrofos;
      ha_palavra = true;
    } else if (ch == ' ' && !entre_apostrofos) {
      if (ha_palavra) c.argumentos.push_back(palavra);
      palavra.clear();
      ha_palavra = false;
    } else {
      palavra += ch;
      ha_palavra = true;
    }
  }
  c.pasta = pasta;
  c.saida = "saida.out";
  return c;
}

// calor2d in `pasta`, its standard error in erro.out, with COMSPEC naming
// the stand-in interpreter (tests/interpretador_falso), so that no editor
// is ever started.
inline Comando comando_calor2d(const fs::path& pasta, Ambiente ambiente = {}) {
  Comando c;
  c.argumentos = {CALOR2D_PROGRAMA};
  c.pasta = pasta;
  c.ambiente = {{"COMSPEC", CALOR2D_INTERPRETADOR_FALSO}};
  c.ambiente.insert(c.ambiente.end(), ambiente.begin(), ambiente.end());
  return c;
}

// The temporary files a replacement of the listing left anywhere below
// `pasta` (they are named ".<listing>.calor2d-<n>.tmp").
inline std::vector<std::string> temporarios(const fs::path& pasta) {
  std::vector<std::string> t;
  for (const auto& a : fs::recursive_directory_iterator(pasta)) {
    const std::string nome = a.path().filename().string();
    if (nome.starts_with(".") && nome.find(".calor2d-") != std::string::npos && nome.ends_with(".tmp"))
      t.push_back(a.path().string());
  }
  return t;
}

}  // namespace calor2d::teste
