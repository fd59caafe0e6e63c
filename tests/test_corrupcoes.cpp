// One-byte-scale corruptions of a valid case, each run by the program in a
// folder of its own that holds an earlier listing: every run ends with exit
// status 0, or with a well-formed report and exit status 1 and the earlier
// listing byte for byte as it was. A huge itmax or itsolver is a legitimate
// long run, which must still be going after a few seconds; no other run may
// go on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

#include "arnes.hpp"
#include "execucao_teste.hpp"

namespace calor2d::teste {
namespace {

const std::string anterior = "listagem anterior\r\n";

struct Corrupcao {
  std::string descricao;
  std::vector<std::pair<std::string, std::string>> arquivos;
};

std::vector<std::string> linhas(const std::string& t) {
  std::vector<std::string> l;
  std::size_t inicio = 0;
  for (std::size_t fim; (fim = t.find('\n', inicio)) != std::string::npos; inicio = fim + 1)
    l.push_back(t.substr(inicio, fim - inicio + 1));
  if (inicio < t.size()) l.push_back(t.substr(inicio));
  return l;
}

std::string juntar(const std::vector<std::string>& l) {
  std::string t;
  for (const auto& s : l) t += s;
  return t;
}

// For every line of every file: the file cut before it; its first digit
// made a letter; its first value made huge (an integer at the top of the
// range, one beyond it, a real near the top of the 8-byte range).
std::vector<Corrupcao> corrupcoes() {
  const auto valido = caso_valido();
  std::vector<Corrupcao> c;
  for (std::size_t a = 0; a < valido.size(); ++a) {
    const auto l = linhas(valido[a].second);
    for (std::size_t n = 0; n < l.size(); ++n) {
      const std::string onde = valido[a].first + " line " + std::to_string(n + 1);
      const auto com = [&](const std::string& linha, const std::string& o_que) {
        auto arquivos = valido;
        auto novas = l;
        if (o_que == "cut") novas.resize(n);
        else novas[n] = linha;
        arquivos[a].second = juntar(novas);
        c.push_back({o_que + " at " + onde, arquivos});
      };
      com("", "cut");
      std::string letra = l[n];
      const auto d = std::find_if(letra.begin(), letra.end(), [](char ch) { return std::isdigit(ch) != 0; });
      if (d != letra.end()) {
        *d = 'x';
        com(letra, "letter");
      }
      const auto fim = l[n].find_first_of(" \n");
      for (const std::string enorme : {"2147483647", "99999999999999999999", "1e308"})
        com(enorme + l[n].substr(fim), "huge " + enorme);
    }
  }
  return c;
}

// How one run ended, checked against the contract.
void conferir(const Corrupcao& caso, const fs::path& p, const Fim& fim, int& falhas, int& sucessos) {
  SCOPED_TRACE(caso.descricao);
  const std::string erro = ler(p / "erro.out");
  if (fim == saiu_com(0)) {
    EXPECT_EQ(erro, "");
    ++sucessos;
  } else {
    ASSERT_EQ(fim, saiu_com(1));
    // A report may name any file of the run, all of which are in its folder.
    std::vector<std::string> arquivos;
    for (const auto& a : fs::directory_iterator(p)) arquivos.push_back(a.path().filename().string());
    EXPECT_EQ(arnes::conferir_relatorio(erro, arquivos), "") << erro;
    EXPECT_EQ(ler(p / "saida.txt"), anterior);
    ++falhas;
  }
  EXPECT_TRUE(temporarios(p).empty());
}

TEST(Corrupcoes, TodaExecucaoTerminaBemOuRelataSemPerderAListagem) {
  const auto casos = corrupcoes();
  ASSERT_GT(casos.size(), 150u);
  // itsolver or itmax made 2147483647 is a legitimate run of hours: these
  // two, and only they, must still be running after a while; they are then
  // stopped. Every other run must end, well within its limit (a few
  // milliseconds are enough; the limit only allows for a loaded machine).
  const std::set<std::string> longas = {"huge 2147483647 at dados_poisson.txt line 4",
                                        "huge 2147483647 at dados_poisson.txt line 5"};
  constexpr auto ainda_rodando = std::chrono::seconds(2);
  constexpr auto limite = std::chrono::seconds(20);
  // A few runs at a time, each in a folder of its own.
  constexpr std::size_t ao_mesmo_tempo = 6;
  const PastaDeTeste raiz("corrupcoes");
  struct Em_curso {
    std::unique_ptr<Processo> processo;
    std::size_t caso;
    fs::path pasta;
    std::chrono::steady_clock::time_point fim;
  };
  std::vector<Em_curso> em_curso;
  std::size_t proximo = 0;
  std::set<std::string> rodando, presas;
  int falhas = 0, sucessos = 0;
  while (proximo < casos.size() || !em_curso.empty()) {
    while (proximo < casos.size() && em_curso.size() < ao_mesmo_tempo) {
      const fs::path p = raiz / std::to_string(proximo);
      fs::create_directory(p);
      for (const auto& [nome, texto] : casos[proximo].arquivos) escrever(p / nome, texto);
      escrever(p / "saida.txt", anterior);
      const bool longa = longas.count(casos[proximo].descricao) != 0;
      em_curso.push_back({std::make_unique<Processo>(comando_calor2d(p)), proximo, p,
                          std::chrono::steady_clock::now() + (longa ? ainda_rodando : limite)});
      ++proximo;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (auto it = em_curso.begin(); it != em_curso.end();) {
      if (const auto fim = it->processo->esperar(std::chrono::milliseconds(0))) {
        conferir(casos[it->caso], it->pasta, *fim, falhas, sucessos);
      } else if (std::chrono::steady_clock::now() >= it->fim) {
        it->processo.reset();  // killed
        const std::string& d = casos[it->caso].descricao;
        (longas.count(d) != 0 ? rodando : presas).insert(d);
      } else {
        ++it;
        continue;
      }
      fs::remove_all(it->pasta);
      it = em_curso.erase(it);
    }
  }
  EXPECT_EQ(rodando, longas);
  EXPECT_TRUE(presas.empty()) << "still running after " << limite.count() << " s: " << ::testing::PrintToString(presas);
  // The table reaches the other two outcomes as well: most corruptions
  // fail, some are harmless.
  EXPECT_GT(falhas, 0);
  EXPECT_GT(sucessos, 0);
}

}  // namespace
}  // namespace calor2d::teste
