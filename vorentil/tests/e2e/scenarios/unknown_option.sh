# An unknown option shows the help box and the program ends with 0, before anything else.
start_vorentil -csp -unknown -ucsp
id=$(wait_window "Справка") || exit 1
screenshot help
press "$id" Return
expect_exit 0
