# Copies the shipped resource folder beside the program, as an installed program has it.
# file(COPY) skips files whose copy already has the same timestamp, so a rebuild is quick.
file(COPY "${SOURCE}/" DESTINATION "${DESTINATION}")
