// The listing checker catches what it claims to: each expected end-to-end
// listing passes as it is, and each small fault planted in a copy of one
// (a value one unit off in its last digit, a byte of a fixed text, a line
// end, a missing line, a field out of its columns) makes it fail.

#include <gtest/gtest.h>

#include "referencia_seno.hpp"

#ifdef CALOR2D_COM_MPFR

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "execucao_teste.hpp"

namespace calor2d {
namespace {

namespace fs = std::filesystem;

const fs::path fixtures = fs::path(CALOR2D_FIXTURES) / "ponta_a_ponta";

// The records of a listing, without their CR LF.
std::vector<std::string> registros(const std::string& bytes) {
  std::vector<std::string> r;
  for (std::size_t inicio = 0; inicio < bytes.size();) {
    const std::size_t fim = bytes.find("\r\n", inicio);
    r.push_back(bytes.substr(inicio, fim - inicio));
    inicio = fim + 2;
  }
  return r;
}

std::string juntar(const std::vector<std::string>& linhas) {
  std::string t;
  for (const std::string& l : linhas) t += l + "\r\n";
  return t;
}

// The record of volume P in the temperature table.
std::size_t linha_do_volume(const std::vector<std::string>& linhas, int P) {
  std::size_t k = 0;
  while (!linhas[k].starts_with("    X [m]")) ++k;
  return k + static_cast<std::size_t>(P);
}

// The digit at column c (from 0) of the record changed by one unit.
void mudar_digito(std::string& linha, std::size_t c) { linha[c] = linha[c] == '9' ? '8' : static_cast<char>(linha[c] + 1); }

// Exit status of the checker on a copy of `listagem`, changed by `mudanca`,
// beside copies of every mesh of the fixtures.
int conferir(const std::string& listagem, const std::function<void(std::vector<std::string>&)>& mudanca,
             const std::string& caso) {
  const teste::PastaDeTeste pasta("conferir-listagem-" + caso);
  for (const auto& a : fs::directory_iterator(fixtures))
    if (a.path().filename().string().starts_with("malha")) fs::copy_file(a.path(), pasta / a.path().filename());
  std::vector<std::string> linhas = registros(teste::ler(fixtures / listagem));
  mudanca(linhas);
  std::string bytes = juntar(linhas);
  teste::escrever(pasta / listagem, bytes);
  teste::Comando c;
  c.argumentos = {CALOR2D_CONFERIR_LISTAGEM, (pasta / listagem).string()};
  c.pasta = pasta;
  c.erro.clear();
  return teste::executar(c).codigo;
}

TEST(ConferirListagem, ListagensEsperadasPassam) {
  int listagens = 0;
  for (const auto& a : fs::directory_iterator(fixtures)) {
    const std::string nome = a.path().filename().string();
    if (!nome.starts_with("listagem_")) continue;
    EXPECT_EQ(conferir(nome, [](std::vector<std::string>&) {}, "intacta"), 0) << nome;
    ++listagens;
  }
  // Every expected listing of the end-to-end runs, not a folder found empty.
  EXPECT_EQ(listagens, 5);
}

TEST(ConferirListagem, FalhasPlantadasSaoApanhadas) {
  using Linhas = std::vector<std::string>;
  const struct {
    const char* caso;
    const char* listagem;
    std::function<void(Linhas&)> mudanca;
  } casos[] = {
      // What a library sine one unit off does to the analytical field.
      {"ta_real", "listagem_p2_sem_tabelas.txt",
       [](Linhas& l) { mudar_digito(l[linha_do_volume(l, 10)], 95); }},
      {"ta_ficticio", "listagem_p2_itmax0_coeficientes.txt",
       [](Linhas& l) { mudar_digito(l[linha_do_volume(l, 7)], 95); }},
      {"xp", "listagem_p1_tabelas.txt", [](Linhas& l) { mudar_digito(l[linha_do_volume(l, 8)], 20); }},
      {"yp", "listagem_p3_chaves2.txt", [](Linhas& l) { mudar_digito(l[linha_do_volume(l, 6)], 45); }},
      // On the fictitious ring T is Ta.
      {"t_ficticio", "listagem_p2_sem_tabelas.txt", [](Linhas& l) { mudar_digito(l[linha_do_volume(l, 9)], 70); }},
      // Without solver calls T is 0 on the real volumes.
      {"t_sem_solver", "listagem_p1_itmax0.txt",
       [](Linhas& l) { l[linha_do_volume(l, 7)][54] = '1'; }},
      // A value of the solver out of its form.
      {"t_fora_da_forma", "listagem_p1_tabelas.txt",
       [](Linhas& l) { l[linha_do_volume(l, 8)].replace(50, 25, "1#INF....................."); }},
      {"tm_an", "listagem_p2_sem_tabelas.txt", [](Linhas& l) { mudar_digito(l[l.size() - 1], 20); }},
      {"tm_num_texto", "listagem_p2_sem_tabelas.txt", [](Linhas& l) { l[l.size() - 2] += " "; }},
      {"n1", "listagem_p1_itmax0.txt",
       [](Linhas& l) {
         for (std::string& r : l)
           if (r.find(" = N1:") != std::string::npos) mudar_digito(r, 11);
       }},
      // UTF-8 in place of Windows-1252.
      {"utf8", "listagem_p3_chaves2.txt", [](Linhas& l) { l[0].replace(4, 2, "\xc3\xa7\xc3\xa3"); }},
      {"lf", "listagem_p3_chaves2.txt", [](Linhas& l) { l[1] += "\n"; }},
      {"linha_a_menos", "listagem_p2_sem_tabelas.txt", [](Linhas& l) { l.erase(l.begin() + linha_do_volume(l, 5)); }},
      {"linha_a_mais", "listagem_p3_chaves2.txt", [](Linhas& l) { l.push_back(""); }},
      {"coluna", "listagem_p2_sem_tabelas.txt",
       [](Linhas& l) {
         std::string& r = l[linha_do_volume(l, 12)];
         r = " " + r.substr(0, r.size() - 1);
       }},
      {"campo_da_tabela", "listagem_p1_tabelas.txt",
       [](Linhas& l) {
         for (std::string& r : l)
           if (r.starts_with("           3 ")) {
             r.replace(12, 15, "     0.0000E+0 ");
             break;
           }
       }},
      // Problem 2's listing calling itself problem 1: Ta no longer agrees.
      {"problema", "listagem_p2_sem_tabelas.txt",
       [](Linhas& l) {
         l[2] = " Problema resolvido: 1 - Laplace linear";
         l[3] = " Solu\xe7\xe3o anal\xedtica: T(x,y) = x*y ";
       }},
  };
  for (const auto& c : casos) EXPECT_EQ(conferir(c.listagem, c.mudanca, c.caso), 1) << c.caso;
}

}  // namespace
}  // namespace calor2d

#else

TEST(ConferirListagem, PrecisaDoMPFR) { GTEST_SKIP() << calor2d::teste::sem_mpfr; }

#endif
