#pragma once
// Every failure ends the run with one report on the standard error stream
// and exit status 1:
//
//   <CR LF>
//   run-time error <letter><number>: READ(dados_poisson.txt)<CR LF>
//   - end of file: expected the value of itmax (line 5)<CR LF>
//
// The letter and the number come from the catalogue of failures. Reports
// are formed here and only here.

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace calor2d {

// The statement that failed, as the report names it.
enum class Instrucao { nenhuma, READ, WRITE, OPEN, CLOSE, MATH };

// "READ", "WRITE", ...; "" for none.
const char* palavra(Instrucao i);

// Every failure a run can end with, each once. Its letter, number and
// statement stand in the catalogue below, and nowhere else.
enum class Codigo {
  // A read statement (the record reader).
  inteiro_fora_da_faixa,  // an integer or a repeat count outside -2147483648 .. 2147483647
  caractere_invalido,     // an invalid character in an integer or a repeat count
  real_fora_da_faixa,     // a real above the 8-byte range
  real_invalido,          // a real that does not match the real form
  dois_sustenidos,        // two # signs in an integer
  base_fora_da_faixa,     // the base of b#digits outside 2 .. 36
  arquivo_ilegivel,       // the file cannot be read
  fim_do_arquivo,         // the file ends while a value is still needed
  repeticao_nula,         // a repeat count of 0, missing or negative
  segundo_asterisco,      // a second asterisk inside a repeated value
  numero_delimitado,      // a quoted or parenthesised value for a number
  // The values of the mesh files and of the run data file.
  volume_fora_da_faixa,   // vertex table: a volume number outside 1 .. Ntf
  vertice_fora_da_faixa,  // vertex table: a vertex number outside 1 .. Nvt
  contagem_negativa,      // mesh header: a negative count
  nome_com_nulo,          // run data file: a name of a file holding a NUL byte
  // Files.
  abertura,    // a file cannot be opened
  escrita,     // a file cannot be written or put in place
  fechamento,  // a file cannot be closed
  // Arrays.
  nova_alocacao,  // an array allocated a second time
  memoria,        // the storage for an array cannot be obtained, or a count is too large
  // Floating-point exceptions.
  invalida,
  divisao_por_zero,
  estouro,
};

// How the report names a failure: "run-time error <letter><number>: READ(...)".
struct Catalogado {
  char letra;  // F for files and allocations, M for floating-point exceptions
  int numero;  // 6000 plus a code
  Instrucao instrucao;
};

// The catalogue, in the order of Codigo.
inline constexpr Catalogado catalogo[] = {
    {'F', 6100, Instrucao::READ},  {'F', 6101, Instrucao::READ},    {'F', 6102, Instrucao::READ},
    {'F', 6103, Instrucao::READ},  {'F', 6302, Instrucao::READ},    {'F', 6303, Instrucao::READ},
    {'F', 6500, Instrucao::READ},  {'F', 6501, Instrucao::READ},    {'F', 6502, Instrucao::READ},
    {'F', 6503, Instrucao::READ},  {'F', 6504, Instrucao::READ},    {'F', 6505, Instrucao::READ},
    {'F', 6506, Instrucao::READ},  {'F', 6507, Instrucao::READ},    {'F', 6508, Instrucao::READ},
    {'F', 6400, Instrucao::OPEN},  {'F', 6510, Instrucao::WRITE},   {'F', 6530, Instrucao::CLOSE},
    {'F', 6316, Instrucao::nenhuma}, {'F', 6772, Instrucao::nenhuma}, {'M', 6101, Instrucao::MATH},
    {'M', 6103, Instrucao::MATH},  {'M', 6104, Instrucao::MATH},
};
static_assert(std::size(catalogo) == static_cast<std::size_t>(Codigo::estouro) + 1);

constexpr const Catalogado& no_catalogo(Codigo c) { return catalogo[static_cast<std::size_t>(c)]; }

// One failure as its report gives it.
struct Falha {
  char letra = 'F';
  int numero = 0;
  Instrucao instrucao = Instrucao::nenhuma;
  std::string arquivo;    // the file as it was opened (file statements only)
  std::string descricao;  // the text after "- "
};

// A failure of a statement on the file `arquivo`.
Falha falha_arquivo(Codigo codigo, std::string_view arquivo, std::string descricao);
// A failure of no statement: an allocation.
Falha falha_alocacao(Codigo codigo, std::string descricao);
// A floating-point exception.
Falha falha_matematica(Codigo codigo);

// The whole report, CR LF line ends included.
std::string texto_do_relatorio(const Falha& f);

// The reports of the three floating-point exceptions, formed at the first
// call, which preparar_ponto_flutuante makes before any trap can fire: a
// trap's handler then only writes their bytes.
struct RelatoriosMatematicos {
  std::string invalida, divisao_por_zero, estouro;
};
const RelatoriosMatematicos& relatorios_matematicos();

// What ending a run means: write the report and exit with status 1 (the
// program), or throw ErroDeExecucao carrying the report (tests, fuzzing).
enum class ModoDeFalha { sair, lancar };
void definir_modo_de_falha(ModoDeFalha modo);

struct ErroDeExecucao : std::runtime_error {
  explicit ErroDeExecucao(Falha f);
  Falha falha;
};

[[noreturn]] void encerrar(const Falha& f);

// A notice that does not end the run: the line "calor2d: <texto>" and
// CR LF, as the reports end their lines, on the standard error stream.
void avisar(std::string_view texto);

}  // namespace calor2d
