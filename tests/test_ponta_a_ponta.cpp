// The built program run as a user runs it, each test in a scratch folder of
// its own: a run data file, the three mesh files of a small L-shaped mesh,
// the whole results listing compared byte for byte with the expected one,
// the two editor hand-offs, and listings that cannot be written.
//
// The expected listings are calor2d's own (CALOR2D_REFAZER_LISTAGENS=1 makes
// this test write them again): their solver temperatures are pinned
// regression values. Everything else in them is checked without calor2d by
// conferir_listagem; fixtures/ponta_a_ponta/README.md says what.
//
// COMSPEC names the stand-in interpreter (tests/interpretador_falso) in
// place of the command interpreter: it records the command texts it is
// given and copies the file the editor would open, so the tests see the
// commands and what the editor would show.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "execucao_teste.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path fixtures = fs::path(CALOR2D_FIXTURES) / "ponta_a_ponta";

using calor2d::teste::escrever;
using calor2d::teste::ler;

struct Execucao {
  int status;
  std::string erro;   // standard error stream
  std::string saida;  // standard output stream
};

class PontaAPonta : public testing::Test {
 protected:
  void copiar_malha(const std::string& base) {
    for (const char* sufixo : {".txt", "_vert_fict.txt", "_cent_fict.txt"})
      fs::copy_file(fixtures / (base + sufixo), pasta_ / (base + sufixo), fs::copy_options::overwrite_existing);
  }

  // Runs calor2d in the scratch folder. `antes`, when given, are shell
  // words put in front of the program (limits, variables, a privilege drop;
  // POSIX only): the program then runs under sh.
  Execucao executar(const std::string& antes = "") {
    calor2d::teste::Comando c = calor2d::teste::comando_calor2d(pasta_);
    if (!antes.empty()) c.argumentos = {"sh", "-c", antes + " \"$0\"", CALOR2D_PROGRAMA};
    c.saida = "saida.out";
    return {calor2d::teste::executar(c).codigo, ler(pasta_ / "erro.out"), ler(pasta_ / "saida.out")};
  }

  std::string comandos() const { return ler(pasta_ / "comandos"); }

  std::vector<std::string> temporarios() const { return calor2d::teste::temporarios(pasta_); }

  calor2d::teste::PastaDeTeste pasta_{"ponta"};
};

// The first record where two listings part, for the failure message.
std::string primeira_diferenca(const std::string& obtida, const std::string& esperada) {
  std::size_t k = 0;
  while (k < obtida.size() && k < esperada.size() && obtida[k] == esperada[k]) ++k;
  const auto inicio = obtida.rfind('\n', k == 0 ? 0 : k - 1);
  const std::size_t de = inicio == std::string::npos ? 0 : inicio + 1;
  const auto registro = [de](const std::string& t) { return t.substr(de, t.find('\n', de) - de); };
  return "byte " + std::to_string(k) + ": got \"" + registro(obtida) + "\", expected \"" + registro(esperada) + "\"";
}

