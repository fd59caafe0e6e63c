#include <cstdio>

#include "analise.hpp"
#include "servicos/plataforma.hpp"

namespace calor2d::analise {

Progresso::Progresso() : ativo_(erro_padrao_e_terminal()), inicio_(std::chrono::steady_clock::now()) {}

Progresso::~Progresso() { terminar(); }

// The first phase starts the thread that redraws the line, so that a long
// step that reports nothing itself (a factorisation) still shows its time.
void Progresso::mostrar(std::string fase) {
  if (!ativo_) return;
  {
    const std::lock_guard<std::mutex> trava(mutex_);
    if (fim_) return;
    fase_ = std::move(fase);
  }
  if (!desenhista_.joinable()) {
    desenhista_ = std::thread([this] {
      std::unique_lock<std::mutex> trava(mutex_);
      while (!fim_) {
        desenhar_linha();
        sinal_.wait_for(trava, std::chrono::milliseconds(250));
      }
    });
  } else {
    sinal_.notify_one();
  }
}

void Progresso::terminar() {
  if (!ativo_) return;
  {
    const std::lock_guard<std::mutex> trava(mutex_);
    if (fim_) return;
    fim_ = true;
  }
  sinal_.notify_one();
  if (desenhista_.joinable()) {
    desenhista_.join();
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
  }
}

// Called with the mutex held.
void Progresso::desenhar_linha() {
  const std::chrono::duration<double> t = std::chrono::steady_clock::now() - inicio_;
  std::fprintf(stderr, "\r\033[K%s, %.1f s", fase_.c_str(), t.count());
  std::fflush(stderr);
}

}  // namespace calor2d::analise
