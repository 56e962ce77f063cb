#pragma once
// Board interrupts: switching a source on and off, the worker that calls the caller
// back, clearing, and the interrupt line.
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

// Ends `worker` (may be null), the worker of a session let go, and joins it with every
// worker ended before, waiting outside the gate: a callback still running may be calling
// in. A worker's thread waits for none: it joins only those whose threads have ended and
// leaves the others to whoever comes next.
void RetireWorker(Library& lib, std::unique_ptr<IrqMachinery> worker);
void JoinEndedWorkers(Library& lib);

}  // namespace orvale::korrin
