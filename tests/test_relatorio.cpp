// The results listing: whole listings compared byte for byte, the worked
// lines, the editor command, and how the listing replaces an earlier one
// (all at once, or not at all).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "erro_padrao_teste.hpp"
#include "execucao_teste.hpp"
#include "malha_teste.hpp"
#include "plataforma/arquivos.hpp"
#include "processamento/processamento.hpp"
#include "resultados/relatorio.hpp"
#include "servicos/falha.hpp"

namespace calor2d {
namespace {

namespace fs = std::filesystem;

Nome nome(std::string_view texto) {
  Nome n = nome_em_branco();
  std::copy(texto.begin(), texto.end(), n.begin());
  return n;
}

using teste::ler;

void gravar(const fs::path& arquivo, const std::string& bytes) {
  std::ofstream(arquivo, std::ios::binary) << bytes;
}

// N1 = 2, N2 = 1 (twelve volumes) with made-up values: thirds that round,
// zeros, negative values, one three-digit exponent and a negative zero.
Estado estado_pequeno(int problema, int tipo_malha, int lista_metricas, int lista_coeficientes) {
  Estado e = teste::grade_vazia(2, 1);
  e.nome_entrada = nome("  malha_teste");  // leading blanks are not part of the name
  e.nome_saida = nome("saida");
  e.problema = problema;
  e.tipo_malha = tipo_malha;
  e.lista_metricas = lista_metricas;
  e.lista_coeficientes = lista_coeficientes;
  e.itsolver = 5;
  e.itmax = 200;
  Campo* campos[] = {&e.x_ksi_e, &e.y_ksi_e, &e.x_ksi_n, &e.y_ksi_n, &e.x_eta_e, &e.y_eta_e, &e.x_eta_n,
                           &e.y_eta_n, &e.alpha,   &e.gama,    &e.beta_e,  &e.beta_n,  &e.Jp,      &e.Je,
                           &e.Jn,      &e.ap,      &e.ae,      &e.aw,      &e.an,      &e.as,      &e.ane,
                           &e.anw,     &e.ase,     &e.asw,     &e.bp};
  int c = 0;
  for (Campo* campo : campos) {
    ++c;
    for (int P = 1; P <= e.Ntf; ++P) (*campo)[P] = (P - 5) * c / 3.0;
  }
  e.Jp[3] = 1.5e-120;
  e.bp[2] = -0.0;
  for (int P = 1; P <= e.Ntf; ++P) {
    e.xp[P] = 0.125 * P;
    e.yp[P] = 1.0 / P;
    e.T[P] = P / 7.0;
    e.Ta[P] = -P / 9.0;
  }
  e.Tm_num = 7.0 / 48.0;
  e.Tm_an = problema == 1 ? 0.14583333333333331 : problema == 2 ? 0.27018982304623401 : 0.0;
  return e;
}

// Each test runs in a folder of its own, with COMSPEC naming the stand-in
// interpreter (tests/interpretador_falso), which records the command it is
// given in the file "comandos" instead of starting an editor.
class Listagem : public testing::Test {
 protected:
  void SetUp() override {
    definir_modo_de_falha(ModoDeFalha::lancar);
    original_ = fs::current_path();
    fs::current_path(pasta_);
    teste::definir_variavel("COMSPEC", CALOR2D_INTERPRETADOR_FALSO);
  }

  void TearDown() override {
    teste::definir_variavel("COMSPEC", std::nullopt);
    fs::current_path(original_);
    definir_modo_de_falha(ModoDeFalha::sair);
  }

  // The commands given to the interpreter so far, each as "/c|<text>|".
  std::string comandos() const { return ler(pasta_ / "comandos"); }

  std::vector<std::string> temporarios() const { return teste::temporarios(pasta_); }

