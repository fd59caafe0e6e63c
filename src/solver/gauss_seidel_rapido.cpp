#include "solver/gauss_seidel_rapido.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "servicos/plataforma.hpp"
#include "solver/gauss_seidel.hpp"

namespace calor2d {

namespace {

using Indice = std::ptrdiff_t;

// Largest group of sweeps in flight on one thread.
constexpr int max_em_voo = 8;
// Values of one packed record of a real volume, in their order of use:
// asw, as, an, anw, aw, ae, ase, ane, bp, ap.
constexpr Indice campos_registro = 10;

// The arguments of gauss_seidel.
struct Argumentos {
  Campo& T;
  const Campo &ap, &ae, &aw, &an, &as, &ane, &anw, &ase, &asw, &bp;
  int N1f, N2f, Ntf;
};

// The plain sweeps, as many as asked, in calls of at most INT_MAX sweeps.
void varrer_simples(const Argumentos& a, std::int64_t varreduras) {
  while (varreduras > 0) {
    const int n = static_cast<int>(std::min<std::int64_t>(varreduras, INT_MAX));
    gauss_seidel(a.T, a.ap, a.ae, a.aw, a.an, a.as, a.ane, a.anw, a.ase, a.asw, a.bp, a.N1f, a.N2f, a.Ntf, n);
    varreduras -= n;
  }
}

// True when the ring is that of the discretisation: every fictitious volume
// outside the corners has ap = 1, the coefficient of its real neighbour -1
// and the seven others 0; every coefficient and bp of a corner is 0. The
// engine is proved against such systems; any other goes to the plain sweep.
bool anel_da_discretizacao(const Argumentos& a) {
  const Indice n1f = a.N1f, n2f = a.N2f;
  const std::array<const Campo*, 8> vizinhos = {&a.ae, &a.aw, &a.an, &a.as, &a.ane, &a.anw, &a.ase, &a.asw};
  const auto ficticio = [&](Indice P, const Campo& real) {
    if (a.ap[P] != 1.0) return false;
    for (const Campo* c : vizinhos)
      if ((*c)[P] != (c == &real ? -1.0 : 0.0)) return false;
    return true;
  };
  for (Indice i = 2; i <= n1f - 1; ++i)
    if (!ficticio(i, a.an) || !ficticio((n2f - 1) * n1f + i, a.as)) return false;
  for (Indice j = 2; j <= n2f - 1; ++j)
    if (!ficticio((j - 1) * n1f + 1, a.ae) || !ficticio(j * n1f, a.aw)) return false;
  for (const Indice P : {Indice{1}, n1f, (n2f - 1) * n1f + 1, n2f * n1f}) {
    if (a.ap[P] != 0.0 || a.bp[P] != 0.0) return false;
    for (const Campo* c : vizinhos)
      if ((*c)[P] != 0.0) return false;
  }
  return true;
}

// The workspace of a solution, allocated once: T with padded rows, the copy
// of T taken at the start of each block of sweeps, and one packed record per
// real volume. Row strides are odd multiples of 64 bytes, so the rows in
// flight, a few rows apart, fall into different cache sets.
struct Espaco {
  Indice L = 0;   // doubles from one row of T to the next; volume (i, j) at (j-1)*L + (i-1)
  Indice RL = 0;  // records from one row of records to the next; real volume (i, j) at (j-2)*RL + (i-2)
  Indice n_T = 0, n_reg = 0;
  std::unique_ptr<double[]> memoria;
  double* T = nullptr;
  double* copia = nullptr;
  double* reg = nullptr;