// Problems 1, 2 and 3; each table switch at 0, 1 and 2; itmax = 0 and more;
// three meshes (kinds 1, 2 and 3), read from files with CR LF line ends. Two
// corner centroids of malha_l and malha_minima have 17 digits ending in 5
// while the binary value lies below it: the listing shows them rounded up.
TEST_F(PontaAPonta, ListagemCompletaByteAByte) {
  const struct {
    const char* malha;
    const char* dados;
    const char* listagem;  // name the run gives the listing
    const char* esperada;  // the expected listing in the fixtures
  } casos[] = {
      // Both tables; the quoted mesh name loses its blanks in the listing.
      {"malha_l",
       "'  malha_l  '  malha em L, segmentos de reta\n"
       "saida_p1 nome da listagem\n1 Laplace linear\n10 itsolver\n50 itmax\n1 metricas\n1 coeficientes\n",
       "saida_p1.txt", "listagem_p1_tabelas.txt"},
      {"malha_eliptica",
       "malha_eliptica\nresultado\n2 Poisson senoidal\n5\n20\n0 sem metricas\n0 sem coeficientes\n",
       "resultado.txt", "listagem_p2_sem_tabelas.txt"},
      // Problem 3, mesh kind 3, switches 2: groups 2, 3, 5 and 6 left out.
      {"malha_minima", "malha_minima\nsaida_p3\n3\n1\n3\n2\n2\n", "saida_p3.txt", "listagem_p3_chaves2.txt"},
      // No solver call: T is 0 on every real volume and Ta on the ring. The
      // listing name keeps the blank inside it.
      {"malha_minima", "malha_minima\n'  lista minima '\n1\n4\n0\n1\n0\n", "lista minima.txt",
       "listagem_p1_itmax0.txt"},
      {"malha_l", "malha_l\nsaida_p2\n2\n7\n0\n0\n1\n", "saida_p2.txt", "listagem_p2_itmax0_coeficientes.txt"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.esperada);
    copiar_malha(c.malha);
    escrever(pasta_ / "dados_poisson.txt", c.dados);
    // An earlier, longer listing of the same name leaves nothing behind.
    escrever(pasta_ / c.listagem, std::string(100000, 'x'));
    fs::remove(pasta_ / "comandos");

    const Execucao r = executar();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.erro, "");
    EXPECT_EQ(r.saida, "");  // a normal run writes nothing to the console
    const std::string listagem = ler(pasta_ / c.listagem);
    if (std::getenv("CALOR2D_REFAZER_LISTAGENS") != nullptr) escrever(fixtures / c.esperada, listagem);
    const std::string esperada = ler(fixtures / c.esperada);
    ASSERT_FALSE(esperada.empty());
    EXPECT_TRUE(listagem == esperada) << primeira_diferenca(listagem, esperada);
    EXPECT_EQ(comandos(), "/c|notepad dados_poisson.txt|/c|notepad " + std::string(c.listagem) + "|");
    // The listing was complete and closed when the editor was launched.
    EXPECT_TRUE(ler(pasta_ / "aberto_no_editor") == esperada);
    EXPECT_THAT(temporarios(), testing::IsEmpty());
  }
}

// A name of the run data file as the system spells it: on POSIX its bytes;
// on Windows the characters its Windows-1252 bytes stand for. (Bytes from
// 0xA0 up only, where Windows-1252 and Latin-1, and so UTF-16, agree.)
fs::path nome_no_sistema(const std::string& bytes) {
#ifdef _WIN32
  std::wstring caracteres;
  for (const unsigned char c : bytes) caracteres.push_back(static_cast<wchar_t>(c));
  return fs::path(caracteres);
#else
  return fs::path(bytes);
#endif
}

// Accented names in the run data file (Windows-1252 bytes) name the mesh
// files read and the listing written, and reach the editor as the same
// bytes.
TEST_F(PontaAPonta, NomesAcentuados) {
  const std::string malha = "malha_\xE7\xE3o", listagem = "sa\xED" "da";  // "malha_ção", "saída"
  for (const char* sufixo : {".txt", "_vert_fict.txt", "_cent_fict.txt"})
    fs::copy_file(fixtures / ("malha_minima" + std::string(sufixo)), pasta_ / nome_no_sistema(malha + sufixo));
  escrever(pasta_ / "dados_poisson.txt", malha + "\n" + listagem + "\n1\n4\n0\n1\n0\n");

  const Execucao r = executar();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.erro, "");
  const std::string escrita = ler(pasta_ / nome_no_sistema(listagem + ".txt"));
  EXPECT_NE(escrita.find(malha), std::string::npos);
  EXPECT_TRUE(ler(pasta_ / "aberto_no_editor") == escrita);
  EXPECT_EQ(comandos(), "/c|notepad dados_poisson.txt|/c|notepad " + listagem + ".txt|");
}

