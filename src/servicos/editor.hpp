#pragma once
// The hand-off of a file to the text editor: the command text
// "notepad <file>" given to the command interpreter, which on Windows is
// cmd.exe, and which parses the text as commands of its own. A file name
// comes from the run data file, so it must never become a command: where
// it holds one of cmd.exe's operators it is put between double quotes, and
// where it holds a character that no quoting keeps from cmd.exe, the file
// is not handed over at all. Both systems hand over the same text.

#include <string>
#include <string_view>

namespace calor2d {

// The command text for the file `arquivo`, or why there is none.
struct ComandoDoEditor {
  std::string texto;       // "notepad <file>", the name quoted where needed; empty when refused
  std::string_view recusa;  // when refused: why, as the line on standard error says it
};

ComandoDoEditor comando_do_editor(std::string_view arquivo);

// Runs the editor's command for `arquivo` through the command interpreter
// and waits for it; its outcome is ignored. A refused name is said in one
// line on standard error, and the run goes on.
void entregar_ao_editor(std::string_view arquivo);

}  // namespace calor2d
