// The files a study leaves in its folder, and those an earlier one left.

#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "estudo.hpp"

namespace calor2d::estudo {

namespace {

// A grid side as nome_malha writes it: decimal digits, no leading zero.
bool lado(std::string_view t) {
  return !t.empty() && t.front() != '0' && t.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool nome_de_saida(std::string_view nome) {
  for (const char* fixo : {"estudo.csv", "gci.csv", "estudo.gp", "estudo.png", "estudo.svg"})
    if (nome == fixo) return true;
  constexpr std::string_view inicio = "malha_", fim = ".vts";
  if (nome.size() <= inicio.size() + fim.size() || !nome.starts_with(inicio) || !nome.ends_with(fim)) return false;
  const std::string_view dimensao = nome.substr(inicio.size(), nome.size() - inicio.size() - fim.size());
  const std::size_t x = dimensao.find('x');
  return x != std::string_view::npos && lado(dimensao.substr(0, x)) && lado(dimensao.substr(x + 1));
}

// Files and links to files are removed (a link, not what it points to);
// a folder of such a name is left, and the write that meets it will say so.
void remover_saidas_antigas(const std::filesystem::path& pasta) {
  std::error_code erro;
  std::vector<std::filesystem::path> antigas;
  for (std::filesystem::directory_iterator a(pasta, erro), fim; !erro && a != fim; a.increment(erro)) {
    const std::filesystem::file_status s = a->symlink_status(erro);
    if (erro) break;
    if (nome_de_saida(a->path().filename().string()) &&
        (std::filesystem::is_regular_file(s) || std::filesystem::is_symlink(s)))
      antigas.push_back(a->path());
  }
  if (erro)
    throw std::runtime_error("cannot read the folder " + pasta.string() +
                             " - expected a folder whose files can be listed, the system says: " + erro.message());
  for (const std::filesystem::path& p : antigas)
    if (!std::filesystem::remove(p, erro) && erro)
      throw std::runtime_error("cannot remove " + p.string() + ", left by an earlier study - expected a file that "
                               "can be removed, the system says: " + erro.message());
}

}  // namespace calor2d::estudo
