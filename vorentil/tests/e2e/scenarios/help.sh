# "-help" shows the help box (also with "-silent") and the program ends with 0.
start_vorentil -silent -help
id=$(wait_window "Справка") || exit 1
screenshot help
press "$id" Return
expect_exit 0
