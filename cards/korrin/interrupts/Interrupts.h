#pragma once
// Board interrupts: switching a source on and off, the worker that calls the caller
// back, clearing, and the interrupt line.
#include <chrono>
#include <cstdint>
#include <memory>

#include "cards/korrin/session/Library.h"
#include "korrin32.h"

namespace orvale::korrin {

// Sources 0 (a captured field, status bit 0x100) and 2 (the general-purpose pin).
// Types: 3 switch the source on, 2 off; 1 call `callback` for the board's interrupts
// from now on (the session's worker is made at the first start) and switch on; 0 switch
// off and call back no more. A start or a stop returns once no callback begun before it
// runs, unless it comes from a worker's thread (a callback), which waits for none.
std::int32_t EnableIrq(Library& lib, std::int32_t source, std::int32_t argument, std::int32_t type,
                       KR_IrqCallback callback);
std::int32_t ClearIrq(Library& lib, std::int32_t source, std::int32_t argument);
std::int32_t GetIrqNumber(Library& lib);
// Switches every source off while a worker runs (clean-up); the worker itself ends with
// the board's session.
void SwitchInterruptsOff(Library& lib);

// How long a clean-up waits for a callback that runs to return (the program's code, which
// may never return); korrin32.h says so.
inline constexpr std::chrono::seconds kCallbackReturnBound{5};

// Ends `worker` (may be null), the worker of a session let go: it calls back no more, and
// is joined by JoinEndedWorkers.
void RetireWorker(Library& lib, std::unique_ptr<IrqMachinery> worker);
// Joins the workers retired so far, waiting outside the gate (a callback still running may
// be calling in) for a callback that runs to return, kCallbackReturnBound at most; false
// when one still runs then. That worker stays listed, for a later clean-up to join. A
// worker's thread, and a process that ends, wait for none: they join only those whose
// threads have ended, and answer true.
bool JoinEndedWorkers(Library& lib);

}  // namespace orvale::korrin
