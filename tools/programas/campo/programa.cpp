// The program's two tasks, from the files to the summary and the exit
// status.

#include "analise/arquivos.hpp"
#include "campo.hpp"
#include "plataforma/maquina.hpp"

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

Relato julgar_pasta(const fs::path& pasta, const OpcoesPasta& opcoes) {
  // On a terminal a line shows the step and the time spent.
  std::optional<analise::LinhaDeProgresso> progresso;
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
  notar_dados(e, x, s.notas);

  Campos campos;
  OpcoesJulgamento o;
  o.solucao.iterativa = opcoes.iterativa;
  o.solucao.escolha = opcoes.escolha;
  o.orcamento = opcoes.orcamento;
  o.progresso = progresso ? &*progresso : nullptr;
  const Julgamento j = julgar(e, x.tabela, campos, o);
  s.julgamento = &j;
  notar_listagem(e, x, campos, j, s.notas);

  // The verdict is never lost: files that cannot be written are reported
  // beside the summary, which is given all the same.
  mostrar("writing the files");
  const fs::path saida = (opcoes.saida.empty() ? pasta / "campo" : opcoes.saida).lexically_normal();
  const std::string base = fs::path(std::string(nome_aparado(e.nome_saida))).filename().string();
  const std::string png = base + "_campo.png", dados = base + "_campo.dat", roteiro = base + "_campo.gp";
  std::string avisos;
  try {
    std::error_code erro;
    fs::create_directories(saida, erro);
    if (erro)
      throw std::runtime_error("cannot create the folder " + saida.string() +
                               " - expected a folder that can be made, the system says: " + erro.message());
    const auto gravar = [&](const std::string& nome, const std::string& conteudo) {
      analise::gravar(saida / nome, conteudo);
      s.arquivos.push_back((saida / nome).string());
    };
    gravar(base + ".vts", analise::arquivo_vts(e, campos_vts(e, campos)));
    gravar(base + "_campo.csv", csv_campo(e, campos));
    gravar(dados, dados_mapa(e, campos));
    gravar(roteiro, roteiro_mapa(e, campos, "calor2d-campo: " + titulo_mapa(e, j), dados, png));
    // An earlier plot must not pass for this one.
    fs::remove(saida / png, erro);
    if (erro) throw std::runtime_error("cannot remove the earlier " + (saida / png).string() + " - the system says: " +
                                       erro.message());
  } catch (const std::runtime_error& falha) {
    s.falha_arquivos = std::string(falha.what()) + "; give a folder that can be written with --saida";
  }
  if (s.falha_arquivos.empty()) {
    mostrar("drawing the maps with gnuplot");
    if (const std::optional<std::string> aviso = analise::desenhar(saida, roteiro, dados))
      avisos = "calor2d-campo: " + *aviso + "\n";
    else
      s.arquivos.push_back((saida / png).string());
  } else {
    avisos = "calor2d-campo: " + s.falha_arquivos + "\n";
  }
  const int estado = !s.falha_arquivos.empty() ? estado_problemas : j.convergiu ? estado_sadio : estado_nao_convergiu;
  return relato(sumario_markdown(e, s), avisos, p, estado);
}

}  // namespace calor2d::campo
