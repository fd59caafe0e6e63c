#pragma once
// Files: opening them by name, and writing one all or nothing (the atomic
// writer, Gravador), with the interrupts that must not leave its temporary
// file behind. The writer's policy is written once (gravador.cpp) over a
// few primitives of each system (sistema.hpp); one source file per system
// holds those and the rest of this header (posix/arquivos.cpp,
// windows/arquivos.cpp).
//
// Names of files are the program's 8-bit (Windows-1252) texts, given to
// the system byte for byte on POSIX and as their UTF-16 form on Windows.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace calor2d {

// Ctrl-C (SIGINT), SIGTERM and SIGHUP end the run at once, as their default
// action does, and leave no temporary file of a listing being written (see
// Gravador): the listing of that name stays as it was. On Windows: Ctrl-C,
// Ctrl-Break and closing the console, ending the run with the system's
// interrupted status (STATUS_CONTROL_C_EXIT). Called once, at the start of
// the run.
void preparar_interrupcao();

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
// True when the name leads to a disk file (links followed; no folder,
// device or pipe): opening and reading it never waits.
bool arquivo_de_disco(const std::string& nome);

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
// creates a new file of its own in the same folder, named after `nome` and
// locked while it is written (a later write of `nome` removes one whose lock
// is free, left by a run killed meanwhile), `escrever` appends to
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
  // Sends the gathered bytes on; false once writing has failed.
  bool esvaziar();
  bool enviar(std::string_view bytes);

  std::intptr_t arquivo_ = -1;  // the system's handle of the open file, -1 when none
  std::intptr_t trava_ = -1;    // the handle that holds the new file's lock, -1 when none
  std::string temporario_;      // the new file; empty when writing in place
  std::string alvo_;            // the name, symbolic links followed
  bool regular_ = true;         // a regular file (flushed to disk), not a device or a pipe
  std::vector<char> memoria_;   // holds the block below
  char* bloco_ = nullptr;       // where the pieces are gathered when they go straight to the disk
  std::size_t cheio_ = 0;       // bytes gathered there
  ResultadoGravacao resultado_;
};

// Gives the file `nome` exactly the content `bytes` through a Gravador.
ResultadoGravacao gravar_arquivo_inteiro(const std::string& nome, std::string_view bytes);

}  // namespace calor2d
