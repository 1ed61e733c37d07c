#pragma once

// Registers the record types that the core declares and that signals of both
// server kinds carry (objects, reactions, camera records, time zones, service
// organisations, received files) under their "Shared…" names, so that queued
// connections deliver them. Called by each connection library's own
// registration; safe to call more than once and from any thread.
void registerCoreRecordTypes();