// A listing name comes from the run data file and must never reach the
// command interpreter as commands: where it holds one of cmd.exe's operators
// it is handed over between double quotes, and where it holds % or ", which
// no quoting keeps from cmd.exe, it is not handed over at all, with one line
// on standard error; the listing is written either way. (< > | and " cannot
// be in a name of a file on Windows.)
struct NomeNoComando {
  const char* nome_saida;  // between apostrophes in the run data file
  const char* comando;     // the second command text; "" when none
  const char* erro;        // standard error
};

const NomeNoComando nomes_no_comando[] = {
    {"P&D", "notepad \"P&D.txt\"", ""},
    // Unquoted, cmd.exe would run notepad x and then make the folder.
    {"x & mkdir injetado", "notepad \"x & mkdir injetado.txt\"", ""},
    {"(a)^b", "notepad \"(a)^b.txt\"", ""},
    // Blanks and the other characters need no quotes: the text as always.
    {"a b,c;d=e@f!g", "notepad a b,c;d=e@f!g.txt", ""},
    {"100%", "", "calor2d: 100%.txt is not handed to the editor: its name holds %, which cmd.exe would expand even "
                 "between quotes\r\n"},
#ifndef _WIN32
    {"a|b<c>d", "notepad \"a|b<c>d.txt\"", ""},
    {"x\" & del \"", "", "calor2d: x\" & del \".txt is not handed to the editor: its name holds \", which would end "
                        "the quotes that keep cmd.exe from reading it as commands\r\n"},
#endif
};

TEST_F(PontaAPonta, NomeDaListagemNuncaViraComando) {
  copiar_malha("malha_minima");
  for (const NomeNoComando& c : nomes_no_comando) {
    SCOPED_TRACE(c.nome_saida);
    escrever(pasta_ / "dados_poisson.txt", std::string("malha_minima\n'") + c.nome_saida + "'\n1\n4\n2\n0\n0\n");
    fs::remove(pasta_ / "comandos");
    fs::remove(pasta_ / "aberto_no_editor");
    const Execucao r = executar();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.erro, c.erro);
    const std::string listagem = ler(pasta_ / nome_no_sistema(std::string(c.nome_saida) + ".txt"));
    EXPECT_THAT(listagem, testing::EndsWith("C]\r\n"));
    if (*c.comando != '\0') {
      EXPECT_EQ(comandos(), "/c|notepad dados_poisson.txt|/c|" + std::string(c.comando) + "|");
      EXPECT_TRUE(ler(pasta_ / "aberto_no_editor") == listagem);
    } else {
      EXPECT_EQ(comandos(), "/c|notepad dados_poisson.txt|");
    }
  }
}

// The same names through the real cmd.exe, which starts the stand-in
// copied into the folder as notepad.exe (cmd.exe looks in the working
// folder first): each reaches it as one argument, and nothing else runs.
TEST_F(PontaAPonta, NomeDaListagemNoInterpretadorDeVerdade) {
#ifndef _WIN32
  GTEST_SKIP() << "cmd.exe is Windows' (tests/interpretador_falso stands in for it here)";
#else
  copiar_malha("malha_minima");
  fs::copy_file(CALOR2D_INTERPRETADOR_FALSO, pasta_ / "notepad.exe");
  for (const NomeNoComando& c : nomes_no_comando) {
    SCOPED_TRACE(c.nome_saida);
    escrever(pasta_ / "dados_poisson.txt", std::string("malha_minima\n'") + c.nome_saida + "'\n1\n4\n2\n0\n0\n");
    fs::remove(pasta_ / "comandos");
    calor2d::teste::Comando cmd = calor2d::teste::comando_calor2d(pasta_, {{"COMSPEC", std::nullopt}});
    EXPECT_EQ(calor2d::teste::executar(cmd), calor2d::teste::saiu_com(0));
    EXPECT_EQ(ler(pasta_ / "erro.out"), c.erro);
    const std::string comando = c.comando;
    EXPECT_EQ(comandos(), "notepad|dados_poisson.txt|" +
                              (comando.empty() ? "" : "notepad|" + comando.substr(comando.find(' ') + 1) + "|"));
  }
  EXPECT_FALSE(fs::exists(pasta_ / "injetado.txt"));
#endif
}

