#pragma once
// Everything the solver takes from the platform module and from the run's
// settings at once: the floating-point traps, the machine, the number of
// threads.

#include "plataforma/maquina.hpp"
#include "plataforma/ponto_flutuante.hpp"
#include "servicos/threads.hpp"
