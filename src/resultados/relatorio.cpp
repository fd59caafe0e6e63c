#include "resultados/relatorio.hpp"

#include <initializer_list>
#include <string>
#include <string_view>

#include "plataforma/arquivos.hpp"
#include "resultados/formatacao.hpp"
#include "resultados/tabelas.hpp"
#include "servicos/editor.hpp"
#include "servicos/falha.hpp"
#include "servicos/threads.hpp"

namespace calor2d {

namespace {

// A fixed text of the listing, written here in UTF-8 and stored as its
// Windows-1252 bytes (one byte, one column, per accented letter).
void fixo(Registros& r, std::string_view utf8) { texto(r, em_cp1252(utf8)); }

struct Coluna {
  std::string_view rotulo;
  const Campo* campo;
};

// The listing on its way to `destino`: the records of the headings and of
// the short groups gathered, handed over before each table and at the end;
// the rows of each table (all but a few hundred bytes of the listing) in
// blocks of their own. A destination that refuses a piece gets nothing more.
class Saida {
 public:
  explicit Saida(const DestinoDaListagem& destino) : destino_(destino), threads_(threads_do_solver()) {}

  // The rows of volumes 1..Ntf, after the records gathered so far.
  void linhas(const Tabela& t, int Ntf) {
    despejar();
    if (aceita_) aceita_ = linhas_da_tabela(t, Ntf, threads_, destino_);
  }
  // Hands over the records gathered so far.
  void despejar() {
    if (aceita_ && !r.bytes.empty()) aceita_ = destino_(r.bytes);
    r.bytes.clear();
    r.inicio = 0;
  }

  Registros r;

