# Arrays the receiver refuses and links destroyed while frames arrive are
# freed exactly once: those cases run once more under valgrind.
opdesk_add_memcheck(${test} refusedArraysAndManyFrames destroyingWhileFramesArrive)
