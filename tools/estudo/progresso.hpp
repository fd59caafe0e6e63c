#pragma once
// The progress line of a study: the grid, the phase it is in and the time
// spent, redrawn by a thread of its own at a fixed period, so that the line
// moves while one long step (an elliptic grid, a factorisation) runs.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "estudo.hpp"

namespace calor2d::estudo {

class Progresso {
 public:
  // Receives each state of the line, and "" when the line is to be cleared
  // at the end; called from the drawing thread only.
  using Desenho = std::function<void(const std::string& linha)>;

  Progresso(Desenho desenhar, std::chrono::milliseconds periodo);
  // Stops the drawing thread, which clears the line.
  ~Progresso();
  Progresso(const Progresso&) = delete;
  Progresso& operator=(const Progresso&) = delete;

  // Grid k of n starts.
  void malha(std::size_t k, std::size_t n, Dimensao d);
  void fase(Fase f);
  // Elliptic sweep k of the grid being generated has ended; cheap enough
  // to be called on every sweep.
  void varredura(int k);
  // The grids are done: the files and the plot are being written.
  void gravando();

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
  std::string malha_;           // "grid 3/5: 48x16, 768 volumes"
  std::optional<Fase> fase_;    // of the grid
  bool gravando_ = false;
  std::atomic<int> varredura_{0};
  std::thread desenhista_;
};

// The line on standard error, rewritten in place: carriage return, clear to
// the end of the line, the text.
void desenhar_no_terminal(const std::string& linha);

}  // namespace calor2d::estudo
