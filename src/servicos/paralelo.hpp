#pragma once
// Loops over the rows of the grid whose volumes are each computed from
// values the loop itself does not write (the grid metrics step by step, the
// coefficients, the source): every volume's formula is the same whichever
// thread evaluates it, so sharing the rows among threads leaves every value
// bit for bit as one thread leaves it.
//
// Only the floating-point traps tell the threads from the written order: a
// loop that meets an invalid operation, a division by zero or an overflow
// must end the run with the report of the first such volume in the written
// order, not of whichever thread traps first. The threads therefore run
// with the traps masked; when any of them raised one of those flags, the
// loop runs again on the calling thread, in the written order and with the
// caller's traps, and the first exception ends the run there as it would
// have without threads. The values a failed pass left are all written again
// by the second.

#include <functional>

namespace calor2d {

// Fewest volumes worth a thread of their own: below, starting the thread
// costs more than it saves.
inline constexpr long long volumes_por_thread = 1LL << 15;

// Runs corpo(de, ate) on the rows de..ate (none when ate < de) of
// `por_linha` volumes each, shared in consecutive blocks among the threads
// the run may use (threads_do_solver), at most one per volumes_por_thread
// volumes. corpo must write, for each row it is given, only that row's
// volumes, and read nothing that any row of the loop writes.
void por_linhas(long long de, long long ate, long long por_linha,
                const std::function<void(long long, long long)>& corpo);

}  // namespace calor2d
