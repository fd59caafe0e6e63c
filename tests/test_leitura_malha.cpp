// Mesh reading: counts, the lines each file gives, the vertex table, and the
// checks that keep untrusted mesh numbers inside the arrays.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "entrada/leitura_malha.hpp"
#include "execucao_teste.hpp"
#include "processamento/processamento.hpp"
#include "servicos/falha.hpp"

namespace calor2d {
namespace {

namespace fs = std::filesystem;

class Malha : public ::testing::Test {
 protected:
  void SetUp() override {
    definir_modo_de_falha(ModoDeFalha::lancar);
    anterior_ = fs::current_path();
    fs::current_path(pasta_);
    e_.nome_entrada = nome_em_branco();
    const std::string base = "  malha  ";  // blanks around the name are dropped
    std::copy(base.begin(), base.end(), e_.nome_entrada.begin());
  }
  void TearDown() override {
    fs::current_path(anterior_);
    definir_modo_de_falha(ModoDeFalha::sair);
  }
  static void escrever(const std::string& nome, const std::string& t) { std::ofstream(nome, std::ios::binary) << t; }

  // N1 = 4, N2 = 3, N1v = 5, N2v = 4, the header split over two lines and
  // with descriptions; exactly 20, 12 and 30 lines needed, garbage after.
  void malha_4x3(const std::string& tabela_extra = "", int sem_volume = 0) {
    std::string c = "4 3\n5 4 2  vertices e tipo\n0.5 0.25  deta dksi\n";
    for (int k = 1; k <= 20; ++k) c += std::to_string(k) + " " + std::to_string(-k) + "\n";
    escrever("malha.txt", c + "lixo lixo\n");
    std::string t = tabela_extra;
    for (int j = 4; j >= 2; --j)  // in any order
      for (int i = 2; i <= 5; ++i) {
        const int P = i + (j - 1) * 6, sw = (i - 1) + (j - 2) * 5;
        if (P == sem_volume) continue;
        t += std::to_string(P) + " " + std::to_string(sw) + " " + std::to_string(sw + 1) + " " +
             std::to_string(sw + 6) + " " + std::to_string(sw + 5) + "\n";
      }
    escrever("malha_vert_fict.txt", t + "lixo\n");
    std::string p;
    for (int P = 1; P <= 30; ++P) p += std::to_string(P) + ".5 " + std::to_string(P) + "\n";
    escrever("malha_cent_fict.txt", p + "lixo\n");
  }

  int falha_de(std::uint64_t memoria = UINT64_MAX) {
    try {
      leitura_malha_com_memoria(e_, memoria);
    } catch (const ErroDeExecucao& erro) {
      falha_ = erro.falha;
      return erro.falha.numero;
    }
    return 0;
  }

