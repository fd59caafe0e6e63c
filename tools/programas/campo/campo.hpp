#pragma once
// calor2d-campo: what a run left behind, judged. The run's folder is read
// with calor2d's own input steps, the listing's temperature table is parsed
// exactly, the discrete system is rebuilt by calor2d's own steps and solved
// directly, and the listing's field is measured against that solution
// (iteration error, residual) and the solution against the analytical field
// (discretisation error). The mesh is checked on its own: counts, folded
// volumes, centroids, the boundary calor2d's boundary values assume.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analise/linha_de_progresso.hpp"
#include "analise/medidas.hpp"
#include "analise/vts.hpp"
#include "servicos/falha.hpp"
#include "variaveis/estado.hpp"

namespace calor2d::campo {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The listing.

// Why a 25-column field of the temperature table cannot be read.
enum class ErroCampo {
  nenhum,
  asteriscos,     // a field of asterisks: its value did not fit the field when the listing was written
  forma,          // a number is blanks, [-]d.ddddddddddddddd and E+dd/E-dd, or +ddd/-ddd past two exponent digits
  fora_da_faixa,  // a number lies within the range of 8-byte reals
};

struct ValorLido {
  ErroCampo erro = ErroCampo::nenhum;
  double valor = 0.0;
};

// One field as calor2d's campo_exponencial(25, 15) writes it: a number in
// scientific form, or the marker of a value that is not finite followed by
// periods ("1#INF", an infinity whose sign the marker does not keep;
// "1#IND", "1#QNAN", "1#SNAN", not a number).
ValorLido ler_campo(std::string_view campo);

// A value as the listing holds it: written by calor2d's campo_exponencial(25,
// 15), 16 significant digits, and read back.
double como_escrito(double v);

// Why the listing cannot be read.
enum class ErroListagem {
  nenhum,
  sem_parametro,    // the lines of N1, N2, Nt, itsolver and itmax are there, before the temperature table
  parametro,        // a parameter is an integer in columns 1-12
  sem_tabela,       // the heading "Campo de temperaturas (volumes reais)" is there, then an empty and a label line
  linha_da_tabela,  // a row of the table is four fields of 25 columns, 100 in all
  campo,            // every field of the table is a number or a marker (erro_campo says why not)
  sem_medias,       // the table ends with an empty line, then the lines of Tm_num and Tm_an
  vazia,            // the file holds something
  tabela_cortada,   // the file goes on past the table's last row (a listing cut short)
};

struct Listagem {
  int problema = 0;   // of the line " Problema resolvido: ", 0 without it
  std::string malha;  // the mesh file named in the parameters
  int N1 = 0, N2 = 0, Nt = 0, itsolver = 0, itmax = 0;
  std::vector<double> xp, yp, T, Ta;  // the table's rows in order: volume P at index P-1
  double Tm_num = 0.0, Tm_an = 0.0;
  std::int64_t primeira_linha = 0;  // line of the table's first row
};

struct ResultadoListagem {
  ErroListagem erro = ErroListagem::nenhum;
  ErroCampo erro_campo = ErroCampo::nenhum;
  std::int64_t linha = 0;  // line of the failure, from 1
  int campo = 0;           // on a field failure, the field 1..4 (xp, yp, T, Ta)
  std::string encontrado;  // what stands where the failure is
  long long linhas_da_tabela = 0;  // a table cut short: its whole rows, and the (N1 + 2) x (N2 + 2) its
  long long linhas_esperadas = 0;  // parameters ask for (0 when they ask for none)
  Listagem listagem;
};

// The listing's parameters, temperature table and means, from its bytes.
// Lines end with CR LF or LF.
ResultadoListagem ler_listagem(std::string_view bytes);

// The failure for people: file and line, what was expected, what was found.
std::string descrever(const ResultadoListagem& r, const std::string& arquivo);

// ---------------------------------------------------------------------------
// Reading a run and its mesh.

// What a problem found in the files is about. The summary lists them by
// kind, a few of each with the count of the rest, so that many problems of
// one kind (every volume of a grid) never hide a problem of another.
enum class Especie {
  arquivo,    // a file missing, unreadable or refused by calor2d's read steps
  contagens,  // the three mesh files do not describe one grid
  volume,     // a volume folded, or inverted against the rest of the grid
  centroide,  // a centroid outside its volume or off its boundary face
  contorno,   // a boundary line not where calor2d's boundary values are taken
  canto,      // a corner volume's centroid off the domain's corner
  listagem,   // the listing does not stand for the mesh files
};

struct Problema {
  Especie especie;
  std::string texto;  // one line
};
using Problemas = std::vector<Problema>;

// calor2d's report of a failed step, on one line.
std::string em_uma_linha(const Falha& f);

// A volume for people: "P 27 (i 3, j 3)".
std::string nome_volume(const Estado& e, long long P);

struct MalhaLida {
  fs::path cabecalho, tabela, centroides;
  // Records holding a value after the last one each file gives calor2d.
  long long linhas_a_mais[3] = {0, 0, 0};
};

// Reads <base>.txt, <base>_vert_fict.txt and <base>_cent_fict.txt into `e`
// with calor2d's own steps; then the field arrays and the grid metrics. A
// missing file is reported, never created; a failure of a read step becomes
// a problem. False when the mesh could not be read.
bool ler_malha(const fs::path& base, Estado& e, MalhaLida& m, Problemas& p);

struct Execucao {
  fs::path pasta;
  fs::path dados;     // dados_poisson.txt
  fs::path listagem;  // <nome_saida>.txt
  MalhaLida malha;
  Listagem tabela;
};

// A run's folder: its run data file, the mesh it names and its listing,
// read into `e` and `x`. False when something could not be read; the
// problems say what.
bool ler_execucao(const fs::path& pasta, Estado& e, Execucao& x, Problemas& p);

// ---------------------------------------------------------------------------
// The mesh check.

struct Conferencia {
  bool contagens = true;           // the three files agree on the counts
  bool espelhada = false;          // a mirrored grid: its volumes run clockwise
  long long dobrados = 0;          // real volumes whose corners do not run the grid's way round
  long long centroides_fora = 0;   // real centroids outside their volume
  long long ficticios_fora = 0;    // fictitious centroids off their boundary face
  int linhas_fora = 0;             // boundary lines (of 4) not where calor2d's boundary values assume
  int cantos_fora = 0;             // corner centroids (of 4) off the domain's corners
  analise::Qualidade qualidade;
};

// Positions are compared within this part of the length of the faces at
// hand. A grid written with 8 significant digits is off by up to 5e-9 in
// each coordinate, and is as good a grid as the full-precision one. A
// boundary position off by this part of a face h moves its boundary value by
// about 1e-6 h |grad T|, far below the scheme's own error (of order h^2 on
// any grid coarser than 1e-6), while a misplaced vertex or centroid is off
// by a sizeable part of a face.
inline constexpr double tolerancia_relativa = 1e-6;

// Checks the mesh in `e` (metrics computed); problems appended. A grid
// whose volumes all run clockwise is the mirror image about y = x of one in
// calor2d-malha's orientation: calor2d runs it, and since both test
// solutions are symmetric about y = x its boundary values are right there,
// so it is checked against the mirrored domain lines and is sound.
Conferencia conferir_malha(const Estado& e, const MalhaLida& m, Problemas& p);

// For the check's findings: a real with ten significant digits, a point
// "(0.5, 0.9791666667)".
std::string texto_real(double v);
std::string texto_ponto(geometria::Ponto p);
// Distance from p to the segment a-b, and where along it p falls (0 at a,
// 1 at b).
double distancia_segmento(geometria::Ponto p, geometria::Ponto a, geometria::Ponto b, double& t);

// The boundary lines and the corner centroids (contorno.cpp), against the
// domain or, when c.espelhada, its mirror image; the number of lines and of
// corners off their places added to `c`.
void conferir_contorno(const Estado& e, const MalhaLida& m, Conferencia& c, Problemas& p);

// The listing against the files it was made from: counts, rows, centroids,
// problem and analytical field (`e` with its Ta computed). False when its
// table cannot stand for the mesh's volumes.
bool conferir_listagem(const Estado& e, const Execucao& x, Problemas& p);

// ---------------------------------------------------------------------------
// Judging the run.

// Fields of the judgement, by volume number 1..Ntf.
struct Campos {
  Campo T;        // the listing's T on the real volumes, the ring rebuilt by its equations, the corners 0.0
  Campo direto;   // the direct solution
  Campo residuo;  // (ap*T - sum of a_nb*T_nb - bp)/ap on the real volumes, 0.0 elsewhere
};

// What decides "converged".
enum class Barra {
  discretizacao,  // iteration error (max) below 1 % of the discretisation error (max)
  relativa,       // iteration error (max) below 1e-10 times max |T|
};

// How the sweeps still needed came out.
enum class FormaEstimativa {
  pulada,       // not asked for (a budget of 0 sweeps)
  contada,      // the sweeps were run until the iteration error went under the bar
  extrapolada,  // from the contraction per sweep, once it had settled
  esgotada,     // the budget ran out first: a lower bound only
  indisponivel, // the sweeps diverge or stall, or a field is not finite (motivo)
};

struct Estimativa {
  FormaEstimativa forma = FormaEstimativa::pulada;
  long long varreduras = 0;  // sweeps still needed after the listing's; esgotada: more than this
  double contracao = 0.0;    // per sweep: extrapolada; esgotada, the last one measured (0: none)
  bool crescendo = false;    // esgotada: the contraction was still growing, and foretold `varreduras`
  long long medidas = 0;     // sweeps run to find it
  long long orcamento = 0;   // the sweeps it was allowed
  std::string motivo;        // indisponivel: why
};

// The sweeps the estimate may run when no budget is given: 2*10^9 volume
// updates over the grid's volumes, from 1000 to 100 000 sweeps, a few
// seconds of calor2d's sweeps on the grids from 96 x 32 to 1024 x 512. The
// count depends on the grid alone, so that the same folder gives the same
// estimate on any machine, however loaded.
long long orcamento_padrao(const Estado& e);

struct OpcoesJulgamento {
  analise::OpcoesSolucao solucao;
  std::optional<long long> orcamento;  // sweeps the estimate may run; 0: no estimate; none: orcamento_padrao
  analise::LinhaDeProgresso* progresso = nullptr;
};

struct Julgamento {
  analise::Solucao solucao;
  bool analitica = false;         // problem 1 or 2: Ta exists
  analise::Normas iteracao;        // listing's T - direct solution
  analise::Normas residuo;         // residual of the listing's T
  analise::Normas discretizacao;   // direct solution - Ta
  double Tm_num = 0.0;            // of the listing
  double Tm_de_T = 0.0;           // the mean of the listing's own T, as calor2d takes it
  double Tm_an = 0.0;             // exact
  double Tm_direto = 0.0;         // of the direct solution
  double maximo_T = 0.0;          // max |T| of the direct solution
  Barra barra = Barra::discretizacao;
  double limite = 0.0;            // the bar's value
  bool convergiu = false;
  long long varreduras = 0;       // the run's itmax * itsolver
  Estimativa estimativa;          // when not converged
};

// Judges the listing's field `tabela` on the system calor2d builds from the
// mesh in `e` (metrics computed). Leaves in `e` the system, Ta and Tm_an,
// and T = the listing's field with its ring rebuilt.
Julgamento julgar(Estado& e, const Listagem& tabela, Campos& c, const OpcoesJulgamento& o);

// Sweeps still needed from the field in e.T (ring rebuilt) until the
// iteration error (max) against `direto` is under `limite`, running at
// most `orcamento` sweeps (estimativa.cpp).
Estimativa estimar_varreduras(Estado& e, const Campo& direto, double limite, long long orcamento,
                              analise::LinhaDeProgresso* progresso);

// Notes on what the files say beside the judgement (notas.cpp). Before the
// judgement, from the run data file read into `e`: the mesh it names now
// and its itmax and itsolver, against the listing's.
void notar_dados(const Estado& e, const Execucao& x, std::vector<std::string>& notas);
// After it, from `e` as julgar leaves it: a Tm_num that is not the mean of
// the listing's own T, a Ta column or Tm_an that is not the analytical
// field's, one volume whose residual stands out from all others.
void notar_listagem(const Estado& e, const Execucao& x, const Campos& c, const Julgamento& j,
                    std::vector<std::string>& notas);

// ---------------------------------------------------------------------------
// Files and summary.

// One row per real volume, by volume number: i,j,P,xp,yp,T,Ta,T_direct,
// iteration_error,residual,area, reals with 17 significant digits.
std::string csv_campo(const Estado& e, const Campos& c);
// The cell data of the ParaView file.
std::vector<analise::CampoCelula> campos_vts(const Estado& e, const Campos& c);
// The vertices in rows of constant eta, each with the T, T - Ta and
// T - T_direct of the real volume it is the south-west corner of (gnuplot's
// pm3d colours each quadrilateral by that corner).
std::string dados_mapa(const Estado& e, const Campos& c);
// The script that draws `dados` into `png`: T, T - Ta and T - T_direct side
// by side, titled `titulo`.
std::string roteiro_mapa(const Estado& e, const Campos& c, const std::string& titulo, const std::string& dados,
                         const std::string& png);
// The gnuplot lines of a colour bar over [lo, hi] (widened by 1 each way
// when hi <= lo): ticks 1, 2 or 5 times a power of ten apart, about six of
// them, labelled with the digits the step needs: fixed decimals for values
// between 1e-3 and 1e5, otherwise mantissa x 10^exponent with as many
// digits as the step asks of the largest value.
std::string eixo_de_cores(double lo, double hi);
// "problem 2 (sinusoidal Poisson), grid 96 x 32, 1000 sweeps, converged: no".
std::string titulo_mapa(const Estado& e, const Julgamento& j);

// The verdict line, "converged: no - iteration error (max) 8.2e-03 at
// (i, j) = (50, 17) is 346 times the bar 2.4e-05 (1 % of the
// discretisation error (max) 2.4e-03)", on a grid of n1f columns.
std::string linha_veredito(const Julgamento& j, long long n1f);

// Problems shown of each kind, on standard error and in the summary; the
// rest of the kind counted.
inline constexpr std::size_t problemas_por_especie = 5;

// The problems kind by kind, at most problemas_por_especie of each, each on
// one line starting with `prefixo`, then the count of the kind when some
// were left out.
std::string lista_de_problemas(const Problemas& p, const std::string& prefixo);

struct Sumario {
  const Problemas* problemas = nullptr;
  const Execucao* execucao = nullptr;  // null for a mesh alone
  fs::path base_malha;
  const Julgamento* julgamento = nullptr;
  const Conferencia* conferencia = nullptr;
  std::vector<std::string> arquivos;  // written
  std::string falha_arquivos;         // why the files could not all be written; empty when they were
  std::vector<std::string> notas;
};
std::string sumario_markdown(const Estado& e, const Sumario& s);

// ---------------------------------------------------------------------------
// The program's two tasks.

// Exit statuses (and 2 for a bad command line, comando::estado_de_uso).
inline constexpr int estado_sadio = 0;           // a run judged sound and converged, or a sound mesh
inline constexpr int estado_problemas = 1;       // a problem in the files, or the work could not be done
inline constexpr int estado_nao_convergiu = 3;   // a sound run that has not converged

// What a task leaves for the user: the summary for standard output, the
// lines for standard error, the exit status.
struct Relato {
  int estado = estado_sadio;
  std::string sumario;
  std::string avisos;
};

struct OpcoesPasta {
  fs::path saida;                      // where the files go; empty: campo/ in the run's folder
  bool iterativa = false;              // BiCGSTAB even where the LU would fit
  analise::Escolha escolha = analise::Escolha::automatica;  // the LU or PETSc (--solucao)
  std::optional<long long> orcamento;  // sweeps the estimate may run; none: orcamento_padrao
};

// A run's folder judged, its files written. Files that cannot be written
// leave the summary whole, say why and make the status 1. Throws
// std::runtime_error (ErroDeExecucao included) when the work cannot be done.
Relato julgar_pasta(const fs::path& pasta, const OpcoesPasta& o);

// The mesh files <base>.txt, <base>_vert_fict.txt, <base>_cent_fict.txt
// checked; a base given as the header file's name (malha.txt) stands for
// its base.
Relato conferir_so_malha(fs::path base);

}  // namespace calor2d::campo
