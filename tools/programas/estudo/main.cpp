// calor2d-estudo: runs calor2d's scheme on a refinement series of generated
// grids and reports how the discretisation error behaves.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>

#include "analise/arquivos.hpp"
#include "analise/paralelo.hpp"
#include "comando/comando.hpp"
#include "estudo.hpp"
#include "plataforma/maquina.hpp"
#include "plataforma/ponto_flutuante.hpp"
#include "progresso_do_estudo.hpp"

namespace {

using namespace calor2d;
using namespace calor2d::estudo;

// Largest grid side accepted: keeps (N1+2)*(N2+2) and every volume number
// inside a 4-byte integer.
constexpr int maior_lado = 20000;

// "12x4,24x8,...": sizes N1xN2, each side 1..maior_lado and N1 even (the
// generator's grids need it), with more volumes from one grid to the next,
// and at least three of them: the report is built around the GCI of each
// three successive grids, and a shorter series would leave its tables and
// its plot half empty. All are checked before the first grid is made.
std::vector<Dimensao> ler_malhas(const std::string& texto) {
  std::vector<Dimensao> malhas;
  std::size_t inicio = 0;
  while (true) {
    const std::size_t fim = texto.find(',', inicio);
    const std::string item = texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
    const std::size_t x = item.find('x');
    const auto lado = [&](const std::string& t) {
      if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return -1;
      const std::optional<long long> n = comando::inteiro(t);
      return n && *n >= 1 && *n <= maior_lado ? static_cast<int>(*n) : -1;
    };
    const int N1 = x == std::string::npos ? -1 : lado(item.substr(0, x));
    const int N2 = x == std::string::npos ? -1 : lado(item.substr(x + 1));
    if (N1 < 0 || N2 < 0)
      throw comando::recusa("--malhas",
                            "must be grid sizes N1xN2 (each side 1 to " + std::to_string(maior_lado) +
                                ") separated by commas, such as 12x4,24x8",
                            item);
    if (N1 % 2 != 0)
      throw comando::recusa("--malhas", "must give each grid an even N1, so that both corners of the L are vertices",
                            item);
    if (!malhas.empty() && static_cast<long long>(N1) * N2 <=
                               static_cast<long long>(malhas.back().N1) * malhas.back().N2)
      throw comando::recusa("--malhas", "must give each grid more volumes than the one before",
                            nome_malha(malhas.back()) + "," + item);
    malhas.push_back({N1, N2});
    if (fim == std::string::npos) break;
    inicio = fim + 1;
  }
  if (malhas.size() < 3)
    throw comando::recusa("--malhas", "needs at least three grids for the GCI", std::to_string(malhas.size()));
  return malhas;
}

int estudar(Opcoes o) {
  const std::filesystem::path pasta = o.saida;
  std::error_code erro;
  std::filesystem::create_directories(pasta, erro);
  if (erro)
    throw std::runtime_error("cannot create the folder " + pasta.string() +
                             " - expected a folder that can be made, the system says: " + erro.message());
  remover_saidas_antigas(pasta);

  // On a terminal a line shows the grid, its phase and the time spent.
  std::optional<ProgressoDoEstudo> progresso;
  if (erro_padrao_e_terminal()) progresso.emplace(desenhar_no_terminal, std::chrono::milliseconds(250));
  const ProdutorDeMalha produtor = produtor_gerador(o.tipo, o.dksi, o.deta, [&](int k) {
    if (progresso) progresso->varredura(k);
  });
  const AvisoDeFase aviso = [&](Fase f) {
    if (progresso) progresso->fase(f);
  };
  if (progresso) o.solucao = progresso->com_fases(o.solucao);
  std::vector<ResultadoMalha> resultados;
  for (std::size_t k = 0; k < o.malhas.size(); ++k) {
    if (progresso) progresso->malha(k + 1, o.malhas.size(), o.malhas[k]);
    Estado e;
    resultados.push_back(estudar_malha(o, o.malhas[k], produtor, e, aviso));
    if (o.vts) analise::gravar(pasta / ("malha_" + nome_malha(o.malhas[k]) + ".vts"), arquivo_vts(e));
  }
  if (progresso) progresso->gravando();
  analise::gravar(pasta / "estudo.csv", csv_malhas(o, resultados));
  analise::gravar(pasta / "gci.csv", csv_gci(resultados));
  analise::gravar(pasta / "estudo.gp", roteiro_gnuplot(o, resultados));
  const std::optional<std::string> sem_desenho = analise::desenhar(pasta, "estudo.gp", "estudo.csv");
  progresso.reset();

  std::fputs(relatorio_markdown(o, resultados).c_str(), stdout);
  std::fflush(stdout);
  if (sem_desenho) std::fprintf(stderr, "calor2d-estudo: %s\n", sem_desenho->c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  preparar_ponto_flutuante();
  // Under mpirun the processes other than rank 0 only take part in the
  // solves.
  analise::Processos processos;
  if (!processos.raiz()) return processos.servir();
  Opcoes o;
  // Every option is taken as text and read after parsing, so that a refusal
  // names the option and the value.
  std::string problema = std::to_string(o.problema), tipo = std::to_string(o.tipo), malhas;
  std::string deta = comando::texto_curto(o.deta), dksi = comando::texto_curto(o.dksi), varreduras = "0";
  std::string solucao = "auto";
  CLI::App app{"Grid-convergence study of calor2d's 9-point finite-volume scheme: solves each grid of a "
               "refinement series directly and reports error norms, observed orders, the grid convergence "
               "index of the mean temperature and mesh quality.",
               "calor2d-estudo"};
  app.add_option("--problema", problema, "test problem: 1 linear Laplace, 2 sinusoidal Poisson")
      ->type_name("1|2")
      ->capture_default_str();
  app.add_option("--tipo", tipo, "grid type: 1 straight segments, 2 elliptic (the default, as for calor2d-malha)")
      ->type_name("1|2")
      ->capture_default_str();
  app.add_option("--malhas", malhas, "grid series, coarse to fine, at least three (default 12x4,24x8,48x16,96x32,192x64)")
      ->type_name("N1xN2,...");
  app.add_option("--deta", deta, "computational spacing along eta")->type_name("REAL")->capture_default_str();
  app.add_option("--dksi", dksi, "computational spacing along ksi")->type_name("REAL")->capture_default_str();
  app.add_option("--saida", o.saida,
                 "folder for the CSV files, the plot and the .vts files; the files of those names an earlier "
                 "study left there are removed")
      ->type_name("FOLDER")
      ->capture_default_str();
  app.add_flag("--vts", o.vts, "also write one ParaView file (VTK XML StructuredGrid) per grid");
  app.add_option("--varreduras", varreduras, "also run this many Gauss-Seidel sweeps and report their iteration error")
      ->type_name("SWEEPS");
  app.add_option("--solucao", solucao, analise::ajuda_da_escolha())->type_name("auto|lu|petsc")->capture_default_str();
  return comando::executar(app, argc, argv, [&] {
    o.problema = comando::inteiro_entre("--problema", problema, 1, 2, "1 or 2");
    o.tipo = comando::inteiro_entre("--tipo", tipo, 1, 2, "1 or 2");
    o.deta = comando::positivo_finito("--deta", deta);
    o.dksi = comando::positivo_finito("--dksi", dksi);
    o.varreduras = comando::inteiro_entre("--varreduras", varreduras, 0, std::numeric_limits<int>::max(),
                                          "a number of sweeps from 0 to 2147483647");
    comando::nao_vazio("--saida", o.saida);
    const std::optional<analise::Escolha> escolha = analise::ler_escolha(solucao);
    if (!escolha) throw comando::recusa("--solucao", analise::escolhas_aceitas(), solucao);
    o.solucao.escolha = *escolha;
    if (app.count("--malhas") > 0) o.malhas = ler_malhas(malhas);
    return estudar(o);
  });
}
