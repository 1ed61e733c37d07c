# The simulator commands, started as the run command starts them.
add_dependencies(${test} kernelsim grdwebsim vidsrvsim)