// A real volume whose four vertices share one y coordinate has a zero
// Jacobian: the metrics divide by it, the run ends with the divide-by-zero
// report, and no listing is written over the earlier one.
TEST_F(PontaAPonta, VolumeDegeneradoTerminaSemListagem) {
  copiar_malha("malha_minima");
  // Header, spacings, then the six vertices: every one moved to y = 0.5.
  escrever(pasta_ / "malha_minima.txt",
           "2 1 3 2 3\r\n1.0 0.5\r\n0.0 0.5\r\n0.0 0.5\r\n1.0 0.5\r\n0.5 0.5\r\n0.5 0.5\r\n1.0 0.5\r\n");
  escrever(pasta_ / "dados_poisson.txt", "malha_minima\nsaida\n1\n1\n1\n0\n0\n");
  escrever(pasta_ / "saida.txt", "listagem anterior\r\n");

  const Execucao r = executar();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.erro, "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n");
  EXPECT_EQ(comandos(), "/c|notepad dados_poisson.txt|");
  EXPECT_EQ(ler(pasta_ / "saida.txt"), "listagem anterior\r\n");
  EXPECT_THAT(temporarios(), testing::IsEmpty());
}

// FNV-1a of 64 bits: the fingerprint of a listing too large to keep among
// the fixtures.
std::uint64_t impressao(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3u;
  }
  return h;
}

// A long run on a fine grid leaves one listing, the same bytes on every
// system: the 192 x 64 elliptic grid of calor2d-malha, problem 2, 20 000
// sweeps. The size, fingerprint and last lines are those of the Linux
// build; the Windows build, run under wine in CI, must give them too. (Each
// system's own sine once made 2 094 of its lines differ.)
TEST_F(PontaAPonta, ListagemLongaIgualEmTodoSistema) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the long run checks the listing's bytes across systems; a sanitizer would take minutes over it "
                  "and check nothing more";
#endif
  calor2d::teste::Comando malha =
      calor2d::teste::comando_com_palavras(CALOR2D_MALHA, "--n1 192 --n2 64 --tipo 2 --saida malha", pasta_);
  ASSERT_EQ(calor2d::teste::executar(malha), calor2d::teste::saiu_com(0)) << ler(pasta_ / "erro.out");
  escrever(pasta_ / "dados_poisson.txt", "malha\nsaida\n2\n2000\n10\n0\n0\n");
  const Execucao r = executar();
  ASSERT_EQ(r.status, 0) << r.erro;
  const std::string listagem = ler(pasta_ / "saida.txt");
  EXPECT_THAT(listagem, testing::EndsWith("\r\n    2.700817168527024E-01     = Tm_num: Temperatura m\xE9"
                                          "dia num\xE9rica [\xB0"
                                          "C]\r\n    2.701898230462340E-01     = Tm_an:  Temperatura m\xE9"
                                          "dia anal\xEDtica [\xB0"
                                          "C]\r\n"));
  EXPECT_EQ(listagem.size(), 1306988u);
  EXPECT_EQ(impressao(listagem), 0xcee4f028a9185de5u);
}

// A listing that cannot be written ends the run with its report and status
// 1, launches no editor on it and leaves the earlier listing as it was.
struct ListagemQueFalha {
  const char* caso;
  const char* nome_saida;
  const char* anterior;  // earlier listing, by its path in the folder; "" for none
  std::function<void(const fs::path& pasta)> preparar;  // after the earlier listing is written
  const char* antes;     // shell words in front of the program
  const char* relatorio;
};