  bool obter(Indice n1f, Indice n2f) {
    L = (n1f + 7) / 8 * 8;
    if ((L / 8) % 2 == 0) L += 8;
    const Indice n1 = n1f - 2;
    RL = (n1 + 3) / 4 * 4;
    if ((RL / 4) % 2 == 0) RL += 4;
    n_T = n2f * L;
    n_reg = (n2f - 2) * RL * campos_registro;
    // Each part starts on a 64-byte line: 8 doubles of slack for each, and
    // one large page more so that the whole can start on one.
    const Indice folga = static_cast<Indice>(tamanho_pagina_grande / sizeof(double));
    const Indice total = 2 * (n_T + 8) + n_reg + 8 + folga;
    const std::uint64_t bytes = static_cast<std::uint64_t>(total) * sizeof(double);
    // Half of what the machine can still give: the workspace must not push
    // the run into swapping.
    if (bytes > memoria_disponivel() / 2) return false;
    // Not zero-filled: gauss_seidel_rapido writes every entry of T, padding
    // included, and every record before any is read; the copy is taken from T.
    memoria.reset(new (std::nothrow) double[static_cast<std::size_t>(total)]);
    if (!memoria) return false;
    const auto alinhado = [](double* q, std::uintptr_t a) {
      const auto resto = reinterpret_cast<std::uintptr_t>(q) % a;
      return resto == 0 ? q : q + (a - resto) / sizeof(double);
    };
    // Large pages where the system gives them: the rows in flight are far
    // apart in memory, each on pages of its own.
    double* p = alinhado(memoria.get(), tamanho_pagina_grande);
    paginas_grandes(p, static_cast<std::size_t>(total - folga) * sizeof(double));
    T = p;
    copia = alinhado(T + n_T, 64);
    reg = alinhado(copia + n_T, 64);
    return true;
  }
};

// One of the four passes over the ring: the five neighbours of its volumes
// in the order the pass sums them, each by its coefficient array (from
// volume 1 at index 0) and its offset in the workspace T.
struct Passagem {
  std::array<const double*, 5> a;
  std::array<Indice, 5> d;
};

// New T of the ring volume with coefficients at index c and value at t.
inline void atualizar_anel(const Passagem& p, const double* bp, const double* ap, Indice c, double* t) {
  *t = (p.a[0][c] * t[p.d[0]] + p.a[1][c] * t[p.d[1]] + p.a[2][c] * t[p.d[2]] + p.a[3][c] * t[p.d[3]] +
        p.a[4][c] * t[p.d[4]] + bp[c]) /
       ap[c];
}

// R real rows of one step, independent of each other, advanced together
// volume by volume so that their R chains of updates overlap. Each update is
// the plain one on the packed record; the west value, just computed, stays
// in a register.
template <int R>
void linhas_reais(double* T, const double* reg, Indice L, Indice RL, Indice n1, const Indice* linhas) {
  double* t[R];
  const double* r[R];
  double w[R];
  for (int k = 0; k < R; ++k) {
    t[k] = T + (linhas[k] - 1) * L + 1;
    r[k] = reg + (linhas[k] - 2) * RL * campos_registro;
    w[k] = t[k][-1];
  }
  for (Indice i = 0; i < n1; ++i) {
#pragma GCC unroll 8
    for (int k = 0; k < R; ++k) {
      double* p = t[k] + i;
      const double* a = r[k] + i * campos_registro;
      const double novo = (a[0] * p[-L - 1] + a[1] * p[-L] + a[2] * p[L] + a[3] * p[L - 1] + a[4] * w[k] +
                           a[5] * p[1] + a[6] * p[-L + 1] + a[7] * p[L + 1] + a[8]) /
                          a[9];
      *p = novo;
      w[k] = novo;
    }
  }
}

template <int... R>
void linhas_reais_por_numero(int n, double* T, const double* reg, Indice L, Indice RL, Indice n1,
                             const Indice* linhas, std::integer_sequence<int, R...>) {
  ((n == R + 1 ? linhas_reais<R + 1>(T, reg, L, RL, n1, linhas) : void()), ...);
}

// Waits until `pronto` holds: a brief spin, then yielding the core, so that
// a partner thread that was descheduled gets it back at once; a wait that
// lasts (a thread left idle for a block) sleeps between looks.
template <typename Condicao>
void aguardar(Condicao pronto) {
  for (int n = 0; !pronto(); ++n) {
    if (n < 2000)
      pausa_de_espera();
    else if (n < 2200)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

// All threads of the solution meet here between blocks.
class Barreira {
 public:
  explicit Barreira(int n) : n_(n) {}
  void esperar() {
    const std::int64_t geracao = geracao_.load(std::memory_order_acquire);
    if (chegados_.fetch_add(1, std::memory_order_acq_rel) + 1 == n_) {
      chegados_.store(0, std::memory_order_relaxed);
      geracao_.fetch_add(1, std::memory_order_release);
    } else {
      aguardar([&] { return geracao_.load(std::memory_order_acquire) != geracao; });
    }
  }

 private:
  int n_;
  std::atomic<int> chegados_{0};
  std::atomic<std::int64_t> geracao_{0};
};

// How far a thread has gone in the current block: g*N2f + j once the last
// sweep of its group g (counted from the block's first group) has finished
// real row j, and with it every ring volume before that row.
struct alignas(64) Progresso {
  std::atomic<std::int64_t> valor{-1};
};

class Solucao {
 public:
  Solucao(const Argumentos& a, Espaco& e, const MotorRapido& m, std::int64_t varreduras)
      : n1f_(a.N1f), n2f_(a.N2f), L_(e.L), RL_(e.RL), bp_(a.bp.dados()), ap_(a.ap.dados()), e_(e),
        em_voo_(std::clamp(m.em_voo, 1, max_em_voo)), varreduras_(varreduras) {
    const auto d = [](const Campo& c) { return c.dados(); };
    const Indice L = L_;
    sul_ = {{d(a.ane), d(a.ae), d(a.anw), d(a.aw), d(a.an)}, {L + 1, 1, L - 1, -1, L}};
    norte_ = {{d(a.asw), d(a.as), d(a.aw), d(a.ae), d(a.ase)}, {-L - 1, -L, -1, 1, -L + 1}};
    oeste_ = {{d(a.as), d(a.an), d(a.ae), d(a.ase), d(a.ane)}, {-L, L, 1, -L + 1, L + 1}};
    leste_ = {{d(a.asw), d(a.as), d(a.an), d(a.anw), d(a.aw)}, {-L - 1, -L, L, L - 1, -1}};
    const std::int64_t grupo = em_voo_;
    const std::int64_t nt = static_cast<std::int64_t>(n1f_ - 2) * (n2f_ - 2);
    threads_ = std::max(1, m.threads);
    // Sweeps between two looks at the flags: enough that copying T at the
    // start of each block costs next to nothing (at least 2^22 updates and
    // four groups for each thread).
    // At most 2^24 sweeps, so that the progress counts stay far inside 64 bits.
    const std::int64_t bloco =
        m.bloco > 0 ? m.bloco : std::max<std::int64_t>(4 * grupo * threads_, (std::int64_t{1} << 22) / nt);
    bloco_ = (std::min<std::int64_t>(bloco, std::int64_t{1} << 24) + grupo - 1) / grupo * grupo;
  }

  // Runs every sweep. Returns the sweeps done before the block in which an
  // invalid operation, a division by zero or an overflow raised its flag,
  // with T put back as it was at the start of that block; or all of them.
  std::int64_t executar() {
    std::vector<std::thread> outros;
    try {
      // Each thread has its own floating-point environment, and one the
      // system starts may have every trap masked (Windows): it arms its own
      // before it holds them for the sweeps, so that whatever it computes
      // outside them traps as on the first thread.
      for (int p = 1; p < threads_; ++p)
        outros.emplace_back([this, p] {
          armar_armadilhas();
          trabalhar(p);
        });
    } catch (const std::exception&) {
      // Fewer threads than asked: the ones that started wait for the count.
    }
    participantes_ = static_cast<int>(outros.size()) + 1;
    progresso_ = std::vector<Progresso>(static_cast<std::size_t>(participantes_));
    falhou_ = std::vector<char>(static_cast<std::size_t>(participantes_), 0);
    barreira_ = std::make_unique<Barreira>(participantes_);
    partida_.store(1, std::memory_order_release);
    trabalhar(0);
    for (std::thread& t : outros) t.join();
    return feitas_;
  }

 private:
  void trabalhar(int p) {
    aguardar([&] { return partida_.load(std::memory_order_acquire) != 0; });
    const AmbienteFP ambiente = suspender_armadilhas();
    const std::int64_t grupo = em_voo_;
    std::int64_t bloco = 0;
    for (std::int64_t inicio = 0; inicio < varreduras_; inicio += bloco_, ++bloco) {
      const std::int64_t fim = std::min(varreduras_, inicio + bloco_);
      if (p == 0) {
        std::copy(e_.T, e_.T + e_.n_T, e_.copia);
        ativos_ = threads_do_bloco(bloco);
        for (Progresso& q : progresso_) q.valor.store(-1, std::memory_order_relaxed);
      }
      barreira_->esperar();
      const auto comeco = std::chrono::steady_clock::now();
      limpar_excecoes();
      const int ativos = ativos_;
      for (std::int64_t s = inicio; s < fim; s += grupo) {
        const std::int64_t g = s / grupo;
        if (g % ativos == p) varrer_grupo(p, g, inicio / grupo, ativos, static_cast<int>(std::min(grupo, fim - s)));
      }
      falhou_[static_cast<std::size_t>(p)] = houve_excecao_grave() ? 1 : 0;
      barreira_->esperar();
      if (std::find(falhou_.begin(), falhou_.end(), 1) != falhou_.end()) {
        if (p == 0) {
          std::copy(e_.copia, e_.copia + e_.n_T, e_.T);
          feitas_ = inicio;
        }
        break;
      }
      if (p == 0) {
        feitas_ = fim;
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - comeco).count();
        (ativos == 1 ? tempo_um_ : tempo_todos_) = segundos / static_cast<double>(fim - inicio);
      }
    }
    restaurar_armadilhas(ambiente);
  }

  // Threads that take part in block b. On a shared machine a second thread
  // can cost more than it gives (a descheduled thread holds back the one
  // following it), so the time per sweep is measured both ways: the first
  // block runs on all threads, the second on one, then the faster way runs,
  // with one block of the other way every sixteen to follow the machine's
  // load.
  int threads_do_bloco(std::int64_t b) const {
    if (participantes_ == 1 || b == 0) return participantes_;
    if (b == 1) return 1;
    const bool todos = tempo_todos_ < tempo_um_;
    return (b % 16 == 0) != todos ? participantes_ : 1;
  }

  // The k sweeps of group g: at step t sweep m does real row 2 + t - 3m,
  // after the ring volumes that row reads as new. The rows of one step are
  // three apart, so each reads rows its own sweep and the sweep before it
  // have finished, and none reads what another writes.
  // Groups of one block go to its `ativos` threads in turn; the first group
  // of the block, g0, follows groups all finished before the block began.
  void varrer_grupo(int p, std::int64_t g, std::int64_t g0, int ativos, int k) {
    const Indice n2 = n2f_ - 2;
    const std::int64_t passo_grupo = n2f_;
    Progresso& anterior = progresso_[static_cast<std::size_t>((g + ativos - 1) % ativos)];
    Progresso& meu = progresso_[static_cast<std::size_t>(p)];
    const std::int64_t h = g - g0;
    for (Indice t = 0; t < n2 + 3 * (k - 1); ++t) {
      const Indice j0 = 2 + t;
      if (g > g0 && ativos > 1 && j0 <= n2f_ - 1) {
        // Sweep 0 of this group follows the last sweep of the group before.
        const std::int64_t precisa = (h - 1) * passo_grupo + std::min<Indice>(j0 + 2, n2f_ - 1);
        aguardar([&] { return anterior.valor.load(std::memory_order_acquire) >= precisa; });
      }
      Indice linhas[max_em_voo];
      int n = 0;
      for (int m = 0; m < k; ++m) {
        const Indice j = 2 + t - 3 * static_cast<Indice>(m);
        if (j < 2 || j > n2f_ - 1) continue;
        antes_da_linha(j);
        linhas[n++] = j;
      }
      linhas_reais_por_numero(n, e_.T, e_.reg, L_, RL_, n1f_ - 2, linhas,
                              std::make_integer_sequence<int, max_em_voo>{});
      const Indice ultima = 2 + t - 3 * static_cast<Indice>(k - 1);
      if (participantes_ > 1 && ultima >= 2)
        meu.valor.store(h * passo_grupo + ultima, std::memory_order_release);
    }
  }

  // The ring volumes real row j of a sweep reads as new and that no earlier
  // row has brought in: the south row and the west and east cells of row 2
  // before the first row; the north row before the west and east cells of
  // row N2f-1; the west and east cells of row j+1.
  void antes_da_linha(Indice j) {
    if (j == 2) {
      linha_sul();
      if (n2f_ - 1 == 2) linha_norte();
      laterais(2);
    }
    if (j + 1 <= n2f_ - 1) {
      if (j + 1 == n2f_ - 1) linha_norte();
      laterais(j + 1);
    }
  }

  void linha_sul() {
    for (Indice i = 2; i <= n1f_ - 1; ++i) atualizar_anel(sul_, bp_, ap_, i - 1, e_.T + (i - 1));
  }

  void linha_norte() {
    for (Indice i = 2; i <= n1f_ - 1; ++i)
      atualizar_anel(norte_, bp_, ap_, (n2f_ - 1) * n1f_ + i - 1, e_.T + (n2f_ - 1) * L_ + (i - 1));
  }

  void laterais(Indice j) {
    atualizar_anel(oeste_, bp_, ap_, (j - 1) * n1f_, e_.T + (j - 1) * L_);
    atualizar_anel(leste_, bp_, ap_, j * n1f_ - 1, e_.T + (j - 1) * L_ + (n1f_ - 1));
  }

  Indice n1f_, n2f_, L_, RL_;
  const double* bp_;
  const double* ap_;
  Espaco& e_;
  Passagem sul_, norte_, oeste_, leste_;
  int em_voo_;
  std::int64_t varreduras_;
  std::int64_t bloco_ = 1;
  int threads_ = 1;
  int participantes_ = 1;
  int ativos_ = 1;  // threads taking part in the current block
  // Seconds per sweep of the last block run on one thread and on all.
  double tempo_um_ = 0.0, tempo_todos_ = 0.0;
  std::atomic<int> partida_{0};
  std::vector<Progresso> progresso_;
  std::vector<char> falhou_;
  std::unique_ptr<Barreira> barreira_;
  std::int64_t feitas_ = 0;
};

}  // namespace

std::int64_t total_de_varreduras(int itmax, int itsolver) {
  if (itmax <= 0 || itsolver <= 0) return 0;
  return static_cast<std::int64_t>(itmax) * static_cast<std::int64_t>(itsolver);
}

bool escolher_motor(int N1f, int N2f, std::int64_t varreduras, int threads, MotorRapido& motor) {
  const std::int64_t n1 = N1f - 2, n2 = N2f - 2;
  motor = MotorRapido{};
  // Measured with bench_solver (README): six sweeps in flight are the best
  // or near it from 16 x 16 to 4096 x 2048; below 16 x 16 volumes, or with
  // fewer than 8 rows (too few rows in flight), the plain sweep is as fast.
  // More threads pay from 32 x 32 volumes on an idle machine; on a busy one
  // the engine itself falls back to one thread when that is faster.
  // Setting up the workspace costs up to about thirty plain sweeps on the
  // largest grids (the memory is new to the process), so short runs stay
  // plain.
  motor.em_voo = 6;
  motor.threads = threads >= 2 && n1 * n2 >= 1024 ? threads : 1;
  return n2 >= 8 && n1 * n2 >= 256 && varreduras >= 64;
}

void gauss_seidel_varreduras(Campo& T, const Campo& ap, const Campo& ae, const Campo& aw, const Campo& an,
                             const Campo& as, const Campo& ane, const Campo& anw, const Campo& ase,
                             const Campo& asw, const Campo& bp, int N1f, int N2f, int Ntf,
                             std::int64_t varreduras) {
  MotorRapido motor;
  if (escolher_motor(N1f, N2f, varreduras, threads_do_solver(), motor)) {
    gauss_seidel_rapido(T, ap, ae, aw, an, as, ane, anw, ase, asw, bp, N1f, N2f, Ntf, varreduras, motor);
  } else {
    varrer_simples({T, ap, ae, aw, an, as, ane, anw, ase, asw, bp, N1f, N2f, Ntf}, varreduras);
  }
}

void gauss_seidel_rapido(Campo& T, const Campo& ap, const Campo& ae, const Campo& aw, const Campo& an,
                         const Campo& as, const Campo& ane, const Campo& anw, const Campo& ase,
                         const Campo& asw, const Campo& bp, int N1f, int N2f, int Ntf, std::int64_t varreduras,
                         const MotorRapido& motor) {
  const Argumentos a{T, ap, ae, aw, an, as, ane, anw, ase, asw, bp, N1f, N2f, Ntf};
  if (varreduras <= 0) return;
  Espaco e;
  if (N1f < 3 || N2f < 3 || !anel_da_discretizacao(a) || !e.obter(N1f, N2f)) {
    varrer_simples(a, varreduras);
    return;
  }
  const Indice n1f = N1f, n2f = N2f;
  std::fill(e.T, e.T + e.n_T, 0.0);
  for (Indice j = 1; j <= n2f; ++j)
    for (Indice i = 1; i <= n1f; ++i) e.T[(j - 1) * e.L + (i - 1)] = T[i + (j - 1) * n1f];
  // The records row by row, one array at a time: a row of records stays in
  // the cache while its ten values are filled in.
  const std::array<const Campo*, campos_registro> ordem = {&asw, &as, &an, &anw, &aw, &ae, &ase, &ane, &bp, &ap};
  for (Indice j = 2; j <= n2f - 1; ++j) {
    double* linha = e.reg + (j - 2) * e.RL * campos_registro;
    for (Indice k = 0; k < campos_registro; ++k) {
      const double* origem = ordem[static_cast<std::size_t>(k)]->dados() + (j - 1) * n1f + 1;
      for (Indice i = 0; i < n1f - 2; ++i) linha[i * campos_registro + k] = origem[i];
    }
  }

  const AmbienteFP ambiente = suspender_armadilhas();
  const std::int64_t feitas = Solucao(a, e, motor, varreduras).executar();
  restaurar_armadilhas(ambiente);
  for (Indice j = 1; j <= n2f; ++j)
    for (Indice i = 1; i <= n1f; ++i) T[i + (j - 1) * n1f] = e.T[(j - 1) * e.L + (i - 1)];
  // A flag was raised: the plain order, traps armed, redoes the sweeps from
  // the start of that block and stops at the first trapped operation.
  if (feitas < varreduras) varrer_simples(a, varreduras - feitas);
}

}  // namespace calor2d
