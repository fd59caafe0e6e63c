/*
 * Draws a progress line from a thread of its own. The constructor starts that thread; mostrar and
 * contar change the text and the count, which the thread reads and formats under the mutex; the
 * destructor sets the stop flag, wakes the thread and joins it, and the thread's last call hands
 * the drawing function "". com_progresso connects a solution's phase and iteration callbacks to
 * such a line, and linha_na_largura and desenhar_no_terminal fit it to the terminal and write it
 * on standard error.
 */
#include <algorithm>
#include <cstdio>

#include "linha_de_progresso.hpp"
#include "plataforma/maquina.hpp"

namespace calor2d::analise {

LinhaDeProgresso::LinhaDeProgresso(Desenho desenhar, std::chrono::milliseconds periodo)
    : desenhar_(std::move(desenhar)), periodo_(periodo), inicio_(std::chrono::steady_clock::now()) {
  // The thread is started in the body, so desenhar_, periodo_ and inicio_ are already set when it
  // first reads them.
  desenhista_ = std::thread([this] { desenhar_sempre(); });
}

LinhaDeProgresso::~LinhaDeProgresso() {
  {
    const std::lock_guard<std::mutex> trava(mutex_);
    parar_ = true;
  }
  mudanca_.notify_one();
  desenhista_.join();
}

void LinhaDeProgresso::mostrar(std::string texto, std::string contagem) {
  {
    const std::lock_guard<std::mutex> trava(mutex_);
    texto_ = std::move(texto);
    contagem_ = std::move(contagem);
    // Resetting the count keeps the previous phase's count from showing after the new text.
    k_.store(0, std::memory_order_relaxed);
    mudou_ = true;
  }
  mudanca_.notify_one();
}

void LinhaDeProgresso::contar(long long k) { k_.store(k, std::memory_order_relaxed); }

// "grid 3/5: 48x16, 768 volumes, generating: sweep 1520, 2.4 s".
std::string LinhaDeProgresso::linha() const {
  std::string s = texto_;
  if (const long long k = k_.load(std::memory_order_relaxed); k > 0 && !contagem_.empty())
    s += ": " + contagem_ + " " + std::to_string(k);
  const std::chrono::duration<double> t = std::chrono::steady_clock::now() - inicio_;
  char b[32];
  std::snprintf(b, sizeof b, ", %.1f s", t.count());
  return s + b;
}

// The text is made under the lock and drawn outside it, so the work never
// waits for the terminal. Nothing is drawn before the first text.
void LinhaDeProgresso::desenhar_sempre() {
  for (;;) {
    std::string texto;
    {
      std::unique_lock<std::mutex> trava(mutex_);
      // Wakes at once on a change or a stop, otherwise after periodo_, so the elapsed time keeps
      // moving while nothing changes.
      mudanca_.wait_for(trava, periodo_, [this] { return parar_ || mudou_; });
      if (parar_) break;
      mudou_ = false;
      if (texto_.empty()) continue;
      texto = linha();
    }
    desenhar_(texto);
  }
  desenhar_("");
}

OpcoesSolucao com_progresso(OpcoesSolucao o, LinhaDeProgresso& p, std::function<std::string()> antes) {
  o.fase = [&p, antes = std::move(antes)](FaseSolucao f) {
    // Only the iteration phase names a count; the other phases pass "", so no count is shown after
    // them.
    p.mostrar(antes() + ": " + texto_da_fase(f), f == FaseSolucao::iteracoes ? contagem_da_fase : "");
  };
  o.iteracao = [&p](long long k) { p.contar(k); };
  return o;
}

std::string linha_na_largura(const std::string& linha, int largura) {
  if (largura < 1) return {};
  // With largura 10, at most 9 bytes are kept; if byte 9 is a continuation byte, n steps back and
  // the whole character is dropped.
  std::size_t n = std::min(linha.size(), static_cast<std::size_t>(largura - 1));
  // Back to the first byte of the character cut: continuation bytes are
  // 10xxxxxx.
  if (n < linha.size())
    while (n > 0 && (static_cast<unsigned char>(linha[n]) & 0xC0) == 0x80) --n;
  return linha.substr(0, n);
}

void desenhar_no_terminal(const std::string& linha) {
  const int largura = largura_do_terminal();
  // A width below 1 means there is no terminal to fit, so nothing is written.
  if (largura < 1) return;
  std::fprintf(stderr, "\r\033[K%s", linha_na_largura(linha, largura).c_str());
  std::fflush(stderr);
}

}  // namespace calor2d::analise
