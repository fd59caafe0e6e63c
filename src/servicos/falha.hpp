#pragma once
// Every failure ends the run with one report on the standard error stream
// and exit status 1:
//
//   <CR LF>
//   run-time error F6501: READ(dados_poisson.txt)<CR LF>
//   - end of file: expected the value of itmax (line 5)<CR LF>
//
// The letter is F for files and allocations, M for floating-point
// exceptions; the number is 6000 plus a code. Reports are formed here and
// only here.

#include <stdexcept>
#include <string>
#include <string_view>

namespace calor2d {

// The statement that failed, as the report names it.
enum class Instrucao { nenhuma, READ, WRITE, OPEN, CLOSE, MATH };

// Numbers of the failures that are not read errors of the record reader.
namespace numero {
inline constexpr int abrir = 6400;           // OPEN: a file cannot be opened
inline constexpr int escrever = 6510;        // WRITE: a file cannot be written or replaced
inline constexpr int fechar = 6530;          // CLOSE: a file cannot be closed
inline constexpr int malha_volume = 6505;    // READ: volume number outside 1..Ntf
inline constexpr int malha_vertice = 6506;   // READ: vertex number outside 1..Nvt
inline constexpr int malha_contagem = 6507;  // READ: negative count in the mesh header
inline constexpr int nome_com_nulo = 6508;   // READ: a name for a file holds a NUL byte
inline constexpr int nova_alocacao = 6316;   // an array allocated a second time
inline constexpr int memoria = 6772;         // the storage for an array cannot be obtained
inline constexpr int invalida = 6101;        // M: invalid operation
inline constexpr int divisao_por_zero = 6103;  // M: division by zero
inline constexpr int estouro = 6104;           // M: overflow
}  // namespace numero

struct Falha {
  char letra = 'F';
  int numero = 0;
  Instrucao instrucao = Instrucao::nenhuma;
  std::string arquivo;    // the file as it was opened (file statements only)
  std::string descricao;  // the text after "- "
};

Falha falha_arquivo(int numero, Instrucao instrucao, std::string_view arquivo, std::string descricao);
Falha falha_alocacao(int numero, std::string descricao);
Falha falha_matematica(int numero);

// The whole report, CR LF line ends included.
std::string texto_do_relatorio(const Falha& f);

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
