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

}  // namespace calor2d
