#pragma once
// Whether a block of sweeps runs on all the threads of a solution or on one.
// On a shared machine a second thread can cost more than it gives (a
// descheduled thread holds back the one following it), so the time per
// sweep is measured both ways and the faster way runs. Blocks 0 and 2 run on
// all threads, 1 and 3 on one, each of them short; then the faster way, with
// one short block of the other way every sixteen to follow the machine's
// load. Each way is judged by the lower of its last two times: one block
// that a neighbour's burst slowed down does not decide alone, while two in a
// row do, so a lasting change of load turns the choice within a block or two.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace calor2d::rapido {

class ThreadsDoBloco {
 public:
  explicit ThreadsDoBloco(int participantes = 1) : participantes_(participantes) {}

  // Threads that take part in block b.
  int threads(std::int64_t b) const {
    if (participantes_ == 1) return 1;
    if (b < 4) return b % 2 == 0 ? participantes_ : 1;
    const bool todos = todos_.estimativa() < um_.estimativa();
    return (b % 16 == 0) != todos ? participantes_ : 1;
  }

  // True when block b runs only to time its way (blocks 0 to 3, and the
  // block of the other way every sixteen): it is kept short, since its way
  // is, or may be, the slower.
  bool so_para_medir(std::int64_t b) const { return participantes_ > 1 && (b < 4 || b % 16 == 0); }

  // The seconds per sweep of a block that ran on `ativos` threads.
  void medir(int ativos, double segundos_por_varredura) {
    (ativos == 1 ? um_ : todos_).medir(segundos_por_varredura);
  }

 private:
  struct Tempos {
    double ultimo = std::numeric_limits<double>::infinity();
    double penultimo = std::numeric_limits<double>::infinity();
    void medir(double t) {
      penultimo = ultimo;
      ultimo = t;
    }
    double estimativa() const { return std::min(ultimo, penultimo); }
  };

  int participantes_;
  Tempos um_, todos_;
};

}  // namespace calor2d::rapido