class ListagemNaoGravada : public PontaAPonta {
 protected:
  void conferir(const ListagemQueFalha& c, const std::string& sem_privilegio = "") {
    SCOPED_TRACE(c.caso);
    copiar_malha("malha_l");
    // Quoted, since an unquoted name ends at its first slash.
    escrever(pasta_ / "dados_poisson.txt", std::string("malha_l\n'") + c.nome_saida + "'\n1\n2\n3\n1\n1\n");
    const std::string anterior = "listagem anterior\r\n";
    if (*c.anterior != '\0') escrever(pasta_ / c.anterior, anterior);
    c.preparar(pasta_);
    fs::remove(pasta_ / "comandos");

    const Execucao r = executar(sem_privilegio + c.antes);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.erro, c.relatorio);
    EXPECT_EQ(comandos(), "/c|notepad dados_poisson.txt|");
    if (*c.anterior != '\0') {
      EXPECT_EQ(ler(pasta_ / c.anterior), anterior);
    }
    EXPECT_THAT(temporarios(), testing::IsEmpty());
  }
};

TEST_F(ListagemNaoGravada, PastaInexistente) {
  conferir({"a folder that does not exist", "nao_existe/saida", "", [](const fs::path&) {}, "",
            "\r\nrun-time error F6400: OPEN(nao_existe/saida.txt)\r\n"
            "- the results listing cannot be opened for writing: No such file or directory\r\n"});
  EXPECT_FALSE(fs::exists(pasta_ / "nao_existe"));
}

TEST_F(ListagemNaoGravada, EscritaInterrompida) {
#ifdef _WIN32
  GTEST_SKIP() << "a write is stopped half-way by a file size limit, which only POSIX has";
#endif
  // The file size limit (in 512-byte blocks) stops the write half-way;
  // with SIGXFSZ ignored the write fails instead of killing the run.
  conferir({"a write that fails half-way", "saida", "saida.txt", [](const fs::path&) {},
            "trap '' XFSZ && ulimit -f 4 &&",
            "\r\nrun-time error F6510: WRITE(saida.txt)\r\n"
            "- the results listing cannot be written and put in place: File too large; "
            "an earlier listing of this name is kept as it was\r\n"});
}

// Each system call of the listing's write made to fail in turn by the
// library preloaded into the run (falhas_do_sistema.cpp), on the temporary
// file that would have replaced the listing.
#ifndef CALOR2D_FALHAS
#define CALOR2D_FALHAS ""  // Windows: the tests that preload it are skipped
#endif
const std::string falhar =
    "LD_PRELOAD='" CALOR2D_FALHAS "' ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:verify_asan_link_order=0\" CALOR2D_FALHAR=";

TEST_F(ListagemNaoGravada, ChamadaDoSistemaQueFalha) {
#ifdef _WIN32
  GTEST_SKIP() << "the failures are made by a library preloaded into the run, which only POSIX has";
#endif
  const auto nada = [](const fs::path&) {};
  const std::string escrita = falhar + "write", disco = falhar + "fsync", fechamento = falhar + "close",
                    troca = falhar + "rename";
  const ListagemQueFalha casos[] = {
      {"write", "saida", "saida.txt", nada, escrita.c_str(),
       "\r\nrun-time error F6510: WRITE(saida.txt)\r\n"
       "- the results listing cannot be written and put in place: Input/output error; "
       "an earlier listing of this name is kept as it was\r\n"},
      {"fsync", "saida", "saida.txt", nada, disco.c_str(),
       "\r\nrun-time error F6510: WRITE(saida.txt)\r\n"
       "- the results listing cannot be written and put in place: Input/output error; "
       "an earlier listing of this name is kept as it was\r\n"},
      {"close", "saida", "saida.txt", nada, fechamento.c_str(),
       "\r\nrun-time error F6530: CLOSE(saida.txt)\r\n"
       "- the results listing could not be closed: Input/output error; "
       "an earlier listing of this name is kept as it was\r\n"},
      {"rename", "saida", "saida.txt", nada, troca.c_str(),
       "\r\nrun-time error F6510: WRITE(saida.txt)\r\n"
       "- the results listing cannot be written and put in place: Input/output error; "
       "an earlier listing of this name is kept as it was\r\n"},
      // A device is written in place: the failure loses nothing and claims
      // no earlier listing. (The size limit stops the editor stand-in, which
      // would copy the endless device, should the run go on to it.)
      {"a link to a full device", "cheio", "",
       [](const fs::path& pasta) { fs::create_symlink("/dev/full", pasta / "cheio.txt"); }, "ulimit -f 2048 &&",
       "\r\nrun-time error F6510: WRITE(cheio.txt)\r\n"
       "- the results listing could not be written: No space left on device\r\n"},
  };
  for (const auto& c : casos) conferir(c);
  EXPECT_EQ(fs::read_symlink(pasta_ / "cheio.txt"), "/dev/full");
}

