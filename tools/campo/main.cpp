// calor2d-campo: judges a run's folder (its field, whether it converged, its
// mesh) or checks a mesh before a run.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "campo.hpp"
#include "servicos/falha.hpp"

namespace {

using namespace calor2d;
using namespace calor2d::campo;

// Exit statuses.
constexpr int sadio = 0;           // judged and sound: a run that converged, or a mesh
constexpr int problemas_achados = 1;  // a problem in the files, or the work could not be done
constexpr int uso_errado = 2;      // a bad command line
constexpr int nao_convergiu = 3;   // a sound run that has not converged

void escrever(const std::string& t, std::FILE* f) {
  std::fputs(t.c_str(), f);
  std::fflush(f);
}

int terminar(const Problemas& p, int estado) {
  escrever(lista_de_problemas(p, "calor2d-campo: "), stderr);
  return p.empty() ? estado : problemas_achados;
}

int so_a_malha(const fs::path& base) {
  Problemas p;
  Estado e;
  MalhaLida m;
  if (!ler_malha(base, e, m, p)) return terminar(p, sadio);
  const Conferencia c = conferir_malha(e, m, p);
  Sumario s;
  s.base_malha = base;
  s.conferencia = &c;
  s.problemas = &p;
  escrever(sumario_markdown(e, s), stdout);
  return terminar(p, sadio);
}

int a_execucao(const fs::path& pasta, fs::path saida, bool iterativa) {
  analise::Progresso progresso;
  Problemas p;
  // The progress line is cleared before anything else is written.
  const auto fim = [&](int estado) {
    progresso.terminar();
    return terminar(p, estado);
  };
  progresso.mostrar("reading the run in " + pasta.string());
  Estado e;
  Execucao x;
  if (!ler_execucao(pasta, e, x, p)) return fim(sadio);
  const Conferencia c = conferir_malha(e, x.malha, p);
  Sumario s;
  s.execucao = &x;
  s.conferencia = &c;
  s.problemas = &p;
  if (!conferir_listagem(e, x, p)) {
    progresso.terminar();
    escrever(sumario_markdown(e, s), stdout);
    return fim(sadio);
  }

  Campos campos;
  OpcoesJulgamento o;
  o.solucao.iterativa = iterativa;
  o.progresso = &progresso;
  const Julgamento j = julgar(e, x.tabela, campos, o);
  s.julgamento = &j;

  progresso.mostrar("writing the files");
  if (saida.empty()) saida = pasta / "campo";
  std::error_code erro;
  fs::create_directories(saida, erro);
  if (erro)
    throw std::runtime_error("cannot create the folder " + saida.string() +
                             " - expected a folder that can be made, the system says: " + erro.message());
  const std::string base = fs::path(std::string(nome_aparado(e.nome_saida))).filename().string();
  const auto gravar = [&](const std::string& nome, const std::string& conteudo) {
    analise::gravar(saida / nome, conteudo);
    s.arquivos.push_back((saida / nome).string());
  };
  gravar(base + ".vts", analise::arquivo_vts(e, campos_vts(e, campos)));
  gravar(base + "_campo.csv", csv_campo(e, campos));
  const std::string png = base + "_campo.png", dados = base + "_campo.dat", roteiro = base + "_campo.gp";
  gravar(dados, dados_mapa(e, campos));
  gravar(roteiro, roteiro_mapa("calor2d-campo: " + titulo_mapa(e, j), dados, png));
  // An earlier plot must not pass for this one.
  fs::remove(saida / png, erro);
  progresso.mostrar("drawing the maps with gnuplot");
  const std::optional<std::string> aviso = analise::desenhar(saida, roteiro, dados);
  if (!aviso) s.arquivos.push_back((saida / png).string());
  progresso.terminar();

  escrever(sumario_markdown(e, s), stdout);
  if (aviso) escrever("calor2d-campo: " + *aviso + "\n", stderr);
  return terminar(p, j.convergiu ? sadio : nao_convergiu);
}

}  // namespace

int main(int argc, char** argv) {
  // calor2d's steps hand their failures back instead of ending the process.
  definir_modo_de_falha(ModoDeFalha::lancar);
  std::string pasta = ".", saida, malha;
  bool iterativa = false;
  CLI::App app{"Judges a calor2d run from its folder: reads the run data file, the mesh and the listing as calor2d "
               "does, solves the same discrete system directly and tells whether the listing's field has converged "
               "(iteration error against the discretisation error), how many sweeps are still needed, and whether "
               "the mesh is sound. Writes the field for ParaView (.vts), as CSV and as two maps (PNG, by gnuplot). "
               "With --malha it checks a mesh alone, before a run.",
               "calor2d-campo"};
  auto* opcao_pasta = app.add_option("--pasta", pasta, "the run's folder (dados_poisson.txt, the mesh, the listing)")
                          ->capture_default_str();
  auto* opcao_saida =
      app.add_option("--saida", saida, "folder for the files (default: campo inside the run's folder)");
  auto* opcao_iterativa = app.add_flag(
      "--iterativa", iterativa,
      "solve by BiCGSTAB to a relative residual of 1e-14 even when the sparse LU would fit in memory");
  app.add_option("--malha", malha, "check the mesh files BASE.txt, BASE_vert_fict.txt, BASE_cent_fict.txt alone")
      ->type_name("BASE")
      ->excludes(opcao_pasta)
      ->excludes(opcao_saida)
      ->excludes(opcao_iterativa);
  app.footer(
      "Exit status: 0 the run converged (or the mesh is sound), 3 the run is sound but has not converged, 1 a "
      "problem was found in the files (each named on standard error) or the work could not be done, 2 a bad "
      "command line.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "calor2d-campo: %s\n", e.what());
    return uso_errado;
  }
  std::error_code erro;
  if (!app.count("--malha") && !fs::is_directory(pasta, erro)) {
    std::fprintf(stderr, "calor2d-campo: --pasta must be an existing folder (got \"%s\")\n", pasta.c_str());
    return uso_errado;
  }
  if (app.count("--saida") && saida.empty()) {
    std::fprintf(stderr, "calor2d-campo: --saida must name a folder (got \"\")\n");
    return uso_errado;
  }
  if (app.count("--malha") && malha.empty()) {
    std::fprintf(stderr, "calor2d-campo: --malha must name the mesh files' base (got \"\")\n");
    return uso_errado;
  }
  try {
    return app.count("--malha") ? so_a_malha(malha) : a_execucao(pasta, saida, iterativa);
  } catch (const ErroDeExecucao& e) {
    std::fprintf(stderr, "calor2d-campo: %s\n", em_uma_linha(e.falha).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "calor2d-campo: %s\n", e.what());
  }
  return problemas_achados;
}
