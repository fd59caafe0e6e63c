#pragma once
// The progress line of a long run, drawn on the terminal while a step
// (a solution, a factorisation) takes its time.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "solucao.hpp"

namespace calor2d::analise {

// The line that shows progress: a text, an optional count after it, and the
// time since the start, redrawn by a thread of its own at once after a
// change and at least once a period otherwise, so that the line moves while
// one long step (a factorisation) runs.
class LinhaDeProgresso {
 public:
  // Receives each state of the line, and "" when the line is to be cleared
  // at the end; called from the drawing thread only.
  using Desenho = std::function<void(const std::string& linha)>;

  LinhaDeProgresso(Desenho desenhar, std::chrono::milliseconds periodo);
  // Stops the drawing thread, which clears the line.
  ~LinhaDeProgresso();
  LinhaDeProgresso(const LinhaDeProgresso&) = delete;
  LinhaDeProgresso& operator=(const LinhaDeProgresso&) = delete;

  // The text from now on, and the name of the count shown after it once it
  // is above 0 ("generating" and "sweep": "generating: sweep 1520"); the
  // count starts again from 0.
  void mostrar(std::string texto, std::string contagem = {});
  // The count; cheap enough to be called on every sweep.
  void contar(long long k);

 private:
  std::string linha() const;  // with mutex_ held
  void desenhar_sempre();

  Desenho desenhar_;
  std::chrono::milliseconds periodo_;
  std::chrono::steady_clock::time_point inicio_;
  std::mutex mutex_;
  std::condition_variable mudanca_;
  bool parar_ = false;
  bool mudou_ = false;
  std::string texto_, contagem_;
  std::atomic<long long> k_{0};
  std::thread desenhista_;
};

// The options `o` with each phase of the solution shown on `p` after the
// text `antes` gives at that moment ("solving: assembling",
// "solving: iterating: iteration 12").
OpcoesSolucao com_progresso(OpcoesSolucao o, LinhaDeProgresso& p, std::function<std::string()> antes);

// The line cut to fit a terminal of `largura` columns: its first largura - 1
// bytes at most (a console that wraps as soon as its last column is written
// would start a new line at each redraw), never cutting a UTF-8 character
// in two; a byte is at most one column.
std::string linha_na_largura(const std::string& linha, int largura);

// The line on standard error, rewritten in place: carriage return, clear to
// the end of the line, the text cut to the terminal's width, which is asked
// of the system each time. A line longer than the terminal would wrap, and
// each redraw would leave a stale line behind. Without a width nothing is
// drawn.
void desenhar_no_terminal(const std::string& linha);

}  // namespace calor2d::analise
