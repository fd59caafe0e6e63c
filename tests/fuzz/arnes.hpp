#pragma once
// The two ways untrusted bytes enter a run, each as one function over bytes
// in memory, shared by the fuzzers and by the test that replays their
// corpus and every input that once went wrong.
//
// The failure path throws instead of ending the process (one process runs
// millions of inputs); every report is still formed and its form checked.
// Each function returns an empty string when the input ran or ended with a
// well-formed report, else what was wrong.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calor2d {
class Entrada;
}

namespace calor2d::arnes {

// The form of a report: CR LF, "run-time error ", F or M and four digits,
// then ": MATH" (M only), nothing (F, an allocation) or ": WORD(file)" with
// one of `arquivos`; CR LF, "- " and a description of one line, CR LF.
std::string conferir_relatorio(std::string_view texto, std::span<const std::string> arquivos);

// The record reader alone. The first byte picks one of the item lists the
// program reads (a name; an integer; five integers; two reals); the rest is
// a file from which statements of that list are read until the file ends
// or a statement fails.
std::string ler_listas(std::span<const std::uint8_t> bytes);

// The general reader (ler_lista) and the mesh reader's fast one
// (LeituraRapida) on the same bytes, statement after statement, until the
// file ends or a statement fails. The first byte picks the item list (an
// integer; five integers; two reals; a real; an integer, a real and an
// integer) and how the file delivers its bytes (all at once, or in blocks
// of 1, 2, 3, 7, 64 or 4096 bytes); the rest is the file. After each
// statement both must have filled the same items with the same bits and
// stopped at the same byte of the same line, with the same outcome; a
// failure must give the same report.
std::string comparar_leitores(std::span<const std::uint8_t> bytes);
// The same on two openings of one file, with item list `lista`.
inline constexpr int listas_de_itens = 5;
std::string comparar_leitores(Entrada& geral, Entrada& rapida, int lista);

// Between the files of one input to `processar`.
inline constexpr std::string_view separador = "\n@@@@\n";

// The whole processing stage: the run data file, then the header, vertex
// table and centroid files, split from the input at `separador`; the mesh
// and field arrays limited to `memoria` bytes each group, the solver to
// at most 3 calls of at most 3 sweeps. Floating-point traps stay off: an
// invalid operation, division by zero or overflow raised anywhere stands
// for the M report the program would end with there.
std::string processar(std::span<const std::uint8_t> bytes, std::uint64_t memoria = 2u << 20);

// calor2d's sine against MPFR's correctly rounded one (arnes_seno.cpp,
// built where MPFR is found): every whole 8 bytes of the input are the bits
// of one argument, least significant byte first. Each result must be
// MPFR's, bit for bit; a finite argument must raise no invalid operation,
// division by zero or overflow, and an infinity must raise invalid.
std::string seno_contra_mpfr(std::span<const std::uint8_t> bytes);

// The files of a folder as byte strings, in name order.
std::vector<std::vector<std::uint8_t>> arquivos_da_pasta(const std::string& pasta);

}  // namespace calor2d::arnes
