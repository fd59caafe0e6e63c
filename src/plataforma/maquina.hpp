#pragma once
// The machine the run is on: its cores, the hints a thread that waits or a
// large workspace gives it, its vector instructions, the memory it can
// still give, and the standard error stream and whether it is a terminal.
// One source file per system stands behind this header (posix/maquina.cpp,
// windows/maquina.cpp); maquina.cpp holds what needs no system call.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace calor2d {

// Cores the process may run on (its affinity mask); at least 1.
int nucleos_do_processo();
// A hint to the core that the thread is waiting in a loop.
void pausa_de_espera();
// True when both the processor and the system support the AVX2 instructions
// (256-bit vectors of four doubles).
bool processador_tem_avx2();
// True when both support the AVX-512 foundation and its 128/256-bit forms
// (AVX512F, AVX512VL): 32 vector registers and mask registers.
bool processador_tem_avx512();
// Size of the large pages paginas_grandes asks for.
inline constexpr std::size_t tamanho_pagina_grande = std::size_t{2} << 20;
// Asks the system to back the whole large pages inside [inicio, inicio +
// bytes) with large pages: far fewer page faults and address translations
// over a large workspace. Only a hint; nothing changes when it is refused.
void paginas_grandes(void* inicio, std::size_t bytes);

// Bytes of memory the machine can still give the run without swapping or
// killing it; UINT64_MAX when the system gives no figure. A figure of zero
// counts as none: it cannot hold while the run itself is running, and
// wine's report of the memory has been seen to give it once, which made a
// run of a few kilobytes refuse its arrays.
std::uint64_t memoria_disponivel();

// The standard error stream writes its bytes unchanged (on Windows its text
// mode would turn each CR LF of a report into CR CR LF). Called once, at the
// start of the run.
void preparar_erro_padrao();

// Writes a report or a notice to the standard error stream, flushed. On a
// Windows console the program's 8-bit (Windows-1252) text goes through the
// console's wide-character call, so that accented names show right whatever
// the console's code page; to a file or a pipe, and on POSIX, the bytes go
// unchanged.
void escrever_erro_padrao(std::string_view texto);

// Called after a failure report. When the standard error stream is on a
// console that belongs to this process alone, as when it was started by a
// double click (Windows opens a console for it and closes it as the process
// ends), says so and waits for Enter, so that the report can be read. A
// console shared with a shell, no console, and POSIX never wait.
void esperar_enter_em_console_propria();

// True when the standard error stream is a terminal, where a line that
// rewrites itself (CR, and ESC [ K to clear the rest) shows progress; false
// for a file or a pipe. On a Windows console this turns on its VT mode,
// without which the escape sequence would show as text.
bool erro_padrao_e_terminal();
// Columns of the terminal the standard error stream is on, asked of the
// system at each call (the user may resize the window), or 0 when it has no
// width to give (a file, a pipe, a terminal that reports none).
int largura_do_terminal();

}  // namespace calor2d
