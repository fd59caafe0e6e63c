#include "servicos/falha.hpp"

#include <atomic>
#include <cstdlib>

#include "plataforma/maquina.hpp"

namespace calor2d {

namespace {

// The one switch of the failure path, set before the run starts.
std::atomic<ModoDeFalha> modo_atual{ModoDeFalha::sair};

}  // namespace

const char* palavra(Instrucao i) {
  switch (i) {
    case Instrucao::READ: return "READ";
    case Instrucao::WRITE: return "WRITE";
    case Instrucao::OPEN: return "OPEN";
    case Instrucao::CLOSE: return "CLOSE";
    case Instrucao::MATH: return "MATH";
    case Instrucao::nenhuma: break;
  }
  return "";
}

Falha falha_arquivo(Codigo codigo, std::string_view arquivo, std::string descricao) {
  const Catalogado& c = no_catalogo(codigo);
  return Falha{c.letra, c.numero, c.instrucao, std::string(arquivo), std::move(descricao)};
}

Falha falha_alocacao(Codigo codigo, std::string descricao) { return falha_arquivo(codigo, {}, std::move(descricao)); }

Falha falha_matematica(Codigo codigo) {
  const char* d = codigo == Codigo::invalida           ? "invalid"
                  : codigo == Codigo::divisao_por_zero ? "divide by zero"
                                                       : "overflow";
  return falha_arquivo(codigo, {}, std::string("floating-point error: ") + d);
}

std::string texto_do_relatorio(const Falha& f) {
  std::string t = "\r\nrun-time error ";
  t += f.letra;
  t += std::to_string(f.numero);
  if (f.instrucao == Instrucao::MATH) {
    t += ": MATH";
  } else if (f.instrucao != Instrucao::nenhuma) {
    t += ": ";
    t += palavra(f.instrucao);
    t += '(';
    t += f.arquivo;
    t += ')';
  }
  t += "\r\n- ";
  t += f.descricao;
  t += "\r\n";
  return t;
}

const RelatoriosMatematicos& relatorios_matematicos() {
  static const RelatoriosMatematicos r{texto_do_relatorio(falha_matematica(Codigo::invalida)),
                                       texto_do_relatorio(falha_matematica(Codigo::divisao_por_zero)),
                                       texto_do_relatorio(falha_matematica(Codigo::estouro))};
  return r;
}

void definir_modo_de_falha(ModoDeFalha modo) { modo_atual.store(modo); }

ErroDeExecucao::ErroDeExecucao(Falha f) : std::runtime_error(texto_do_relatorio(f)), falha(std::move(f)) {}

void encerrar(const Falha& f) {
  if (modo_atual.load() == ModoDeFalha::lancar) throw ErroDeExecucao(f);
  escrever_erro_padrao(texto_do_relatorio(f));
  // A console opened for this run alone (a double click) stays until the
  // user has read the report.
  esperar_enter_em_console_propria();
  // _Exit: other threads (the solver's) may still be running, and nothing
  // is left to flush or destroy that the report depends on.
  std::_Exit(1);
}

void avisar(std::string_view texto) {
  std::string t = "calor2d: ";
  t += texto;
  t += "\r\n";
  escrever_erro_padrao(t);
}

}  // namespace calor2d
