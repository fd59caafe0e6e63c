#pragma once
// What the tests of calor2d-estudo share: its report's Markdown tables and
// its CSV files read back, and the two compared cell by cell.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace calor2d::teste {

inline std::vector<std::string> dividir_linha(const std::string& linha, char separador) {
  std::vector<std::string> campos;
  std::stringstream s(linha);
  std::string campo;
  while (std::getline(s, campo, separador)) campos.push_back(campo);
  if (!linha.empty() && linha.back() == separador) campos.emplace_back();
  return campos;
}

inline std::string aparar(const std::string& t) {
  const auto a = t.find_first_not_of(' ');
  return a == std::string::npos ? "" : t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// A table as a map from its key (first column) to the row, by column name.
using Linhas = std::map<std::string, std::map<std::string, std::string>>;

inline Linhas ler_csv(const std::string& texto) {
  std::stringstream s(texto);
  std::string linha;
  std::getline(s, linha);
  const auto nomes = dividir_linha(linha, ',');
  Linhas r;
  while (std::getline(s, linha)) {
    const auto campos = dividir_linha(linha, ',');
    EXPECT_EQ(campos.size(), nomes.size()) << linha;
    for (std::size_t k = 0; k < nomes.size() && k < campos.size(); ++k) r[campos[0]][nomes[k]] = campos[k];
  }
  return r;
}

// Every Markdown table of the report, by its title.
inline std::map<std::string, Linhas> ler_markdown(const std::string& texto) {
  std::map<std::string, Linhas> tabelas;
  std::stringstream s(texto);
  std::string linha, titulo;
  std::vector<std::string> nomes;
  while (std::getline(s, linha)) {
    if (linha.rfind("## ", 0) == 0) {
      titulo = linha.substr(3);
      nomes.clear();
    } else if (linha.rfind("|", 0) == 0) {
      auto campos = dividir_linha(linha.substr(1, linha.size() - 2), '|');
      for (auto& c : campos) c = aparar(c);
      if (nomes.empty()) {
        nomes = campos;
      } else if (campos[0] != "---") {
        EXPECT_EQ(campos.size(), nomes.size()) << linha;
        for (std::size_t k = 0; k < nomes.size() && k < campos.size(); ++k) tabelas[titulo][campos[0]][nomes[k]] = campos[k];
      }
    }
  }
  return tabelas;
}

// What comparar_markdown_csv compared.
struct Comparacao {
  int celulas = 0;           // cells compared
  int gci_retidos = 0;       // GCIs held back ("\u2014"), each of a divergent or flagged triple
  int gci_mostrados = 0;     // GCIs shown, each of a triple neither divergent nor flagged but for not_asymptotic
};

// Every cell of every Markdown table is the CSV's value of the same grid
// (or grid triple) and column, rounded as the Markdown shows it; a GCI
// shows as "\u2014" exactly where its triple is divergent or carries a flag
// that holds it back, and no other cell does.
inline Comparacao comparar_markdown_csv(const std::string& md, const std::string& csv_de_malhas,
                                        const std::string& csv_de_gci) {
  const Linhas malhas = ler_csv(csv_de_malhas);
  const Linhas gcis = ler_csv(csv_de_gci);
  Comparacao r;
  for (const auto& [titulo, linhas] : ler_markdown(md)) {
    const Linhas& csv = linhas.begin()->first.find('/') == std::string::npos ? malhas : gcis;
    EXPECT_EQ(linhas.size() + (titulo == "Observed order" ? 1 : 0), csv.size()) << titulo;
    for (const auto& [chave, colunas] : linhas) {
      if (!csv.count(chave)) {
        ADD_FAILURE() << titulo << ": " << chave;
        continue;
      }
      for (const auto& [nome, md_valor] : colunas) {
        if (!csv.at(chave).count(nome)) {
          ADD_FAILURE() << titulo << ": " << nome;
          continue;
        }
        const std::string& csv_valor = csv.at(chave).at(nome);
        ++r.celulas;
        char* fim = nullptr;
        const double v = std::strtod(csv_valor.c_str(), &fim);
        if (csv_valor.empty() || *fim != '\0') {
          // Names, behaviour, or no value ("-" in the Markdown).
          EXPECT_EQ(md_valor, csv_valor.empty() ? "-" : csv_valor) << titulo << " " << chave << " " << nome;
          continue;
        }
        // The GCI of a divergent or flagged triple (not_asymptotic is a
        // warning) is held back from the report, kept in the CSV; no other,
        // and no other cell.
        if (nome == "GCI_fine_pct") {
          const std::string& b = csv.at(chave).at("behaviour");
          bool retido = false;
          for (const char* m : {"divergent", "ratio_below_1.3", "nonuniform_refinement", "order_out_of_range"})
            retido = retido || b.find(m) != std::string::npos;
          EXPECT_EQ(md_valor == "\u2014", retido) << chave << " " << b;
          ++(retido ? r.gci_retidos : r.gci_mostrados);
          if (retido) continue;
        }
        // The Markdown rounds: to 5 significant digits in e-form, to its
        // decimals otherwise.
        char* fim_md = nullptr;
        const double m = std::strtod(md_valor.c_str(), &fim_md);
        EXPECT_TRUE(!md_valor.empty() && *fim_md == '\0') << titulo << " " << chave << " " << nome << ": " << md_valor;
        const double tolerancia = md_valor.find('e') != std::string::npos ? 5e-5 * std::fabs(v) : 5.000001e-4;
        EXPECT_NEAR(m, v, tolerancia) << titulo << " " << chave << " " << nome;
      }
    }
  }
  return r;
}

}  // namespace calor2d::teste
