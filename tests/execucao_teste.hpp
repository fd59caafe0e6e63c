#pragma once
// Files and scratch folders of the tests: reading and writing whole files,
// the one scratch folder of each test that writes files, starting the built
// program (CALOR2D_PROGRAMA) with no editor (COMSPEC=true) and its standard
// error in erro.out, the temporary files a run may leave, and the small
// valid case those runs start from.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// Starts the program in `pasta`, standard error in erro.out.
inline pid_t iniciar_programa(const fs::path& pasta) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(pasta.c_str()) != 0) ::_exit(127);
    // Both streams go to files: a run left behind by a failed test must not
    // hold the test's own output open.
    const int fd = ::open("erro.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(127);
    const int nulo = ::open("/dev/null", O_WRONLY);
    if (nulo < 0 || ::dup2(nulo, STDOUT_FILENO) < 0) ::_exit(127);
    ::setenv("COMSPEC", "true", 1);
    ::execl(CALOR2D_PROGRAMA, CALOR2D_PROGRAMA, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// The wait status of `pid` once it ends, or nothing if it is still running
// after `limite`.
inline std::optional<int> esperar(pid_t pid, std::chrono::milliseconds limite) {
  const auto fim = std::chrono::steady_clock::now() + limite;
  for (;;) {
    int estado = 0;
    if (::waitpid(pid, &estado, WNOHANG) == pid) return estado;
    if (std::chrono::steady_clock::now() >= fim) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The temporary files a replacement of the listing left anywhere below
// `pasta` (they are named ".calor2d-<pid>-<n>.tmp").
inline std::vector<std::string> temporarios(const fs::path& pasta) {
  std::vector<std::string> t;
  for (const auto& a : fs::recursive_directory_iterator(pasta))
    if (a.path().filename().string().starts_with(".calor2d-")) t.push_back(a.path().string());
  return t;
}

}  // namespace calor2d::teste
