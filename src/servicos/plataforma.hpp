#pragma once
// Everything that talks to the operating system directly: the
// floating-point traps and their signal, starting a program and waiting for
// it, the memory the machine can give, and replacing a file. A port to
// another system replaces plataforma.cpp alone.

#include <cstdint>
#include <string>
#include <string_view>

namespace calor2d {

// Invalid operation, division by zero and overflow trap and end the run with
// M6101, M6103 or M6104; underflow, subnormal operands and inexact results
// pass. Called once, first thing in the run.
void preparar_ponto_flutuante();

// Ctrl-C (SIGINT), SIGTERM and SIGHUP end the run at once, as their default
// action does, and leave no temporary file of a listing being written (see
// gravar_arquivo_inteiro): the listing of that name stays as it was. Called
// once, at the start of the run.
void preparar_interrupcao();

// The nearest double to a decimal text that strtod accepts (the caller has
// checked its form), converted with the traps held so that a text beyond the
// 8-byte range yields an infinity instead of ending the run; a text below
// the smallest magnitude yields the correctly rounded subnormal or zero.
double real_mais_proximo(const char* texto);

// Runs the command text through the command interpreter: the program named
// by COMSPEC (cmd.exe when unset or empty) started with the two arguments
// "/c" and the text, in the working directory with the program's standard
// handles, waited for without a time limit. Yields the interpreter's exit
// status, or -1 when it cannot be started. No shell ever sees the text.
int executar_comando(std::string_view texto);

// Bytes of memory the machine can still give the run without swapping or
// killing it.
std::uint64_t memoria_disponivel();

// Atomically puts the file `origem` in place of `destino` (same folder).
// False when the system refuses.
bool substituir_arquivo(const std::string& origem, const std::string& destino);

// Outcome of gravar_arquivo_inteiro.
enum class Gravacao {
  feita,
  // The file exists but cannot be opened for writing (or is not a regular
  // file), or no new file can be created in its folder.
  sem_abertura,
  // Writing, flushing to disk, closing or putting the new file in place
  // failed; the file of that name, if any, is as it was.
  sem_escrita,
};

struct ResultadoGravacao {
  Gravacao estado = Gravacao::feita;
  std::string motivo;  // what the system said, when the outcome is a failure
};

// Gives the file `nome` exactly the content `bytes`, all or nothing: the
// bytes go to a new file in the same folder, which is flushed to disk,
// closed and only then renamed over `nome`; on any failure the new file is
// removed and `nome` is left untouched. A symbolic link is followed, so the
// file it points to is the one replaced. An existing file keeps its
// permission bits.
ResultadoGravacao gravar_arquivo_inteiro(const std::string& nome, std::string_view bytes);

}  // namespace calor2d
