#pragma once

// Registers every record type that Kernel connection signals carry under its
// "Shared…" name, the core's among them, so that queued connections deliver them (a queued signal
// with an unregistered argument type is dropped). Safe to call more than once
// and from any thread; the caches call it when they are built.
void registerKernelRecordTypes();
