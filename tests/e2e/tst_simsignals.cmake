# The simulator commands, started as the run command starts them.
add_dependencies(${test} kernelsim grdwebsim vidsrvsim)

# In the instrumented build the Kernel simulator's leak check at exit could
# crash ("Tracer caught signal 11: addr=0xad0", then "LeakSanitizer has
# encountered a fatal error"), with no leak found and nothing wrong in the
# simulator's ending. It loads Firebird's embedded engine, whose modules keep
# thread-local data that the loader allocates with malloc as a thread first
# touches it. gcc 12's AddressSanitizer takes such a block that happens to lie
# 16 bytes past a 4 KiB boundary for one with an old glibc's header before it,
# and reads the allocator's own chunk header there as the block's start and
# size (the start is the allocating thread's number and its stack's number:
# 0xad0 for the main thread's block), which the leak check then scans. Whether
# it happens depends on where the blocks land, so most runs pass. With the
# option off the sanitizer keeps no ranges of thread-local blocks of its own:
# the leak check finds them as the ordinary heap blocks they are, reached
# through each thread's table of them, so no leak is hidden.
set(test_asan_options intercept_tls_get_addr=0)
