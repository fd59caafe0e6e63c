#pragma once
// Everything that talks to the operating system directly: the
// floating-point traps and their reports, interrupts, the cores, threads and
// vector instructions at hand, starting a program and waiting for it, the
// memory the machine can give, and opening, writing and replacing files. One module per system
// stands behind this header (plataforma_posix.cpp, plataforma_windows.cpp;
// CMake picks one), and plataforma_comum.cpp holds what both share.
//
// Names of files are the program's 8-bit (Windows-1252) texts, given to
// the system byte for byte on POSIX and as their UTF-16 form on Windows.

#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace calor2d {

// Invalid operation, division by zero and overflow trap and end the run with
// M6101, M6103 or M6104; underflow, subnormal operands and inexact results
// pass. Called once, first thing in the run; arms the traps of the calling
// thread and sets up the reports.
void preparar_ponto_flutuante();

// Arms the traps of preparar_ponto_flutuante in the calling thread. Each
// thread has its own floating-point environment, and a thread the system
// starts need not inherit it (on Windows it starts with every trap masked):
// a thread that computes results calls this first.
void armar_armadilhas();

// The standard error stream writes its bytes unchanged (on Windows its text
// mode would turn each CR LF of a report into CR CR LF). Called once, at the
// start of the run.
void preparar_erro_padrao();

// The floating-point environment of the calling thread, kept to be put back.
struct AmbienteFP {
  fenv_t ambiente;
};

// Saves the calling thread's environment, then masks every trap and clears
// the flags: an exception now only raises its flag.
AmbienteFP suspender_armadilhas();
// Puts back the environment saved by suspender_armadilhas: its traps and its
// flags.
void restaurar_armadilhas(const AmbienteFP& salvo);
// Clears the exception flags of the calling thread.
void limpar_excecoes();
// True when an invalid operation, a division by zero or an overflow raised
// its flag in the calling thread since the flags were last cleared.
bool houve_excecao_grave();

// Cores the process may run on (its affinity mask); at least 1.
int nucleos_do_processo();
// Threads the solver may use: CALOR2D_THREADS when it holds a whole number
// from 1 to 256, otherwise the cores of the process.
int threads_do_solver();
// A hint to the core that the thread is waiting in a loop.
void pausa_de_espera();
// True when both the processor and the system support the AVX2 instructions
// (256-bit vectors of four doubles).
bool processador_tem_avx2();
// Size of the large pages paginas_grandes asks for.
inline constexpr std::size_t tamanho_pagina_grande = std::size_t{2} << 20;
// Asks the system to back the whole large pages inside [inicio, inicio +
// bytes) with large pages: far fewer page faults and address translations
// over a large workspace. Only a hint; nothing changes when it is refused.
void paginas_grandes(void* inicio, std::size_t bytes);

// Ctrl-C (SIGINT), SIGTERM and SIGHUP end the run at once, as their default
// action does, and leave no temporary file of a listing being written (see
// Gravador): the listing of that name stays as it was. On Windows: Ctrl-C,
// Ctrl-Break and closing the console, ending the run with the system's
// interrupted status (STATUS_CONTROL_C_EXIT). Called once, at the start of
// the run.
void preparar_interrupcao();

// The nearest double to a decimal text (optional sign, digits with at most
// one point, optional e exponent; the caller has checked its form), the same
// on every system: a text beyond the 8-byte range yields an infinity instead
// of ending the run; a text below the smallest magnitude yields the
// correctly rounded subnormal or a zero of its sign.
double real_mais_proximo(const char* texto);

// Runs the command text through the command interpreter: the program named
// by COMSPEC (cmd.exe when unset or empty) started with " /c " and the text,
// in the working directory with the program's standard handles, waited for
// without a time limit. Yields the interpreter's exit status, or -1 when it
// cannot be started. On POSIX the interpreter gets the two arguments "/c"
// and the text, and no shell ever sees the text; on Windows its command line
// is the interpreter (quoted when its path holds blanks), " /c " and the
// text unchanged, which the interpreter parses itself.
int executar_comando(std::string_view texto);

// Starts the program argumentos[0] (looked up in PATH; on Windows also with
// ".exe" added) with the other
// arguments, in the folder `pasta`, with the run's standard handles, and
// waits for it without a time limit. Yields its exit status, or -1 when it
// cannot be started or does not end by exiting.
int executar_programa(const std::vector<std::string>& argumentos, const std::string& pasta);

// True when the standard error stream is a terminal, where a line that
// rewrites itself (CR, and ESC [ K to clear the rest) shows progress; false
// for a file or a pipe. On a Windows console this turns on its VT mode,
// without which the escape sequence would show as text.
bool erro_padrao_e_terminal();

