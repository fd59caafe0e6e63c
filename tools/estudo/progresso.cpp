/*
 * Holds the state of a study's progress line (grid, phase, elliptic sweep, writing) and hands a
 * formatted line to a drawing callback from a thread of its own. The study thread calls the
 * setters, which change the state under mutex_, set mudou_ and wake the drawer; the drawer also
 * wakes every periodo_ to refresh the elapsed time. varredura only stores an atomic, so the sweep
 * count shows up at the next periodic redraw. The destructor stops the drawer and joins it after
 * the line has been cleared.
 */
#include "progresso.hpp"

#include <cstdio>

namespace calor2d::estudo {

Progresso::Progresso(Desenho desenhar, std::chrono::milliseconds periodo)
    : desenhar_(std::move(desenhar)), periodo_(periodo), inicio_(std::chrono::steady_clock::now()) {
  // The thread is started in the body, once every member it reads (mutex_, mudanca_, the state)
  // has been constructed.
  desenhista_ = std::thread([this] { desenhar_sempre(); });
}

Progresso::~Progresso() {
  {
    const std::lock_guard<std::mutex> trava(mutex_);
    // parar_ is set under the lock so the wait predicate cannot miss it; join then waits until the
    // drawer has drawn the empty line and returned.
    parar_ = true;
  }
  mudanca_.notify_one();
  desenhista_.join();
}

void Progresso::malha(std::size_t k, std::size_t n, Dimensao d) {
  {
    const std::lock_guard<std::mutex> trava(mutex_);
    malha_ = "grid " + std::to_string(k) + "/" + std::to_string(n) + ": " + nome_malha(d) + ", " +
             std::to_string(static_cast<long long>(d.N1) * d.N2) + " volumes";
    // A new grid drops the previous grid's phase and sweep, so until fase is called the line shows
    // the grid alone.
    fase_.reset();
    varredura_.store(0, std::memory_order_relaxed);
    mudou_ = true;
  }
  mudanca_.notify_one();
}

void Progresso::fase(Fase f) {
  {
    const std::lock_guard<std::mutex> trava(mutex_);
    fase_ = f;
    mudou_ = true;
  }
  mudanca_.notify_one();
}

// No lock and no notify: one relaxed store per sweep, and the number appears at the next periodic
// redraw.
void Progresso::varredura(int k) { varredura_.store(k, std::memory_order_relaxed); }

void Progresso::gravando() {
  {
    const std::lock_guard<std::mutex> trava(mutex_);
    gravando_ = true;
    mudou_ = true;
  }
  mudanca_.notify_one();
}

// "grid 3/5: 48x16, 768 volumes, generating: sweep 1520, 2.4 s", then
// "writing the files and the plot, 9.1 s".
std::string Progresso::linha() const {
  std::string s;
  // Nothing resets gravando_, so once it is set the grid and phase are never shown again.
  if (gravando_) {
    s = "writing the files and the plot";
  } else {
    s = malha_;
    if (fase_ == Fase::gerando) {
      s += ", generating";
      // A sweep count of 0, as left by malha, is not shown.
      if (const int k = varredura_.load(std::memory_order_relaxed); k > 0) s += ": sweep " + std::to_string(k);
    } else if (fase_ == Fase::resolvendo) {
      s += ", solving";
    } else if (fase_ == Fase::varrendo) {
      s += ", Gauss-Seidel sweeps";
    }
  }
  // Time since construction, not since the grid began: 2.43 s gives ", 2.4 s".
  const std::chrono::duration<double> t = std::chrono::steady_clock::now() - inicio_;
  char b[32];
  std::snprintf(b, sizeof b, ", %.1f s", t.count());
  return s + b;
}

// Draws at once after a change and at least once a period otherwise; the
// text is made under the lock and drawn outside it, so the study never
// waits for the terminal.
void Progresso::desenhar_sempre() {
  for (;;) {
    std::string texto;
    {
      std::unique_lock<std::mutex> trava(mutex_);
      // Returns on a change or after periodo_; on a timeout mudou_ is still false, but the line is
      // redrawn anyway so the time moves.
      mudanca_.wait_for(trava, periodo_, [this] { return parar_ || mudou_; });
      if (parar_) break;
      mudou_ = false;
      // Before the first malha or gravando there is nothing to draw, so the wait starts again.
      if (malha_.empty() && !gravando_) continue;
      texto = linha();
    }
    desenhar_(texto);
  }
  // Reached only through parar_: the empty line asks the callback to clear what was drawn.
  desenhar_("");
}

void desenhar_no_terminal(const std::string& linha) {
  // No newline: the carriage return and the clear-to-end-of-line escape let each call overwrite
  // the previous one.
  std::fprintf(stderr, "\r\033[K%s", linha.c_str());
  std::fflush(stderr);
}

}  // namespace calor2d::estudo
