#include "servicos/paralelo.hpp"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "plataforma/ponto_flutuante.hpp"
#include "servicos/threads.hpp"

namespace calor2d {

namespace {

// Runs corpo on its rows with the calling thread's traps masked and its
// flags clear; true when it raised an invalid operation, a division by zero
// or an overflow.
bool sem_armadilhas(const std::function<void(long long, long long)>& corpo, long long de, long long ate) {
  const AmbienteFP ambiente = suspender_armadilhas();
  corpo(de, ate);
  const bool falhou = houve_excecao_grave();
  restaurar_armadilhas(ambiente);
  return falhou;
}

}  // namespace

void por_linhas(long long de, long long ate, long long por_linha,
                const std::function<void(long long, long long)>& corpo) {
  if (ate < de) return;
  const long long linhas = ate - de + 1;
  const long long n = std::min({static_cast<long long>(threads_do_solver()), linhas,
                                std::max(1LL, linhas * std::max(1LL, por_linha) / volumes_por_thread)});
  if (n <= 1) {
    corpo(de, ate);
    return;
  }
  // Block k holds rows de + k*linhas/n .. de + (k+1)*linhas/n - 1.
  const auto inicio = [&](long long k) { return de + k * linhas / n; };
  std::vector<char> falhou(static_cast<std::size_t>(n), 0);
  std::vector<std::thread> outros;
  long long feitos = 1;  // blocks 0 .. feitos-1 have a thread: this one and the others
  try {
    for (; feitos < n; ++feitos)
      outros.emplace_back([&, k = feitos] {
        falhou[static_cast<std::size_t>(k)] = sem_armadilhas(corpo, inicio(k), inicio(k + 1) - 1);
      });
  } catch (const std::system_error&) {
    // Fewer threads than asked: this one takes the blocks left over.
  }
  falhou[0] = sem_armadilhas(corpo, inicio(0), inicio(1) - 1);
  if (feitos < n) falhou[static_cast<std::size_t>(feitos)] = sem_armadilhas(corpo, inicio(feitos), ate);
  for (std::thread& t : outros) t.join();
  if (std::find(falhou.begin(), falhou.end(), 1) != falhou.end()) corpo(de, ate);
}

}  // namespace calor2d
