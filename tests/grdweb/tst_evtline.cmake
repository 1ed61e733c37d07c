# A Kernel's dictionaries replaced by one of the same number are freed: those
# cases run once more under valgrind.
opdesk_add_memcheck(${test} dictionaryKeys)