// Permission bits do not stop root: the runs then go without the
// capabilities that pass them (the words `sem_privilegio` puts in front of
// the program), and where those cannot be dropped the test is skipped. On
// Windows the read-only attribute stands for the permission bits; under
// wine, run as root, it does not stop the user either.
class ListagemSomenteLeitura : public ListagemNaoGravada {
 protected:
  void SetUp() override {
    ListagemNaoGravada::SetUp();
#ifdef _WIN32
    escrever(pasta_ / "sonda.txt", "");
    somente_leitura(pasta_ / "sonda.txt");
    if (std::ofstream(pasta_ / "sonda.txt", std::ios::app))
      GTEST_SKIP() << "the read-only attribute does not stop this user (wine run as root)";
#else
    fs::create_directory(pasta_ / "sonda");
    somente_leitura(pasta_ / "sonda");
    // Whether a program started after `antes` is refused a new file there
    // (each probe asks for a file of a new name).
    const auto barrado = [this](const std::string& antes) {
      calor2d::teste::Comando sonda;
      sonda.argumentos = {"sh", "-c", antes + " sh -c '! mktemp -p sonda >/dev/null 2>&1'"};
      sonda.pasta = pasta_;
      sonda.erro.clear();
      return calor2d::teste::executar(sonda).codigo == 0;
    };
    if (barrado(sem_privilegio)) return;
    sem_privilegio = "setpriv --bounding-set=-dac_override,-dac_read_search ";
    if (!barrado(sem_privilegio))
      GTEST_SKIP() << "permission bits do not stop this user, and setpriv cannot drop the capabilities that pass them";
#endif
  }

  static void somente_leitura(const fs::path& p) {
    fs::permissions(p, fs::perms::owner_read | (fs::is_directory(p) ? fs::perms::owner_exec : fs::perms::none));
  }

  std::string sem_privilegio;
};

// (On Windows a read-only folder still takes new files: only the listing's
// own read-only attribute is tried there.)
TEST_F(ListagemSomenteLeitura, PastaOuListagemSomenteLeitura) {
  const ListagemQueFalha casos[] = {
      {"a read-only listing", "protegida", "protegida.txt",
       [&](const fs::path& pasta) { somente_leitura(pasta / "protegida.txt"); }, "",
       "\r\nrun-time error F6400: OPEN(protegida.txt)\r\n"
       "- the results listing cannot be opened for writing: Permission denied\r\n"},
#ifndef _WIN32
      // No listing there yet, and no new file may be created.
      {"a read-only folder", "somente_leitura/saida", "",
       [&](const fs::path& pasta) { somente_leitura(pasta / "somente_leitura"); }, "",
       "\r\nrun-time error F6400: OPEN(somente_leitura/saida.txt)\r\n"
       "- the results listing cannot be opened for writing: Permission denied\r\n"},
#endif
  };
  fs::create_directory(pasta_ / "somente_leitura");
  for (const auto& c : casos) conferir(c, sem_privilegio);
}

