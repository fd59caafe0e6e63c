#pragma once
// What the tests of calor2d-campo share: the program run in a folder, the
// generator's grids as mesh files, calor2d run on them, and small readers
// of the summary.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "campo.hpp"
#include "erro_padrao_teste.hpp"
#include "execucao_teste.hpp"
#include "gerador.hpp"

namespace calor2d::teste {

struct Saida {
  int estado = -1;
  std::string saida, erro;
};

// The program's standard output and error are text, with CR LF line ends
// on Windows: taken back to LF.
inline Saida saida_de(const Comando& c) {
  const Saida r{executar(c).codigo, sem_cr(ler(c.pasta / "saida.out")), sem_cr(ler(c.pasta / "erro.out"))};
  fs::remove(c.pasta / "saida.out");
  fs::remove(c.pasta / "erro.out");
  return r;
}

inline Saida campo(const fs::path& pasta, const std::string& argumentos, Ambiente ambiente = {}) {
  Comando c = comando_com_palavras(CALOR2D_CAMPO, argumentos, pasta);
  c.ambiente = std::move(ambiente);
  return saida_de(c);
}

inline malha::Malha gerada(int N1, int N2, int tipo) {
  malha::Opcoes o;
  o.N1 = N1;
  o.N2 = N2;
  o.tipo = tipo;
  return malha::gerar_malha(o);
}

// The mesh files "malha" of a generated grid in `pasta`.
inline void com_malha(const fs::path& pasta, int N1, int N2, int tipo) {
  malha::gravar_malha(gerada(N1, N2, tipo), (pasta / "malha").string());
}

// calor2d run in `pasta` on `problema` with `varreduras` sweeps.
inline void rodar(const fs::path& pasta, int varreduras, int problema = 2) {
  escrever(pasta / "dados_poisson.txt",
           "malha\nsaida\n" + std::to_string(problema) + "\n" + std::to_string(varreduras) + "\n1\n0\n0\n");
  ASSERT_EQ(executar(comando_calor2d(pasta)), saiu_com(0));
}

// The number after `antes` in `texto`.
inline double numero_depois(const std::string& texto, const std::string& antes) {
  const std::size_t k = texto.find(antes);
  if (k == std::string::npos) return NAN;
  return std::strtod(texto.c_str() + k + antes.size(), nullptr);
}

inline std::vector<std::string> dividir(const std::string& linha, char separador) {
  std::vector<std::string> campos;
  std::stringstream s(linha);
  for (std::string c; std::getline(s, c, separador);) campos.push_back(c);
  return campos;
}

// Line k (from 1) of `t` replaced.
inline std::string trocar_linha(const std::string& t, int k, const std::string& nova) {
  std::size_t inicio = 0;
  for (int n = 1; n < k; ++n) inicio = t.find('\n', inicio) + 1;
  return t.substr(0, inicio) + nova + t.substr(t.find('\n', inicio));
}

}  // namespace calor2d::teste