  fs::path original_;
  teste::PastaDeTeste pasta_{"listagem"};
};

TEST_F(Listagem, ListagensCompletasConferidas) {
  const struct {
    const char* fixture;
    int problema, tipo_malha, lista_metricas, lista_coeficientes;
  } casos[] = {
      {"problema1_tabelas.txt", 1, 1, 1, 1},
      {"problema2_sem_tabelas.txt", 2, 2, 0, 0},
      // Problem 3, mesh kind 0 and switches other than 1: groups 2, 3, 5
      // and 6 are left out, empty lines included.
      {"problema3_chaves2.txt", 3, 0, 2, 2},
      {"problema1_so_coeficientes.txt", 1, 0, -1, 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fixture);
    // An earlier, longer listing leaves none of its bytes behind.
    gravar("saida.txt", std::string(200000, 'x'));
    fs::remove(pasta_ / "comandos");
    Estado e = estado_pequeno(c.problema, c.tipo_malha, c.lista_metricas, c.lista_coeficientes);
    relatorio(e);
    EXPECT_EQ(ler("saida.txt"), ler(fs::path(CALOR2D_FIXTURES) / "listagem" / c.fixture));
    EXPECT_EQ(comandos(), "/c|notepad saida.txt|");
    EXPECT_THAT(temporarios(), testing::IsEmpty());
  }
}

TEST_F(Listagem, LinhasDosExemplos) {
  Estado e = teste::grade_vazia(20, 10);
  e.nome_entrada = nome("malha_teste");
  e.itsolver = 5;
  e.itmax = 200;
  e.lista_metricas = 1;
  const double derivadas[] = {0.05, 0, 0, 0.05, 0, 0.1, -0.025, 0.1};
  int k = 0;
  for (Campo* c : {&e.x_ksi_e, &e.y_ksi_e, &e.x_ksi_n, &e.y_ksi_n, &e.x_eta_e, &e.y_eta_e, &e.x_eta_n, &e.y_eta_n})
    (*c)[7] = derivadas[k++];
  e.xp[30] = 0.125;
  e.yp[30] = 0.375;
  e.T[30] = e.Ta[30] = 0.046875;
  e.Tm_num = 7.0 / 48.0;
  e.Nt = 200;
  const std::string listagem = texto_da_listagem(e);

  // Group 4, lines 2 to 9: the equals signs in column 16.
  EXPECT_THAT(listagem,
              testing::HasSubstr(
                  "\r\n malha_teste.txt = nome_entrada: nome do arquivo com dados sobre a malha empregada\r\n"
                  "\r\n"
                  "          20   = N1: N\xFAmero de volumes (reais) na dire\xE7\xE3o ksi\r\n"
                  "          10   = N2: N\xFAmero de volumes (reais) na dire\xE7\xE3o eta\r\n"
                  "         200   = Nt: N\xFAmero total de volumes (reais)\r\n"
                  "\r\n"
                  "           5   = itsolver: N\xFAmero de itera\xE7\xF5"
                  "es internas do solver\r\n"
                  "         200   = itmax:    N\xFAmero m\xE1ximo de itera\xE7\xF5"
                  "es externas\r\n"));
  // The derivatives row of volume 7 (132 characters).
  EXPECT_THAT(listagem, testing::HasSubstr("\r\n           7     5.0000E-02     0.0000E+00     0.0000E+00     5.0000E-02"
                                           "     0.0000E+00     1.0000E-01    -2.5000E-02     1.0000E-01\r\n"));
  // A temperature row (100 characters) and the numerical mean.
  EXPECT_THAT(listagem, testing::HasSubstr("\r\n    1.250000000000000E-01    3.750000000000000E-01"
                                           "    4.687500000000000E-02    4.687500000000000E-02\r\n"));
  EXPECT_THAT(listagem, testing::HasSubstr("\r\n    1.458333333333333E-01     = Tm_num: Temperatura m\xE9"
                                           "dia num\xE9rica [\xB0"
                                           "C]\r\n"));
  // 264 rows in each metric table and in the temperature table.
  const auto linhas = std::count(listagem.begin(), listagem.end(), '\n');
  EXPECT_EQ(linhas, 1 + 9 + 2 * (5 + 264) + 4 + 264 + 3);
}

// A listing of some ten megabytes goes out in pieces of whole records, and
// the file holds every row once: its size grows by exactly the bytes of one
// row of each table per volume.
TEST_F(Listagem, ListagemGrandeSaiEmPedacosDeRegistrosInteiros) {
  const auto com_tabelas = [](int n1, int n2) {
    Estado e = teste::grade_vazia(n1, n2);
    e.lista_metricas = e.lista_coeficientes = 1;
    e.nome_saida = nome("saida");
    return e;
  };
  Estado pequena = com_tabelas(2, 1), grande = com_tabelas(200, 100);
  int pedacos = 0;
  escrever_listagem(grande, [&pedacos](std::string_view pedaco) {
    ++pedacos;
    EXPECT_TRUE(pedaco.ends_with("\r\n"));
    EXPECT_LE(pedaco.size(), std::size_t{1} << 20);
    return true;
  });
  EXPECT_GT(pedacos, 10);
  relatorio(grande);
  const std::string listagem = ler("saida.txt");
  // Rows of 132, 117, 162 and 100 columns, CR LF after each.
  const std::size_t por_volume = 134 + 119 + 164 + 102;
  EXPECT_EQ(listagem.size(), texto_da_listagem(pequena).size() + (grande.Ntf - pequena.Ntf) * por_volume);
  EXPECT_EQ(std::count(listagem.begin(), listagem.end(), '\n'), std::count(listagem.begin(), listagem.end(), '\r'));
  EXPECT_TRUE(listagem.ends_with(" = Tm_an:  Temperatura m\xE9"
                                 "dia anal\xEDtica [\xB0"
                                 "C]\r\n"));
}

TEST_F(Listagem, SubstituiOArquivoDeMalhaOuDeDados) {
  for (const char* base : {"malha_teste", "dados_poisson"}) {
    SCOPED_TRACE(base);
    const std::string arquivo = std::string(base) + ".txt";
    gravar(arquivo, "conteudo anterior\n");
    Estado e = estado_pequeno(1, 1, 0, 0);
    e.nome_saida = nome(base);
    relatorio(e);
    EXPECT_EQ(ler(arquivo), texto_da_listagem(e));
  }
}

TEST_F(Listagem, LinkSimbolicoSubstituiOArquivoApontado) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#endif
  fs::create_directory("sub");
  gravar("sub/alvo.txt", "listagem anterior\r\n");
  fs::permissions("sub/alvo.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("sub/alvo.txt", "saida.txt");
  // A link to a file that does not exist yet creates that file.
  fs::create_symlink("sub/novo.txt", "outra.txt");

  Estado e = estado_pequeno(2, 1, 1, 0);
  relatorio(e);
  e.nome_saida = nome("outra");
  relatorio(e);

  EXPECT_TRUE(fs::is_symlink("saida.txt"));
  EXPECT_TRUE(fs::is_symlink("outra.txt"));
  EXPECT_EQ(ler("sub/alvo.txt"), texto_da_listagem(e));
  EXPECT_EQ(ler("sub/novo.txt"), texto_da_listagem(e));
  EXPECT_EQ(fs::status("sub/alvo.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_THAT(temporarios(), testing::IsEmpty());
  EXPECT_EQ(comandos(), "/c|notepad saida.txt|/c|notepad outra.txt|");
}

TEST_F(Listagem, SemInterpretadorSegueEmFrente) {
#ifdef _WIN32
  GTEST_SKIP() << "cmd.exe is there on Windows, and the editor it would start cannot run in a test";
#endif
  teste::definir_variavel("COMSPEC", std::nullopt);  // cmd.exe does not exist here: the launch fails and is ignored
  Estado e = estado_pequeno(1, 1, 0, 0);
  relatorio(e);
  EXPECT_EQ(ler("saida.txt"), texto_da_listagem(e));
}

// Names that cannot be opened for writing end the run with the OPEN report
// naming the listing, leave whatever had that name as it was, leave no
// temporary file and start no editor.
struct NomeRecusado {
  const char* caso;
  const char* nome_saida;
  std::function<void()> preparar;
};

class NomeQueNaoPodeSerAberto : public Listagem {
 protected:
  void conferir(const NomeRecusado& c) {
    SCOPED_TRACE(c.caso);
    c.preparar();
    Estado e = estado_pequeno(1, 1, 0, 0);
    e.nome_saida = nome(c.nome_saida);
    const std::string esperado = std::string(c.nome_saida) + ".txt";
    try {
      relatorio(e);
      ADD_FAILURE() << "the listing was written";
    } catch (const ErroDeExecucao& erro) {
      EXPECT_EQ(erro.falha.numero, 6400);
      EXPECT_EQ(erro.falha.instrucao, Instrucao::OPEN);
      EXPECT_EQ(erro.falha.arquivo, esperado);
      EXPECT_THAT(erro.falha.descricao, testing::StartsWith("the results listing cannot be opened for writing: "));
    }
    EXPECT_THAT(temporarios(), testing::IsEmpty());
    EXPECT_EQ(comandos(), "");
  }
};

TEST_F(NomeQueNaoPodeSerAberto, PastasEArquivos) {
  const NomeRecusado casos[] = {
      {"an existing folder", "pasta", [] { fs::create_directory("pasta.txt"); }},
      {"a path through a regular file", "arquivo/saida", [] { gravar("arquivo", "x"); }},
      {"a folder that does not exist", "nao_existe/saida", [] {}},
  };
  for (const auto& c : casos) conferir(c);
  EXPECT_TRUE(fs::is_directory("pasta.txt"));
  EXPECT_EQ(ler("arquivo"), "x");
}

TEST_F(NomeQueNaoPodeSerAberto, ObjetosDoPosix) {
#ifdef _WIN32
  GTEST_SKIP() << "the kernel's folders and symbolic links are POSIX's";
#endif
  const NomeRecusado casos[] = {
      {"a folder of the kernel", "/proc/calor2d", [] {}},
      {"a link to itself", "laco", [] { fs::create_symlink("laco.txt", "laco.txt"); }},
  };
  for (const auto& c : casos) conferir(c);
}

// A device or a named pipe cannot be replaced: the listing is written into
// it, as into any file opened for writing. The pipe's open waits for its
// reader, which here gets the whole listing; a reader that goes away makes
// the write fail with the WRITE report, not with the pipe signal.
TEST_F(Listagem, DispositivoOuFilaRecebemAListagemNoLugar) {
#ifdef _WIN32
  GTEST_SKIP() << "links to devices and named pipes in a folder are POSIX's (Windows' device names: "
                  "DispositivoDoWindowsRecebeAListagemNoLugar)";
#else
  Estado e = estado_pequeno(1, 1, 1, 1);
  fs::create_symlink("/dev/null", "saida.txt");
  relatorio(e);
  EXPECT_EQ(fs::read_symlink("saida.txt"), "/dev/null");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  ASSERT_EQ(::mkfifo("fila.txt", 0644), 0);
  e.nome_saida = nome("fila");
  std::string lido;
  std::thread leitor([&lido] { lido = ler("fila.txt"); });
  relatorio(e);
  leitor.join();
  EXPECT_EQ(lido, texto_da_listagem(e));

  // More than the pipe holds, so that a write comes after the reader left.
  Estado grande = teste::grade_vazia(100, 100);
  grande.lista_metricas = 1;
  grande.nome_saida = nome("fila");
  std::thread embora([] { ::close(::open("fila.txt", O_RDONLY)); });
  try {
    relatorio(grande);
    ADD_FAILURE() << "the listing was written";
  } catch (const ErroDeExecucao& erro) {
    EXPECT_EQ(erro.falha.numero, 6510);
    EXPECT_EQ(erro.falha.instrucao, Instrucao::WRITE);
    EXPECT_EQ(erro.falha.descricao, "the results listing could not be written: Broken pipe");
  }
  embora.join();
  EXPECT_TRUE(fs::is_fifo("fila.txt"));
  EXPECT_THAT(temporarios(), testing::IsEmpty());
  EXPECT_EQ(comandos(), "/c|notepad saida.txt|/c|notepad fila.txt|");
#endif
}

// On Windows a name such as NUL or CON stands for a device, with an
// extension too (NUL.txt, the listing's name, up to Windows 10 and under
// wine): the listing is written into it, and no file of that name appears.
TEST_F(Listagem, DispositivoDoWindowsRecebeAListagemNoLugar) {
#ifndef _WIN32
  GTEST_SKIP() << "device names are Windows'";
#else
  Estado e = estado_pequeno(1, 1, 1, 1);
  for (const char* dispositivo : {"NUL", "nul"}) {
    SCOPED_TRACE(dispositivo);
    e.nome_saida = nome(dispositivo);
    relatorio(e);
  }
  // The stand-in interpreter's files alone; the editor was shown nothing to read.
  std::vector<std::string> arquivos;
  for (const auto& a : fs::directory_iterator(pasta_)) arquivos.push_back(a.path().filename().string());
  std::sort(arquivos.begin(), arquivos.end());
  EXPECT_EQ(arquivos, (std::vector<std::string>{"aberto_no_editor", "comandos"}));
  EXPECT_EQ(ler("aberto_no_editor"), "");
  EXPECT_EQ(comandos(), "/c|notepad NUL.txt|/c|notepad nul.txt|");
#endif
}

// The listing replaces its name: a second hard link of the earlier file
// keeps the earlier content.
TEST_F(Listagem, OutroNomeDoMesmoArquivoFicaComOConteudoAnterior) {
  gravar("saida.txt", "listagem anterior\r\n");
  fs::create_hard_link("saida.txt", "copia.txt");
  Estado e = estado_pequeno(1, 1, 0, 0);
  relatorio(e);
  EXPECT_EQ(ler("saida.txt"), texto_da_listagem(e));
  EXPECT_EQ(ler("copia.txt"), "listagem anterior\r\n");
}

// A run killed while it wrote the listing (a hard kill, which no handler
// sees) leaves its temporary file behind, unlocked, as the files made here
// are. The next write of that listing removes every such file of its own
// name, whatever its try number, and leaves alone the one that a write still
// going on holds locked, which then ends as it would have.
TEST_F(Listagem, TemporarioAbandonadoSaiOEmUsoFica) {
  gravar(".saida.txt.calor2d-0.tmp", "metade de uma listagem");
  gravar(".saida.txt.calor2d-3.tmp", "metade de outra, de um segundo processo morto");
  gravar(".outra.txt.calor2d-0.tmp", "de outra listagem");  // not this listing's to judge
  Gravador em_curso;
  ASSERT_EQ(em_curso.abrir("saida.txt").estado, Gravacao::feita);
  // It took the first name, emptied, and removed the other.
  EXPECT_EQ(fs::file_size(".saida.txt.calor2d-0.tmp"), 0u);
  EXPECT_FALSE(fs::exists(".saida.txt.calor2d-3.tmp"));

  // A second write of the same listing meanwhile takes the next name.
  Estado e = estado_pequeno(1, 1, 0, 0);
  relatorio(e);
  EXPECT_EQ(ler("saida.txt"), texto_da_listagem(e));
  EXPECT_TRUE(fs::exists(".saida.txt.calor2d-0.tmp"));

  ASSERT_TRUE(em_curso.escrever("a primeira escrita\r\n"));
  EXPECT_EQ(em_curso.concluir().estado, Gravacao::feita);
  EXPECT_EQ(ler("saida.txt"), "a primeira escrita\r\n");
  EXPECT_THAT(temporarios(), testing::ElementsAre((pasta_ / ".outra.txt.calor2d-0.tmp").string()));
}

// Pieces of every size, across the blocks in which a new file goes straight
// to the disk, with a last one that fills no block: the file holds every
// byte once, in order.
TEST_F(Listagem, PedacosDeQualquerTamanhoChegamInteiros) {
  std::string esperado;
  Gravador g;
  ASSERT_EQ(g.abrir("saida.txt").estado, Gravacao::feita);
  for (const std::size_t tamanho : {std::size_t{1}, (std::size_t{4} << 20) - 2, std::size_t{4096},
                                    (std::size_t{5} << 20) + 7, std::size_t{3}}) {
    const std::string pedaco(tamanho, static_cast<char>('a' + esperado.size() % 26));
    ASSERT_TRUE(g.escrever(pedaco));
    esperado += pedaco;
  }
  EXPECT_EQ(g.concluir().estado, Gravacao::feita);
  EXPECT_TRUE(ler("saida.txt") == esperado);  // 9 MB: no diff printed
  EXPECT_THAT(temporarios(), testing::IsEmpty());
}

// A write that fails half-way (here: the file size limit of the process)
// ends the run with the WRITE report and leaves the earlier listing intact.
TEST_F(Listagem, EscritaQueFalhaPreservaAListagemAnterior) {
#ifdef _WIN32
  GTEST_SKIP() << "a write is stopped half-way by a file size limit, which only POSIX has";
#else
  const std::string anterior = "listagem anterior\r\n";
  gravar("saida.txt", anterior);
  Estado e = estado_pequeno(1, 1, 1, 1);
  // In the child: no file of this process may grow past 1000 bytes, and a
  // write beyond that fails instead of raising SIGXFSZ.
  const auto com_limite = [&e] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limite{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limite);
    definir_modo_de_falha(ModoDeFalha::sair);
    relatorio(e);
  };
  EXPECT_EXIT(
      {
        com_limite();
        std::_Exit(0);
      },
      testing::ExitedWithCode(1),
      teste::comeca_sem_cr("\r\nrun-time error F6510: WRITE(saida.txt)\r\n"
                           "- the results listing cannot be written and put in place: File too large; "
                           "an earlier listing of this name is kept as it was\r\n"));
  EXPECT_EQ(ler("saida.txt"), anterior);
  EXPECT_THAT(temporarios(), testing::IsEmpty());
  EXPECT_EQ(comandos(), "");
#endif
}

}  // namespace
}  // namespace calor2d