// A writable listing in a folder that takes no new file is written in place:
// the same bytes as anywhere else. A write that fails there loses the
// earlier listing, and the report does not claim it was kept.
TEST_F(ListagemSomenteLeitura, ListagemGravavelEmPastaSomenteLeituraEGravadaNoLugar) {
#ifdef _WIN32
  GTEST_SKIP() << "a read-only folder still takes new files on Windows, and the failing write needs a preloaded "
                  "library, which only POSIX has";
#endif
  copiar_malha("malha_l");
  escrever(pasta_ / "dados_poisson.txt", "malha_l\nsaida\n1\n2\n3\n1\n1\n");
  ASSERT_EQ(executar().status, 0);
  const std::string esperada = ler(pasta_ / "saida.txt");

  fs::create_directory(pasta_ / "fechada");
  escrever(pasta_ / "fechada" / "saida.txt", std::string(100000, 'x'));
  somente_leitura(pasta_ / "fechada");
  escrever(pasta_ / "dados_poisson.txt", "malha_l\n'fechada/saida'\n1\n2\n3\n1\n1\n");
  fs::remove(pasta_ / "comandos");
  const Execucao r = executar(sem_privilegio);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.erro, "");
  EXPECT_TRUE(ler(pasta_ / "fechada" / "saida.txt") == esperada);
  EXPECT_EQ(comandos(), "/c|notepad dados_poisson.txt|/c|notepad fechada/saida.txt|");

  const std::string escrita = falhar + "write CALOR2D_FALHAR_EM=fechada/saida.txt " + sem_privilegio;
  conferir({"a write in place that fails", "fechada/saida", "", [](const fs::path&) {}, escrita.c_str(),
            "\r\nrun-time error F6510: WRITE(fechada/saida.txt)\r\n"
            "- the results listing could not be written: Input/output error\r\n"});
}

// A listing name that is the null device (on POSIX a link to /dev/null, on
// Windows the device name NUL): the run ends normally, and the name, the
// device and the folder are as they were. On Windows, where nothing in the
// name shows it is no file, one line on standard error says where the
// listing went.
TEST_F(PontaAPonta, ListagemNoDispositivoNulo) {
  copiar_malha("malha_minima");
#ifdef _WIN32
  const std::string saida = "NUL";
#else
  const std::string saida = "saida";
  fs::create_symlink("/dev/null", pasta_ / "saida.txt");
#endif
  escrever(pasta_ / "dados_poisson.txt", "malha_minima\n" + saida + "\n1\n4\n2\n1\n1\n");
  const auto conteudo = [this] {
    std::vector<std::string> nomes;
    for (const auto& a : fs::directory_iterator(pasta_)) nomes.push_back(a.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  };
  std::vector<std::string> esperado = conteudo();
  // The files of the test's own: the editor's record, the run's streams.
  for (const char* nome : {"aberto_no_editor", "comandos", "erro.out", "saida.out"}) esperado.push_back(nome);
  std::sort(esperado.begin(), esperado.end());
  const Execucao r = executar();
  EXPECT_EQ(r.status, 0);
#ifdef _WIN32
  EXPECT_EQ(r.erro,
            "calor2d: NUL.txt is the name of the Windows device NUL, not of a file: the listing went to that device, "
            "which keeps nothing\r\n");
#else
  EXPECT_EQ(r.erro, "");
#endif
  EXPECT_EQ(conteudo(), esperado);
  EXPECT_EQ(comandos(), "/c|notepad dados_poisson.txt|/c|notepad " + saida + ".txt|");
#ifndef _WIN32
  EXPECT_EQ(fs::read_symlink(pasta_ / "saida.txt"), "/dev/null");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
#endif
  EXPECT_EQ(ler(pasta_ / "aberto_no_editor"), "");
}

// A listing reached through a relative symbolic link in a subfolder: the
// link's target is taken from the link's own folder, so res/saida.txt ->
// alvo.txt writes res/alvo.txt, never the alvo.txt of the working folder,
// and the link stays a link. The listing is the one the same run writes to
// a file of its own.
TEST_F(PontaAPonta, LinkRelativoNumaSubpasta) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
  copiar_malha("malha_minima");
  escrever(pasta_ / "dados_poisson.txt", "malha_minima\ndireta\n1\n4\n2\n1\n1\n");
  ASSERT_EQ(executar().status, 0);
  const std::string esperada = ler(pasta_ / "direta.txt");
  ASSERT_FALSE(esperada.empty());

  fs::create_directory(pasta_ / "res");
  escrever(pasta_ / "res" / "alvo.txt", "listagem anterior\r\n");
  escrever(pasta_ / "alvo.txt", "outro arquivo\r\n");  // the target's name, but in the working folder
  fs::create_symlink("alvo.txt", pasta_ / "res" / "saida.txt");
  escrever(pasta_ / "dados_poisson.txt", "malha_minima\n'res/saida'\n1\n4\n2\n1\n1\n");
  fs::remove(pasta_ / "comandos");
  const Execucao r = executar();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.erro, "");
  const std::string alvo = ler(pasta_ / "res" / "alvo.txt");
  EXPECT_TRUE(alvo == esperada) << primeira_diferenca(alvo, esperada);
  EXPECT_TRUE(fs::is_symlink(pasta_ / "res" / "saida.txt"));
  EXPECT_EQ(fs::read_symlink(pasta_ / "res" / "saida.txt"), "alvo.txt");
  EXPECT_TRUE(ler(pasta_ / "alvo.txt") == "outro arquivo\r\n") << "the working folder's alvo.txt was written";
  EXPECT_EQ(comandos(), "/c|notepad dados_poisson.txt|/c|notepad res/saida.txt|");
  EXPECT_TRUE(ler(pasta_ / "aberto_no_editor") == esperada);
  EXPECT_THAT(temporarios(), testing::IsEmpty());