// Bytes of memory the machine can still give the run without swapping or
// killing it.
std::uint64_t memoria_disponivel();

// std::fopen of the file `nome`. On Windows a name that is not a disk
// file's is never opened, or is closed again at once: a reserved device name
// (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any extension and in
// any folder), or a name that opens as something else (a pipe). Reading a
// serial port or the console would wait for ever. The result is then null
// and `dispositivo` is set; on POSIX it is never set.
std::FILE* abrir_arquivo(const std::string& nome, const char* modo, bool& dispositivo);
// Why such a name is refused, for the report.
std::string motivo_dispositivo(std::string_view nome);
// True when something of that name exists (a file, a folder, a device).
bool arquivo_existe(const std::string& nome);

// Outcome of writing a file (Gravador, gravar_arquivo_inteiro).
enum class Gravacao {
  feita,
  // The file exists but cannot be opened for writing (a folder, a socket,
  // a file without write permission), or no new file can be created in its
  // folder and there is no file to write in place.
  sem_abertura,
  // Writing or flushing to disk failed, or the new file could not be put in
  // place.
  sem_escrita,
  // Closing the file failed.
  sem_fechamento,
};

struct ResultadoGravacao {
  Gravacao estado = Gravacao::feita;
  std::string motivo;     // what the system said, when the outcome is a failure
  bool no_lugar = false;  // the file itself was being written, so on failure
                          // what it held before is lost; otherwise a failure
                          // leaves the file of that name as it was
  bool nulo = false;      // Windows: the name is the null device NUL's, which
                          // takes every byte and keeps none
};

// Gives the file `nome` new content in pieces, all or nothing: `abrir`
// creates a new file of its own in the same folder, `escrever` appends to
// it, and `concluir` flushes it to disk, closes it and only then renames it
// over `nome`. On any failure, and when the write is abandoned (`abandonar`,
// or the Gravador destroyed before `concluir`), the new file is removed and
// `nome` is left untouched; an interrupt (preparar_interrupcao) removes it
// too. A symbolic link is followed, so the file it points to is the one
// replaced. An existing file keeps its permission bits; its other hard
// links, if any, keep the old content.
//
// Where no new file can take the name's place, the file itself is opened
// and written in place: when the name is a device or a pipe (a pipe waits
// for its reader), and when it is a writable file in a folder where no new
// file can be created (it is cut to nothing first). A failure then loses
// what the file held, which the outcome says (`no_lugar`).
//
// On Windows the new file is open shared for deletion (the interrupt
// handler runs on a thread of its own), the flush is FlushFileBuffers and
// the rename MoveFileExW, replacing and writing through; a link is followed
// when the name of the file it leads to can be written in the program's
// 8-bit text. A name that is not a disk file's (see abrir_arquivo) fails to
// open, saying so, with one exception: the null device NUL (NUL.txt, nul,
// ...) is written in place and takes the bytes without keeping them, as a
// listing of that name always did (`nulo`).
class Gravador {
 public:
  Gravador() = default;
  Gravador(const Gravador&) = delete;
  Gravador& operator=(const Gravador&) = delete;
  ~Gravador() { abandonar(); }

  ResultadoGravacao abrir(const std::string& nome);
  // Appends `bytes`; false once any piece has failed (the failure is
  // kept for `concluir`, and nothing more is written).
  bool escrever(std::string_view bytes);
  ResultadoGravacao concluir();
  // Stops a write that was opened: the new file is removed; a file written
  // in place keeps what it received so far.
  void abandonar();

 private:
  void desistir(Gravacao estado, int erro);

  std::intptr_t arquivo_ = -1;  // the system's handle of the open file, -1 when none
  std::string temporario_;      // the new file; empty when writing in place
  std::string alvo_;            // the name, symbolic links followed
  bool regular_ = true;         // a regular file (flushed to disk), not a device or a pipe
  ResultadoGravacao resultado_;
};

// Gives the file `nome` exactly the content `bytes` through a Gravador.
inline ResultadoGravacao gravar_arquivo_inteiro(const std::string& nome, std::string_view bytes) {
  Gravador g;
  const ResultadoGravacao aberto = g.abrir(nome);
  if (aberto.estado != Gravacao::feita) return aberto;
  g.escrever(bytes);
  return g.concluir();
}

// A shared library loaded into the running program, found as the system
// finds a program's libraries (the program's run path first), and one of
// its symbols. Null when it cannot be loaded, with the system's words in
// `erro`; loading it again gives the same library, which stays until the
// program ends. With `ja_carregada`, only a library already loaded is
// given. Windows: always null (no library is loaded this way there).
void* carregar_biblioteca(const std::string& nome, std::string& erro, bool ja_carregada = false);
void* simbolo_da_biblioteca(void* biblioteca, const char* nome);

}  // namespace calor2d