  teste::PastaDeTeste pasta_{"leitura-malha"};
  fs::path anterior_;
  Estado e_;
  Falha falha_;
};

TEST_F(Malha, ContagensLinhasETabela) {
  malha_4x3();
  ASSERT_EQ(falha_de(), 0) << falha_.descricao;
  EXPECT_EQ(e_.N1f, 6);
  EXPECT_EQ(e_.N2f, 5);
  EXPECT_EQ(e_.Nt, 12);
  EXPECT_EQ(e_.Ntf, 30);
  EXPECT_EQ(e_.Nvt, 20);
  EXPECT_EQ(e_.tipo_malha, 2);
  EXPECT_EQ(e_.deta, 0.5);
  EXPECT_EQ(e_.dksi, 0.25);
  EXPECT_EQ(e_.x[20], 20.0);
  EXPECT_EQ(e_.y[20], -20.0);
  EXPECT_EQ(e_.xp[30], 30.5);
  EXPECT_EQ(e_.yp[30], 30.0);
  int ficticias_zeradas = 0;
  for (int P = 1; P <= 30; ++P) {
    const int i = (P - 1) % 6 + 1, j = (P - 1) / 6 + 1;
    const bool real = i >= 2 && i <= 5 && j >= 2 && j <= 4;
    if (!real && e_.vert(P, 1) == 0 && e_.vert(P, 2) == 0 && e_.vert(P, 3) == 0 && e_.vert(P, 4) == 0)
      ++ficticias_zeradas;
  }
  EXPECT_EQ(ficticias_zeradas, 18);
  EXPECT_EQ(e_.vert(8, 1), 1);
  EXPECT_EQ(e_.vert(8, 3), 7);
}

TEST_F(Malha, LinhaRepetidaFicaComAUltima) {
  // Volume 8 named twice and volume 11 by no line: 8 keeps its later line,
  // and 11 keeps a row of zeros, which the check names.
  malha_4x3("8 20 20 20 20\n", 11);
  EXPECT_EQ(falha_de(), 6506);
  EXPECT_EQ(e_.vert(8, 1), 1);
  EXPECT_EQ(e_.vert(8, 3), 7);
  EXPECT_EQ(falha_.arquivo, "malha_vert_fict.txt");
  EXPECT_NE(falha_.descricao.find("volume 11 "), std::string::npos) << falha_.descricao;
}

// The numbers are those the README lists for people to look up, written
// out here; a report that carries a line or a value is checked whole.
TEST_F(Malha, NumerosForaDasTabelas) {
  struct Caso {
    const char* cabecalho;  // header line; vertices and table follow for a 1x1 mesh
    const char* tabela;
    int numero;
    const char* arquivo;
    const char* descricao = nullptr;  // the whole text after "- ", when given
  };
  const Caso casos[] = {
      {"1 1 2 2 1", "5 1 2 4 3", 0, ""},
      {"-1 1 2 2 1", "", 6507, "malha.txt", "the mesh header gives N1 = -1: expected a count of 0 or more"},
      {"1 1 2 -2 1", "", 6507, "malha.txt", "the mesh header gives N2v = -2: expected a count of 0 or more"},
      // Blank records before it: the report names the line of the file,
      // not the count of records.
      {"1 1 2 2 1", "\n  \n10 1 2 4 3", 6505, "malha_vert_fict.txt",
       "line 3 gives volume number 10: expected 1 .. Ntf = 9"},
      {"1 1 2 2 1", "0 1 2 4 3", 6505, "malha_vert_fict.txt"},
      {"1 1 2 2 1", "5 1 2 5 3", 6506, "malha_vert_fict.txt",
       "volume 5 has vertex number 5 at its north-east corner: expected 1 .. Nvt = 4"},
      {"1 1 2 2 1", "5 1 0 4 3", 6506, "malha_vert_fict.txt"},
      {"1 1 2 2 1", "4 1 2 4 3", 6506, "malha_vert_fict.txt",  // real row left at 0
       "volume 5 has vertex number 0 at its south-west corner: expected 1 .. Nvt = 4 (no line of the table gives "
       "this volume)"},
      {"2147483647 1 1 1 1", "", 6772, "",  // N1 + 2 overflows
       "the mesh header of malha.txt gives N1 = 2147483647, N2 = 1, N1v = 1, N2v = 1: the arrays would be too large"},
      {"50000 50000 1 1 1", "", 6772, ""},  // Ntf overflows
      {"1 1 65536 65536 1", "", 6772, ""},  // Nvt overflows
      {"30000 30000 1 1 1", "", 6772, ""},  // Ntf fits, the 4*Ntf entries of vert do not
      {"2147483648 1 1 1 1", "", 6100, "malha.txt"},  // the header value itself does not fit
      // After a repeat count a quote or parenthesis is part of the plain value.
      {"1 1*'1' 2 2 1", "", 6101, "malha.txt"},
      {"1 1 2 2 1", "5 1 2*(2,4) 3", 6101, "malha_vert_fict.txt"},
      {"0 0 0 0 1", "", 0, ""},                                                  // let through
      {"0 3 0 0 1", "", 6506, "malha_vert_fict.txt"},  // west boundary reads row P+1
      {"3 0 0 0 1", "", 6506, "malha_vert_fict.txt"},  // south boundary reads row P+N1f
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cabecalho + std::string(" / ") + c.tabela);
    e_ = Estado{};
    e_.nome_entrada = nome_em_branco();
    std::copy_n("malha", 5, e_.nome_entrada.begin());
    escrever("malha.txt", std::string(c.cabecalho) + "\n1 1\n0 0\n1 0\n0 1\n1 1\n");
    escrever("malha_vert_fict.txt", std::string(c.tabela) + "\n");
    std::string p;
    for (int P = 1; P <= 25; ++P) p += "0 0\n";
    escrever("malha_cent_fict.txt", p);
    EXPECT_EQ(falha_de(), c.numero) << falha_.descricao;
    if (c.numero != 0 && c.numero != 6772) {
      EXPECT_EQ(falha_.arquivo, c.arquivo);
    }
    if (c.numero == 6772) {
      EXPECT_EQ(falha_.instrucao, Instrucao::nenhuma);
    }
    if (c.descricao) {
      EXPECT_EQ(falha_.descricao, c.descricao);
    }
  }
}

TEST_F(Malha, MemoriaDaMaquinaEConferida) {
  malha_4x3();
  // 2*20*8 + 30*16 + 2*30*8 = 1280 bytes.
  EXPECT_EQ(falha_de(1279), 6772);
  EXPECT_FALSE(e_.x.alocado());
}

TEST_F(Malha, MemoriaDosCamposEConferida) {
  malha_4x3();
  ASSERT_EQ(falha_de(), 0) << falha_.descricao;
  // 28 arrays of Ntf = 30 doubles: 6720 bytes; one fewer available ends
  // the run before any of them is allocated.
  try {
    alocar_campos_com_memoria(e_, 6719);
    ADD_FAILURE() << "the field arrays were allocated beyond the memory available";
  } catch (const ErroDeExecucao& erro) {
    EXPECT_EQ(erro.falha.numero, 6772);
    EXPECT_EQ(erro.falha.instrucao, Instrucao::nenhuma);
    EXPECT_EQ(erro.falha.descricao,
              "not enough memory for the 28 field arrays: they need 6720 bytes and the machine has 6719 available");
  }
  EXPECT_FALSE(e_.x_ksi_e.alocado());
  EXPECT_FALSE(e_.T.alocado());
  alocar_campos_com_memoria(e_, 6720);
  EXPECT_TRUE(e_.T.alocado());
  // The run allocates each array once; a second time is a fault of the
  // program, reported as such.
  try {
    e_.T.alocar(e_.Ntf);
    ADD_FAILURE() << "an array was allocated a second time";
  } catch (const ErroDeExecucao& erro) {
    EXPECT_EQ(erro.falha.numero, 6316);
    EXPECT_EQ(erro.falha.instrucao, Instrucao::nenhuma);
  }
}

TEST_F(Malha, ArquivoQueFaltaECriadoVazio) {
  malha_4x3();
  fs::remove("malha_cent_fict.txt");
  EXPECT_EQ(falha_de(), 6501);
  EXPECT_EQ(falha_.arquivo, "malha_cent_fict.txt");
  EXPECT_TRUE(fs::exists("malha_cent_fict.txt"));
  EXPECT_EQ(fs::file_size("malha_cent_fict.txt"), 0u);
}

// The vertex table and the centroids read ahead, each on a thread of its
// own, give the report the files give in turn: a failure in the header wins
// over one in the table, which (with the table check) wins over one in the
// centroids; a missing file is created only when its turn comes.
TEST_F(Malha, ArquivosAdiantadosFalhamNaOrdemDosArquivos) {
  struct Caso {
    const char* cabecalho;  // the 1x1 mesh's header file
    const char* tabela;     // nullptr: no file
    const char* centroides;
    const char* arquivo;     // the file the report names
    int linha_do_relatorio;  // 0: the description names no line
  };
  const std::string bom = "1 1 2 2 1\n1 1\n0 0\n1 0\n0 1\n1 1\n";
  const char* const cabecalho_ruim = "1 1 2 2 1\n1 1\n0 0\n1 x\n";
  std::string centroides_bons;
  for (int P = 1; P <= 9; ++P) centroides_bons += "0.5 0.5\n";
  const std::string centroide_ruim = "0.5 0.5\n0.5 x\n" + centroides_bons;
  const char* const ruins = centroide_ruim.c_str();
  const Caso casos[] = {
      {cabecalho_ruim, "5 1 2 x 3\n", ruins, "malha.txt", 4},
      {"1 1 2 2 1\n1 1\n0 0\n", "12 1 2 4 3\n", ruins, "malha.txt", 0},  // end of file
      {cabecalho_ruim, nullptr, nullptr, "malha.txt", 4},
      {bom.c_str(), "5 1 2 x 3\n", ruins, "malha_vert_fict.txt", 1},
      {bom.c_str(), "12 1 2 4 3\n", ruins, "malha_vert_fict.txt", 1},
      {bom.c_str(), "5 1 2 4 9\n", ruins, "malha_vert_fict.txt", 0},  // the check of the table
      {bom.c_str(), nullptr, ruins, "malha_vert_fict.txt", 0},
      {bom.c_str(), "5 1 2 4 3\n", ruins, "malha_cent_fict.txt", 2},
      {bom.c_str(), "5 1 2 4 3\n", "0 0\n0 0\n", "malha_cent_fict.txt", 0},  // 2 lines of 9
      {bom.c_str(), "5 1 2 4 3\n", nullptr, "malha_cent_fict.txt", 0},
      {bom.c_str(), "5 1 2 4 3\n", centroides_bons.c_str(), "", 0},
  };
  const auto nome = [](const char* t) { return t ? t : "(none)"; };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.cabecalho) + " / " + nome(c.tabela) + " / " + nome(c.centroides));
    Falha falhas[2];
    for (int threads : {1, 2}) {
      escrever("malha.txt", c.cabecalho);
      const std::pair<const char*, const char*> lidos_depois[] = {{"malha_vert_fict.txt", c.tabela},
                                                                  {"malha_cent_fict.txt", c.centroides}};
      for (const auto& [arquivo, texto] : lidos_depois) {
        fs::remove(arquivo);
        if (texto) escrever(arquivo, texto);
      }
      Estado e;
      ArquivosDaMalha arquivos("malha", threads);
      try {
        entrar_malha(e, arquivos, UINT64_MAX);
        EXPECT_EQ(e.vert(5, 3), 4);
        EXPECT_EQ(e.yp[9], 0.5);
      } catch (const ErroDeExecucao& erro) {
        falhas[threads - 1] = erro.falha;
      }
      // Created empty only when read in turn, up to the failing file.
      const bool ate_a_tabela = c.arquivo != std::string("malha.txt");
      const bool ate_os_centroides = ate_a_tabela && c.arquivo != std::string("malha_vert_fict.txt");
      EXPECT_EQ(fs::exists("malha_vert_fict.txt"), c.tabela != nullptr || ate_a_tabela);
      EXPECT_EQ(fs::exists("malha_cent_fict.txt"), c.centroides != nullptr || ate_os_centroides);
    }
    EXPECT_EQ(falhas[1].numero, falhas[0].numero);
    EXPECT_EQ(falhas[1].arquivo, c.arquivo);
    EXPECT_EQ(falhas[1].arquivo, falhas[0].arquivo);
    EXPECT_EQ(falhas[1].descricao, falhas[0].descricao);
    if (c.linha_do_relatorio != 0) {
      EXPECT_NE(falhas[1].descricao.find("line " + std::to_string(c.linha_do_relatorio)), std::string::npos)
          << falhas[1].descricao;
    }
  }
}

}  // namespace
}  // namespace calor2d
