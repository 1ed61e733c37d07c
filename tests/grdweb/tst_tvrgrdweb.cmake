# fast_unwind_on_malloc=1 under AddressSanitizer: the "https" case runs a TLS
# server and its client in this one process, and OpenSSL allocates at every
# step of a handshake. With the slow unwinder walking the stack on each
# allocation the handshake took longer than the server's five seconds of
# patience, which then closed the connection ("Failed sending data to the
# peer"), and the whole test took 42 s instead of 5. The test loads no plugin
# whose leaks need the slow unwinder's stacks to be told apart.
set(test_asan_options "fast_unwind_on_malloc=1")
