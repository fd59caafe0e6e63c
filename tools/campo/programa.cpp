// The program's two tasks, from the files to the summary and the exit
// status.

#include "campo.hpp"
#include "servicos/plataforma.hpp"

namespace calor2d::campo {

namespace {

// The problems after the warnings; a problem makes the status 1.
Relato relato(std::string sumario, std::string avisos, const Problemas& p, int estado) {
  return {p.empty() ? estado : estado_problemas, std::move(sumario),
          std::move(avisos) + lista_de_problemas(p, "calor2d-campo: ")};
}

}  // namespace

Relato conferir_so_malha(fs::path base) {
  // The header file's own name, malha.txt, stands for its base malha.
  std::error_code erro;
  if (base.extension() == ".txt" && !fs::exists(base.string() + ".txt", erro) && fs::is_regular_file(base, erro))
    base.replace_extension();
  Problemas p;
  Estado e;
  MalhaLida m;
  if (!ler_malha(base, e, m, p)) return relato({}, {}, p, estado_sadio);
  const Conferencia c = conferir_malha(e, m, p);
  Sumario s;
  s.base_malha = base;
  s.conferencia = &c;
  s.problemas = &p;
  return relato(sumario_markdown(e, s), {}, p, estado_sadio);
}

Relato julgar_pasta(const fs::path& pasta, fs::path saida, const analise::OpcoesSolucao& solucao) {
  // On a terminal a line shows the step and the time spent.
  std::optional<analise::Progresso> progresso;
  if (erro_padrao_e_terminal()) progresso.emplace(analise::desenhar_no_terminal, std::chrono::milliseconds(250));
  const auto mostrar = [&](const std::string& passo) {
    if (progresso) progresso->mostrar(passo);
  };
  mostrar("reading the run in " + pasta.string());
  Problemas p;
  Estado e;
  Execucao x;
  if (!ler_execucao(pasta, e, x, p)) return relato({}, {}, p, estado_sadio);
  const Conferencia c = conferir_malha(e, x.malha, p);
  Sumario s;
  s.execucao = &x;
  s.conferencia = &c;
  s.problemas = &p;
  if (!conferir_listagem(e, x, p)) return relato(sumario_markdown(e, s), {}, p, estado_sadio);
  // The centroids agree, but the run data file may have been changed since.
  if (const std::string agora = std::string(nome_aparado(e.nome_entrada)) + ".txt"; x.tabela.malha != agora)
    s.notas.push_back("the listing names the mesh " + x.tabela.malha + ", where " + x.dados.string() +
                      " now names " + agora + "; their centroids agree");

  Campos campos;
  OpcoesJulgamento o;
  o.solucao = solucao;
  o.progresso = progresso ? &*progresso : nullptr;
  const Julgamento j = julgar(e, x.tabela, campos, o);
  s.julgamento = &j;

  mostrar("writing the files");
  saida = (saida.empty() ? pasta / "campo" : saida).lexically_normal();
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
  mostrar("drawing the maps with gnuplot");
  const std::optional<std::string> aviso = analise::desenhar(saida, roteiro, dados);
  if (!aviso) s.arquivos.push_back((saida / png).string());
  return relato(sumario_markdown(e, s), aviso ? "calor2d-campo: " + *aviso + "\n" : "", p,
                j.convergiu ? estado_sadio : estado_nao_convergiu);
}

}  // namespace calor2d::campo
