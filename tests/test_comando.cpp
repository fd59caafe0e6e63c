// The readers of the companion tools' options: whole and real numbers in
// their exact forms, and the refusals that name the option and the value.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "comando/comando.hpp"

namespace calor2d::comando {
namespace {

TEST(ComandoLeitura, Inteiros) {
  struct Caso {
    const char* texto;
    std::optional<long long> valor;
  };
  const Caso casos[] = {
      {"0", 0},
      {"12", 12},
      {"+7", 7},
      {"-2", -2},
      {"007", 7},
      {"9223372036854775807", std::numeric_limits<long long>::max()},
      {"-9223372036854775808", std::numeric_limits<long long>::min()},  // the one value with no positive twin
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"12.0", std::nullopt},
      {"1e3", std::nullopt},
      {" 12", std::nullopt},
      {"12 ", std::nullopt},
      {"0x10", std::nullopt},
      {"--3", std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(inteiro(c.texto), c.valor) << "\"" << c.texto << "\"";
}

TEST(ComandoLeitura, Reais) {
  struct Caso {
    const char* texto;
    std::optional<double> valor;
  };
  const double infinito = std::numeric_limits<double>::infinity();
  const Caso casos[] = {
      {"1", 1.0},
      {"0.1", 0.1},
      {"-0.5", -0.5},
      {"+.5", 0.5},
      {"5.", 5.0},
      {"1e-12", 1e-12},
      {"1E+3", 1000.0},
      {"1e999", infinito},  // the form is right: the range is the caller's to judge
      {"", std::nullopt},
      {".", std::nullopt},
      {"e5", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1.2.3", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x1p3", std::nullopt},
      {"1 ", std::nullopt},
      {"1,5", std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(real(c.texto), c.valor) << "\"" << c.texto << "\"";
}

TEST(ComandoLeitura, RecusasNomeiamOpcaoEValor) {
  const auto mensagem = [](auto ler) -> std::string {
    try {
      ler();
    } catch (const Recusa& r) {
      return r.what();
    }
    return "accepted";
  };
  EXPECT_EQ(mensagem([] { return inteiro_entre("--tipo", "3", 1, 2, "1 or 2"); }), "--tipo must be 1 or 2 (got 3)");
  EXPECT_EQ(mensagem([] { return inteiro_entre("--tipo", "", 1, 2, "1 or 2"); }),
            "--tipo must be 1 or 2 (got an empty value)");
  EXPECT_EQ(mensagem([] { return positivo_finito("--deta", "0"); }), "--deta must be a positive finite number (got 0)");
  EXPECT_EQ(mensagem([] { return positivo_finito("--deta", "1e999"); }),
            "--deta must be a positive finite number (got 1e999)");
  EXPECT_EQ(mensagem([] { return numero("--dksi", "um"); }), "--dksi must be a number (got um)");
  EXPECT_EQ(mensagem([] { return nao_vazio("--saida", ""); }), "--saida must not be empty");
  // A base of names of files: its last part names the files, not a folder.
  for (const char* pasta : {"sub/", ".", "..", "sub/.", "a/b/.."})
    EXPECT_EQ(mensagem([&] { return base_de_arquivos("--saida", pasta); }),
              "--saida must end in the base name of the files, not in a folder (got " + std::string(pasta) + ")");
  EXPECT_EQ(mensagem([] { return base_de_arquivos("--saida", ""); }), "--saida must not be empty");
  for (const char* base : {"malha", "sub/malha", "../malha", ".malha", "sub/.m"})
    EXPECT_EQ(base_de_arquivos("--saida", base), base);
  EXPECT_EQ(inteiro_entre("--tipo", "2", 1, 2, "1 or 2"), 2);
  EXPECT_EQ(positivo_finito("--deta", "0.25"), 0.25);
  EXPECT_EQ(nao_vazio("--saida", " "), " ");
}

// Defaults as help shows them: short, and read back as the same double.
TEST(ComandoLeitura, TextoCurto) {
  EXPECT_EQ(texto_curto(1.0), "1");
  EXPECT_EQ(texto_curto(1e-12), "1e-12");
  EXPECT_EQ(texto_curto(0.1), "0.1");
  EXPECT_EQ(texto_curto(1.0 / 3.0), "0.3333333333333333");
  for (double v : {0.1 + 0.2, 1.0 / 3.0, 6.02214076e23, 5e-324}) EXPECT_EQ(real(texto_curto(v)), v) << v;
}

}  // namespace
}  // namespace calor2d::comando
