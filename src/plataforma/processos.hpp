#pragma once
// Starting other programs and waiting for them (the command interpreter
// that the editor hand-off goes through, programs such as gnuplot), and
// loading a shared library into the running one. One
// source file per system stands behind this header (posix/processos.cpp,
// windows/processos.cpp). Texts are the program's 8-bit (Windows-1252)
// bytes, given to the system byte for byte on POSIX and as their UTF-16
// form on Windows.

#include <string>
#include <string_view>
#include <vector>

namespace calor2d {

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
// ".exe" added) with the other arguments, in the folder `pasta` (empty: the
// working directory), with the run's standard handles, and waits for it
// without a time limit. Yields its exit status, or -1 when it cannot be
// started or does not end by exiting.
int executar_programa(const std::vector<std::string>& argumentos, const std::string& pasta);

// A shared library loaded into the running program, found as the system
// finds a program's libraries (the program's run path first), and one of
// its symbols. Null when it cannot be loaded, with the system's words in
// `erro`; loading it again gives the same library, which stays until the
// program ends. With `ja_carregada`, only a library already loaded is
// given. Windows: always null (no library is loaded this way there).
void* carregar_biblioteca(const std::string& nome, std::string& erro, bool ja_carregada = false);
void* simbolo_da_biblioteca(void* biblioteca, const char* nome);

// One argument of a Windows command line, in the form in which the started
// program's C runtime splits it off again: as it is when it holds no blank,
// tab or quote and is not empty; otherwise between quotes, with every quote
// escaped by a backslash and the backslashes before a quote (or before the
// closing one) doubled. For any kind of characters, so that the tests'
// launcher forms its command lines the same way.
template <class Texto>
Texto argumento_citado(const Texto& a) {
  using C = typename Texto::value_type;
  constexpr C brancos[] = {C(' '), C('\t'), C('\n'), C('\v'), C('"'), C(0)};
  if (!a.empty() && a.find_first_of(brancos) == Texto::npos) return a;
  Texto r(1, C('"'));
  std::size_t barras = 0;
  for (const C c : a) {
    if (c == C('\\')) {
      ++barras;
      continue;
    }
    r.append(c == C('"') ? 2 * barras + 1 : barras, C('\\'));
    barras = 0;
    r.push_back(c);
  }
  r.append(2 * barras, C('\\'));
  r.push_back(C('"'));
  return r;
}

}  // namespace calor2d
