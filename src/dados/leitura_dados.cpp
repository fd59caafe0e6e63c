#include "dados/dados.hpp"
#include "dados/entrada.hpp"
#include "dados/leitura_lista.hpp"
#include "servicos/plataforma.hpp"

namespace calor2d {

// The run data file is first handed to the editor, so that the user's saved
// changes are what is read; whatever the editor command does, the run goes
// on. Then seven statements of one item each, so every value is the first
// of its own line and whatever follows it on the line is a free comment.
// A null value for a name leaves it blank.
void leitura_dados(Estado& e) {
  executar_comando("notepad dados_poisson.txt");
  Entrada f = Entrada::abrir("dados_poisson.txt", 1);
  ler_dados(e, f);
}

void ler_dados(Estado& e, Entrada& f) {
  leitura_lista(f, {{e.nome_entrada, "nome_entrada"}});
  leitura_lista(f, {{e.nome_saida, "nome_saida"}});
  leitura_lista(f, {{e.problema, "problema"}});
  leitura_lista(f, {{e.itsolver, "itsolver"}});
  leitura_lista(f, {{e.itmax, "itmax"}});
  leitura_lista(f, {{e.lista_metricas, "lista_metricas"}});
  leitura_lista(f, {{e.lista_coeficientes, "lista_coeficientes"}});
}

}  // namespace calor2d
