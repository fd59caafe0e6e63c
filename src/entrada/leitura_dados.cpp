#include <algorithm>
#include <string>

#include "entrada/entrada.hpp"
#include "entrada/leitura_dados.hpp"
#include "entrada/leitura_lista.hpp"
#include "servicos/editor.hpp"
#include "servicos/falha.hpp"

namespace calor2d {

namespace {

// The names become file names, which a NUL byte would cut short: the run
// would read or write another file than the one it names.
void conferir_nome(const Nome& nome, const char* qual, const Entrada& f, const ResultadoLista& r) {
  if (std::find(nome.begin(), nome.end(), '\0') == nome.end()) return;
  encerrar(falha_arquivo(Codigo::nome_com_nulo, f.nome(),
                         std::string("expected a file name as the value of ") + qual +
                             ", found one holding a NUL byte (line " + std::to_string(r.linha) + ")"));
}

}  // namespace

// The run data file is first handed to the editor, so that the user's saved
// changes are what is read; whatever the editor command does, the run goes
// on. Then seven statements of one item each, so every value is the first
// of its own line and whatever follows it on the line is a free comment.
// A null value for a name leaves it blank.
void leitura_dados(Estado& e) {
  entregar_ao_editor("dados_poisson.txt");
  Entrada f = Entrada::abrir("dados_poisson.txt", 1);
  ler_dados(e, f);
}

void ler_dados(Estado& e, Entrada& f) {
  conferir_nome(e.nome_entrada, "nome_entrada", f, leitura_lista(f, {{e.nome_entrada, "nome_entrada"}}));
  conferir_nome(e.nome_saida, "nome_saida", f, leitura_lista(f, {{e.nome_saida, "nome_saida"}}));
  leitura_lista(f, {{e.problema, "problema"}});
  leitura_lista(f, {{e.itsolver, "itsolver"}});
  leitura_lista(f, {{e.itmax, "itmax"}});
  leitura_lista(f, {{e.lista_metricas, "lista_metricas"}});
  leitura_lista(f, {{e.lista_coeficientes, "lista_coeficientes"}});
}

}  // namespace calor2d
