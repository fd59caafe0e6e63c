// The mesh reader's fast path against the general reader, statement by
// statement (arnes::comparar_leitores): the same items, bit for bit, the
// same place in the file, the same failure and report. Run over every fuzz
// input and regression, over a table of records at the border of the plain
// form, and over a file read from disk in the blocks of a real run.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "arnes.hpp"
#include "entrada/entrada.hpp"
#include "entrada/leitura_lista.hpp"
#include "entrada/leitura_rapida.hpp"
#include "execucao_teste.hpp"

namespace calor2d {
namespace {

namespace fs = std::filesystem;

// Every item list and every block size on one file.
void comparar_em_todas_as_formas(const std::string& texto, const std::string& origem) {
  for (int escolha = 0; escolha < 35; ++escolha) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(escolha)};
    bytes.insert(bytes.end(), texto.begin(), texto.end());
    EXPECT_EQ(arnes::comparar_leitores(bytes), "") << origem << ", choice " << escolha << ":\n" << texto;
  }
}

TEST(LeituraRapida, IgualAGeralNosCorpora) {
  int arquivos = 0;
  for (const char* pasta : {"corpus", "regressions"}) {
    const fs::path raiz = fs::path(CALOR2D_FUZZ_DADOS) / pasta;
    for (const auto& alvo : fs::directory_iterator(raiz)) {
      for (const auto& bytes : arnes::arquivos_da_pasta(alvo.path().string())) {
        ++arquivos;
        comparar_em_todas_as_formas(std::string(bytes.begin(), bytes.end()), alvo.path().string());
      }
    }
  }
  EXPECT_GT(arquivos, 1000);
}

// Records at the border of the plain form: each is read by both paths in
// every item list, so that a record the fast path takes wrongly, or leaves
// at the wrong place, shows.
TEST(LeituraRapida, IgualAGeralNaBordaDaFormaSimples) {
  using namespace std::string_literals;
  const std::string casos[] = {
      "   1.0000000000000000E+00   9.9804687500000000E-01\n    1028       1       2    1027    1026\n",
      "1 2 3 4 5\r\n6 7 8 9 10\r\n",         // CR LF
      "1 2 3 4 5\rskipped 'x\n6 7 8 9 10\n",  // a lone CR: the rest up to the LF is never read
      "1 2\n3 4 5\n",                          // fewer values than items: the statement goes on
      "\n \t\n1 2 3 4 5\n",                    // blank records first
      "1 2 3 4 5",                             // the last record without a line end
      "1 2 3 4 5 6 words, 'quote' /slash *\n7\n",  // past the last value nothing is looked at
      "1,2 3 4 5\n", "1 ,2 3 4 5\n", "1 2 3 4 5,\n", "1 2 3 4/ 5\n", "3*1 2 3\n", "2* 1\n",
      "'1' 2\n", "(1) 2\n", "1'2 3\n", "16#ff 1\n", "1.5-3 2+5\n", "1d2 3D-1 4e1\n", "1.5E+ 2\n",
      ". 1\n", "e5 1\n", "+ - 1\n", "-0 -0.0 +0.\n", ".5 5.\n",
      "2147483647 -2147483648 1\n", "2147483648 1\n", "-2147483649 1\n", "0000000001 999999999 1000000000\n",
      "1e308 1e309\n", "1e-400 4.9406564584124654e-324\n", "2.4703282292062328e-324 2.4703282292062329e-324\n",
      "1.7976931348623157e308 1.7976931348623158e308 1.797693134862315807e308\n",
      "0.1000000000000000055511151231257827 12345678901234567890123456789\n",
      // Integers taken eight bytes at a time: up to seven digits, then eight
      // and nine one by one; the bytes just below '0' and above '9' end none.
      "1234567 12345678 -123456789 +7654321 1\n", "12/3 4\n", "12:3 4\n", "1234567\t7654321\r\n",
      // Reals handed straight to the conversion only when they start as a
      // number: no second sign, no infinity, NaN or hexadecimal.
      "+.5 -.5 1.e5 5.E-3 -0.\n", "+-1 2\n", "-+1 2\n", "inf 1\n", "-nan 1\n", "infinity 1\n", "0x1p3 1\n",
      "1 2\n3 x\n5 6\n",  // the failure on line 2 after a plain record
      "1\xa0 2\n", "1\0 2\n"s,
  };
  for (const std::string& c : casos) comparar_em_todas_as_formas(c, "case");
}

// Reports of records that the fast path leaves to the general reader keep
// their line numbers.
TEST(LeituraRapida, RelatorioComALinhaCerta) {
  Entrada f = Entrada::de_memoria("m.txt", "0.5 0.25\n0.75 0.125\n\n0.5 x1\n");
  LeituraRapida l(f);
  double x = 0.0, y = 0.0;
  const Item itens[] = {{x, "x", 1}, {y, "y", 1}};
  ASSERT_EQ(l.ler(itens).erro, ErroLista::nenhum);
  ASSERT_EQ(l.ler(itens).linha, 2);
  EXPECT_EQ(x, 0.75);
  EXPECT_EQ(y, 0.125);
  const ResultadoLista r = l.ler(itens);
  EXPECT_EQ(r.erro, ErroLista::real_invalido);
  EXPECT_EQ(r.linha, 4);
  EXPECT_EQ(r.item, 1u);
  EXPECT_EQ(r.encontrado, "x1");
  EXPECT_EQ(x, 0.5);  // filled before the failure
}

// A file of a few hundred kilobytes from disk, read in the blocks of a
// run, so that records straddle the blocks: plain records of the mesh
// files' form, with now and then one that is not plain.
TEST(LeituraRapida, IgualAGeralNumArquivoEmBlocos) {
  std::mt19937_64 sorteio(12345);
  std::uniform_real_distribution<double> real(-2.0, 2.0);
  const char* estranhos[] = {"1,2\n", "2*0.5\n", "\n", "  \t \n", "0.5 1d-3 tail\r\n", "7 / 8\n"};
  std::string texto;
  char linha[96];
  for (int k = 0; k < 12000; ++k) {
    if (k % 97 == 13) {
      texto += estranhos[k % std::size(estranhos)];
      continue;
    }
    std::snprintf(linha, sizeof linha, "   %.16E   %.16E\n", real(sorteio), real(sorteio));
    texto += linha;
  }
  texto += "  1.5e999 0\n";  // ends the reading with a failure
  const teste::PastaDeTeste pasta("leitura-rapida");
  teste::escrever(pasta / "m.txt", texto);
  for (int lista = 0; lista < arnes::listas_de_itens; ++lista) {
    Entrada geral = Entrada::de_memoria((pasta / "m.txt").string(), texto);
    Entrada rapida = Entrada::abrir((pasta / "m.txt").string(), 1);
    EXPECT_EQ(arnes::comparar_leitores(geral, rapida, lista), "") << "item list " << lista;
  }
}

}  // namespace
}  // namespace calor2d
