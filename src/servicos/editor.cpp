#include "servicos/editor.hpp"

#include "plataforma/processos.hpp"
#include "servicos/falha.hpp"

namespace calor2d {

// cmd.exe reads & | < > ^ ( ) as operators, escapes and groups outside
// double quotes, and as plain characters within them. It expands %...%
// before it looks at any quote, and a " inside the name would end the
// quotes early: for those two nothing makes the name safe. Blanks need no
// quotes (notepad takes the rest of its command line as the file name), so
// a name without any of these characters goes as it always went.
ComandoDoEditor comando_do_editor(std::string_view arquivo) {
  if (arquivo.find('%') != std::string_view::npos)
    return {{}, "its name holds %, which cmd.exe would expand even between quotes"};
  if (arquivo.find('"') != std::string_view::npos)
    return {{}, "its name holds \", which would end the quotes that keep cmd.exe from reading it as commands"};
  const std::string nome(arquivo);
  if (arquivo.find_first_of("&|<>^()") == std::string_view::npos) return {"notepad " + nome, {}};
  return {"notepad \"" + nome + "\"", {}};
}

void entregar_ao_editor(std::string_view arquivo) {
  const ComandoDoEditor c = comando_do_editor(arquivo);
  if (c.texto.empty()) {
    avisar(std::string(arquivo) + " is not handed to the editor: " + std::string(c.recusa));
    return;
  }
  executar_comando(c.texto);
}

}  // namespace calor2d
