// A run's folder read as calor2d reads it, with calor2d's own steps, but
// with the failures coming back as problems: the steps run in the throwing
// failure mode, and a missing file is reported before calor2d's open could
// create it empty.

#include <fstream>
#include <iterator>

#include "campo.hpp"
#include "entrada/entrada.hpp"
#include "entrada/leitura_dados.hpp"
#include "entrada/leitura_malha.hpp"
#include "matematica/seno.hpp"
#include "plataforma/maquina.hpp"
#include "processamento/processamento.hpp"
#include "servicos/falha.hpp"

namespace calor2d::campo {

std::string em_uma_linha(const Falha& f) {
  std::string t = texto_do_relatorio(f);
  std::string linha;
  for (char c : t) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (!linha.empty() && linha.back() != ' ') linha += ' ';
      continue;
    }
    linha += c;
  }
  while (!linha.empty() && linha.back() == ' ') linha.pop_back();
  return linha;
}

namespace {

// True when `arquivo` is a file that can be opened; otherwise the problem
// says it is missing (calor2d would have created it empty) or not a file.
bool existe(const fs::path& arquivo, const char* o_que, Problemas& p) {
  std::error_code erro;
  const fs::file_status s = fs::status(arquivo, erro);
  if (fs::is_regular_file(s)) return true;
  p.push_back({Especie::arquivo,
               std::string(fs::exists(s) ? "not a file: " : "missing file: ") + arquivo.string() + " (" + o_que + ")"});
  return false;
}

// Records that still hold something other than blanks and tabs after the
// position of `f`: lines calor2d does not read.
long long registros_a_mais(Entrada& f) {
  long long n = 0;
  bool algo = false;
  for (;;) {
    const int c = f.olhar();
    if (c == Entrada::fim_de_arquivo || c == Entrada::falha_de_leitura) break;
    if (c == Entrada::fim_de_registro) {
      n += algo ? 1 : 0;
      algo = false;
    } else if (c != ' ' && c != '\t') {
      algo = true;
    }
    f.avancar();
  }
  return n + (algo ? 1 : 0);
}

std::string ler_bytes(const fs::path& arquivo, bool& lido) {
  std::ifstream f(arquivo, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  lido = !f.bad();
  return bytes;
}

}  // namespace

std::string nome_volume(const Estado& e, long long P) {
  return "P " + std::to_string(P) + " (i " + std::to_string((P - 1) % e.N1f + 1) + ", j " +
         std::to_string((P - 1) / e.N1f + 1) + ")";
}

bool ler_malha(const fs::path& base, Estado& e, MalhaLida& m, Problemas& p) {
  m.cabecalho = base.string() + sufixo_cabecalho;
  m.tabela = base.string() + sufixo_tabela;
  m.centroides = base.string() + sufixo_centroides;
  // Every missing file is named, not only the first.
  int faltam = 0;
  faltam += existe(m.cabecalho, "the mesh header and vertices", p) ? 0 : 1;
  faltam += existe(m.tabela, "the vertex table of the volumes", p) ? 0 : 1;
  faltam += existe(m.centroides, "the centroids of the volumes", p) ? 0 : 1;
  if (faltam > 0) return false;
  try {
    ArquivosDaMalha arquivos(base.string(), [](const std::string& nome, int canal) { return Entrada::abrir(nome, canal); });
    arquivos.lido = [&m](Entrada& f) { m.linhas_a_mais[f.canal() - 1] = registros_a_mais(f); };
    entrar_malha(e, arquivos, memoria_disponivel());
    // Every measure of the check and every file is made of real volumes.
    if (e.N1 < 1 || e.N2 < 1) {
      p.push_back({Especie::contagens, m.cabecalho.string() + ": N1 = " + std::to_string(e.N1) + " and N2 = " +
                                           std::to_string(e.N2) +
                                           ": expected a grid of at least one real volume along ksi and along eta"});
      return false;
    }
    e.pi = pi;  // as a run sets it
    construir_sistema(e);
  } catch (const ErroDeExecucao& x) {
    p.push_back({Especie::arquivo, em_uma_linha(x.falha)});
    return false;
  }
  return true;
}

bool ler_execucao(const fs::path& pasta, Estado& e, Execucao& x, Problemas& p) {
  // The names as people write them: "malha.txt" in the current folder, not
  // "./malha.txt".
  x.pasta = pasta;
  x.dados = (pasta / "dados_poisson.txt").lexically_normal();
  if (!existe(x.dados, "the run data file", p)) return false;
  try {
    Entrada f = Entrada::abrir(x.dados.string(), 1);
    ler_dados(e, f);
  } catch (const ErroDeExecucao& falha) {
    p.push_back({Especie::arquivo, em_uma_linha(falha.falha)});
    return false;
  }
  // The names are relative to the run's folder, as they were to the run.
  x.listagem = (pasta / (std::string(nome_aparado(e.nome_saida)) + ".txt")).lexically_normal();
  const bool malha =
      ler_malha((pasta / std::string(nome_aparado(e.nome_entrada))).lexically_normal(), e, x.malha, p);
  if (!existe(x.listagem, "the results listing, nome_saida in dados_poisson.txt", p)) return false;
  bool lido = false;
  const std::string bytes = ler_bytes(x.listagem, lido);
  if (!lido) {
    p.push_back({Especie::arquivo, "cannot read " + x.listagem.string()});
    return false;
  }
  ResultadoListagem r = ler_listagem(bytes);
  if (r.erro != ErroListagem::nenhum) {
    p.push_back({Especie::arquivo, descrever(r, x.listagem.string())});
    return false;
  }
  x.tabela = std::move(r.listagem);
  return malha;
}

}  // namespace calor2d::campo