#endif
}

// On Windows a name such as AUX, CON or COM1, with any extension and in
// any case, is a device's, not a file's: the run reads no input from one and
// writes no listing to one (but NUL, above), since a serial port or the
// console would keep it waiting. Each ends the run at once with the OPEN
// report.
TEST_F(PontaAPonta, NomesDeDispositivoDoWindowsRecusados) {
#ifndef _WIN32
  GTEST_SKIP() << "device names are Windows'";
#else
  copiar_malha("malha_minima");
  const auto entrada = [](const std::string& arquivo) {
    return "\r\nrun-time error F6400: OPEN(" + arquivo + ")\r\n- the file cannot be opened: " + arquivo +
           " is the name of a device on Windows, not of a file\r\n";
  };
  const auto listagem = [](const std::string& arquivo) {
    return "\r\nrun-time error F6400: OPEN(" + arquivo + ")\r\n- the results listing cannot be opened for writing: " +
           arquivo + " is the name of a device on Windows, not of a file\r\n";
  };
  const struct {
    const char* malha;
    const char* saida;
    std::string relatorio;
  } casos[] = {
      {"aux", "saida", entrada("aux.txt")},
      {"COM1", "saida", entrada("COM1.txt")},
      {"con", "saida", entrada("con.txt")},
      {"Prn", "saida", entrada("Prn.txt")},
      {"lpt1.malha", "saida", entrada("lpt1.malha.txt")},
      {"nul", "saida", entrada("nul.txt")},
      {"malha_minima", "CON", listagem("CON.txt")},
      {"malha_minima", "aux", listagem("aux.txt")},
      {"malha_minima", "com9.lista", listagem("com9.lista.txt")},
      {"malha_minima", "PRN", listagem("PRN.txt")},
      {"malha_minima", "Lpt1", listagem("Lpt1.txt")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.malha) + " " + c.saida);
    escrever(pasta_ / "dados_poisson.txt", std::string(c.malha) + "\n" + c.saida + "\n1\n4\n2\n0\n0\n");
    fs::remove(pasta_ / "comandos");
    calor2d::teste::Processo p(calor2d::teste::comando_calor2d(pasta_));
    const auto fim = p.esperar(std::chrono::seconds(60));
    ASSERT_TRUE(fim.has_value()) << "the run still waits after a minute";
    EXPECT_EQ(*fim, calor2d::teste::saiu_com(1));
    EXPECT_EQ(ler(pasta_ / "erro.out"), c.relatorio);
    EXPECT_EQ(comandos(), "/c|notepad dados_poisson.txt|");
  }
  EXPECT_THAT(temporarios(), testing::IsEmpty());
#endif
}

}  // namespace
