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
#include <string>
#include <string_view>
#include <vector>

#include "analise.hpp"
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

// Why the listing cannot be read.
enum class ErroListagem {
  nenhum,
  sem_parametro,    // the lines of N1, N2, Nt, itsolver and itmax are there, before the temperature table
  parametro,        // a parameter is an integer in columns 1-12
  sem_tabela,       // the heading "Campo de temperaturas (volumes reais)" is there, then an empty and a label line
  linha_da_tabela,  // a row of the table is four fields of 25 columns, 100 in all
  campo,            // every field of the table is a number or a marker (erro_campo says why not)
  sem_medias,       // the table ends with an empty line, then the lines of Tm_num and Tm_an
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
  Listagem listagem;
};

// The listing's parameters, temperature table and means, from its bytes.
// Lines end with CR LF or LF.
ResultadoListagem ler_listagem(std::string_view bytes);

// The failure for people: file and line, what was expected, what was found.
std::string descrever(const ResultadoListagem& r, const std::string& arquivo);

// ---------------------------------------------------------------------------
// Reading a run and its mesh.

// The problems found in the files, one line each.
using Problemas = std::vector<std::string>;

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
  long long dobrados = 0;          // real volumes whose corners do not run counter-clockwise
  long long centroides_fora = 0;   // real centroids outside their volume
  long long ficticios_fora = 0;    // fictitious centroids off their boundary face
  int linhas_fora = 0;             // boundary lines (of 4) not where calor2d's boundary values assume
  int cantos_fora = 0;             // corner centroids (of 4) off the domain's corners
  analise::Qualidade qualidade;
};

// Tolerance of the positions the check compares.
inline constexpr double tolerancia_posicao = 1e-9;

// Checks the mesh in `e` (metrics computed); problems appended.
Conferencia conferir_malha(const Estado& e, const MalhaLida& m, Problemas& p);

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

struct Estimativa {
  bool disponivel = false;
  bool contada = false;       // the sweeps were run until the bar was met, not extrapolated
  long long varreduras = 0;   // sweeps still needed after the listing's
  double contracao = 0.0;     // measured per sweep (extrapolated estimates)
  long long medidas = 0;      // sweeps run to find it
  std::string motivo;         // why not available
};

struct OpcoesJulgamento {
  analise::OpcoesSolucao solucao;
  long long max_varreduras = 100000;  // the estimate stops after this many sweeps...
  double max_segundos = 30.0;         // ...or this long
  analise::Progresso* progresso = nullptr;
};

struct Julgamento {
  analise::Solucao solucao;
  bool analitica = false;         // problem 1 or 2: Ta exists
  analise::Normas iteracao;        // listing's T - direct solution
  analise::Normas residuo;         // residual of the listing's T
  analise::Normas discretizacao;   // direct solution - Ta
  double Tm_num = 0.0;            // of the listing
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
// iteration error (max) against `direto` is under `limite`.
Estimativa estimar_varreduras(Estado& e, const Campo& direto, double limite, const OpcoesJulgamento& o);

// ---------------------------------------------------------------------------
// Files and summary.

// One row per real volume, by volume number: i,j,P,xp,yp,T,Ta,T_direct,
// iteration_error,residual,area, reals with 17 significant digits.
std::string csv_campo(const Estado& e, const Campos& c);
// The cell data of the ParaView file.
std::vector<analise::CampoCelula> campos_vts(const Estado& e, const Campos& c);
// The vertices in rows of constant eta, each with the T and T - Ta of the
// real volume it is the south-west corner of (gnuplot's pm3d colours each
// quadrilateral by that corner).
std::string dados_mapa(const Estado& e, const Campos& c);
// The script that draws `dados` into `png`: T and T - Ta side by side.
std::string roteiro_mapa(const std::string& titulo, const std::string& dados, const std::string& png);
// "problem 2 (sinusoidal Poisson), grid 96 x 32, 1000 sweeps, converged: no".
std::string titulo_mapa(const Estado& e, const Julgamento& j);

// The verdict line: "converged: yes (...)" or "converged: no (...)".
std::string linha_veredito(const Julgamento& j);

// Problems shown, on standard error and in the summary; the rest counted.
inline constexpr std::size_t problemas_mostrados = 20;

// The problems, at most problemas_mostrados of them, each on one line
// starting with `prefixo`, then the count when some were left out.
std::string lista_de_problemas(const Problemas& p, const std::string& prefixo);

struct Sumario {
  const Problemas* problemas = nullptr;
  const Execucao* execucao = nullptr;  // null for a mesh alone
  fs::path base_malha;
  const Julgamento* julgamento = nullptr;
  const Conferencia* conferencia = nullptr;
  std::vector<std::string> arquivos;  // written
  std::vector<std::string> notas;
};
std::string sumario_markdown(const Estado& e, const Sumario& s);

// ---------------------------------------------------------------------------
// The program's two tasks.

// Exit statuses.
inline constexpr int estado_sadio = 0;           // a run judged sound and converged, or a sound mesh
inline constexpr int estado_problemas = 1;       // a problem in the files, or the work could not be done
inline constexpr int estado_uso = 2;             // a bad command line
inline constexpr int estado_nao_convergiu = 3;   // a sound run that has not converged

// What a task leaves for the user: the summary for standard output, the
// lines for standard error, the exit status.
struct Relato {
  int estado = estado_sadio;
  std::string sumario;
  std::string avisos;
};

// A run's folder judged, its files written to `saida` (empty: campo/ in
// the folder). Throws std::runtime_error (ErroDeExecucao included) when the
// work cannot be done.
Relato julgar_pasta(const fs::path& pasta, fs::path saida, const analise::OpcoesSolucao& solucao);

// The mesh files <base>.txt, <base>_vert_fict.txt, <base>_cent_fict.txt
// checked; a base given as the header file's name (malha.txt) stands for
// its base.
Relato conferir_so_malha(fs::path base);

}  // namespace calor2d::campo