 private:
  const DestinoDaListagem& destino_;
  const int threads_;
  bool aceita_ = true;
};

// Group 5 and 6 tables: two empty lines, the heading from column 10, an
// empty line, "(i)" at column 10 and the labels every 15 columns from 18;
// then one row per volume 1..Ntf, fictitious ones included: the volume
// number in 12 columns and the values as (15, 4) fields, so that a positive
// value's first digit stands under the first letter of its label.
void tabela(Saida& s, std::string_view titulo, std::initializer_list<Coluna> colunas, int Ntf) {
  Registros& r = s.r;
  fim_de_registro(r, 2);
  mover_para_coluna(r, 10);
  fixo(r, titulo);
  fim_de_registro(r, 2);
  mover_para_coluna(r, 10);
  texto(r, "(i)");
  int coluna = 18;
  for (const Coluna& c : colunas) {
    mover_para_coluna(r, coluna);
    texto(r, c.rotulo);
    coluna += 15;
  }
  fim_de_registro(r);
  Tabela linhas{true, 15, exponencial_em<15, 4>, {}};
  for (const Coluna& c : colunas) linhas.colunas.push_back(c.campo);
  s.linhas(linhas, Ntf);
}

// Group 4 lines with an integer in columns 1-12 and the text from column 15.
void parametro(Registros& r, int valor, std::string_view utf8) {
  campo_inteiro(r, valor, 12);
  mover_para_coluna(r, 15);
  fixo(r, utf8);
  fim_de_registro(r);
}

void titulo(Registros& r) {
  fixo(r,
       "Solução Numérica de Difusão de Calor 2D em regime permanente, em meio com prop. constantes, utilizando "
       "malha não-ortogonal");
  fim_de_registro(r);
}

// Only for problems 1 and 2.
void problema(Registros& r, int p) {
  if (p != 1 && p != 2) return;
  fim_de_registro(r);
  if (p == 1) {
    fixo(r, " Problema resolvido: 1 - Laplace linear");
    fim_de_registro(r);
    fixo(r, " Solução analítica: T(x,y) = x*y ");
  } else {
    fixo(r, " Problema resolvido: 2 - Poisson senoidal");
    fim_de_registro(r);
    fixo(r, " Solução analítica: T(x,y) = sin(pi*x/2)*sin(pi*y/2) ");
  }
  fim_de_registro(r);
}

// Only for mesh kinds 1 and 2.
void tipo_de_malha(Registros& r, int tipo) {
  if (tipo != 1 && tipo != 2) return;
  fim_de_registro(r);
  fixo(r, tipo == 1 ? " Malha utilizada gerada por segmentos de reta"
                    : " Malha utilizada gerada através da solução de eqs. elípticas");
  fim_de_registro(r);
}

void parametros(Registros& r, const Estado& e) {
  const std::string malha = std::string(nome_aparado(e.nome_entrada)) + ".txt";
  fim_de_registro(r);
  texto(r, " ");
  campo_texto(r, malha, static_cast<int>(malha.size()));
  fixo(r, " = nome_entrada: nome do arquivo com dados sobre a malha empregada");
  fim_de_registro(r, 2);
  parametro(r, e.N1, " = N1: Número de volumes (reais) na direção ksi");
  parametro(r, e.N2, " = N2: Número de volumes (reais) na direção eta");
  parametro(r, e.Nt, " = Nt: Número total de volumes (reais)");
  fim_de_registro(r);
  parametro(r, e.itsolver, " = itsolver: Número de iterações internas do solver");
  parametro(r, e.itmax, " = itmax:    Número máximo de iterações externas");
}

void metricas_de_malha(Saida& s, const Estado& e) {
  tabela(s, "Métricas de malha de todos os volumes (inclusive fictícios) - derivadas",
         {{"x_ksi_e(i)", &e.x_ksi_e},
          {"y_ksi_e(i)", &e.y_ksi_e},
          {"x_ksi_n(i)", &e.x_ksi_n},
          {"y_ksi_n(i)", &e.y_ksi_n},
          {"x_eta_e(i)", &e.x_eta_e},
          {"y_eta_e(i)", &e.y_eta_e},
          {"x_eta_n(i)", &e.x_eta_n},
          {"y_eta_n(i)", &e.y_eta_n}},
         e.Ntf);
  tabela(s,
         "Métricas de malha de todos os volumes (inclusive fictícios) - componentes do tensor métrico e "
         "jacobianos",
         {{"alpha(i)", &e.alpha},
          {"gama(i)", &e.gama},
          {"beta_e(i)", &e.beta_e},
          {"beta_n(i)", &e.beta_n},
          {"Jp(i)", &e.Jp},
          {"Je(i)", &e.Je},
          {"Jn(i)", &e.Jn}},
         e.Ntf);
}

void coeficientes(Saida& s, const Estado& e) {
  tabela(s, "Coeficientes e termos-fontes de todos os volumes (inclusive fictícios)",
         {{"ap(i)", &e.ap},
          {"ae(i)", &e.ae},
          {"aw(i)", &e.aw},
          {"an(i)", &e.an},
          {"as(i)", &e.as},
          {"ane(i)", &e.ane},
          {"anw(i)", &e.anw},
          {"ase(i)", &e.ase},
          {"asw(i)", &e.asw},
          {"bp(i)", &e.bp}},
         e.Ntf);
}

// Every volume 1..Ntf, fictitious ones included, though the heading names
// the real ones: xp, yp, T and Ta as (25, 15) fields.
void temperaturas(Saida& s, const Estado& e) {
  Registros& r = s.r;
  fim_de_registro(r);
  mover_para_coluna(r, 5);
  texto(r, "Campo de temperaturas (volumes reais)");
  fim_de_registro(r, 2);
  mover_para_coluna(r, 5);
  texto(r, "X [m]");
  mover_para_coluna(r, 30);
  texto(r, "Y[m]");
  mover_para_coluna(r, 55);
  fixo(r, "Temp. numérica [°C]");
  mover_para_coluna(r, 80);
  fixo(r, "Temp. analítica [°C]");
  fim_de_registro(r);
  s.linhas({false, 25, exponencial_em<25, 15>, {&e.xp, &e.yp, &e.T, &e.Ta}}, e.Ntf);
}

void medias(Registros& r, const Estado& e) {
  fim_de_registro(r);
  campo_exponencial(r, e.Tm_num, 25, 15);
  mover_para_coluna(r, 30);
  fixo(r, " = Tm_num: Temperatura média numérica [°C]");
  fim_de_registro(r);
  campo_exponencial(r, e.Tm_an, 25, 15);
  mover_para_coluna(r, 30);
  fixo(r, " = Tm_an:  Temperatura média analítica [°C]");
  fim_de_registro(r);
}

}  // namespace

void escrever_listagem(const Estado& e, const DestinoDaListagem& destino) {
  Saida s(destino);
  titulo(s.r);
  problema(s.r, e.problema);
  tipo_de_malha(s.r, e.tipo_malha);
  parametros(s.r, e);
  if (e.lista_metricas == 1) metricas_de_malha(s, e);
  if (e.lista_coeficientes == 1) coeficientes(s, e);
  temperaturas(s, e);
  medias(s.r, e);
  s.despejar();
}

std::string texto_da_listagem(const Estado& e) {
  std::string t;
  // Bytes per volume: 102 in the temperature table, 134 + 119 in the metric
  // tables, 164 in the coefficient table; a little more for the rest.
  const std::size_t por_volume = 102 + (e.lista_metricas == 1 ? 253 : 0) + (e.lista_coeficientes == 1 ? 164 : 0);
  t.reserve(4096 + por_volume * static_cast<std::size_t>(e.Ntf > 0 ? e.Ntf : 0));
  escrever_listagem(e, [&t](std::string_view pedaco) {
    t.append(pedaco);
    return true;
  });
  return t;
}

namespace {

// The report of a listing that could not be written. When the listing was
// being replaced, the earlier one is still there; when it was written in
// place, it is not.
Falha falha_da_gravacao(const std::string& nome, const ResultadoGravacao& g) {
  const std::string guardada = g.no_lugar ? "" : "; an earlier listing of this name is kept as it was";
  switch (g.estado) {
    case Gravacao::feita:
    case Gravacao::sem_abertura: break;
    case Gravacao::sem_escrita:
      return falha_arquivo(Codigo::escrita, nome,
                           (g.no_lugar ? "the results listing could not be written: "
                                       : "the results listing cannot be written and put in place: ") +
                               g.motivo + guardada);
    case Gravacao::sem_fechamento:
      return falha_arquivo(Codigo::fechamento, nome,
                           "the results listing could not be closed: " + g.motivo + guardada);
  }
  return falha_arquivo(Codigo::abertura, nome,
                       "the results listing cannot be opened for writing: " + g.motivo);
}

}  // namespace

// The listing replaces the file "<nome_saida>.txt" all at once, so a run
// that fails while writing leaves an earlier listing of that name as it
// was (unless the file can only be written in place: see Gravador); then
// the editor shows it.
void relatorio(Estado& e) {
  const std::string nome = std::string(nome_aparado(e.nome_saida)) + ".txt";
  Gravador g;
  ResultadoGravacao r = g.abrir(nome);
  if (r.estado == Gravacao::feita) {
    escrever_listagem(e, [&g](std::string_view pedaco) { return g.escrever(pedaco); });
    r = g.concluir();
  }
  if (r.estado != Gravacao::feita) encerrar(falha_da_gravacao(nome, r));
  if (r.nulo)
    avisar(nome + " is the name of the Windows device NUL, not of a file: the listing went to that device, which "
                  "keeps nothing");
  entregar_ao_editor(nome);
}

}  // namespace calor2d
