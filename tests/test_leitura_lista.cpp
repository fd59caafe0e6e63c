// The free-form record reader: values, separators, repeats, nulls, line
// ends, and every read failure by number and file.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "entrada/leitura_lista.hpp"
#include "execucao_teste.hpp"
#include "plataforma/ponto_flutuante.hpp"

namespace calor2d {
namespace {

std::string nome_de(const Nome& n) {
  std::string s(n.data(), n.size());
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Reads two statements of three integers from `texto`, initial values -1.
struct Caso {
  const char* texto;
  std::vector<int> primeiro;  // the three items after statement 1
  std::vector<int> segundo;   // after statement 2
};

TEST(LeituraLista, Inteiros) {
  const Caso casos[] = {
      {"40 30 5\n1 2 3\n", {40, 30, 5}, {1, 2, 3}},
      {"40, 30,5\n1 2 3\n", {40, 30, 5}, {1, 2, 3}},
      {"40 , , 30\n1 2 3\n", {40, -1, 30}, {1, 2, 3}},
      {"2* 7\n1 2 3\n", {-1, -1, 7}, {1, 2, 3}},
      {"12 / 99\n1 2 3\n", {12, -1, -1}, {1, 2, 3}},
      {"100\n\n  \n7 8 9 10\n1 2 3\n", {100, 7, 8}, {1, 2, 3}},  // blank records passed over
      {",5 6\n1 2 3\n", {-1, 5, 6}, {1, 2, 3}},                    // comma at the start: null first item
      {"3*4 9\n1 2 3\n", {4, 4, 4}, {1, 2, 3}},                    // the rest of the record is not read
      {"5*4\n1 2 3\n", {4, 4, 4}, {1, 2, 3}},                      // left-over copies do not carry over
      {"1\n,2 3\n1 2 3\n", {1, 2, 3}, {1, 2, 3}},                  // a comma after a line end joins it
      {"1 2 3\r\n4 5 6\r\n", {1, 2, 3}, {4, 5, 6}},                // CR LF
      {"1 2 3\rxx\n4 5 6", {1, 2, 3}, {4, 5, 6}},                  // lone CR; last record without LF
      {"1 2\n3\n4 5 6\n", {1, 2, 3}, {4, 5, 6}},                   // ended by the line end: no skip
      {"+7 -8 +\n16#ff #FF 2#101\n", {7, -8, 0}, {255, 255, 5}},
      {"-2147483648 2147483647 36#z\n1 2 3\n", {-2147483648, 2147483647, 35}, {1, 2, 3}},
      {"2*,5\n1 2 3\n", {-1, -1, 5}, {1, 2, 3}},
      {"1 2 3/\n4 5 6\n", {1, 2, 3}, {4, 5, 6}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    Entrada f = Entrada::de_memoria("t.txt", c.texto);
    int a = -1, b = -1, d = -1;
    const Item itens[] = {{a, "a"}, {b, "b"}, {d, "d"}};
    ASSERT_EQ(ler_lista(f, itens).erro, ErroLista::nenhum);
    EXPECT_EQ((std::vector<int>{a, b, d}), c.primeiro);
    a = b = d = -1;
    ASSERT_EQ(ler_lista(f, itens).erro, ErroLista::nenhum);
    EXPECT_EQ((std::vector<int>{a, b, d}), c.segundo);
  }
}

TEST(LeituraLista, Reais) {
  struct R {
    const char* texto;
    double valor;
  };
  const R casos[] = {
      {"1.0D-3", 0.001}, {"1.5-3", 0.0015}, {"2+5", 200000.0}, {"1.5+2", 150.0}, {"5.", 5.0},
      {".5", 0.5},       {"-2.5e1", -25.0}, {"1d2", 100.0},    {"3", 3.0},       {"1e-400", 0.0},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    Entrada f = Entrada::de_memoria("t.txt", c.texto);
    double v = -7.0;
    const Item itens[] = {{v, "v"}};
    ASSERT_EQ(ler_lista(f, itens).erro, ErroLista::nenhum);
    EXPECT_EQ(v, c.valor);
  }
  // Below the range the sign of the text stays.
  Entrada f = Entrada::de_memoria("t.txt", "-1e-400");
  double v = 1.0;
  const Item itens[] = {{v, "v"}};
  ASSERT_EQ(ler_lista(f, itens).erro, ErroLista::nenhum);
  EXPECT_TRUE(v == 0.0 && std::signbit(v));
  Entrada g = Entrada::de_memoria("t.txt", "3*0.5\n");
  double r[3] = {};
  const Item tres[] = {{r[0], "r"}, {r[1], "r"}, {r[2], "r"}};
  ASSERT_EQ(ler_lista(g, tres).erro, ErroLista::nenhum);
  EXPECT_EQ(r[2], 0.5);
}

TEST(LeituraLista, Nomes) {
  struct N {
    const char* texto;
    const char* nome;
  };
  const std::string longo(130, 'a');
  const std::string longo_texto = longo + "\n";
  const N casos[] = {
      {"malha_eliptica  nome da malha\n", "malha_eliptica"},
      {"'malha 1'\n", "malha 1"},
      {"'  malha  '\n", "  malha"},
      {"'it''s'\n", "it's"},
      {"\"a'b\"\n", "a'b"},
      {"dir/malha\n", "dir"},
      {"(a, b)\n", "a,b"},
      {"'abc\n*def'\n", "abcdef"},  // continuation: the line end adds nothing, the first byte is dropped
      {"''\n", "antigo"},           // an empty quoted value is null
      {",\n", "antigo"},
      {longo_texto.c_str(), ""},
      // After r* the value stays plain: quotes and parentheses are ordinary
      // characters, a blank or comma ends it, and '' is no null value.
      {"1*'sa ida'\n", "'sa"},
      {"1*'malha'\n", "'malha'"},
      {"1*''\n", "''"},
      {"1*\"a\"\"b\"\n", "\"a\"\"b\""},
      {"1*(a, b)\n", "(a"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    Entrada f = Entrada::de_memoria("t.txt", c.texto);
    Nome n = nome_em_branco();
    std::copy_n("antigo", 6, n.begin());
    const Item itens[] = {{n, "n"}};
    ASSERT_EQ(ler_lista(f, itens).erro, ErroLista::nenhum);
    EXPECT_EQ(nome_de(n), *c.nome ? std::string(c.nome) : longo.substr(0, 120));
  }
}

TEST(LeituraLista, CadaFalhaComSeuNumero) {
  struct F {
    const char* texto;
    bool real;
    int numero;
    bool nome = false;  // the item is a name
  };
  const F casos[] = {
      {"", false, 6501},          {"  \n\n", false, 6501},     {"2147483648", false, 6100},
      {"-2147483649", false, 6100}, {"1.0", false, 6101},      {"a*b", false, 6101},
      {"5.0", false, 6101},       {"1#2#3", false, 6302},      {"1#5", false, 6303},
      {"37#5", false, 6303},      {"1e400", true, 6102},       {"1.2.3", true, 6103},
      {"abc", true, 6103},        {"1e", true, 6103},          {"0*5", false, 6502},
      {"*5", false, 6502},        {"-2*5", false, 6502},       {"2*3*4", false, 6503},
      {"'5'", false, 6504},       {"(1,2)", true, 6504},       {"'abc", false, 6501},
      {"99999999999999999999*1", false, 6100},
      // After r* a quote or parenthesis starts no quoted or parenthesised
      // value: the plain value is converted, or holds a second asterisk.
      {"1*'4'", false, 6101},     {"2*(1,2)", false, 6101},    {"1*'0.5'", true, 6103},
      {"1*'a*b'", false, 6503, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    Entrada f = Entrada::de_memoria("malha.txt", c.texto);
    int i = 0;
    double d = 0;
    Nome n = nome_em_branco();
    const Item inteiro[] = {{i, "N1"}}, real[] = {{d, "deta"}}, nome[] = {{n, "nome_saida"}};
    const std::span<const Item> itens = c.nome   ? std::span<const Item>(nome)
                                        : c.real ? std::span<const Item>(real)
                                                 : std::span<const Item>(inteiro);
    const ResultadoLista r = ler_lista(f, itens);
    const Falha falha = falha_da_leitura(f, itens, r);
    EXPECT_EQ(falha.numero, c.numero);
    EXPECT_EQ(falha.arquivo, "malha.txt");
    EXPECT_EQ(falha.instrucao, Instrucao::READ);
  }
}

TEST(LeituraLista, DescricaoParaPessoas) {
  Entrada f = Entrada::de_memoria("dados_poisson.txt", "a\nb\n1\n2\n");
  int v = 0;
  Nome n;
  for (int k = 0; k < 2; ++k) ASSERT_EQ(ler_lista(f, std::vector<Item>{{n, "n"}}).erro, ErroLista::nenhum);
  for (int k = 0; k < 2; ++k) ASSERT_EQ(ler_lista(f, std::vector<Item>{{v, "v"}}).erro, ErroLista::nenhum);
  const Item itmax[] = {{v, "itmax"}};
  const ResultadoLista r = ler_lista(f, itmax);
  EXPECT_EQ(falha_da_leitura(f, itmax, r).descricao, "end of file: expected the value of itmax (line 5)");
  Entrada g = Entrada::de_memoria("m.txt", "\n1 2.5\n");
  int a = 0, b = 0;
  const Item dois[] = {{a, "x", 3}, {b, "y", 3}};
  const ResultadoLista s = ler_lista(g, dois);
  EXPECT_EQ(falha_da_leitura(g, dois, s).descricao, "not an integer: expected the value of y(3), found 2.5 (line 2)");
  // Control bytes of the value are shown by their codes, never sent raw.
  Entrada h = Entrada::de_memoria("m.txt", std::string("-\0\x1b[2J\n", 7));
  const Item um[] = {{a, "N1"}};
  const ResultadoLista t = ler_lista(h, um);
  EXPECT_EQ(falha_da_leitura(h, um, t).descricao, "not an integer: expected the value of N1, found -<00><1B>[2J (line 1)");
}

TEST(LeituraLista, ArquivoIlegivelEArquivoQueNaoSeAbre) {
  definir_modo_de_falha(ModoDeFalha::lancar);
  const teste::PastaDeTeste pasta("leitura-lista");
  Entrada f = Entrada::abrir(pasta.string(), 1);  // a folder opens but cannot be read
  int v = 0;
  const Item itens[] = {{v, "v"}};
  EXPECT_EQ(ler_lista(f, itens).erro, ErroLista::arquivo_ilegivel);
  try {
    Entrada::abrir((pasta / "nao" / "existe.txt").string(), 1);
    FAIL();
  } catch (const ErroDeExecucao& e) {
    EXPECT_EQ(e.falha.numero, 6400);
    EXPECT_EQ(e.falha.instrucao, Instrucao::OPEN);
  }
  definir_modo_de_falha(ModoDeFalha::sair);
}

// With the run's traps on, converting a real beyond the range or below it
// must not raise the floating-point report.
void converter_com_armadilhas() {
  preparar_ponto_flutuante();
  Entrada f = Entrada::de_memoria("t.txt", "1e400\n");
  double a = 0, b = 1;
  const Item um[] = {{a, "a"}};
  const Item outro[] = {{b, "b"}};
  const bool estouro = ler_lista(f, um).erro == ErroLista::real_fora_da_faixa;
  Entrada g = Entrada::de_memoria("t.txt", "1e-400\n");
  const bool zero = ler_lista(g, outro).erro == ErroLista::nenhum && b == 0.0;
  std::_Exit(estouro && zero ? 7 : 8);
}

TEST(LeituraLista, ConversaoComArmadilhasLigadas) {
  EXPECT_EXIT(converter_com_armadilhas(), testing::ExitedWithCode(7), "");
}

// A file read in blocks: a CR LF pair split by a block boundary is one line
// end, and a record longer than a block is read whole.
TEST(LeituraLista, ArquivoGrandeEmBlocos) {
  const teste::PastaDeTeste pasta("leitura-lista-grande");
  const std::string nome = (pasta / "grande.txt").string();
  std::string t(65535, ' ');
  t += "\r\n1\n";
  t += std::string(200000, ' ') + "2\r";
  {
    std::ofstream(nome, std::ios::binary) << t;
  }
  Entrada f = Entrada::abrir(nome, 1);
  int a = 0, b = 0;
  const Item itens[] = {{a, "a"}, {b, "b"}};
  const ResultadoLista r = ler_lista(f, itens);
  ASSERT_EQ(r.erro, ErroLista::nenhum);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(r.linha, 2);
}

}  // namespace
}  // namespace calor2d
