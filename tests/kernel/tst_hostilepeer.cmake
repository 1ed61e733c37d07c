# The test measures the processor time and the resident memory that the
# link's thread spends on hostile bodies. Under AddressSanitizer two of the
# instrumentation's defaults would be measured instead:
# - fast_unwind_on_malloc=1: the slow unwinder walks the whole stack on every
#   allocation, so a body of many small records (a 64 MiB alarm list makes
#   94,000 of them) cost 36 s instead of about one. The test loads no plugin,
#   so a leak's stack shows our own frames with the fast unwinder too.
# - quarantine_size_mb=16: freed blocks are held up to 256 MiB before reuse,
#   so the peak of a body read record by record counted every record's freed
#   memory (+183 MiB where +17 MiB is live).
set(test_asan_options "fast_unwind_on_malloc=1:quarantine_size_mb=16")
